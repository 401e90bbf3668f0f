#!/usr/bin/python3
"""A recording made by the desktop build watched in the page, in headless Chromium or in Firefox
under Xvfb.

Usage: replay_test.py --site build-web/site --frames build/replay_frames
                      [--browser chromium|firefox]

replay_frames plays a game with the desktop build's session into a recording and watches it with
the desktop's replay viewer, writing the frame it shows at each stop of its plan. The page opens
that recording by the address (?replay=, which reads and writes nothing of the player's: the
browser's storage is the same before and after) and by the picker over a game in progress
(kept, and going on at the same place after the replay's Escape); at each stop, after the same
keys, its picture must read as the desktop's, cell by cell: the same glyph in each 16-pixel
cell, in nearly the same colour. Broken, cut and too big recordings, a missing one and one on
another site are refused with a sentence, over the game or on a page of their own. Any console
error fails the test. Exits 77 (skipped) when the web build is missing.
"""
import base64
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chromium  # noqa: E402
from browser_common import (HEIGHT, SKIPPED, WIDTH, Failure, checked_in, read_ppm,  # noqa: E402
                            test_arguments, test_status)

CELL = 16  # the window's grid
TEXEL = 2  # pixels a texel of the 8 x 8 atlas glyph covers in a cell
BACKGROUND = (8, 8, 8)  # the grey behind every glyph (0.03)
LIT = 24  # a sample farther than this from the background shows the glyph
INK_TOLERANCE = 16  # per channel, between two GLs' colours of a glyph or mean of a picture
# The portrait's cells (columns and rows of the panel's picture, scaled smoothly by each GL in
# its own way) count by their mean colour alone.
PORTRAIT_COLUMNS, PORTRAIT_ROWS = range(1056 // CELL, (1056 + 192) // CELL), range(2, 17)

# The keys of the plan as each browser's driver sends them.
CHROMIUM_KEYS = {'Space': ('Space', 32, ' '), 'Home': ('Home', 36, ''), 'End': ('End', 35, ''),
                 'PageUp': ('PageUp', 33, ''), 'PageDown': ('PageDown', 34, ''),
                 'KP+': ('NumpadAdd', 107, '+'), 'KP-': ('NumpadSubtract', 109, '-')}
FIREFOX_KEYS = {'Space': '\ue00d', 'Home': '\ue011', 'End': '\ue010', 'PageUp': '\ue00e',
                'PageDown': '\ue00f', 'KP+': '\ue025', 'KP-': '\ue027'}

NEW_PAGE = '!window.leftPage && '
STARTED = NEW_PAGE + 'typeof Module === "object" && Module.frames > 0 && Module.resting'
FIRST_FRAME = NEW_PAGE + 'typeof Module === "object" && Module.frames > 0'
NOTICE_SHOWN = NEW_PAGE + ('(n => n !== null && getComputedStyle(n).display !== "none")'
                           '(document.getElementById("notice"))')
NOTICE = ('[document.getElementById("notice-title").textContent, '
          'document.getElementById("notice-text").textContent]')
ROWS = 'Module.replayRows || ""'

# Everything of the origin's IndexedDB and localStorage, as text.
STORAGE = '''(async () => {
  const out = {local: {}, databases: {}};
  for (let i = 0; i < localStorage.length; i++)
    out.local[localStorage.key(i)] = localStorage.getItem(localStorage.key(i));
  const bytes = (key, v) => ArrayBuffer.isView(v) ? Array.from(v).join(',') : v;
  for (const d of await indexedDB.databases()) {
    const db = await new Promise((ok, no) => {
      const r = indexedDB.open(d.name);
      r.onsuccess = () => ok(r.result);
      r.onerror = () => no(r.error);
    });
    const stores = {};
    for (const name of db.objectStoreNames)
      stores[name] = await new Promise((ok, no) => {
        const s = db.transaction(name, 'readonly').objectStore(name), keys = s.getAllKeys(),
              values = s.getAll();
        values.onsuccess = () => ok(keys.result.map((k, j) =>
            [String(k), JSON.stringify(values.result[j], bytes)]));
        values.onerror = () => no(values.error);
      });
    db.close();
    out.databases[d.name] = stores;
  }
  return JSON.stringify(out);
})()'''

# The page's stored player's files, and whether one is in storage yet.
STORED = ('indexedDB.databases().then(all => all.some(d => d.name === "/libsdl/ash-moors") && '
          'localStorage.getItem("ash-moors player files") === null)')

# A file dropped on the page, its bytes given in base64.
DROP = ('(data => { const t = new DataTransfer(); t.items.add(new File([Uint8Array.from(atob(data),'
        ' c => c.charCodeAt(0))], "dropped.rec")); document.dispatchEvent(new DragEvent("drop", '
        '{dataTransfer: t, bubbles: true, cancelable: true})); return true; })("%s")')


def cells(picture):
    """The picture read as the game draws it: per 16-pixel cell, the atlas texels its glyph
    lights and their colour; a cell of the portrait, or lit in more than one colour, by its
    mean."""
    grid = {}
    for row in range(HEIGHT // CELL):
        for col in range(WIDTH // CELL):
            x0, y0 = col * CELL, row * CELL
            mask, inks = 0, []
            for j in range(CELL // TEXEL):
                for i in range(CELL // TEXEL):
                    p = picture.pixel(x0 + i * TEXEL, y0 + j * TEXEL)
                    if max(abs(p[k] - BACKGROUND[k]) for k in range(3)) > LIT:
                        mask |= 1 << (j * CELL // TEXEL + i)
                        inks.append(p)
            portrait = col in PORTRAIT_COLUMNS and row in PORTRAIT_ROWS
            if portrait or inks and any(max(abs(a - b) for a, b in zip(ink, inks[0])) >
                                        INK_TOLERANCE for ink in inks):
                block = picture.block(x0, y0, CELL, CELL)
                mean = tuple(sum(block[k::3]) // (CELL * CELL) for k in range(3))
                grid[(col, row)] = ('picture', mean)
            else:
                grid[(col, row)] = (mask, inks[0] if inks else BACKGROUND)
    return grid


def differing_cells(shot, reference):
    off = []
    for place, (mask, ink) in reference.items():
        other_mask, other_ink = shot[place]
        if mask != other_mask or max(abs(a - b) for a, b in zip(ink, other_ink)) > INK_TOLERANCE:
            off.append(place)
    return off


class Run:
    def __init__(self, browser, args, folder, frames):
        self.browser, self.page, self.folder, self.frames = browser, browser.page, folder, frames
        self.firefox = args.browser == 'firefox'
        if self.firefox:
            import firefox
            firefox.KEYS.update(FIREFOX_KEYS)
        else:
            chromium.KEYS.update(CHROMIUM_KEYS)

    def press(self, key, settle=True):
        self.page.press(key, settle=settle)

    def expect_frame(self, stop, how):
        shot = self.page.screenshot()
        off = differing_cells(cells(shot), self.frames[stop])
        if off:
            name = os.path.join(self.folder, 'browser-%s-%s.ppm' % (how, stop))
            shot.save_ppm(name)
            raise Failure('watched %s, the frame at "%s" differs from the desktop\'s in %d cells'
                          ' (column, row) %s; the page said %r (picture in %s)' % (
                              how, stop, len(off), off[:8], self.page.evaluate(ROWS), name))

    def watch_plan(self, plan, how):
        """The plan's keys from the replay's start, each stop's frame held against the
        desktop's; the replay plays from its start until the first key pauses it."""
        self.page.wait_for(FIRST_FRAME + ' && Module.watching', 60,
                           'the replay\'s first frame (%s)' % how)
        for stop, keys in plan:
            for key in keys:
                # Until the first Space the replay plays, and rests only at its end.
                rows = self.page.evaluate(ROWS)
                self.press(key, settle=rows.startswith(('REPLAY paused', 'REPLAY ended')))
            if stop == 'start':
                self.page.wait_for('/^REPLAY paused\\n.*\\nturn 0\\n/.test(%s)' % ROWS, 10,
                                   'the replay paused at its start')
            self.expect_frame(stop, how)

    def storage(self, url):
        """The origin's storage, read from a page of the origin that runs no game, once two
        reads a moment apart agree (a page just left may still be storing)."""
        self.page.navigate(url + 'blank.html')
        self.page.wait_for(NEW_PAGE + 'document.readyState === "complete"', 30, 'a blank page')
        seen = None
        for _ in range(20):
            now = self.page.evaluate(STORAGE, await_promise=True)
            if now == seen:
                return now
            seen = now
            time.sleep(0.5)
        raise Failure('the browser\'s storage keeps changing with no game open')

    def expect_refusal(self, what, said):
        self.page.wait_for(NOTICE_SHOWN, 40, 'the refusal of %s' % what)
        title, text = self.page.evaluate(NOTICE)
        if title != 'The recording is refused.' or said not in text:
            raise Failure('%s: the page says %r, %r (not "%s")' % (what, title, text, said))

    def pick(self, path):
        """The page's "Watch a recording" picker given the file at `path`."""
        page = self.page
        if self.firefox:
            found = page.call('script.evaluate', expression='document.getElementById("watch-file")',
                              awaitPromise=False, target={'context': page.context},
                              resultOwnership='root')
            page.call('input.setFiles', context=page.context,
                      element={'sharedId': found['result']['sharedId']}, files=[path])
        else:
            page.call('DOM.enable')
            root = page.call('DOM.getDocument')['root']['nodeId']
            node = page.call('DOM.querySelector', nodeId=root, selector='#watch-file')['nodeId']
            page.call('DOM.setFileInputFiles', nodeId=node, files=[path])


def view(page):
    """The map around the hero, where the game shows its place."""
    return page.screenshot(32 * CELL - 7 * CELL, 22 * CELL - 7 * CELL, 15 * CELL, 15 * CELL).rgb


def watched_by_address(run, plan, url):
    """A game kept in the browser; ?replay= plays the recording as the desktop does, and the
    storage is the same after it."""
    page = run.page
    page.navigate(url + 'game/')
    page.wait_for(STARTED, 60, 'a new game')
    for key in ('a', 's', 'h', 'Enter', 'l'):
        page.press(key)
    deadline = time.monotonic() + 30
    while not page.evaluate(STORED, await_promise=True):
        if time.monotonic() > deadline:
            raise Failure('timed out waiting for the game in storage')
        time.sleep(0.1)
    before = run.storage(url)
    page.navigate(url + 'game/?replay=../recordings/game.rec')
    run.watch_plan(plan, 'by ?replay=')
    # A broken file dropped on the replay is refused, and the replay goes on where it was.
    page.evaluate(DROP % base64.b64encode(b'ASHMOORS but nothing more').decode())
    run.expect_refusal('a broken file dropped on the replay', 'The replay goes on.')
    page.evaluate('document.getElementById("notice-button").click()')
    run.expect_frame(plan[-1][0], 'after a refused file')
    run.press('Escape', settle=False)
    page.wait_for(NOTICE_SHOWN, 10, 'the end of the replay')
    if page.evaluate(NOTICE)[0] != 'The replay has ended.':
        raise Failure('after Escape the page says %r' % page.evaluate(NOTICE))
    if run.storage(url) != before:
        raise Failure('watching by ?replay= changed the browser\'s storage')


def watched_over_a_game(run, plan, url, recording):
    """A broken file dropped over the game is refused and the game goes on; the picker's
    recording plays as the desktop's over the game kept, which goes on where it was after
    Escape."""
    page = run.page
    page.navigate(url + 'game/')
    page.wait_for(STARTED, 60, 'the game kept')
    place = view(page)
    page.evaluate(DROP % base64.b64encode(b'ASHMOORS but nothing more').decode())
    run.expect_refusal('a broken file dropped on the page', 'Your game goes on.')
    page.evaluate('document.getElementById("notice-button").click()')
    page.settle()
    if view(page) != place:
        raise Failure('the refused file changed the game')
    run.pick(recording)
    run.watch_plan(plan, 'by the picker')
    page.evaluate('window.leftPage = true')  # Escape goes back to the game by a new page
    run.press('Escape', settle=False)
    page.wait_for(STARTED, 60, 'the game after the replay')
    page.settle()
    if view(page) != place or page.evaluate('Module.watching'):
        raise Failure('after the replay the game is not where it was')


def watched_after_the_end(run, plan, recording):
    """A recording dropped on the page of a game that has ended (q, y) plays there too, over
    the ended notice."""
    page = run.page
    page.press('q')
    page.press('y', settle=False)
    page.wait_for(NOTICE_SHOWN, 10, 'the ended game')
    with open(recording, 'rb') as f:
        page.evaluate(DROP % base64.b64encode(f.read()).decode())
    run.watch_plan(plan[:1], 'after the game ended')
    if page.evaluate(NOTICE_SHOWN):
        raise Failure('the ended game\'s notice stays over the replay')


def refusals(run, url, folder):
    """Recordings the page refuses, each with its sentence and no frame."""
    served = os.path.join(folder, 'served', 'recordings')
    with open(os.path.join(served, 'game.rec'), 'rb') as f:
        whole = f.read()
    with open(os.path.join(served, 'cut.rec'), 'wb') as f:
        f.write(whole[:100])
    with open(os.path.join(served, 'big.rec'), 'wb') as f:
        f.truncate(64 * 1024 * 1024 + 1)  # one byte beyond any recording, as a hole
    cases = [('cut.rec', 'it ends inside an entry'), ('big.rec', 'more than any recording'),
             ('missing.rec', 'the server answered 404'),
             ('http://example.com/game.rec', 'is on another site')]
    for name, said in cases:
        address = name if '//' in name else '../recordings/' + name
        run.page.navigate(url + 'game/?replay=' + address)
        run.expect_refusal(name, said)
        if run.page.evaluate('Module.frames') != 0:
            raise Failure('%s: the page drew frames of a refused recording' % name)
    # The toolchain's own word of a 404, as its console tells any failed fetch.
    run.page.errors = [e for e in run.page.errors if '404' not in e]


def make_frames(program, folder):
    env = dict(os.environ, SDL_VIDEODRIVER='offscreen', LIBGL_ALWAYS_SOFTWARE='1')
    done = subprocess.run([program, folder], env=env, capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        raise Failure('%s failed (%d):\n%s' % (program, done.returncode, done.stderr))
    plan = []
    for line in open(os.path.join(folder, 'plan.txt')):
        stop, *keys = line.split()
        plan.append((stop, keys))
    return plan, {stop: cells(read_ppm(os.path.join(folder, stop + '.ppm'))) for stop, _ in plan}


def main():
    args = test_arguments('frames', browser=True)
    if not args:
        return SKIPPED
    folder = tempfile.mkdtemp(prefix='ash-web-replay-')

    def test():
        desktop = os.path.join(folder, 'desktop')
        os.mkdir(desktop)
        plan, frames = make_frames(args.frames, desktop)
        served = os.path.join(folder, 'served')
        shutil.copytree(args.site, os.path.join(served, 'game'))
        os.mkdir(os.path.join(served, 'recordings'))
        recording = os.path.join(served, 'recordings', 'game.rec')
        shutil.copy(os.path.join(desktop, 'game.rec'), recording)
        with open(os.path.join(served, 'blank.html'), 'w') as f:
            f.write('<!doctype html><title>blank</title>\n')
        if args.browser == 'firefox':
            import firefox
            browser_type = firefox.Browser
        else:
            browser_type = chromium.Browser
        with browser_type(served) as browser:
            run = Run(browser, args, folder, frames)
            started = time.monotonic()

            def checks():
                watched_by_address(run, plan, browser.url)
                watched_over_a_game(run, plan, browser.url, recording)
                watched_after_the_end(run, plan, recording)
                refusals(run, browser.url, folder)
            checked_in(lambda: run.page, checks)
            print('the replay passed in %s in %.1f s of browsing' % (
                args.browser, time.monotonic() - started))
    return test_status(folder, test)


if __name__ == '__main__':
    sys.exit(main())
