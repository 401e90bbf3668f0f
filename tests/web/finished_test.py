#!/usr/bin/python3
"""The finished games of the web build, in headless Chromium or in Firefox under Xvfb.

Usage: finished_test.py --site build-web/site --brink build/brink_game
                        --desktop build/ash-moors [--browser chromium|firefox]

Two real games played by brink_game to one step from their end, each put into the page's
storage as a closing page leaves it and resumed there: a wait kills the first hero, a step into
the Altar of Sol with the Heart wins the second game. Each time the ended game's bar offers
"Download the recording" and "Download the story" and the list of finished games holds the game
first, with both downloads, which give the same files: the recording plays on the desktop build
(--replay --check) to the same end, the story tells the hero and how the game ended. The list
keeps the games over a new game and a reload; keys given while it is up do not reach the game;
Return after a download begins a new game and downloads nothing again; Escape on the victory's
notice leaves the hero in play without the bar. Any console error or exception fails the test.
Exits 77 (skipped) when the web build is missing.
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
from browser_common import SKIPPED, Failure, checked_in, test_arguments, test_status  # noqa: E402

# The games brink_game plays: (its outcome, the seed it starts from).
DEATH = ('death', 7)
VICTORY = ('victory', 1)
# The key of the step that ends the game, by (dx, dy).
STEP_KEYS = {(0, 0): '.', (1, 0): 'l', (-1, 0): 'h', (0, 1): 'j', (0, -1): 'k'}
# How the story tells each end.
TOLD = {'death': r', killed by an? [A-Z][a-z]+( [A-Z][a-z]+)? in Ash Moors\.\n',
        'victory': r', lifted the curse: the Heart of Baphomet was destroyed on the Altar of '
                   r'Sol\.\n'}

NEW_PAGE = '!window.leftPage && '
STARTED = NEW_PAGE + 'typeof Module === "object" && Module.frames > 0 && Module.resting'
LOADED = NEW_PAGE + 'document.readyState === "complete"'
SCREEN = 'Module._ash_screen()'
SCREEN_PLAY, SCREEN_NAME, SCREEN_ENDED = 0, 1, 2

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

# The middle of the button labelled `label` among the `buttons` (a selector), where the page
# shows it; null when it is not shown there (or something else covers it).
BUTTON_AT = '''((buttons, label) => {
  const b = Array.from(document.querySelectorAll(buttons)).find(b => b.textContent === label);
  if (!b) return null;
  const r = b.getBoundingClientRect(), x = r.x + r.width / 2, y = r.y + r.height / 2;
  return r.width && r.height && document.elementFromPoint(x, y) === b ? [x, y] : null;
})(%s, %s)'''

# The list's rows: each game's words and its buttons.
LISTED = '''Array.from(document.querySelectorAll("#games-list li"), li => [
  li.firstChild.textContent.trim(),
  Array.from(li.querySelectorAll("button"), b => b.textContent)])'''

BOTH = ['Download the recording', 'Download the story']
LISTED_BUTTONS = BOTH + ['Watch']


def brink_game(program, folder, game):
    """The files of brink_game's game (save and recording, in a folder of their own), with its
    hero, its turn and the key of its last step."""
    outcome, seed = game
    done = subprocess.run([program, outcome, str(seed)], capture_output=True, text=True,
                          timeout=120, env=dict(os.environ, XDG_DATA_HOME=folder))
    found = re.match(r'seed (\d+), hero ([A-Za-z]+), turn (\d+), step (-?\d) (-?\d)\n',
                     done.stdout)
    if done.returncode != 0 or not found:
        raise Failure('brink_game %s %d failed (%d): %s%s' % (outcome, seed, done.returncode,
                                                              done.stdout, done.stderr))
    player = os.path.join(folder, 'ash-moors')
    files = {}
    for name in ('save', 'recordings/current.rec'):
        with open(os.path.join(player, name), 'rb') as f:
            files[name] = base64.b64encode(f.read()).decode()
    step = (int(found.group(4)), int(found.group(5)))
    return {'outcome': outcome, 'files': files, 'hero': found.group(2),
            'turn': int(found.group(3)), 'key': STEP_KEYS[step]}


def open_page(page, url, ready=STARTED, what='the first frames'):
    page.navigate(url)
    page.wait_for(ready, 60, what)


def click(page, buttons, label):
    place = page.evaluate(BUTTON_AT % (json.dumps(buttons), json.dumps(label)))
    if not place:
        raise Failure('the page shows no button "%s" among %s' % (label, buttons))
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


def desktop_check(run, recording):
    path = os.path.join(run['folder'], 'downloaded.rec')
    with open(path, 'wb') as f:
        f.write(recording)
    done = subprocess.run([run['desktop'], '--replay', path, '--check'], capture_output=True,
                          text=True, timeout=60,
                          env=dict(os.environ, XDG_DATA_HOME=os.path.join(run['folder'], 'home')))
    return done.returncode, done.stdout + done.stderr


def expect_finished_files(run, game, made, what):
    """The downloads [(name, bytes)]: the recording and the story of `game`, which ended."""
    names = [n for n, _ in made]
    stem = r'ash-moors-\d{8}-\d{6}-%s' % game['hero']
    if len(made) != 2 or not re.fullmatch(stem + r'\.rec', names[0]) or \
            names[1] != names[0][:-4] + '.txt':
        raise Failure('%s give %s' % (what, names))
    status, said = desktop_check(run, made[0][1])
    expected = r'%s: %s, level 1, turn %d, ' % (game['outcome'], game['hero'], game['turn'] + 1)
    if status != 0 or not re.match(expected, said):
        raise Failure('the desktop build checks the recording %s gives with status %d: %s '
                      '(expected %s...)' % (what, status, said, expected))
    story = made[1][1].decode('utf-8', errors='replace')
    if not story.startswith('Curse of Ash Moors: the story of %s\n' % game['hero']) or \
            not re.search(TOLD[game['outcome']], story):
        raise Failure('the story %s gives tells no %s:\n%s' % (what, game['outcome'],
                                                              story[:400]))


def expect_listed(run, heroes, what):
    """The list of finished games holds the games of `heroes`, newest first, each with both
    downloads: what they give, game by game."""
    page = run['page']
    click(page, 'button#games-button', 'Finished games')
    page.wait_for(SHOWN % 'games', 10, 'the list of finished games')
    listed = page.evaluate(LISTED)
    if len(listed) != len(heroes) or any(
            not re.fullmatch(r'%s, \d{4}-\d\d-\d\d \d\d:\d\d' % hero, row[0])
            or row[1] != LISTED_BUTTONS
            for hero, row in zip(heroes, listed)):
        raise Failure('%s the list of finished games shows %s, not the games of %s' % (
            what, listed, heroes))
    made = []
    for k in range(len(heroes)):
        for label in BOTH:
            click(page, '#games-list li:nth-child(%d) button' % (k + 1), label)
        made.append(take_downloads(page, 2, 'the list\'s downloads for %s' % heroes[k]))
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


def resume_in_page(run, browser, game):
    """`game`'s files put into the page's storage, as a page closed before IndexedDB had them
    leaves them, over what it holds; the page then resumes it."""
    page = run['page']
    open_page(page, browser.url + 'blank.html', LOADED, 'a page of the site')
    copy = json.dumps({'copiedAt': int(time.time() * 1000), 'files': game['files']})
    page.evaluate('(localStorage.setItem(%s, %s), true)' % (json.dumps(PLAYER_COPY),
                                                              json.dumps(copy)))
    open_page(page, browser.url + 'game/', what='the game of %s resumed' % game['hero'])
    if page.evaluate(SCREEN) != SCREEN_PLAY:
        raise Failure('the game of %s was not resumed: screen %s' % (
            game['hero'], page.evaluate(SCREEN)))
    if page.evaluate(SHOWN % 'finished') or page.evaluate(SHOWN % 'games-button'):
        raise Failure('in play the page shows the finished games\' bar or button')
    page.evaluate(CATCH_DOWNLOADS)


def ends_in_page(run, game, heroes_before):
    """The last step ends `game`: the bar offers its files, the list holds it first, before the
    games of `heroes_before`; both give the same files. Returns them."""
    page = run['page']
    page.press(game['key'])
    page.wait_for('%s === %d' % (SCREEN, SCREEN_ENDED), 10, 'the end of %s' % game['hero'])
    page.wait_for(SHOWN % 'finished', 10, 'the ended game\'s bar')
    listed = expect_listed(run, [game['hero']] + heroes_before, 'at the end of the game')
    made = listed[0]
    expect_finished_files(run, game, made, 'the list\'s downloads')
    for label in BOTH:
        click(page, '#finished button', label)
    if take_downloads(page, 2, 'the bar\'s downloads') != made:
        raise Failure('the ended game\'s bar gives other files than the list')
    return listed


def finished_games(run, browser, death, victory):
    page = run['page']
    resume_in_page(run, browser, death)
    made = ends_in_page(run, death, [])
    # Return begins a new game; it downloads nothing again.
    page.press('Enter')
    page.wait_for('%s === %d' % (SCREEN, SCREEN_NAME), 10, 'the name entry of a new game')
    if page.evaluate(DOWNLOAD_COUNT):
        raise Failure('Return after a download downloaded again')
    if page.evaluate(SHOWN % 'finished') or not page.evaluate(SHOWN % 'games-button'):
        raise Failure('at the name entry the bar stays or the list\'s button is missing')
    if expect_listed(run, [death['hero']], 'at the next name entry') != made:
        raise Failure('at the next name entry the list gives other files')
    # Kept in the browser: the next visit lists it still.
    open_page(page, browser.url + 'game/', what='the page again')
    page.evaluate(CATCH_DOWNLOADS)
    page.wait_for(SHOWN % 'games-button', 10, 'the list\'s button after a reload')
    if expect_listed(run, [death['hero']], 'after a reload') != made:
        raise Failure('after a reload the list gives other files')
    # Its Watch plays its recording in the page, the panel telling the replay's turn of the
    # recording's whole game.
    click(page, 'button#games-button', 'Finished games')
    page.wait_for(SHOWN % 'games', 10, 'the list of finished games')
    click(page, '#games-list li:nth-child(1) button', 'Watch')
    page.wait_for('Module.watching && /^REPLAY [^]*\\nof [1-9][0-9]*$/.test('
                  'Module.replayRows || "")', 10, 'the finished game watched')
    # A victory too; Escape then leaves the hero in the won game, without the bar.
    resume_in_page(run, browser, victory)
    if ends_in_page(run, victory, [death['hero']])[1] != made[0]:
        raise Failure('after a victory the list gives other files for the game before')
    page.press('Escape')
    if page.evaluate(SCREEN) != SCREEN_PLAY or page.evaluate(SHOWN % 'finished'):
        raise Failure('Escape on the victory\'s notice leaves screen %s, the bar shown: %s' % (
            page.evaluate(SCREEN), page.evaluate(SHOWN % 'finished')))


def main():
    args = test_arguments('brink', 'desktop', browser=True)
    if not args:
        return SKIPPED
    folder = tempfile.mkdtemp(prefix='ash-finished-test-')

    def test():
        death = brink_game(args.brink, os.path.join(folder, 'death'), DEATH)
        victory = brink_game(args.brink, os.path.join(folder, 'victory'), VICTORY)
        served = os.path.join(folder, 'served')
        shutil.copytree(args.site, os.path.join(served, 'game'))
        with open(os.path.join(served, 'blank.html'), 'w') as f:
            f.write('<!doctype html><link rel="icon" href="data:,"><title>blank</title>\n')
        if args.browser == 'firefox':
            import firefox as driver
        else:
            import chromium as driver
        with driver.Browser(served) as browser:
            run = {'page': browser.page, 'folder': folder, 'desktop': args.desktop}
            started = time.monotonic()
            checked_in(lambda: browser.page, lambda: finished_games(run, browser, death, victory))
            print('finished games passed in %s in %.1f s of browsing' % (
                args.browser, time.monotonic() - started))
    return test_status(folder, test)


if __name__ == '__main__':
    sys.exit(main())
