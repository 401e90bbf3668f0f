"""Headless Chromium driven through its DevTools protocol, for the web build's test and benchmarks.

    with Browser() as browser:
        page = browser.page
        page.call('Page.navigate', url=url)
        page.wait_for('Module.frames > 10')
        picture = page.screenshot()          # the next frame, a Picture of 1280 x 720
        page.press('a')

Needs Debian's chromium and python3-websocket; run with /usr/bin/python3.
"""
import base64
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket

from browser_common import (GRAB, HEIGHT, TOOLCHAIN_NOTICE, WIDTH, Failure, Picture, Server,
                            Waits, die_with_parent)

CHROMIUM = '/usr/bin/chromium'

# Keys as Chromium's input domain takes them: key, code, Windows key code, text.
KEYS = {'Enter': ('Enter', 13, '\r'), 'Escape': ('Escape', 27, ''), 'F9': ('F9', 120, ''),
        'F11': ('F11', 122, ''),
        '.': ('Period', 190, '.'), ',': ('Comma', 188, ',')}


class Page(Waits):
    """One tab's DevTools session: calls, events, and the console's errors."""

    def __init__(self, ws_url):
        self.ws = websocket.create_connection(ws_url, timeout=60, suppress_origin=True)
        self.next_id = 0
        self.errors = []
        self.console = []
        self.dialogs = []
        self.handlers = {}

    def close(self):
        self.ws.close()

    def _event(self, message):
        method, params = message.get('method'), message.get('params', {})
        if method == 'Runtime.consoleAPICalled':
            text = ' '.join(str(a.get('value', a.get('description', ''))) for a in params['args'])
            self.console.append((params['type'], text))
            # The game's standard error arrives as warnings; only the toolchain's notices about
            # its GL emulation are expected there.
            if params['type'] in ('error', 'assert') or (
                    params['type'] == 'warning' and not text.startswith(TOOLCHAIN_NOTICE)):
                self.errors.append('console.%s: %s' % (params['type'], text))
        elif method == 'Runtime.exceptionThrown':
            details = params['exceptionDetails']
            self.errors.append('exception: %s' % details.get('exception', {}).get(
                'description', details.get('text')))
        elif method == 'Log.entryAdded' and params['entry']['level'] == 'error':
            self.errors.append('log: %s' % params['entry']['text'])
        elif method == 'Page.javascriptDialogOpening':
            self.dialogs.append(params['message'])
        handler = self.handlers.get(method)
        if handler:
            handler(params)

    def call(self, method, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({'id': my_id, 'method': method, 'params': params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get('id') == my_id:
                if 'error' in message:
                    raise Failure('%s: %s' % (method, message['error']))
                return message.get('result', {})
            self._event(message)

    def evaluate(self, expression, await_promise=False):
        result = self.call('Runtime.evaluate', expression=expression, returnByValue=True,
                           awaitPromise=await_promise)
        if 'exceptionDetails' in result:
            raise Failure('%s: %s' % (expression, result['exceptionDetails']))
        return result['result'].get('value')

    def screenshot(self, x=0, y=0, w=WIDTH, h=HEIGHT):
        """A block of the game's next frame (the whole 1280 x 720 picture by default), read from
        its GL context right after the frame is drawn, before the page composites it."""
        data = self.evaluate(GRAB % (x, HEIGHT - y - h, w, h), await_promise=True)
        return Picture(w, h, bytearray(base64.b64decode(data)))

    def press(self, key, settle=True, alt=False):
        """Key down and up, as a keyboard sends them (with Alt held, with `alt`); then, with
        `settle`, the game's frames until it rests again."""
        since = self.evaluate('Module.frames') if settle else None
        modifiers = 1 if alt else 0
        if alt:
            self.call('Input.dispatchKeyEvent', type='rawKeyDown', key='Alt', code='AltLeft',
                      windowsVirtualKeyCode=18, modifiers=1)
        if len(key) == 1 and key.isalpha():
            code, vk, text = 'Key' + key.upper(), ord(key.upper()), key
        else:
            code, vk, text = KEYS[key]
        down = {'type': 'keyDown', 'key': key, 'code': code, 'windowsVirtualKeyCode': vk,
                'nativeVirtualKeyCode': vk, 'modifiers': modifiers}
        if text and not alt:
            down['text'] = text
            down['unmodifiedText'] = text
        self.call('Input.dispatchKeyEvent', **down)
        self.call('Input.dispatchKeyEvent', type='keyUp', key=key, code=code,
                  windowsVirtualKeyCode=vk, nativeVirtualKeyCode=vk, modifiers=modifiers)
        if alt:
            self.call('Input.dispatchKeyEvent', type='keyUp', key='Alt', code='AltLeft',
                      windowsVirtualKeyCode=18)
        if settle:
            self.settle(since)

    def mouse(self, x, y, button=None):
        """The mouse moved to the page's point (x, y); with `button` ('left' or 'right') that
        button pressed and released there."""
        self.call('Input.dispatchMouseEvent', type='mouseMoved', x=x, y=y)
        if button:
            for kind in ('mousePressed', 'mouseReleased'):
                self.call('Input.dispatchMouseEvent', type=kind, x=x, y=y, button=button,
                          clickCount=1)

    def type_as_phone(self, steps):
        """Text as a phone's keyboard sends it into the focused field: each step a key code 229
        and the word composed so far, then the last one committed."""
        for word in steps:
            self.call('Input.dispatchKeyEvent', type='rawKeyDown', key='Unidentified',
                      windowsVirtualKeyCode=229)
            self.call('Input.imeSetComposition', text=word, selectionStart=len(word),
                      selectionEnd=len(word))
            self.call('Input.dispatchKeyEvent', type='keyUp', key='Unidentified',
                      windowsVirtualKeyCode=229)
        self.call('Input.insertText', text=steps[-1])

    def add_preload(self, source):
        """`source` run in every document the tab opens from now, before the page's own."""
        self.call('Page.addScriptToEvaluateOnNewDocument', source=source)

    def navigate(self, url):
        """Opens `url`; the waits that follow see the new document (see NEW_PAGE), not the old."""
        self.evaluate('window.leftPage = true')
        self.call('Page.navigate', url=url)

    def clear_storage(self, origin):
        """The origin's IndexedDB and localStorage emptied."""
        self.call('Storage.clearDataForOrigin', origin=origin.rstrip('/'),
                  storageTypes='indexeddb,local_storage')

    def set_viewport(self, width, height, density=1):
        self.call('Emulation.setDeviceMetricsOverride', width=width, height=height,
                  deviceScaleFactor=density, mobile=False)

    def free_viewport(self):
        """The page's size the window's again (which fullscreen changes)."""
        self.call('Emulation.clearDeviceMetricsOverride')


class Browser:
    """Serves `site` on a free port of 127.0.0.1 and opens headless Chromium on a fresh profile."""

    def __init__(self, site):
        self.site = site

    def __enter__(self):
        if not os.access(CHROMIUM, os.X_OK):
            raise Failure('%s is missing (Debian package chromium)' % CHROMIUM)
        self.folder = tempfile.mkdtemp(prefix='ash-web-')
        self.server = Server(self.site)
        self.url = self.server.url
        profile = os.path.join(self.folder, 'profile')
        args = [CHROMIUM, '--headless=new', '--use-angle=swiftshader',
                '--enable-unsafe-swiftshader', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--no-first-run',
                '--disable-quic', '--no-default-browser-check', '--mute-audio',
                '--disable-dev-shm-usage',  # containers often give /dev/shm only 64 MB
                '--remote-debugging-port=0', '--remote-debugging-address=127.0.0.1',
                '--user-data-dir=' + profile, '--window-size=%d,%d' % (WIDTH, HEIGHT)]
        if os.geteuid() == 0:
            args.append('--no-sandbox')  # Chromium's sandbox refuses to run as root
        self.log = open(os.path.join(self.folder, 'chromium.log'), 'wb')
        # Whatever Chromium keeps outside its profile goes to the same temporary folder.
        home = os.path.join(self.folder, 'home')
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, 'config'),
                   XDG_CACHE_HOME=os.path.join(home, 'cache'),
                   XDG_DATA_HOME=os.path.join(home, 'data'))
        self.process = subprocess.Popen(args + ['about:blank'], stdout=self.log,
                                        stderr=subprocess.STDOUT, env=env,
                                        preexec_fn=die_with_parent)
        try:
            page_socket = self._page_socket(os.path.join(profile, 'DevToolsActivePort'))
            self.page = self._attach(page_socket)
            self.page.target = page_socket.rsplit('/', 1)[1]
            self.tabs = [self.page]
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    @staticmethod
    def _attach(ws_url):
        page = Page(ws_url)
        page.call('Runtime.enable')
        page.call('Log.enable')
        page.call('Page.enable')
        page.set_viewport(WIDTH, HEIGHT)
        return page

    def open_tab(self, url='about:blank'):
        """Another tab of the same browser, as a Page."""
        target = self.browser.call('Target.createTarget', url=url)['targetId']
        page = self._attach('ws://127.0.0.1:%s/devtools/page/%s' % (self.port, target))
        page.target = target
        self.tabs.append(page)
        return page

    def close_tab(self, page):
        """Closes the tab as its window's close button does."""
        self.tabs.remove(page)
        page.close()
        self.browser.call('Target.closeTarget', targetId=page.target)
        # The call returns before the tab is gone; until then its page still runs.
        deadline = time.monotonic() + 30
        while any(t['targetId'] == page.target
                  for t in self.browser.call('Target.getTargets')['targetInfos']):
            if time.monotonic() > deadline:
                raise Failure('a closed tab stays open')
            time.sleep(0.05)

    def _page_socket(self, port_file):
        deadline = time.monotonic() + 30
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if self.process.poll() is not None:
                raise Failure('chromium ended with status %d:\n%s' % (
                    self.process.returncode, self.chromium_log()))
            if time.monotonic() > deadline:
                raise Failure('chromium opened no DevTools port:\n' + self.chromium_log())
            time.sleep(0.05)
        self.port, browser_path = open(port_file).read().split()[:2]
        self.browser = Page('ws://127.0.0.1:%s%s' % (self.port, browser_path))
        with urllib.request.urlopen('http://127.0.0.1:%s/json/list' % self.port) as reply:
            targets = json.load(reply)
        page = next(t for t in targets if t['type'] == 'page')
        return page['webSocketDebuggerUrl']

    def stop_serving(self):
        """The server gone: the site's address refuses connections, as offline."""
        self.server.stop()

    def chromium_log(self):
        self.log.flush()
        with open(self.log.name, 'rb') as f:
            return f.read().decode(errors='replace')[-4000:]

    def __exit__(self, *exc):
        for page in getattr(self, 'tabs', []) + [getattr(self, 'browser', None)]:
            if page:
                page.close()
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()
        self.server.stop()
        shutil.rmtree(self.folder, ignore_errors=True)
        return False
