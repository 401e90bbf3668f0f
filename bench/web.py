#!/usr/bin/python3
"""The web build's download size, time to first frame and frame rate in headless Chromium, each
beside the same figure of the one-quad page (the same SDL2, GL emulation and page drawing one
quad), and the CPU Chromium's processes use while the game rests, beside the old loop that drew
at every paint (the page's ?always-draw), measured in the same run. The frame rates are those of
pages that draw at every paint: the game's with ?always-draw.

Usage: bench/web.py [build-web]   (after ./play-web or ./run-tests has built it)
"""
import gzip
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
from chromium import Browser  # noqa: E402

LOADS = 3          # the first frame's time is the median of this many loads
RATE_SECONDS = 3.0  # frames are counted over this long after the first frame
IDLE_SECONDS = 5.0  # the CPU at rest is taken over this long


def download_size(folder):
    total = 0
    for name in ('index.html', 'index.wasm', 'index.js', 'index.data'):
        path = os.path.join(folder, name)
        if os.path.exists(path):
            with open(path, 'rb') as f:
                total += len(gzip.compress(f.read(), 9))
    return total


def cpu_seconds(root):
    """User and system time of process `root` and all its descendants."""
    parents, times = {}, {}
    for entry in os.listdir('/proc'):
        if not entry.isdigit():
            continue
        try:
            with open('/proc/%s/stat' % entry) as f:
                fields = f.read().rsplit(')', 1)[1].split()
        except OSError:
            continue
        pid = int(entry)
        parents[pid] = int(fields[1])
        times[pid] = int(fields[11]) + int(fields[12])
    total = 0
    for pid, ticks in times.items():
        p = pid
        while p not in (0, 1) and p != root:
            p = parents.get(p, 0)
        if p == root:
            total += ticks
    return total / os.sysconf('SC_CLK_TCK')


def idle_cpu(browser, url):
    """Per cent of one core Chromium's processes use while the page shows the name entry."""
    page = browser.page
    page.call('Storage.clearDataForOrigin', origin=browser.url.rstrip('/'), storageTypes='indexeddb,local_storage')
    page.evaluate('window.leftPage = true')
    page.call('Page.navigate', url=url)
    page.wait_for('!window.leftPage && typeof Module === "object" && Module.frames > 0', 60,
                  'the first frames')
    time.sleep(1.0)  # the start's own work done
    before, start = cpu_seconds(browser.process.pid), time.monotonic()
    time.sleep(IDLE_SECONDS)
    return 100.0 * (cpu_seconds(browser.process.pid) - before) / (time.monotonic() - start)


def measure(browser, page_path, anchor=''):
    page = browser.page
    origin = browser.url.rstrip('/')
    firsts = []
    for _ in range(LOADS):
        page.call('Storage.clearDataForOrigin', origin=origin, storageTypes='indexeddb,local_storage')
        page.evaluate('window.leftPage = true')  # so that the wait sees the new document
        page.call('Page.navigate', url=browser.url + page_path + '/' + anchor)
        page.wait_for('!window.leftPage && typeof Module === "object" && Module.frames > 0', 60,
                      'the first frame')
        firsts.append(page.evaluate('Module.firstFrameAt'))
    start_frames, start = page.evaluate('Module.frames'), time.monotonic()
    time.sleep(RATE_SECONDS)
    rate = (page.evaluate('Module.frames') - start_frames) / (time.monotonic() - start)
    return statistics.median(firsts), rate


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), '..', 'build-web')
    pages = {'game': 'site', 'one quad': 'one-quad'}
    for folder in pages.values():
        if not os.path.isfile(os.path.join(build, folder, 'index.html')):
            sys.exit('bench/web.py: no %s in %s; run ./play-web or ./run-tests first'
                     % (folder, build))
    results = {}
    with Browser(build) as browser:
        for name, folder in pages.items():
            first, rate = measure(browser, folder, '?always-draw' if name == 'game' else '')
            results[name] = (download_size(os.path.join(build, folder)), first, rate)
        resting = idle_cpu(browser, browser.url + 'site/')
        drawing = idle_cpu(browser, browser.url + 'site/?always-draw')
    game, quad = results['game'], results['one quad']
    print('%-34s %12s %12s %8s' % ('', 'game', 'one quad', 'ratio'))
    print('%-34s %12d %12d %8.2f' % ('download, gzipped (bytes)', game[0], quad[0],
                                     game[0] / quad[0]))
    print('%-34s %12.0f %12.0f %8.2f' % ('first frame since navigation (ms)', game[1], quad[1],
                                         game[1] / quad[1]))
    print('%-34s %12.1f %12.1f %8.2f' % ('frames a second', game[2], quad[2], game[2] / quad[2]))
    print('%-34s %12.1f %12.1f' % ('CPU at rest (% of a core)', resting, drawing))
    print('%-34s %12s %12s' % ('', '(resting)', '(old loop)'))
    goals = [('download under 300 KB', game[0] <= 300 * 1024),
             ('frame rate at least 0.9 of the one-quad page\'s', game[2] >= 0.9 * quad[2]),
             ('CPU at rest at most 2 % of a core', resting <= 2.0)]
    for goal, met in goals:
        print('goal: %s: %s' % (goal, 'met' if met else 'NOT met'))
    return 0


if __name__ == '__main__':
    sys.exit(main())
