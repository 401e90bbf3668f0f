#!/usr/bin/python3
"""The web build played in headless Chromium, its pictures held against the desktop renderer's.

Usage: browser_test.py --site build-web/site --reference build/reference_frames

Checks, in order: the name entry's box and the panel's fixed text match the desktop frames; a
name and Return start play with the hero marker at the view's centre; a step moves the view; the
inventory box matches and Escape closes it; a wait writes its log line; q y shows the ended
state, whose button resumes the game kept in the browser's storage at the same place; a broken
data file shows its error in the page. Any console error or exception fails the test. Exits 77 (skipped) when the web build is missing.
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
from chromium import Browser, Failure, read_ppm  # noqa: E402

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


def navigate(page, url):
    """Opens `url`; the waits that follow see the new document (see NEW_PAGE), not the old."""
    page.evaluate('window.leftPage = true')
    page.call('Page.navigate', url=url)


NEW_PAGE = '!window.leftPage && '


def start_page(run, url):
    page = run.page
    navigate(page, url)
    page.wait_for(NEW_PAGE + 'typeof Module === "object" && Module.frames > 3', 60,
                  'the first frames')


CANVAS = ('(c => [c.getBoundingClientRect().width, c.getBoundingClientRect().height, c.width, '
          'c.height, getComputedStyle(c).objectFit, getComputedStyle(c).imageRendering])'
          '(document.getElementById("canvas"))')


def expect_filled_window(page):
    """In a window of another shape, the canvas fills it and shows the 1280 x 720 picture
    whole (aspect kept) with sharp pixels."""
    page.call('Emulation.setDeviceMetricsOverride', width=1000, height=900, deviceScaleFactor=1,
              mobile=False)
    try:
        page.wait_frames(2)
        found = page.evaluate(CANVAS)
    finally:
        page.call('Emulation.setDeviceMetricsOverride', width=1280, height=720,
                  deviceScaleFactor=1, mobile=False)
    # Either the page scales the 1280 x 720 canvas, or the canvas follows the window and the
    # game scales its picture into it (as on the desktop); the pictures below are read at 1:1.
    if found not in ([1000, 900, 1280, 720, 'contain', 'pixelated'],
                     [1000, 900, 1000, 900, 'contain', 'pixelated']):
        raise Failure('in a 1000 x 900 window the canvas is %s' % found)
    page.wait_frames(2)


def play(run, url):
    page = run.page
    start_page(run, url)
    run.expect_match('name_entry', 'name_box')
    run.expect_panel('name_entry')
    expect_filled_window(page)
    # The keyboard reaches the game without a click on the page.
    for key in ('a', 's', 'h', 'Enter'):
        page.press(key)
    run.expect_match('play', 'hero')
    run.expect_panel('play')

    # A step: the view follows the hero, so the map around the centre changes.
    hx, hy, cell, _ = run.regions[('play', 'hero')]
    around = (hx - 7 * cell, hy - 7 * cell, 15 * cell, 15 * cell)
    before = page.screenshot(*around).rgb
    for key in ('l', 'h', 'j', 'k'):
        page.press(key)
        if page.screenshot(*around).rgb != before:
            break
    else:
        raise Failure('no step in any of the four directions changed the view')
    run.expect_match('play', 'hero')

    page.press('i')
    run.expect_match('inventory', 'inventory_box')
    page.press('Escape')
    if not run.matches('inventory', 'inventory_box'):
        raise Failure('the inventory box is still shown after Escape')
    run.expect_match('play', 'hero')

    page.press('.')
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

    # Quitting saves the game into the browser's storage; playing again resumes it.
    view = page.screenshot(*around).rgb
    page.press('q')
    page.press('y', frames=0)  # the last frame
    page.wait_for(NOTICE_SHOWN, 10, 'the ended state after q y')
    title = page.evaluate('document.getElementById("notice-title").textContent')
    if title != 'The game has ended.':
        raise Failure('after q y the page says %r' % title)
    frames = page.evaluate('Module.frames')
    time.sleep(0.3)
    if page.evaluate('Module.frames') != frames:
        raise Failure('the game still draws frames after quitting')

    # The button reloads the page: wait for a new document, not for the old one's frames.
    page.evaluate('window.leftPage = true; document.getElementById("again").click()')
    page.wait_for(NEW_PAGE + 'typeof Module === "object" && Module.frames > 3', 60,
                  'the resumed game')
    if not run.matches('name_entry', 'name_box'):
        raise Failure('playing again after quitting asks for a name: the game was not kept')
    run.expect_match('play', 'hero')
    run.expect_match('play', 'name_in_panel')
    if page.screenshot(*around).rgb != view:
        page.screenshot().save_ppm(os.path.join(run.artifacts, 'browser-resumed.ppm'))
        raise Failure('the resumed game shows another place than the one left')


def shows_fatal_error(run, origin, url):
    page = run.page
    # A new game, which reads the level templates, not the game kept by the test before.
    page.call('Storage.clearDataForOrigin', origin=origin, storageTypes='indexeddb')
    navigate(page, url)
    page.wait_for(NEW_PAGE + NOTICE_SHOWN, 60, 'the error in the page')
    title = page.evaluate('document.getElementById("notice-title").textContent')
    text = page.evaluate('document.getElementById("notice-text").textContent')
    # The page shows the game's own message, the one it also wrote to standard error.
    said = [t for kind, t in page.console if kind == 'warning' and t == text]
    if title != 'Error' or not text or not said:
        raise Failure('a broken level template shows %r: %r' % (title, text))
    page.errors = [e for e in page.errors if e != 'console.warning: ' + text]
    if page.evaluate('Module.frames') != 0:
        raise Failure('frames were drawn after the fatal error')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--site', required=True)
    parser.add_argument('--reference', required=True)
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
        with Browser(served) as browser:
            run = Run(browser.page, references, regions, folder)
            started = time.monotonic()
            try:
                play(run, browser.url + 'game/')
                shows_fatal_error(run, browser.url.rstrip('/'), browser.url + 'broken/')
            except Failure:
                print('The page\'s console:', file=sys.stderr)
                for kind, text in browser.page.console[-40:]:
                    print('  %s: %s' % (kind, text), file=sys.stderr)
                for error in browser.page.errors:
                    print('  %s' % error, file=sys.stderr)
                raise
            if browser.page.dialogs:
                raise Failure('the page opened dialogs: %s' % browser.page.dialogs)
            if browser.page.errors:
                raise Failure('console errors:\n  ' + '\n  '.join(browser.page.errors))
            print('web build passed in %.1f s of browsing' % (time.monotonic() - started))
    except Failure as failure:
        print('FAILED: %s' % failure, file=sys.stderr)
        print('(kept %s)' % folder, file=sys.stderr)
        return 1
    shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
