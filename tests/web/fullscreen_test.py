#!/usr/bin/python3
"""The web build fullscreen in Firefox under Xvfb, read back from the X server's screen.

Usage: fullscreen_test.py --site build-web/site --xshot build/xshot

On screens of 1280 x 920 and 2560 x 1640, F11 takes the page fullscreen and Alt+Enter brings it
back, then Alt+Enter and F11 the same; in fullscreen the screen shows the game's frame whole, at
the largest whole scale the screen holds (1 and 2), centred, with dark bars around (not an
enlarged, cropped picture): each part of the picture lights scale x scale as many of the
screen's pixels as it lights of the frame, the bars none. Headless Chromium has no
screen to read back (its fullscreen is tested by browser_test.py through the page). Any console
error or exception fails the test. Exits 77 (skipped) when the web build is missing.
"""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_common import (HEIGHT, SKIPPED, WIDTH, Failure, checked_in,  # noqa: E402
                            test_arguments, test_status)

STARTED = ('!window.leftPage && typeof Module === "object" && Module.frames > 0 && '
           'Module.resting')
FULLSCREEN = 'document.fullscreenElement === document.documentElement'
CANVAS = ('(r => [r.x, r.y, r.width, r.height])'
          '(document.getElementById("canvas").getBoundingClientRect())')
SCREENS = [(1280, 920), (2560, 1640)]  # whole scales 1 and 2 with bars above and below
SLIVER = 8  # screen columns of Firefox's own at the left edge
DARK = 0x30  # xshot's count of lit pixels: the brightest channel above this
# Parts of the picture (x, y, w, h): the whole, the map view, the side panel, the map's top rows
# where the log stands.
PARTS = [(0, 0, 1280, 720), (0, 0, 1024, 720), (1024, 0, 256, 720), (0, 0, 1024, 96)]


def lit(picture, x, y, w, h):
    count = 0
    for j in range(y, y + h):
        row = picture.rgb[3 * (j * picture.width + x):3 * (j * picture.width + x + w)]
        count += sum(1 for i in range(0, len(row), 3) if max(row[i:i + 3]) > DARK)
    return count


def screen_lit(args, browser, rectangles):
    """xshot's count of lit pixels in each rectangle of Firefox's window (the screen's, in
    fullscreen)."""
    env = dict(os.environ, DISPLAY=browser.display)
    found = subprocess.run(['xdotool', 'search', '--onlyvisible', '--class', 'firefox'],
                           capture_output=True, text=True, env=env, timeout=30).stdout.split()
    if len(found) != 1:
        raise Failure('Firefox shows %d windows, not one' % len(found))
    shot = os.path.join(args.folder, 'screen.png')
    done = subprocess.run([args.xshot, found[0], shot] + ['%d,%d,%d,%d' % r for r in rectangles],
                          capture_output=True, text=True, env=env, timeout=30)
    counts = re.findall(r'^\d+,\d+,\d+,\d+ (\d+) ', done.stdout, re.M)
    if done.returncode != 0 or len(counts) != len(rectangles):
        raise Failure('xshot failed (%d): %s%s' % (done.returncode, done.stdout, done.stderr))
    return [int(c) for c in counts]


def expect_screen_shows_frame(args, browser):
    page = browser.page
    width, height = page.evaluate('[screen.width, screen.height]')
    scale = min(width // WIDTH, height // HEIGHT)
    left, top, w, h = page.evaluate(CANVAS)
    if (w, h) != (scale * WIDTH, scale * HEIGHT) or (left, top) != ((width - w) / 2,
                                                                   (height - h) / 2):
        raise Failure('on a screen of %d x %d the canvas stands at %s, not at scale %d' % (
            width, height, [left, top, w, h], scale))
    left, top, w, h = int(left), int(top), int(w), int(h)
    frame = page.screenshot()
    # Firefox leaves a sliver of its remote-control sign in the screen's left edge, which the
    # bars' count leaves out.
    bars = [r for r in ((SLIVER, 0, width - SLIVER, top),
                        (SLIVER, top + h, width - SLIVER, height - top - h),
                        (SLIVER, top, left - SLIVER, h), (left + w, top, width - left - w, h))
            if r[2] > 0 and r[3] > 0]
    parts = [(left + scale * x, top + scale * y, scale * pw, scale * ph)
             for x, y, pw, ph in PARTS]
    counts = screen_lit(args, browser, parts + bars)
    expected = [scale * scale * lit(frame, *part) for part in PARTS] + [0] * len(bars)
    if counts != expected:
        frame.save_ppm(os.path.join(args.folder, 'frame.ppm'))
        raise Failure('on a screen of %d x %d the screen lights %s pixels in the picture\'s '
                      'parts %s and the bars %s, not %s (pictures in %s)' % (
                          width, height, counts, parts, bars, expected, args.folder))


def fullscreen_on_the_screen(args, browser):
    page = browser.page
    page.navigate(browser.url)
    page.wait_for(STARTED, 60, 'the first frames')
    for key in ('a', 's', 'h', 'Enter'):
        page.press(key)
    page.free_viewport()  # the window's own size, which fullscreen changes
    for key, alt in (('F11', False), ('Enter', True), ('Enter', True), ('F11', False)):
        entering = not page.evaluate(FULLSCREEN)
        name = 'Alt+Enter' if alt else key
        page.press(key, alt=alt)
        page.wait_for(FULLSCREEN if entering else '!(%s)' % FULLSCREEN, 10,
                      '%s to %s fullscreen' % (name, 'enter' if entering else 'leave'))
        if entering:
            page.wait_for('innerWidth === screen.width && innerHeight === screen.height', 10,
                          'the page to fill the screen')
            page.settle()
            expect_screen_shows_frame(args, browser)


def main():
    args = test_arguments('xshot')
    if not args:
        return SKIPPED
    args.folder = tempfile.mkdtemp(prefix='ash-fullscreen-test-')

    def test():
        import firefox
        for screen in SCREENS:
            with firefox.Browser(args.site, screen, window_manager=True) as browser:
                checked_in(lambda: browser.page, lambda: fullscreen_on_the_screen(args, browser))
            print('fullscreen passed in firefox on a screen of %d x %d' % screen)
    return test_status(args.folder, test)


if __name__ == '__main__':
    sys.exit(main())
