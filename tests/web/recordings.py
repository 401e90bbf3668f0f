"""Recordings between the web build and the desktop build, once the page's game has ended: the
page's own recording and the desktop's (a won and a lost quest of quest_recordings, beside the
desktop program) each play to the same outcome and record on both, so the two builds draw the
same random numbers for the same seed."""
import base64
import os
import subprocess

from browser_common import Failure

# Where the page's ash_check_recording reads the recording (check_recording_web.cpp).
CHECKED = '/tmp/checked.rec'


def check_in_page(page, path):
    with open(path, 'rb') as f:
        data = base64.b64encode(f.read()).decode()
    return page.evaluate('(FS.writeFile("%s", fromBase64("%s")), '
                         'UTF8ToString(Module._ash_check_recording()))' % (CHECKED, data))


def desktop_recordings(run):
    """The desktop build's finished quests, as (path, outcome) pairs, a won and a lost one."""
    folder = os.path.join(run.artifacts, 'desktop-quests')
    os.makedirs(folder, exist_ok=True)
    program = os.path.join(os.path.dirname(run.desktop), 'quest_recordings')
    done = subprocess.run([program, folder + '/', '1', '40'], capture_output=True, text=True,
                          timeout=120)
    games = [line.rsplit(' ', 1) for line in done.stdout.splitlines() if ' ' in line]
    if done.returncode != 0 or {outcome for _, outcome in games} != {'won', 'lost'}:
        raise Failure('quest_recordings made no won and lost quest (status %d): %s%s' % (
            done.returncode, done.stdout, done.stderr))
    return games


def replays_alike(run, desktop, web_recording):
    """`desktop(run, *args)` runs the desktop program; `web_recording` is the page's own."""
    for path, outcome in [(web_recording, 'web')] + desktop_recordings(run):
        status, said = desktop(run, '--replay', path, '--check')
        in_page = check_in_page(run.page, path)
        if status != 0 or in_page != said.strip():
            raise Failure('the %s recording %s: the desktop says "%s" (status %d), the page "%s"'
                          % (outcome, os.path.basename(path), said.strip(), status, in_page))
        print('the %s recording plays alike on the desktop and in the page: %s' % (outcome,
                                                                                   in_page))
    if not check_in_page(run.page, os.path.join(run.artifacts, 'broken.save')).startswith(
            'refused: the recording '):
        raise Failure('the page checks a file that is no recording')
