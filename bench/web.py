#!/usr/bin/python3
"""The web build's download size, time to first frame and frame rate in headless Chromium, each
beside the same figure of the one-quad page (the same SDL2, GL emulation and page drawing one
quad), measured in the same run.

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


def download_size(folder):
    total = 0
    for name in ('index.wasm', 'index.js', 'index.data'):
        path = os.path.join(folder, name)
        if os.path.exists(path):
            with open(path, 'rb') as f:
                total += len(gzip.compress(f.read(), 9))
    return total


def measure(browser, page_path):
    page = browser.page
    origin = browser.url.rstrip('/')
    firsts = []
    for _ in range(LOADS):
        page.call('Storage.clearDataForOrigin', origin=origin, storageTypes='all')
        page.evaluate('window.leftPage = true')  # so that the wait sees the new document
        page.call('Page.navigate', url=browser.url + page_path + '/')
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
            first, rate = measure(browser, folder)
            results[name] = (download_size(os.path.join(build, folder)), first, rate)
    game, quad = results['game'], results['one quad']
    print('%-34s %12s %12s %8s' % ('', 'game', 'one quad', 'ratio'))
    print('%-34s %12d %12d %8.2f' % ('download, gzipped (bytes)', game[0], quad[0],
                                     game[0] / quad[0]))
    print('%-34s %12.0f %12.0f %8.2f' % ('first frame since navigation (ms)', game[1], quad[1],
                                         game[1] / quad[1]))
    print('%-34s %12.1f %12.1f %8.2f' % ('frames a second', game[2], quad[2], game[2] / quad[2]))
    goal = 400 * 1024
    print('download goal: under %d bytes: %s' % (goal, 'met' if game[0] < goal else 'NOT met'))
    return 0


if __name__ == '__main__':
    sys.exit(main())
