#!/usr/bin/python3
"""The web build played in headless Chromium, or in Firefox under Xvfb, its pictures held against
the desktop renderer's.

Usage: browser_test.py --site build-web/site --reference build/reference_frames
                       [--browser chromium|firefox]

Checks, in order: the name entry's box and the panel's fixed text match the desktop frames; the
page's title, language and canvas label; the picture's place and scaling in windows of 800 x 600
(smaller, smooth), 1280 x 720, 1920 x 1080 (1:1, bars around) and 2560 x 1440 (2:1, sharp); a
name and Return start play with the hero marker at the view's centre; a step moves the view; the
inventory box matches and Escape closes it; a wait writes its log line, also into the live
region; at rest no frame is drawn; q y shows the ended state, whose button resumes the game kept
in the browser's storage at the same place; a tab closed after steps no autosave kept
resumes at the last one; a second tab is refused and touches nothing; a broken
data file shows its error with Reload; after one visit the game plays with the server stopped.
Any console error or exception fails the test. Exits 77 (skipped) when the web build is missing.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chromium  # noqa: E402
import touch  # noqa: E402
from browser_common import Failure, read_ppm  # noqa: E402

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
    def __init__(self, page, references, regions, artifacts):
        self.page, self.references, self.regions, self.artifacts = (
            page, references, regions, artifacts)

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

# Window size: where the 1280 x 720 picture stands in it and how it is scaled. Whole scales
# with bars around where they fit; smoothly smaller below.
SCALES = [((800, 600), [0, 75, 800, 450, 1280, 720, 'auto']),
          ((1280, 720), [0, 0, 1280, 720, 1280, 720, 'pixelated']),
          ((1920, 1080), [320, 180, 1280, 720, 1280, 720, 'pixelated']),
          ((2560, 1440), [0, 0, 2560, 1440, 1280, 720, 'pixelated'])]


def expect_scales(page):
    try:
        for (w, h), expected in SCALES:
            page.set_viewport(w, h)
            # The page's resize event comes with its next rendering step.
            deadline = time.monotonic() + 5
            while page.evaluate(CANVAS) != expected and time.monotonic() < deadline:
                time.sleep(0.05)
            found = page.evaluate(CANVAS)
            if found != expected:
                raise Failure('in a %d x %d window the canvas stands at %s, not %s' % (
                    w, h, found, expected))
    finally:
        page.set_viewport(1280, 720)
    page.settle()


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


def play(run, url):
    page = run.page
    start_page(page, url)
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

    # At rest the page draws nothing until the next event.
    frames = page.evaluate('Module.frames')
    time.sleep(0.5)
    if page.evaluate('Module.frames') != frames:
        raise Failure('the game draws while nothing changes')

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

    # The button reloads the page: wait for a new document, not for the old one's frames.
    page.evaluate('(window.leftPage = true, document.getElementById("notice-button").click())')
    page.wait_for(STARTED, 60, 'the resumed game')
    expect_resumed(run, view, 'playing again after quitting')


def expect_resumed(run, view, after):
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
    # The page shows the game's own message, the one it also wrote to standard error.
    said = [t for kind, t in page.console if kind == 'warning' and t == text]
    if title != 'Curse of Ash Moors' or button != 'Reload' or not text or not said:
        raise Failure('a broken level template shows %r, %r: %r' % (title, button, text))
    page.errors = [e for e in page.errors if e != 'console.warning: ' + text]
    if page.evaluate('Module.frames') != 0:
        raise Failure('frames were drawn after the fatal error')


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
    parser = argparse.ArgumentParser()
    parser.add_argument('--site', required=True)
    parser.add_argument('--reference', required=True)
    parser.add_argument('--browser', choices=('chromium', 'firefox'), default='chromium')
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.site, 'index.html')):
        print('no web build in %s (scripts/web.sh makes it): skipped' % args.site)
        return 77
    folder = tempfile.mkdtemp(prefix='ash-web-test-')
    try:
        os.mkdir(os.path.join(folder, 'reference'))
        references, regions = load_references(args.reference, os.path.join(folder, 'reference'))
        served = os.path.join(folder, 'served')
        shutil.copytree(args.site, os.path.join(served, 'game'))
        broken_copy(args.site, os.path.join(served, 'broken'))
        if args.browser == 'firefox':
            import firefox
            browser_type = firefox.Browser
        else:
            browser_type = chromium.Browser
        with browser_type(served) as browser:
            run = Run(browser.page, references, regions, folder)
            started = time.monotonic()
            try:
                game = browser.url + 'game/'
                play(run, game)
                closed_tab_resumes(run, browser, game)
                second_tab_refused(run, browser, game)
                shows_fatal_error(run, browser, browser.url + 'broken/')
                # Touch emulation is Chromium's own protocol.
                if args.browser == 'chromium':
                    touch.plays_by_touch(run, browser, game, start_page)
                plays_offline(run, browser, game)
            except Failure:
                print('The page\'s console:', file=sys.stderr)
                for kind, text in run.page.console[-40:]:
                    print('  %s: %s' % (kind, text), file=sys.stderr)
                for error in run.page.errors:
                    print('  %s' % error, file=sys.stderr)
                raise
            if run.page.dialogs:
                raise Failure('the page opened dialogs: %s' % run.page.dialogs)
            if run.page.errors:
                raise Failure('console errors:\n  ' + '\n  '.join(run.page.errors))
            print('web build passed in %s in %.1f s of browsing' % (
                args.browser, time.monotonic() - started))
    except Failure as failure:
        print('FAILED: %s' % failure, file=sys.stderr)
        print('(kept %s)' % folder, file=sys.stderr)
        return 1
    shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
