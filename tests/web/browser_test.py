#!/usr/bin/python3
"""The web build played in headless Chromium, or in Firefox under Xvfb, its pictures held against
the desktop renderer's.

Usage: browser_test.py --site build-web/site --reference build/reference_frames
                       --desktop build/ash-moors [--browser chromium|firefox]

Checks, in order: the name entry's box and the panel's fixed text match the desktop frames; the
page's title, language and canvas label; the picture's place and scaling in windows of 800 x 600
(smaller, smooth), 1280 x 720, 1920 x 1080 (1:1, bars around) and 2560 x 1440 (2:1, sharp); a
name and Return start play with the hero marker at the view's centre; a step moves the view; the
inventory box matches and Escape closes it; a wait writes its log line, also into the live
region; at rest no frame is drawn; q y shows the ended state, and the page's recording of that
game plays to the same games on the desktop build (--replay --check accepts it) and the page to
the same outcome and record as the desktop for that recording and the desktop's quests, whose
--import and --export give back the page's save byte for byte; the page's "Open a save"
refuses a broken save and takes the desktop's, setting its own aside; the button resumes the game kept in the browser's storage at the same place; a tab closed after steps no autosave kept
resumes at the last one; a second tab is refused and touches nothing; ?seed=N over a kept game
asks first and then plays seed N, ?daily the day's seed; a broken
data file shows its error with Reload; after one visit the game plays with the server stopped.
Any console error or exception fails the test. Exits 77 (skipped) when the web build is missing.
"""
import base64
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chromium  # noqa: E402
import recordings  # noqa: E402
import touch  # noqa: E402
from browser_common import (SKIPPED, Failure, Silent, checked_in, read_ppm,  # noqa: E402
                            test_arguments, test_status)

# Per channel, for rounding in another GL: Mesa and Chromium's SwiftShader agree to the bit
# here, and a wrong glyph, colour or place differs by far more.
TOLERANCE = 4

NOTICE_SHOWN = ('(notice => notice !== null && getComputedStyle(notice).display !== "none")'
                '(document.getElementById("notice"))')


def compare(shot, reference, region, name, masked=()):
    """None when the browser's block matches the reference's block outside the masked
    rectangles, else what differs."""
    x, y, w, h = region
    off, worst, first = 0, 0, None
    for j in range(h):
        for i in range(w):
            if any(mx <= x + i < mx + mw and my <= y + j < my + mh for mx, my, mw, mh in masked):
                continue
            a, b = shot.pixel(i, j), reference.pixel(x + i, y + j)
            d = max(abs(a[k] - b[k]) for k in range(3))
            worst = max(worst, d)
            if d > TOLERANCE:
                off += 1
                if first is None:
                    first = (x + i, y + j, a, b)
    if off == 0:
        return None
    return ('%s: %d of %d pixels differ by more than %d (worst %d); first at (%d, %d): browser '
            '%s, desktop %s' % (name, off, w * h, TOLERANCE, worst, *first))


class Run:
    def __init__(self, page, references, regions, artifacts, desktop):
        self.page, self.references, self.regions, self.artifacts, self.desktop = (
            page, references, regions, artifacts, desktop)

    def matches(self, frame, name):
        region = self.regions[(frame, name)]
        shot = self.page.screenshot(*region)
        return compare(shot, self.references[frame], region, '%s in the %s frame' % (name, frame),
                       self.regions.get((frame, 'masked'), ()))

    def expect_match(self, frame, name):
        problem = self.matches(frame, name)
        if problem:
            self.page.screenshot().save_ppm(os.path.join(self.artifacts, 'browser-%s.ppm' % frame))
            raise Failure(problem + ' (pictures in %s)' % self.artifacts)

    def expect_panel(self, frame):
        for part in ('panel_above_portrait', 'panel_below_portrait', 'panel_left_of_portrait'):
            self.expect_match(frame, part)


def load_references(program, folder):
    env = dict(os.environ, SDL_VIDEODRIVER='offscreen', LIBGL_ALWAYS_SOFTWARE='1',
               XDG_DATA_HOME=os.path.join(folder, 'player-data'))
    done = subprocess.run([program, folder], env=env, capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        raise Failure('%s failed (%d):\n%s' % (program, done.returncode, done.stderr))
    regions, frames = {}, set()
    for line in open(os.path.join(folder, 'regions.txt')):
        if line.startswith('#') or not line.strip():
            continue
        frame, name, *numbers = line.split()
        rectangle = tuple(int(n) for n in numbers)
        if name == 'masked':  # the cells of the rolled values, many a frame
            regions.setdefault((frame, name), []).append(rectangle)
        else:
            regions[(frame, name)] = rectangle
        frames.add(frame)
    return {f: read_ppm(os.path.join(folder, f + '.ppm')) for f in frames}, regions


def broken_copy(site, into):
    """A copy of the site whose level template in the data package is zeroed, size kept."""
    shutil.copytree(site, into)
    script = open(os.path.join(site, 'index.js')).read()
    found = re.search(r'"filename":\s*"/data/template_rooms_limit_connectivity\.png",\s*'
                      r'"start":\s*(\d+),\s*"end":\s*(\d+)', script)
    if not found:
        raise Failure('the data package lists no level template')
    start, end = int(found.group(1)), int(found.group(2))
    with open(os.path.join(into, 'index.data'), 'r+b') as f:
        f.seek(start)
        f.write(bytes(end - start))


NEW_PAGE = '!window.leftPage && '
STARTED = NEW_PAGE + 'typeof Module === "object" && Module.frames > 0 && Module.resting'
NOTICE = ('[document.getElementById("notice-title").textContent, '
          'document.getElementById("notice-button").textContent]')


def start_page(page, url, what='the first frames'):
    page.navigate(url)
    page.wait_for(STARTED, 60, what)


CANVAS = ('(c => { const r = c.getBoundingClientRect(); return [r.x, r.y, r.width, r.height, '
          'c.width, c.height, getComputedStyle(c).imageRendering]; })'
          '(document.getElementById("canvas"))')

# Window size and pixel density: where the 1280 x 720 picture stands in it and how it is
# scaled. Whole scales with bars around where they fit; smoothly smaller below; on a phone's
# dense screen (844 x 390 or 390 x 844 at 3 pixels a point) the whole screen, smoothly; the
# density changed without a resize refits it (three whole scales of its pixels in 1920 x 1080).
SCALES = [((800, 600, 1), [0, 75, 800, 450, 1280, 720, 'auto']),
          ((1280, 720, 1), [0, 0, 1280, 720, 1280, 720, 'pixelated']),
          ((1920, 1080, 1), [320, 180, 1280, 720, 1280, 720, 'pixelated']),
          ((1920, 1080, 2), [0, 0, 1920, 1080, 1280, 720, 'pixelated']),
          ((2560, 1440, 1), [0, 0, 2560, 1440, 1280, 720, 'pixelated']),
          ((844, 390, 3), [75.33, 0, 693.33, 390, 1280, 720, 'auto']),
          ((390, 844, 3), [0, 312.33, 390, 219.33, 1280, 720, 'auto'])]


def same_place(found, expected):
    return len(found) == len(expected) and all(
        abs(a - b) < 0.5 if isinstance(b, (int, float)) else a == b
        for a, b in zip(found, expected))


def wait_for_place(page, expected, what):
    # The page's resize event comes with its next rendering step.
    deadline = time.monotonic() + 5
    while not same_place(page.evaluate(CANVAS), expected) and time.monotonic() < deadline:
        time.sleep(0.05)
    found = page.evaluate(CANVAS)
    if not same_place(found, expected):
        raise Failure('%s the canvas stands at %s, not %s' % (what, found, expected))


def expect_scales(page):
    try:
        for (w, h, density), expected in SCALES:
            page.set_viewport(w, h, density)
            page.settle()  # a density changed without a resize may be seen only by a frame
            wait_for_place(page, expected, 'in a %d x %d window at %d pixels a point' % (
                w, h, density))
    finally:
        page.set_viewport(1280, 720)
    page.settle()


# Where the picture stands in the page's window now, by the rule SCALES shows.
WINDOW = '[innerWidth, innerHeight, devicePixelRatio]'


def fitted_place(width, height, density):
    scale = min(width * density / 1280, height * density / 720)
    smooth = int(scale) < min(density, scale)
    scale = scale if smooth else int(scale)
    w, h = round(1280 * scale) / density, round(720 * scale) / density
    return [(width - w) / 2, (height - h) / 2, w, h, 1280, 720, 'auto' if smooth else 'pixelated']


def canvas_fits(page, width, height, density):
    wait_for_place(page, fitted_place(width, height, density),
                   'on a screen of %d x %d at %d pixels a point' % (width, height, density))


# What a phone's keyboard gives a field, for Firefox, which has no way to type as one: the word
# composed, letter by letter, then committed.
COMPOSE = '''(words => { const field = document.getElementById("keyboard"); field.focus();
  field.dispatchEvent(new CompositionEvent("compositionstart"));
  for (const word of words) {
    field.value = word;
    field.dispatchEvent(new InputEvent("input", {inputType: "insertCompositionText", data: word}));
  }
  field.dispatchEvent(new CompositionEvent("compositionend", {data: words[words.length - 1]}));
  return true; })(%s)'''


def fresh_tab(run, browser):
    """run.page closed (which keeps its game) and a tab on an empty player folder in its place."""
    errors, closing = run.page.errors, run.page
    run.page = page = browser.open_tab()
    browser.close_tab(closing)
    page.errors += errors
    page.clear_storage(browser.url)
    return page


def names_by_text_input(run, browser, url):
    """A new game whose name comes as text into the page's field, as a phone's keyboard gives
    it: the name shows in the panel; once it is given the field lets go. A fresh tab follows."""
    page = fresh_tab(run, browser)
    start_page(page, url, 'a new game')
    page.evaluate(COMPOSE % json.dumps(touch.PHONE_WORDS))
    page.settle()
    page.press('Enter')
    run.expect_match('play', 'name_in_panel')
    if page.evaluate(touch.KEYBOARD_FOCUSED):
        raise Failure('the text field keeps the focus in play')
    fresh_tab(run, browser)


FULLSCREEN = 'document.fullscreenElement === document.documentElement'


# Counts the page's requests for fullscreen and leaving it.
COUNT_REQUESTS = ('(window.asked = 0, [Element.prototype, Document.prototype].forEach(p => { '
                  'for (const name of ["requestFullscreen", "exitFullscreen"]) { const f = p[name];'
                  ' if (f) p[name] = function () { window.asked++; return f.apply(this, arguments);'
                  ' }; } }), true)')


def fullscreen_by_keys(run):
    """F11 and Alt+Enter take the page fullscreen and back, each both ways; in fullscreen the
    picture is refitted to the screen, centred. A browser whose window has not the system's
    focus (Firefox under Xvfb, with no window manager) refuses the request: there the keys are
    seen to ask for it, and the picture is refitted to a window of the screen's size."""
    page = run.page
    page.evaluate(COUNT_REQUESTS)
    if not page.evaluate('document.hasFocus()'):
        for key, alt in (('F11', False), ('Enter', True)):
            asked = page.evaluate('window.asked')
            page.press(key, alt=alt)
            if page.evaluate('window.asked') != asked + 1:
                raise Failure('%s did not ask for fullscreen' % ('Alt+Enter' if alt else key))
        width, height = page.evaluate('[screen.width, screen.height]')
        page.set_viewport(width, height)
        page.settle()
        wait_for_place(page, fitted_place(width, height, 1), 'in a window of the screen\'s size')
        page.set_viewport(1280, 720)
        page.settle()
        return
    page.free_viewport()
    try:
        for key, alt in (('F11', False), ('Enter', True), ('Enter', True), ('F11', False)):
            entering = not page.evaluate(FULLSCREEN)
            page.press(key, alt=alt)
            name = 'Alt+Enter' if alt else key
            page.wait_for(FULLSCREEN if entering else '!(%s)' % FULLSCREEN, 10,
                          '%s to %s fullscreen' % (name, 'enter' if entering else 'leave'))
            if entering:
                wait_for_place(page, fitted_place(*page.evaluate(WINDOW)),
                               'in fullscreen (%s) on a screen of %s,' % (
                                   name, page.evaluate(WINDOW)))
    finally:
        page.set_viewport(1280, 720)
    page.settle()


def page_point(page, x, y):
    """The page's point that shows the picture's point (x, y)."""
    left, top, width, height = page.evaluate(CANVAS)[:4]
    return left + (x + 0.5) * width / 1280, top + (y + 0.5) * height / 720


# Cells around the hero, above it (the look's line then stands at the map's foot).
LOOKED_CELLS = ((3, -3), (-3, -3), (0, -4), (4, -1), (-4, -1), (2, -5), (-2, -5), (5, -2),
                (1, -2), (-1, -2), (2, -1), (-2, -1))


def seen_look(run, look, what, end=lambda: None):
    """The first cell of LOOKED_CELLS whose look, `look(x, y)` at its middle in the picture,
    draws a line other than an unseen cell's; that line. Each look must draw a line where the
    map's foot was; `end()` ends a look that is not the one sought."""
    page = run.page
    region = run.regions[('look_unseen', 'look_line')]
    hx, hy, cell, _ = run.regions[('play', 'hero')]
    for dx, dy in LOOKED_CELLS:
        page.press('.')  # no look: the map's foot
        bare = page.screenshot(*region).rgb
        x, y = hx + dx * cell + cell // 2, hy + dy * cell + cell // 2
        look(x, y)
        # Under load a browser may deliver a long press's touch late or as a tap: a second
        # press looks again (in the look too).
        if not line_becomes(page, region, lambda line: line != bare):
            look(x, y)
        if not line_becomes(page, region, lambda line: line != bare):
            raise Failure('%s at (%d, %d) draws no look line' % (what, x, y))
        line = page.screenshot(*region)
        if compare(line, run.references['look_unseen'], region, 'look'):
            return (x, y), line.rgb
        end()
    raise Failure('%s shows no cell around the hero as seen' % what)


def line_becomes(page, region, holds, timeout=3.0):
    """Whether the block comes to hold `holds` within `timeout` s: a browser may hold a mouse
    move back until its next paint."""
    deadline = time.monotonic() + timeout
    while not holds(page.screenshot(*region).rgb):
        if time.monotonic() > deadline:
            return False
        time.sleep(0.05)
    return True


def looks_by_right_click(run):
    """A right click on a seen cell away from the hero draws that cell's line, the hover's."""
    page = run.page
    region = run.regions[('look_unseen', 'look_line')]
    def mouse(x, y, button=None):
        page.mouse(*page_point(page, x, y), button=button)
        page.settle()  # every event the mouse sent taken

    (x, y), hovered = seen_look(run, mouse, 'the hover')
    mouse(1200, 60)  # the panel: no look
    if not line_becomes(page, region, lambda line: line != hovered):
        raise Failure('the look line stays with the pointer off the map')
    page.press('.')
    mouse(x, y, 'right')  # the look, as x gives it, until a key or a click ends it
    if not line_becomes(page, region, lambda line: line == hovered):
        raise Failure('a right click at (%d, %d) shows another line than the hover there' % (x, y))
    mouse(1200, 60)  # off the map, where no move a browser makes up after a change hovers
    page.press('Escape')
    page.press('.')


# A store that finds a file of the folder gone when it reads it (the game replaced it while the
# store waited for IndexedDB): it is made again, and stores the folder as it is.
STORE_THROUGH_A_REPLACE = (
    'new Promise(stored => { const gone = PLAYER_FOLDER + "/replaced.tmp"; '
    'FS.writeFile(gone, "x"); Module.storePlayerFilesIfChanged(() => stored(true)); '
    'FS.unlink(gone); })')


def stores_through_a_replace(run):
    page = run.page
    if page.evaluate(STORE_THROUGH_A_REPLACE, await_promise=True) is not True:
        raise Failure('a store over a replaced file never ended')
    told = [e for e in page.errors if 'could not be stored' in e]
    if told:
        raise Failure('a store over a replaced file failed: %s' % told)


def log_line_reads_you_wait(run):
    page = run.page
    x, y, w, h = run.regions[('wait', 'log_line')]
    problems = []
    for row in range(5):  # the log's lines, newest last
        problem = compare(page.screenshot(x, y + row * h, w, h), run.references['wait'],
                          (x, y, w, h), 'log row %d' % row)
        if not problem:
            break
        problems.append(problem)
    else:
        raise Failure('no log line reads "You wait.":\n  ' + '\n  '.join(problems))
    # The same line for screen readers, in the page's polite live region.
    live = page.evaluate('(l => [l.getAttribute("aria-live"), Array.from(l.childNodes, '
                         'n => n.textContent)])(document.getElementById("log"))')
    if live[0] != 'polite' or 'You wait.' not in live[1]:
        raise Failure('after a wait the live region holds %s' % live)


def view_around_hero(run):
    hx, hy, cell, _ = run.regions[('play', 'hero')]
    return (hx - 7 * cell, hy - 7 * cell, 15 * cell, 15 * cell)


def step_somewhere(run):
    """A step that changes the view; the view after it."""
    page, around = run.page, view_around_hero(run)
    before = page.screenshot(*around).rgb
    for key in ('l', 'h', 'j', 'k'):
        page.press(key)
        after = page.screenshot(*around).rgb
        if after != before:
            return after
    raise Failure('no step in any of the four directions changed the view')


# The seed of the dungeons the tests play: one whose first level has seen cells around the hero
# for the looks and room for a step (a seed of the clock's could wall the hero in).
PLAYED_SEED = 7


def play(run, url):
    page = run.page
    start_page(page, url + '?seed=%d' % PLAYED_SEED)
    run.expect_match('name_entry', 'name_box')
    run.expect_panel('name_entry')
    for field in ('document.title', 'document.documentElement.lang',
                  'document.getElementById("canvas").getAttribute("aria-label")'):
        if not page.evaluate(field):
            raise Failure('the page has no %s' % field)
    expect_scales(page)
    # The keyboard reaches the game without a click on the page.
    for key in ('a', 's', 'h', 'Enter'):
        page.press(key)
    run.expect_match('play', 'hero')
    run.expect_panel('play')

    step_somewhere(run)
    run.expect_match('play', 'hero')

    page.press('i')
    run.expect_match('inventory', 'inventory_box')
    page.press('Escape')
    if not run.matches('inventory', 'inventory_box'):
        raise Failure('the inventory box is still shown after Escape')
    run.expect_match('play', 'hero')

    page.press('.')
    log_line_reads_you_wait(run)
    stores_through_a_replace(run)

    # At rest the page draws nothing until the next event.
    frames = page.evaluate('Module.frames')
    time.sleep(0.5)
    if page.evaluate('Module.frames') != frames:
        raise Failure('the game draws while nothing changes')

    looks_by_right_click(run)
    fullscreen_by_keys(run)

    # Quitting saves the game into the browser's storage; playing again resumes it.
    view = page.screenshot(*view_around_hero(run)).rgb
    page.press('q')
    page.press('y', settle=False)  # the last frame
    page.wait_for(NOTICE_SHOWN, 10, 'the ended state after q y')
    if page.evaluate(NOTICE) != ['The game has ended.', 'Play again']:
        raise Failure('after q y the page says %s' % page.evaluate(NOTICE))
    frames = page.evaluate('Module.frames')
    time.sleep(0.3)
    if page.evaluate('Module.frames') != frames:
        raise Failure('the game still draws frames after quitting')
    crosses_to_desktop(run)
    recordings.replays_alike(run, desktop, os.path.join(run.artifacts, 'web.rec'))

    # The button reloads the page: wait for a new document, not for the old one's frames.
    page.evaluate('(window.leftPage = true, document.getElementById("notice-button").click())')
    page.wait_for(STARTED, 60, 'the resumed game')
    expect_resumed(run, view, 'playing again after quitting')


def desktop(run, *args):
    """The desktop program with its own player's folder: (status, standard output and error)."""
    home = os.path.join(run.artifacts, 'desktop-home')
    os.makedirs(home, exist_ok=True)
    done = subprocess.run([run.desktop] + list(args), capture_output=True, text=True, timeout=60,
                          env=dict(os.environ, XDG_DATA_HOME=home))
    return done.returncode, done.stdout + done.stderr


def page_file(run, name, path):
    data = run.page.evaluate('toBase64(Module.readPlayerFile("%s"))' % name)
    with open(path, 'wb') as f:
        f.write(base64.b64decode(data))
    return path


def open_in_page(run, path, title):
    """The page's "Open a save" on the file at `path`; its notice must have `title`."""
    with open(path, 'rb') as f:
        data = base64.b64encode(f.read()).decode()
    run.page.evaluate('(FS.writeFile(OPENED_SAVE, fromBase64("%s")), Module._ash_open_save())'
                      % data)
    run.page.wait_for('document.getElementById("notice-title").textContent === "%s"' % title,
                      10, 'the notice "%s"' % title)


def crosses_to_desktop(run):
    """The game just left, on the desktop build: its recording replays there to the games its
    saves were made with (the same seed draws the same numbers), and its save imports there and
    exports as the same bytes; the page then refuses a broken save and opens the desktop's."""
    status, said = desktop(run, '--replay', page_file(run, 'recordings/current.rec', os.path.join(
        run.artifacts, 'web.rec')), '--check')
    if status != 0 or not re.match(r'unfinished: Ash, level 1, turn \d+, ', said):
        raise Failure('the desktop build checks the web recording with status %d: %s' % (
            status, said))
    web_save = page_file(run, 'save', os.path.join(run.artifacts, 'web.save'))
    desktop_save = os.path.join(run.artifacts, 'desktop.save')
    for args in (('--import', web_save), ('--export', desktop_save)):
        status, said = desktop(run, *args)
        if status != 0:
            raise Failure('the desktop build\'s %s of the web save: status %d, %s' % (
                args[0], status, said))
    with open(web_save, 'rb') as a, open(desktop_save, 'rb') as b:
        if a.read() != b.read():
            raise Failure('the desktop build writes the web\'s game as other bytes')
    broken = os.path.join(run.artifacts, 'broken.save')
    with open(broken, 'wb') as f:
        f.write(b'ASHMOORS but nothing more')
    open_in_page(run, broken, 'The save is refused.')
    open_in_page(run, desktop_save, 'The save is opened.')
    if not run.page.evaluate('FS.analyzePath("/libsdl/ash-moors/save.replaced").exists'):
        raise Failure('the page kept no save.replaced')
    for button in ('download-save', 'open-save'):
        if run.page.evaluate('getComputedStyle(document.getElementById("%s")).display' %
                             button) == 'none':
            raise Failure('the ended page offers no %s button' % button)


def expect_resumed(run, view, after):
    # The pointer off the map: a browser may make up a move to where the system's pointer is.
    run.page.mouse(*page_point(run.page, 1200, 60))
    run.page.settle()
    if not run.matches('name_entry', 'name_box'):
        raise Failure('%s asks for a name: the game was not kept' % after)
    run.expect_match('play', 'hero')
    run.expect_match('play', 'name_in_panel')
    if run.page.screenshot(*view_around_hero(run)).rgb != view:
        run.page.screenshot().save_ppm(os.path.join(run.artifacts, 'browser-resumed.ppm'))
        raise Failure('%s shows another place than the one left' % after)


def closed_tab_resumes(run, browser, url):
    """Steps that no autosave keeps, then the tab closed: the next visit is at the last step."""
    for _ in range(3):
        view = step_somewhere(run)
    errors, closing = run.page.errors, run.page
    run.page = browser.open_tab()  # first: a browser may refuse to close its last tab
    browser.close_tab(closing)
    run.page.errors += errors
    start_page(run.page, url, 'the game after the tab was closed')
    expect_resumed(run, view, 'the visit after a closed tab')


def second_tab_refused(run, browser, url):
    first = run.page
    second = browser.open_tab()
    second.navigate(url)
    second.wait_for(NEW_PAGE + NOTICE_SHOWN, 60, 'the second tab\'s notice')
    said = second.evaluate(NOTICE)
    if said != ['The game is open in another tab.', 'Reload']:
        raise Failure('a second tab says %s' % said)
    if second.evaluate('Module.frames') != 0 or not second.evaluate(
            'FS.analyzePath("/libsdl/ash-moors").exists === false'):
        raise Failure('the second tab started a game or read the player\'s files')
    browser.close_tab(second)
    first.errors += second.errors
    step_somewhere(run)  # the first tab plays on


# The seed in the header of the page's recording of the game in progress (bytes 12 to 15).
RECORDED_SEED = ('(r => r ? new DataView(r.buffer, r.byteOffset).getUint32(12, true) : null)'
                 '(Module.readPlayerFile("recordings/current.rec"))')
QUESTION = NEW_PAGE + NOTICE_SHOWN + ' && document.getElementById("notice-second") !== null'


def utc_daily_seed():
    return int(time.strftime('%Y%m%d', time.gmtime()))


def seeds_from_the_address(run, url):
    """?seed=N over a kept game asks first, and begun, plays seed N with the kept game set
    aside; ?daily without one begins the day's game at once, and the page's daily seed of a
    fixed date is the number written here, as the desktop's is (the unit test)."""
    page = run.page
    page.navigate(url + '?seed=4242')
    page.wait_for(QUESTION, 60, 'the question over the kept game')
    if page.evaluate(NOTICE)[0] != 'A game is kept in this browser.':
        raise Failure('?seed= over a kept game says %s' % page.evaluate(NOTICE))
    page.evaluate('document.getElementById("notice-button").click()')
    page.wait_for(STARTED, 60, 'the game of seed 4242')
    if page.evaluate(RECORDED_SEED) != 4242:
        raise Failure('?seed=4242 began a game of seed %s' % page.evaluate(RECORDED_SEED))
    if not page.evaluate('FS.analyzePath("/libsdl/ash-moors/save.abandoned").exists'):
        raise Failure('the game kept was not set aside as save.abandoned')
    # The game's own line on standard error, as --new says it on a desktop.
    page.errors = [e for e in page.errors
                   if not e.startswith('console.warning: The saved game was set aside as')]
    if page.evaluate('location.search') != '':
        raise Failure('the address still asks for the seed: %s' % page.evaluate('location.href'))
    run.expect_match('name_entry', 'name_box')
    before = utc_daily_seed()
    start_page(page, url + '?daily', 'the daily game')
    seed, after = page.evaluate(RECORDED_SEED), utc_daily_seed()
    if seed not in (before, after):
        raise Failure('?daily began a game of seed %s, not %d' % (seed, after))
    fixed = page.evaluate('Module._ash_daily_seed(2027, 1, 2) >>> 0')
    if fixed != 20270102:
        raise Failure('the page\'s daily seed of 2 January 2027 is %s, not 20270102' % fixed)


def shows_fatal_error(run, browser, url):
    # A new game, which reads the level templates, not the game kept by the test before: its
    # tab closed (which keeps it once more), the origin's storage cleared, then a fresh tab.
    errors, closing = run.page.errors, run.page
    run.page = page = browser.open_tab()
    browser.close_tab(closing)
    page.errors += errors
    page.clear_storage(browser.url)
    page.navigate(url)
    page.wait_for(NEW_PAGE + NOTICE_SHOWN, 60, 'the error in the page')
    title, button = page.evaluate(NOTICE)
    text = page.evaluate('document.getElementById("notice-text").textContent')
    # The page says what to do, and the game's own message, the one it also wrote to standard
    # error.
    said = [t for kind, t in page.console if kind == 'warning' and t in text]
    if title != STARTS['damaged'] or button != 'Reload' or not text or not said:
        raise Failure('a broken level template shows %r, %r: %r' % (title, button, text))
    page.errors = [e for e in page.errors if e != 'console.warning: ' + said[0]]
    if page.evaluate('Module.frames') != 0:
        raise Failure('frames were drawn after the fatal error')


# The notice's titles of a start that failed: a file that did not come, one that came broken,
# no WebGL.
STARTS = {'download': 'The game could not be loaded.', 'damaged': 'The game could not start.',
          'webgl': 'The game cannot draw in this browser.'}
# Copies of the site with one file missing or cut to its first half, and what their notices say.
FAILING_COPIES = [('index.js', 'missing', 'download'), ('index.js', 'cut', 'damaged'),
                  ('index.wasm', 'missing', 'download'), ('index.wasm', 'cut', 'damaged'),
                  ('index.data', 'missing', 'download'), ('index.data', 'cut', 'damaged')]
NO_WEBGL = 'HTMLCanvasElement.prototype.getContext = function () { return null; };'
LOADING_SHOWN = 'getComputedStyle(document.getElementById("loading")).display !== "none"'


def failing_copies(site, served):
    for name, how, _ in FAILING_COPIES:
        into = os.path.join(served, '%s-%s' % (how, name.replace('.', '-')))
        shutil.copytree(site, into)
        path = os.path.join(into, name)
        if how == 'missing':
            os.remove(path)
        else:
            os.truncate(path, os.path.getsize(path) // 2)


NOT_THE_LOCKS_NOTICE = ('document.getElementById("notice-title").textContent !== '
                        '"The game is open in another tab."')


def failures_to_start(run, browser):
    """Each file missing or broken, and a browser without WebGL: a notice that says what to do,
    with Reload, and no frame; until then the loading line."""
    cases = [('%s-%s/' % (how, name.replace('.', '-')), why, None, '%s %s' % (name, how))
             for name, how, why in FAILING_COPIES]
    cases.append(('game/', 'webgl', NO_WEBGL, 'no WebGL'))
    run.page.navigate('about:blank')  # its page holds the one game's lock
    for folder, why, preload, what in cases:
        tab = browser.open_tab()
        if preload:
            tab.add_preload(preload)
        tab.navigate(browser.url + folder)
        # The page left a moment ago may hold the one game's lock a little longer: the notice
        # that says so waits for it, and gives way.
        tab.wait_for(NEW_PAGE + NOTICE_SHOWN + ' && ' + NOT_THE_LOCKS_NOTICE, 60,
                     'the notice with %s' % what)
        title, button = tab.evaluate(NOTICE)
        text = tab.evaluate('document.getElementById("notice-text").textContent')
        if title != STARTS[why] or button != 'Reload' or len(text) < 40:
            raise Failure('with %s the page says %r, %r: %r' % (what, title, button, text))
        if tab.evaluate(LOADING_SHOWN) or tab.evaluate('Module.frames') != 0:
            raise Failure('with %s the loading line stays or frames were drawn' % what)
        browser.close_tab(tab)  # its console's errors are the failure's own


def plays_on_a_silent_network(run, browser, url, port):
    """Visited before, the page plays from the service worker's copy while the server accepts
    connections and never answers."""
    silent = Silent(port)
    try:
        started = time.monotonic()
        start_page(run.page, url, 'the game on a network that never answers')
        run.expect_match('name_entry', 'name_box')
        print('with a server that never answers the game started in %.1f s' % (
            time.monotonic() - started))
    finally:
        silent.stop()
    run.page.errors = [e for e in run.page.errors if 'ERR_' not in e]


# The files the service worker keeps; none while it is not ready (a second at most).
KEPT_FILES = ('Promise.race([navigator.serviceWorker.ready.then(() => caches.open("ash-moors"))'
              '.then(c => c.keys()).then(k => k.map(r => new URL(r.url).pathname)), '
              'new Promise(resolve => setTimeout(() => resolve([]), 1000))])')


def plays_offline(run, browser, url):
    """The page visited once (with its service worker ready) plays with the server stopped."""
    page = run.page
    start_page(page, url)
    deadline = time.monotonic() + 30
    while not {'/game/index.wasm', '/game/index.data', '/game/index.js', '/game/'} <= set(
            page.evaluate(KEPT_FILES, await_promise=True)):
        if time.monotonic() > deadline:
            raise Failure('the service worker kept only %s' % page.evaluate(
                KEPT_FILES, await_promise=True))
        time.sleep(0.1)
    browser.stop_serving()
    start_page(page, url, 'the game without its server')
    run.expect_match('name_entry', 'name_box')
    page.errors = [e for e in page.errors if 'ERR_CONNECTION_REFUSED' not in e]


def main():
    args = test_arguments('reference', 'desktop', browser=True)
    if not args:
        return SKIPPED
    folder = tempfile.mkdtemp(prefix='ash-web-test-')

    def test():
        os.mkdir(os.path.join(folder, 'reference'))
        references, regions = load_references(args.reference, os.path.join(folder, 'reference'))
        served = os.path.join(folder, 'served')
        shutil.copytree(args.site, os.path.join(served, 'game'))
        broken_copy(args.site, os.path.join(served, 'broken'))
        failing_copies(args.site, served)
        if args.browser == 'firefox':
            import firefox
            browser_type = firefox.Browser
        else:
            browser_type = chromium.Browser
        with browser_type(served) as browser:
            run = Run(browser.page, references, regions, folder, args.desktop)
            started = time.monotonic()
            game = browser.url + 'game/'

            def checks():
                play(run, game)
                closed_tab_resumes(run, browser, game)
                second_tab_refused(run, browser, game)
                seeds_from_the_address(run, game)
                shows_fatal_error(run, browser, browser.url + 'broken/')
                failures_to_start(run, browser)
                # Touch emulation is Chromium's own protocol.
                if args.browser == 'chromium':
                    seeded = game + '?seed=%d' % PLAYED_SEED
                    touch.plays_by_touch(run, browser, seeded, start_page)
                    touch.plays_on_a_phone(run, browser, seeded, start_page, canvas_fits,
                                           seen_look, line_becomes)
                else:
                    names_by_text_input(run, browser, game)
                port = int(browser.url.rstrip('/').rsplit(':', 1)[1])
                plays_offline(run, browser, game)
                plays_on_a_silent_network(run, browser, game, port)
            checked_in(lambda: run.page, checks)
            if run.page.dialogs:
                raise Failure('the page opened dialogs: %s' % run.page.dialogs)
            print('web build passed in %s in %.1f s of browsing' % (
                args.browser, time.monotonic() - started))
    return test_status(folder, test)


if __name__ == '__main__':
    sys.exit(main())
