#!/usr/bin/python3
"""The web build's download size, time to first frame and frame rate in headless Chromium, each
beside the same figure of the one-quad page (the same SDL2, GL emulation and page drawing one
quad), and the CPU Chromium's processes use while the game rests, beside the old loop that drew
at every paint (the page's ?always-draw), measured in the same run. The frame rates are those of
pages that draw at every paint: the game's with ?always-draw.

Then, in play: a key's latency, from its keydown in the page to the end of the frame that shows
it (the browser's GL finished), median and 99th percentile at 10, 20 and 50 keys a second (the
inventory opened and closed, a new picture at every key and no turn passing), beside a frame's
own drawing time and the browser's paint interval, which a key waits for at the most. The frame
that shows a key is the first whose paint began after the page handled it: every key handled
before a paint is acted on before that paint's frame, so when keys come faster than the page
paints, a frame shows each key that came since the last; and a box
frame (help, inventory, history) against a plain play frame on the same level, each drawn at
every paint and timed from the paint's start to its GL finished (the mean of BOX_FRAMES).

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
KEY_RATES = (10, 20, 50)  # keys a second
KEY_SECONDS = 6.0  # each rate this long
BOX_FRAMES = 90    # frames timed of each kind

# Notes each paint's start and each frame's end, its GL finished, and each keydown of `i`.
TIMING = """
(() => {
  window.benchKeys = []; window.benchFrames = []; window.benchFrameStart = 0;
  const paint = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => paint((t) => {
    window.benchFrameStart = performance.now();
    callback(t);
  });
  window.addEventListener('keydown', (e) => {  // when the browser took the key, and handled it
    if (e.key === 'i') benchKeys.push([e.timeStamp, performance.now()]);
  }, true);
  const drawn = Module.frameDrawn;
  Module.frameDrawn = function () {  // a paint asked for before this has no start: null
    GLctx.finish();
    benchFrames.push([benchFrameStart || null, performance.now()]);
    benchFrameStart = 0;
    drawn();
  };
  return true;
})()
"""
RATE_SECONDS = 3.0  # frames are counted over this long after the first frame
IDLE_SECONDS = 5.0  # the CPU at rest is taken over this long


def download_size(folder, as_served=False):
    """The page's four files gzipped (level 9); `as_served`, each as web/serve.py sends it: the
    zopfli file beside it (index.wasm.gz) where the build left one."""
    total = 0
    for name in ('index.html', 'index.wasm', 'index.js', 'index.data'):
        path = os.path.join(folder, name)
        if as_served and os.path.exists(path + '.gz'):
            total += os.path.getsize(path + '.gz')
        elif os.path.exists(path):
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


def percentile(values, p):
    ordered = sorted(values)
    return ordered[int(p * (len(ordered) - 1) + 0.5)]


def key(page, name, code, vk, text=''):
    down = {'type': 'keyDown', 'key': name, 'code': code, 'windowsVirtualKeyCode': vk,
            'nativeVirtualKeyCode': vk}
    if text:
        down['text'] = down['unmodifiedText'] = text
    page.call('Input.dispatchKeyEvent', **down)
    page.call('Input.dispatchKeyEvent', type='keyUp', key=name, code=code,
              windowsVirtualKeyCode=vk, nativeVirtualKeyCode=vk)


def start_play(browser, query=''):
    """A new game in the page (its storage cleared), named and in play, the timing installed."""
    page = browser.page
    page.call('Storage.clearDataForOrigin', origin=browser.url.rstrip('/'),
              storageTypes='indexeddb,local_storage')
    page.evaluate('window.leftPage = true')
    page.call('Page.navigate', url=browser.url + 'site/' + query)
    page.wait_for('!window.leftPage && typeof Module === "object" && Module.frames > 0', 60,
                  'the first frames')
    for letter in 'bench':
        page.press(letter, settle=not query)
    page.press('Enter', settle=not query)
    time.sleep(1.0)
    page.evaluate(TIMING)


def key_latency(browser):
    """For each rate: the median and 99th percentile of a key's latency, the median frame's
    drawing, the frames a key and the most keys a frame showed; and the median paint interval
    (ms)."""
    page = browser.page
    figures = []
    for rate in KEY_RATES:
        start_play(browser)
        count = int(rate * KEY_SECONDS)
        start = time.monotonic()
        for k in range(count):
            delay = start + (k + 1) / rate - time.monotonic()
            if delay > 0:
                time.sleep(delay)
            key(page, 'i', 'KeyI', 73, 'i')
        page.wait_for('Module.resting', 30, 'the game to rest after the keys')
        keys = page.evaluate('benchKeys')
        frames = page.evaluate('benchFrames')
        if len(keys) != count:
            raise RuntimeError('%d of %d keys reached the page' % (len(keys), count))
        latencies, drawing, shown, at = [], [], {}, 0
        for pressed, handled in keys:  # each key to the first frame whose paint began after it
            while at < len(frames) and (frames[at][0] is None or frames[at][0] < handled):
                at += 1
            if at == len(frames):
                raise RuntimeError('a key at %d a second was never shown' % rate)
            latencies.append(frames[at][1] - pressed)
            shown[at] = shown.get(at, 0) + 1
        for at in shown:
            drawing.append(frames[at][1] - frames[at][0])
        figures.append((rate, statistics.median(latencies), percentile(latencies, 0.99),
                        statistics.median(drawing), len(frames) / count, max(shown.values())))
    # The paint interval, from a page that draws at every paint.
    start_play(browser, '?always-draw')
    time.sleep(2.0)
    starts = [f[0] for f in page.evaluate('benchFrames') if f[0] is not None]
    interval = statistics.median(b - a for a, b in zip(starts, starts[1:]))
    return figures, interval


def frame_times(page):
    """The mean frame (the page's clock counts tenths of a millisecond: a median would round)."""
    page.evaluate('benchFrames = []')
    page.wait_for('benchFrames.length >= %d' % BOX_FRAMES, 30, 'frames drawn')
    return statistics.mean(end - begin for begin, end in page.evaluate('benchFrames')
                           if begin is not None)


def box_frames(browser):
    """The mean frame of play and of each box over it, drawn at every paint (ms)."""
    page = browser.page
    start_play(browser, '?always-draw')
    times = {'play': frame_times(page)}
    for name, keys in (('help', ('F1', 'F1', 112)), ('inventory', ('i', 'KeyI', 73, 'i')),
                       ('history', ('m', 'KeyM', 77, 'm'))):
        key(page, *keys)
        time.sleep(0.3)
        times[name] = frame_times(page)
        key(page, 'Escape', 'Escape', 27)
        time.sleep(0.3)
    return times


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
        served = download_size(os.path.join(build, pages['game']), as_served=True)
        resting = idle_cpu(browser, browser.url + 'site/')
        drawing = idle_cpu(browser, browser.url + 'site/?always-draw')
        latency, interval = key_latency(browser)
        boxes = box_frames(browser)
    game, quad = results['game'], results['one quad']
    print('%-34s %12s %12s %8s' % ('', 'game', 'one quad', 'ratio'))
    print('%-34s %12d %12d %8.2f' % ('download, gzipped (bytes)', game[0], quad[0],
                                     game[0] / quad[0]))
    print('%-34s %12d' % ('download as served (bytes)', served))
    print('%-34s %12.0f %12.0f %8.2f' % ('first frame since navigation (ms)', game[1], quad[1],
                                         game[1] / quad[1]))
    print('%-34s %12.1f %12.1f %8.2f' % ('frames a second', game[2], quad[2], game[2] / quad[2]))
    print('%-34s %12.1f %12.1f' % ('CPU at rest (% of a core)', resting, drawing))
    print('%-34s %12s %12s' % ('', '(resting)', '(old loop)'))
    for rate, median, p99, frame, per_key, most in latency:
        print('a key to the frame that shows it, %2d keys/s: median %.1f ms, 99th percentile '
              '%.1f ms; a frame\'s drawing %.1f ms, the paint interval %.1f ms; 99th percentile '
              '/ (frame + paint interval) = %.2f; %.2f frames a key, at most %d keys a frame'
              % (rate, median, p99, frame, interval, p99 / (frame + interval), per_key, most))
    worst = max((name for name in boxes if name != 'play'), key=lambda n: boxes[n])
    print('frame in play %.2f ms; %s; the worst box frame / plain frame = %.2f (%s)'
          % (boxes['play'], ', '.join('%s %.2f ms' % (n, t) for n, t in boxes.items()
                                       if n != 'play'), boxes[worst] / boxes['play'], worst))
    goals = [('download as served under 300 KB', served <= 300 * 1024),
             ('frame rate at least 0.9 of the one-quad page\'s', game[2] >= 0.9 * quad[2]),
             ('CPU at rest at most 2 % of a core', resting <= 2.0)]
    for goal, met in goals:
        print('goal: %s: %s' % (goal, 'met' if met else 'NOT met'))
    return 0


if __name__ == '__main__':
    sys.exit(main())
