"""What the drivers of both browsers share (chromium.py, firefox.py): pictures, the page's
waits, the frame grab and the static server."""
import argparse
import ctypes
import os
import shutil
import signal
import socket
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'web'))
import serve  # noqa: E402  (the project's static server)

WIDTH, HEIGHT = 1280, 720


class Failure(Exception):
    pass


SKIPPED = 77  # the status ctest counts as a skip


def test_arguments(*names, browser=False):
    """A web test's arguments: --site, the web build, and each of `names` (all required), with
    --browser where asked. None, said, when the site holds no web build: the test is skipped."""
    parser = argparse.ArgumentParser()
    parser.add_argument('--site', required=True)
    for name in names:
        parser.add_argument('--' + name, required=True)
    if browser:
        parser.add_argument('--browser', choices=('chromium', 'firefox'), default='chromium')
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.site, 'index.html')):
        print('no web build in %s (scripts/web.sh makes it): skipped' % args.site)
        return None
    return args


class Picture:
    """RGB pixels, row after row from the top."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.rgb[i:i + 3])

    def block(self, x, y, w, h):
        return b''.join(self.rgb[3 * ((y + j) * self.width + x):3 * ((y + j) * self.width + x + w)]
                        for j in range(h))

    def save_ppm(self, path):
        with open(path, 'wb') as f:
            f.write(b'P6\n%d %d\n255\n' % (self.width, self.height) + bytes(self.rgb))


def read_ppm(path):
    with open(path, 'rb') as f:
        data = f.read()
    fields = data.split(maxsplit=4)
    if fields[0] != b'P6' or fields[3] != b'255':
        raise Failure('%s is not an 8-bit binary PPM' % path)
    width, height = int(fields[1]), int(fields[2])
    return Picture(width, height, bytearray(fields[4][:3 * width * height]))


# Reads a block after the next frame, which it asks for (the game rests between changes):
# bottom-up RGBA as GL gives it, returned top-down RGB.
GRAB = '''new Promise(resolve => {
  const [x, y, w, h] = [%d, %d, %d, %d], previous = Module.frameDrawn;
  Module.frameDrawn = function () {
    previous();
    Module.frameDrawn = previous;
    const gl = Module.ctx, rgba = new Uint8Array(w * h * 4), rgb = new Uint8Array(w * h * 3);
    gl.readPixels(x, y, w, h, gl.RGBA, gl.UNSIGNED_BYTE, rgba);
    for (let j = 0; j < h; j++)
      for (let i = 0; i < w; i++)
        for (let k = 0; k < 3; k++)
          rgb[3 * ((h - 1 - j) * w + i) + k] = rgba[4 * (j * w + i) + k];
    let text = '';
    for (let i = 0; i < rgb.length; i += 8192)
      text += String.fromCharCode.apply(null, rgb.subarray(i, i + 8192));
    resolve(btoa(text));
  };
  Module._ash_wake_frames(1);
})'''

# True once the game has drawn more than `frames` frames and rests: every event it was given
# is taken and drawn.
SETTLED = 'Module.frames > %d && Module.resting'
# Asks for a new picture; gives the frames drawn so far.
WAKE = '(() => { const f = Module.frames; Module._ash_wake_frames(1); return f; })()'

# The console's lines the toolchain writes about its GL emulation, expected among warnings.
TOOLCHAIN_NOTICE = 'WARNING: using emscripten GL '

# Clears the origin's IndexedDB and localStorage from a page of that origin.
CLEAR_STORAGE = ('indexedDB.databases().then(all => Promise.all(all.map(d => new Promise('
                 'done => { const r = indexedDB.deleteDatabase(d.name); r.onsuccess = r.onerror'
                 ' = r.onblocked = done; })))).then(() => { localStorage.clear(); return true; })')


class Waits:
    """The waits of a page whose class gives evaluate(expression)."""

    def wait_for(self, expression, timeout=30.0, what=None):
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise Failure('timed out waiting for %s' % (what or expression))
            time.sleep(0.05)

    def settle(self, since=None, timeout=30.0):
        """Waits until the game has drawn a frame since it had drawn `since` frames (now, by
        default: a new picture is asked for) and rests."""
        if since is None:
            since = self.evaluate(WAKE)
        self.wait_for(SETTLED % since, timeout, 'the game to draw and rest (it stopped?)')


def checked_in(page_of, checks):
    """Runs `checks()`; a failure shows the page's last console lines (`page_of()` gives the
    page, which the checks may change), and the page's console errors fail it afterwards."""
    try:
        checks()
    except Failure:
        page = page_of()
        print('The page\'s console:', file=sys.stderr)
        for kind, text in page.console[-40:]:
            print('  %s: %s' % (kind, text), file=sys.stderr)
        for error in page.errors:
            print('  %s' % error, file=sys.stderr)
        raise
    if page_of().errors:
        raise Failure('console errors:\n  ' + '\n  '.join(page_of().errors))


def test_status(folder, test):
    """`test()`'s exit status: 1 on a failure, told, with its `folder` kept to look into; else 0,
    the folder removed."""
    try:
        test()
    except Failure as failure:
        print('FAILED: %s' % failure, file=sys.stderr)
        print('(kept %s)' % folder, file=sys.stderr)
        return 1
    shutil.rmtree(folder, ignore_errors=True)
    return 0


def die_with_parent():
    """The browser ends with this script, also when a test's time-out kills the script."""
    ctypes.CDLL('libc.so.6', use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


class Server:
    """`site` served on a free port of 127.0.0.1 until stop()."""

    def __init__(self, site):
        self.httpd = serve.start(site, 0)
        # A tab closed while it downloads breaks its connection: no trace of it.
        self.httpd.handle_error = lambda request, address: None
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        self.url = 'http://127.0.0.1:%d/' % self.httpd.server_address[1]

    def stop(self):
        """The site's address then refuses connections, as offline; a second call does nothing."""
        if self.httpd:
            self.httpd.shutdown()
            self.httpd.server_close()
            self.httpd = None


class Silent:
    """A server on 127.0.0.1:port that accepts every connection and never answers, until stop():
    a network that hangs."""

    def __init__(self, port):
        self.socket = socket.socket()
        self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.socket.bind(('127.0.0.1', port))
        self.socket.listen(64)
        self.held = []
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                self.held.append(self.socket.accept()[0])
            except OSError:
                return

    def stop(self):
        try:
            self.socket.shutdown(socket.SHUT_RDWR)  # wakes the accepting thread
        except OSError:
            pass
        self.socket.close()
        for connection in self.held:
            connection.close()
