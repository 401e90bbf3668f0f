#!/usr/bin/python3
"""The finished games of the web build, in headless Chromium or in Firefox under Xvfb.

Usage: finished_test.py --site build-web/site --brink build/brink_game
                        --desktop build/ash-moors [--browser chromium|firefox]

A real game one wait from the hero's death (brink_game: its save and its recording) is put into
the page's storage as a closing page leaves it, and resumed; a wait kills the hero. The ended
game's bar then offers "Download the recording" and "Download the story": the recording plays on
the desktop build (--replay --check) to the same death, the story tells the hero and what killed
it. The list of finished games shows the game with both downloads, the same files, also after a
new game and after a reload; keys given while the list is up do not reach the game, and a key
after a download does not download again. Any console error or exception fails the test. Exits
77 (skipped) when the web build is missing.
"""
import argparse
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
from browser_common import Failure  # noqa: E402

SEED = 7
HERO = 'Ash'

NEW_PAGE = '!window.leftPage && '
STARTED = NEW_PAGE + 'typeof Module === "object" && Module.frames > 0 && Module.resting'
LOADED = NEW_PAGE + 'document.readyState === "complete"'
SCREEN = 'Module._ash_screen()'
SCREEN_PLAY, SCREEN_NAME, SCREEN_GAME_OVER = 0, 1, 2

# The page's copy of the player's files, as a page that closed before IndexedDB stored them
# leaves it in localStorage (storage.js takes it at the next start).
PLAYER_COPY = 'ash-moors player files'

# The page's downloads caught as they are made: each link clicked gives its name and bytes.
CATCH_DOWNLOADS = '''(window.downloads = [], HTMLAnchorElement.prototype.click = function () {
  const link = this;
  window.downloads.push(fetch(link.href).then(r => r.arrayBuffer())
      .then(b => [link.download, toBase64(new Uint8Array(b))]));
}, true)'''
DOWNLOADS = 'Promise.all(window.downloads)'
DOWNLOAD_COUNT = 'window.downloads.length'

SHOWN = '(e => e !== null && getComputedStyle(e).display !== "none")(document.getElementById("%s"))'

# The middle of the button labelled `label` in the element `id`, where the page shows it; null
# when it is not shown there (or something else covers it).
BUTTON_AT = '''((id, label) => {
  const b = Array.from(document.querySelectorAll("button#" + id + ", #" + id + " button"))
      .find(b => b.textContent === label);
  if (!b) return null;
  const r = b.getBoundingClientRect(), x = r.x + r.width / 2, y = r.y + r.height / 2;
  return r.width && r.height && document.elementFromPoint(x, y) === b ? [x, y] : null;
})(%s, %s)'''

LISTED = '''Array.from(document.querySelectorAll("#games-list li"), li => [
  li.firstChild.textContent.trim(), Array.from(li.querySelectorAll("button"), b => b.textContent)])'''

BOTH = ['Download the recording', 'Download the story']


def brink_game(program, folder):
    """The save and the recording of brink_game's game, played in a folder of their own."""
    done = subprocess.run([program, str(SEED)], capture_output=True, text=True, timeout=60,
                          env=dict(os.environ, XDG_DATA_HOME=folder))
    if done.returncode != 0:
        raise Failure('brink_game failed (%d): %s' % (done.returncode, done.stderr))
    found = re.match(r'health (\d+), blows (\d+), turn (\d+)', done.stdout)
    if not found:
        raise Failure('brink_game says %r' % done.stdout)
    player = os.path.join(folder, 'ash-moors')
    files = {}
    for name in ('save', 'recordings/current.rec'):
        with open(os.path.join(player, name), 'rb') as f:
            files[name] = base64.b64encode(f.read()).decode()
    return files, int(found.group(3))


def open_page(page, url, ready=STARTED, what='the first frames'):
    page.navigate(url)
    page.wait_for(ready, 60, what)


def click(page, element, label):
    place = page.evaluate(BUTTON_AT % (json.dumps(element), json.dumps(label)))
    if not place:
        raise Failure('the page shows no button "%s" in #%s' % (label, element))
    page.mouse(*place, button='left')


def take_downloads(page, count, what):
    """The page's downloads once there are `count` of them: [(name, bytes)]; then none."""
    page.wait_for('%s >= %d' % (DOWNLOAD_COUNT, count), 10, what)
    made = [(name, base64.b64decode(data)) for name, data in
            page.evaluate(DOWNLOADS, await_promise=True)]
    if len(made) != count:
        raise Failure('%s: %d downloads, not %d: %s' % (what, len(made), count,
                                                        [n for n, _ in made]))
    page.evaluate('window.downloads = []')
    return made
    return made


def desktop_check(run, recording):
    path = os.path.join(run['folder'], 'downloaded.rec')
    with open(path, 'wb') as f:
        f.write(recording)
    done = subprocess.run([run['desktop'], '--replay', path, '--check'], capture_output=True,
                          text=True, timeout=60,
                          env=dict(os.environ, XDG_DATA_HOME=os.path.join(run['folder'], 'home')))
    return done.returncode, done.stdout + done.stderr


def expect_finished_files(run, made, what):
    """The downloads [(name, bytes)] of the recording and the story of the game that died."""
    names = [n for n, _ in made]
    stem = r'ash-moors-\d{8}-\d{6}-%s' % HERO
    if len(made) != 2 or not re.fullmatch(stem + r'\.rec', names[0]) or \
            names[1] != names[0][:-4] + '.txt':
        raise Failure('%s give %s' % (what, names))
    status, said = desktop_check(run, made[0][1])
    expected = r'death: %s, level 1, turn %d, ' % (HERO, run['turn'] + 1)
    if status != 0 or not re.match(expected, said):
        raise Failure('the desktop build checks the recording %s gives with status %d: %s '
                      '(expected %s...)' % (what, status, said, expected))
    story = made[1][1].decode('utf-8', errors='replace')
    if not story.startswith('Curse of Ash Moors: the story of %s\n' % HERO) or not re.search(
            r', killed by an? [A-Z][a-z]+( [A-Z][a-z]+)? in Ash Moors\.\n', story):
        raise Failure('the story %s gives tells no death:\n%s' % (what, story[:400]))
    return made


def expect_listed(run, what):
    """The list of finished games holds the one game, with both downloads: what they give."""
    page = run['page']
    click(page, 'games-button', 'Finished games')
    page.wait_for(SHOWN % 'games', 10, 'the list of finished games')
    listed = page.evaluate(LISTED)
    if len(listed) != 1 or not re.fullmatch(r'%s, \d{4}-\d\d-\d\d \d\d:\d\d' % HERO,
                                            listed[0][0]) or listed[0][1] != BOTH:
        raise Failure('%s the list of finished games shows %s' % (what, listed))
    for label in BOTH:
        click(page, 'games', label)
    made = take_downloads(page, 2, 'the list\'s downloads')
    # Keys while the list is up are the list's (Return presses the button it is on, Escape
    # closes it): the game sees none.
    screen = page.evaluate(SCREEN)
    for key in ('Enter', 'Escape'):
        page.press(key, settle=False)
    page.wait_for('!(%s)' % (SHOWN % 'games'), 10, 'Escape to close the list')
    time.sleep(0.3)
    if page.evaluate(SCREEN) != screen:
        raise Failure('%s a key given to the list of finished games reached the game' % what)
    page.evaluate('window.downloads = []')
    return made


def dies_and_keeps(run, browser):
    page = run['page']
    game = browser.url + 'game/'
    # The brink game's files, as a page closed before IndexedDB had them leaves them.
    open_page(page, browser.url + 'blank.html', LOADED, 'a page of the site')
    copy = json.dumps({'copiedAt': int(time.time() * 1000), 'files': run['files']})
    page.evaluate('(localStorage.setItem(%s, %s), true)' % (json.dumps(PLAYER_COPY),
                                                              json.dumps(copy)))
    open_page(page, game, what='the brink game resumed')
    if page.evaluate(SCREEN) != SCREEN_PLAY:
        raise Failure('the brink game was not resumed: screen %s' % page.evaluate(SCREEN))
    if page.evaluate(SHOWN % 'finished') or page.evaluate(SHOWN % 'games-button'):
        raise Failure('in play the page shows the finished games\' bar or button')
    page.evaluate(CATCH_DOWNLOADS)
    page.press('.')
    page.wait_for('%s === %d' % (SCREEN, SCREEN_GAME_OVER), 10, 'the hero\'s death')
    page.wait_for(SHOWN % 'finished', 10, 'the ended game\'s bar')
    made = expect_finished_files(run, expect_listed(run, 'at the end of the game'),
                                 'the list\'s downloads')
    for label in BOTH:
        click(page, 'finished', label)
    if take_downloads(page, 2, 'the bar\'s downloads') != made:
        raise Failure('the ended game\'s bar gives other files than the list')
    # Return begins a new game; it downloads nothing again.
    page.press('Enter')
    page.wait_for('%s === %d' % (SCREEN, SCREEN_NAME), 10, 'the name entry of a new game')
    if page.evaluate(DOWNLOAD_COUNT):
        raise Failure('Return after a download downloaded again')
    if page.evaluate(SHOWN % 'finished') or not page.evaluate(SHOWN % 'games-button'):
        raise Failure('at the name entry the bar stays or the list\'s button is missing')
    if expect_listed(run, 'at the next name entry') != made:
        raise Failure('at the next name entry the list gives other files')
    # Kept in the browser: the next visit lists it still.
    open_page(page, game, what='the page again')
    page.evaluate(CATCH_DOWNLOADS)
    page.wait_for(SHOWN % 'games-button', 10, 'the list\'s button after a reload')
    if expect_listed(run, 'after a reload') != made:
        raise Failure('after a reload the list gives other files')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--site', required=True)
    parser.add_argument('--brink', required=True)
    parser.add_argument('--desktop', required=True)
    parser.add_argument('--browser', choices=('chromium', 'firefox'), default='chromium')
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.site, 'index.html')):
        print('no web build in %s (scripts/web.sh makes it): skipped' % args.site)
        return 77
    folder = tempfile.mkdtemp(prefix='ash-finished-test-')
    try:
        files, turn = brink_game(args.brink, os.path.join(folder, 'brink'))
        served = os.path.join(folder, 'served')
        shutil.copytree(args.site, os.path.join(served, 'game'))
        with open(os.path.join(served, 'blank.html'), 'w') as f:
            f.write('<!doctype html><link rel="icon" href="data:,"><title>blank</title>\n')
        if args.browser == 'firefox':
            import firefox as driver
        else:
            import chromium as driver
        with driver.Browser(served) as browser:
            run = {'page': browser.page, 'files': files, 'turn': turn, 'folder': folder,
                   'desktop': args.desktop}
            started = time.monotonic()
            try:
                dies_and_keeps(run, browser)
            except Failure:
                print('The page\'s console:', file=sys.stderr)
                for kind, text in browser.page.console[-40:]:
                    print('  %s: %s' % (kind, text), file=sys.stderr)
                raise
            if browser.page.errors:
                raise Failure('console errors:\n  ' + '\n  '.join(browser.page.errors))
            print('finished games passed in %s in %.1f s of browsing' % (
                args.browser, time.monotonic() - started))
    except Failure as failure:
        print('FAILED: %s' % failure, file=sys.stderr)
        print('(kept %s)' % folder, file=sys.stderr)
        return 1
    shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
