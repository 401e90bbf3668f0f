#!/usr/bin/python3
"""The player's settings in the page, in headless Chromium: a key line of the settings file in the
player's folder of the browser's storage rebinds a key in the game (the wait's '.' waits no more,
its new 'w' waits), and its look and keys are the replay's too when a recording is watched by the
address (?replay=), as the desktop's --replay reads them, while the storage is left as it was.
Without settings the replay shows the default look and its own keys. The page's own key, the
fullscreen's, follows the bindings too: with key.fullscreen=F9, F9 takes the page fullscreen and
back, and neither F11 nor Alt+Enter asks for it; without settings F11 does, and F9 does not.

Usage: keys_test.py --site build-web/site --frames build/replay_frames

replay_frames makes the recording the page watches. Any console error fails the test. Exits 77
(skipped) when the web build is missing.
"""
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chromium  # noqa: E402
from browser_common import (CLEAR_STORAGE, SKIPPED, Failure, checked_in,  # noqa: E402
                            test_arguments, test_status)
from replay_test import (FIRST_FRAME, NOTICE, NOTICE_SHOWN, STARTED, STORAGE,  # noqa: E402
                         STORED)

SETTINGS = 'high_contrast=1\nkey.wait=w\nkey.replay_end=q\nkey.fullscreen=F9\n'
# The copy of the player's files a page leaves in localStorage, which the next start takes into
# the player's folder (web/storage.js).
PLAYER_COPY = 'ash-moors player files'
# The panel's rows below its numbers, drawn in the panel's grey: 0.35 by default, 0.8 in high
# contrast.
PANEL_ROWS = (1024, 37 * 16, 256, 6 * 16)
DEFAULT_PANEL, HIGH_CONTRAST_PANEL = 0x59, 0xCC
LIVE_LOG = 'Array.from(document.getElementById("log").childNodes, n => n.textContent).join("\\n")'
WATCHING = FIRST_FRAME + ' && Module.watching'
FULLSCREEN = 'document.fullscreenElement === document.documentElement'
# Counts the page's requests for fullscreen and for leaving it.
COUNT_REQUESTS = ('(window.asked = 0, [Element.prototype, Document.prototype].forEach(p => { '
                  'for (const name of ["requestFullscreen", "exitFullscreen"]) { const f = p[name];'
                  ' if (f) p[name] = function () { window.asked++; return f.apply(this, arguments);'
                  ' }; } }), true)')


def brightest(page):
    """The brightest channel in the panel's key rows."""
    return max(page.screenshot(*PANEL_ROWS).rgb)


def expect_panel(page, grey, what):
    found = brightest(page)
    if abs(found - grey) > 8:
        raise Failure('%s: the panel\'s text is drawn at %#x, not %#x' % (what, found, grey))


def storage(page, url):
    """The origin's storage, once two reads a moment apart agree."""
    page.navigate(url + 'blank.html')
    page.wait_for('!window.leftPage && document.readyState === "complete"', 30, 'a blank page')
    seen = None
    for _ in range(20):
        now = page.evaluate(STORAGE, await_promise=True)
        if now == seen:
            return now
        seen = now
        time.sleep(0.5)
    raise Failure('the browser\'s storage keeps changing with no game open')


def fullscreen_keys(page, key, not_keys, what):
    """`key` takes the page fullscreen and back; none of `not_keys` (key, with Alt) asks for it."""
    page.evaluate(COUNT_REQUESTS)
    for other, alt in not_keys:
        page.press(other, alt=alt)
        if page.evaluate('window.asked') or page.evaluate(FULLSCREEN):
            raise Failure('%s: %s asked for fullscreen' % (what, 'Alt+' + other if alt else other))
    for entering in (True, False):
        page.press(key, settle=False)
        page.wait_for(FULLSCREEN if entering else '!(%s)' % FULLSCREEN, 10, '%s: %s to %s '
                      'fullscreen' % (what, key, 'enter' if entering else 'leave'))
    page.settle()


def replay_ends_on(page, key):
    page.press(key, settle=False)
    page.wait_for(NOTICE_SHOWN, 10, 'the end of the replay after %s' % key)
    if page.evaluate(NOTICE)[0] != 'The replay has ended.':
        raise Failure('after %s the page says %r' % (key, page.evaluate(NOTICE)))


def without_settings(page, url):
    """No settings kept: the replay in the default look, ended by Escape."""
    page.navigate(url + 'blank.html')
    page.wait_for('!window.leftPage && document.readyState === "complete"', 30, 'a blank page')
    page.evaluate(CLEAR_STORAGE, await_promise=True)
    page.navigate(url + 'game/?replay=../recordings/game.rec')
    page.wait_for(WATCHING, 60, 'the replay\'s first frame without settings')
    expect_panel(page, DEFAULT_PANEL, 'a replay without settings')
    fullscreen_keys(page, 'F11', [('F9', False)], 'a replay without settings')
    replay_ends_on(page, 'Escape')


def with_settings(page, url):
    """The settings in the player's folder: the game's wait is w, and the replay watched by the
    address takes the look and the replay's keys from them, storing nothing."""
    page.navigate(url + 'blank.html')
    page.wait_for('!window.leftPage && document.readyState === "complete"', 30, 'a blank page')
    copy = {'copiedAt': int(time.time() * 1000),
            'files': {'settings': base64.b64encode(SETTINGS.encode()).decode()}}
    page.evaluate('localStorage.setItem(%s, %s)' % (json.dumps(PLAYER_COPY),
                                                    json.dumps(json.dumps(copy))))
    page.navigate(url + 'game/?seed=7')
    page.wait_for(STARTED, 60, 'a new game')
    for key in ('a', 'Enter'):
        page.press(key)
    expect_panel(page, HIGH_CONTRAST_PANEL, 'the game with high_contrast=1')
    page.press('.')
    if 'You wait.' in page.evaluate(LIVE_LOG):
        raise Failure('. still waits with key.wait=w: the log says %r' % page.evaluate(LIVE_LOG))
    page.press('w')
    page.wait_for('(%s).includes("You wait.")' % LIVE_LOG, 10, 'w to wait')
    fullscreen_keys(page, 'F9', [('F11', False), ('Enter', True)], 'key.fullscreen=F9')
    deadline = time.monotonic() + 30
    while not page.evaluate(STORED, await_promise=True):
        if time.monotonic() > deadline:
            raise Failure('timed out waiting for the game in storage')
        time.sleep(0.1)
    before = storage(page, url)
    page.navigate(url + 'game/?replay=../recordings/game.rec')
    page.wait_for(WATCHING, 60, 'the replay\'s first frame with the settings')
    expect_panel(page, HIGH_CONTRAST_PANEL, 'the replay with high_contrast=1')
    page.press('Escape', settle=False)
    time.sleep(0.5)
    if page.evaluate(NOTICE_SHOWN):
        raise Failure('Escape ended the replay though key.replay_end=q took its place')
    replay_ends_on(page, 'q')
    if storage(page, url) != before:
        raise Failure('watching by ?replay= changed the browser\'s storage')


def make_recording(program, folder):
    env = dict(os.environ, SDL_VIDEODRIVER='offscreen', LIBGL_ALWAYS_SOFTWARE='1')
    done = subprocess.run([program, folder], env=env, capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        raise Failure('%s failed (%d):\n%s' % (program, done.returncode, done.stderr))
    return os.path.join(folder, 'game.rec')


def main():
    args = test_arguments('frames')
    if not args:
        return SKIPPED
    folder = tempfile.mkdtemp(prefix='ash-web-keys-')

    def test():
        desktop = os.path.join(folder, 'desktop')
        os.mkdir(desktop)
        recording = make_recording(args.frames, desktop)
        served = os.path.join(folder, 'served')
        shutil.copytree(args.site, os.path.join(served, 'game'))
        os.mkdir(os.path.join(served, 'recordings'))
        shutil.copy(recording, os.path.join(served, 'recordings', 'game.rec'))
        with open(os.path.join(served, 'blank.html'), 'w') as f:
            f.write('<!doctype html><title>blank</title><link rel="icon" href="data:,">\n')
        with chromium.Browser(served) as browser:
            started = time.monotonic()

            def checks():
                without_settings(browser.page, browser.url)
                with_settings(browser.page, browser.url)
            checked_in(lambda: browser.page, checks)
            print('the keys passed in %.1f s of browsing' % (time.monotonic() - started))
    return test_status(folder, test)


if __name__ == '__main__':
    sys.exit(main())
