"""Debian's firefox-esr under Xvfb, driven over WebDriver BiDi, with the same page calls as
chromium.py's, for the web build's test.

Headless Firefox gets no WebGL here; under Xvfb, with a profile whose user.js forces WebGL on,
it draws the game on Mesa. A click of the X server's pointer gives its window the focus, which a
request for fullscreen needs. Needs firefox-esr, xvfb, xdotool and python3-websocket.
"""
import base64
import functools
import json
import os
import shutil
import subprocess
import tempfile
import time

import websocket

from browser_common import (CLEAR_STORAGE, GRAB, HEIGHT, TOOLCHAIN_NOTICE, WIDTH, Failure,
                            Picture, Server, Waits, die_with_parent)

FIREFOX = '/usr/bin/firefox-esr'
XVFB = '/usr/bin/Xvfb'
XDOTOOL = '/usr/bin/xdotool'
EVILWM = '/usr/bin/evilwm'

PREFERENCES = {
    'webgl.force-enabled': True,  # Mesa's software GL is on Firefox's block list
    'browser.shell.checkDefaultBrowser': False,
    'browser.startup.homepage_override.mstone': 'ignore',
    'browser.aboutwelcome.enabled': False,
    'datareporting.policy.dataSubmissionEnabled': False,
    'toolkit.telemetry.reportingpolicy.firstRun': False,
    'app.update.disabledForTesting': True,
    'browser.sessionstore.resume_from_crash': False,
    'network.captive-portal-service.enabled': False,
    'network.connectivity-service.enabled': False,
    'browser.safebrowsing.update.enabled': False,
    'extensions.update.enabled': False,
    'media.autoplay.default': 0,
    # Fullscreen at once, without the notice over the page's top (which tests read back).
    'full-screen-api.warning.timeout': 0,
    'full-screen-api.transition-duration.enter': '0 0',
    'full-screen-api.transition-duration.leave': '0 0',
}

# WebDriver's key values.
KEYS = {'Enter': '\ue007', 'Escape': '\ue00c', 'F11': '\ue03b'}
ALT = '\ue00a'


class Session:
    """The BiDi connection that all tabs share: one count of calls, and each event given to the
    tab it came from."""

    def __init__(self, ws):
        self.ws, self.next_id, self.pages = ws, 0, {}

    def call(self, method, params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({'id': my_id, 'method': method, 'params': params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get('id') == my_id:
                if message.get('type') == 'error':
                    raise Failure('%s: %s: %s' % (method, message.get('error'),
                                                  message.get('message')))
                return message.get('result', {})
            params = message.get('params', {})
            page = self.pages.get(params.get('context') or params.get('source', {}).get('context'))
            if page:
                page.event(message.get('method'), params)


class Page(Waits):
    """One tab of the BiDi session: evaluations, keys, and the console's errors, with the
    console's kinds named as Chromium names them (warning, error)."""

    def __init__(self, session, context):
        self.session, self.context = session, context
        self.errors, self.console, self.dialogs = [], [], []
        session.pages[context] = self

    def call(self, method, **params):
        return self.session.call(method, params)

    def event(self, method, params):
        if method == 'log.entryAdded':
            kind = {'warn': 'warning'}.get(params.get('method'), params.get('method')) or \
                params.get('level')
            text = params.get('text') or ''
            self.console.append((kind, text))
            if params.get('type') == 'javascript' or params.get('level') == 'error' or (
                    kind == 'warning' and not text.startswith(TOOLCHAIN_NOTICE)):
                self.errors.append('console.%s: %s' % (kind, text))
        elif method == 'browsingContext.userPromptOpened':
            self.dialogs.append(params.get('message'))

    def evaluate(self, expression, await_promise=False):
        wrapped = '(async () => JSON.stringify(await (%s)))()' % expression
        result = self.call('script.evaluate', expression=wrapped, awaitPromise=True,
                           target={'context': self.context}, resultOwnership='none')
        if result.get('type') == 'exception':
            raise Failure('%s: %s' % (expression, result['exceptionDetails'].get('text')))
        value = result['result'].get('value')
        return None if value is None else json.loads(value)

    def screenshot(self, x=0, y=0, w=WIDTH, h=HEIGHT):
        data = self.evaluate(GRAB % (x, HEIGHT - y - h, w, h))
        return Picture(w, h, bytearray(base64.b64decode(data)))

    def press(self, key, settle=True, alt=False):
        since = self.evaluate('Module.frames') if settle else None
        value = KEYS.get(key, key)
        keys = [{'type': 'keyDown', 'value': value}, {'type': 'keyUp', 'value': value}]
        if alt:
            keys = [{'type': 'keyDown', 'value': ALT}] + keys + [{'type': 'keyUp', 'value': ALT}]
        self.call('input.performActions', context=self.context, actions=[{
            'type': 'key', 'id': 'keyboard', 'actions': keys}])
        if settle:
            self.settle(since)

    def mouse(self, x, y, button=None):
        """The mouse moved to the page's point (x, y); with `button` ('left' or 'right') that
        button pressed and released there."""
        actions = [{'type': 'pointerMove', 'x': int(x), 'y': int(y), 'origin': 'viewport'}]
        if button:
            number = {'left': 0, 'right': 2}[button]
            actions += [{'type': 'pointerDown', 'button': number},
                        {'type': 'pointerUp', 'button': number}]
        self.call('input.performActions', context=self.context, actions=[{
            'type': 'pointer', 'id': 'mouse', 'parameters': {'pointerType': 'mouse'},
            'actions': actions}])

    def add_preload(self, source):
        """`source` run in every document the tab opens from now, before the page's own."""
        self.call('script.addPreloadScript', functionDeclaration='() => { %s }' % source,
                  contexts=[self.context])

    def navigate(self, url, wait='none'):
        self.evaluate('window.leftPage = true')
        self.call('browsingContext.navigate', context=self.context, url=url, wait=wait)

    def clear_storage(self, origin):
        """The origin's IndexedDB and localStorage emptied, from a page of the origin (the
        tab is left there)."""
        self.navigate(origin, wait='complete')
        self.evaluate(CLEAR_STORAGE)

    def set_viewport(self, width, height, density=1):
        self.call('browsingContext.setViewport', context=self.context,
                  viewport={'width': width, 'height': height}, devicePixelRatio=density)

    def free_viewport(self):
        """The page's size the window's again (which fullscreen changes)."""
        self.call('browsingContext.setViewport', context=self.context, viewport=None,
                  devicePixelRatio=None)


class Browser:
    """Serves `site` on a free port of 127.0.0.1 and opens Firefox on a fresh profile in a
    private X server."""

    def __init__(self, site, screen=(WIDTH, HEIGHT + 200), window_manager=False):
        self.site, self.screen = site, screen  # the X server's screen, (width, height)
        # With a window manager (evilwm) a fullscreen page's window grows to a larger screen.
        self.window_manager = window_manager

    def __enter__(self):
        for program, package in ((FIREFOX, 'firefox-esr'), (XVFB, 'xvfb'),
                                 (XDOTOOL, 'xdotool')) + ((EVILWM, 'evilwm'),) * \
                self.window_manager:
            if not os.access(program, os.X_OK):
                raise Failure('%s is missing (Debian package %s)' % (program, package))
        self.folder = tempfile.mkdtemp(prefix='ash-firefox-')
        self.server = Server(self.site)
        self.url = self.server.url
        self.processes, self.ws = [], None
        self.log = open(os.path.join(self.folder, 'firefox.log'), 'w+b')
        try:
            self.display = display = self._start_x()
            profile = os.path.join(self.folder, 'profile')
            os.mkdir(profile)
            with open(os.path.join(profile, 'user.js'), 'w') as f:
                for name, value in PREFERENCES.items():
                    f.write('user_pref(%s, %s);\n' % (json.dumps(name), json.dumps(value)))
            home = os.path.join(self.folder, 'home')
            env = dict(os.environ, DISPLAY=display, HOME=home, MOZ_CRASHREPORTER_DISABLE='1',
                       XDG_CONFIG_HOME=os.path.join(home, 'config'),
                       XDG_CACHE_HOME=os.path.join(home, 'cache'),
                       XDG_DATA_HOME=os.path.join(home, 'data'))
            env.pop('WAYLAND_DISPLAY', None)
            self.processes.append(subprocess.Popen(
                [FIREFOX, '--remote-debugging-port=0', '--no-remote', '--new-instance',
                 '--profile', profile, '--width', str(WIDTH), '--height', str(HEIGHT + 200),
                 'about:blank'], stdout=self.log, stderr=subprocess.STDOUT, env=env,
                preexec_fn=die_with_parent))
            # Firefox refuses the handshake of a client that sends an Origin header.
            self.ws = websocket.create_connection(self._bidi_address() + '/session',
                                                  timeout=60, suppress_origin=True)
            self.session = Session(self.ws)
            self.session.call('session.new', {'capabilities': {}})
            self.session.call('session.subscribe', {'events': [
                'log.entryAdded', 'browsingContext.userPromptOpened']})
            self.page = Page(self.session, self._contexts()[0])
            self._take_focus(display)
            self.page.set_viewport(WIDTH, HEIGHT)
            self.tabs = [self.page]
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def _contexts(self):
        return [c['context'] for c in self.session.call('browsingContext.getTree', {})['contexts']]

    def open_tab(self):
        """Another tab of the same browser, as a Page."""
        context = self.session.call('browsingContext.create', {'type': 'tab'})['context']
        page = Page(self.session, context)
        page.set_viewport(WIDTH, HEIGHT)
        self.tabs.append(page)
        return page

    def close_tab(self, page):
        """Closes the tab as its close button does (its page told it is hidden and left)."""
        self.tabs.remove(page)
        page.call('browsingContext.close', context=page.context)
        deadline = time.monotonic() + 30
        while page.context in self._contexts():
            if time.monotonic() > deadline:
                raise Failure('a closed tab stays open')
            time.sleep(0.05)
        del self.session.pages[page.context]

    def stop_serving(self):
        """The server gone: the site's address refuses connections, as offline."""
        self.server.stop()

    def _take_focus(self, display):
        """The system's focus for Firefox's window, which nothing gives it here: a click of the
        X server's pointer on its blank page (and, under the window manager, the window raised
        and focused as by a click on its frame). A page asks for fullscreen only in a window
        that has the focus."""
        xdotool = functools.partial(subprocess.run, env=dict(os.environ, DISPLAY=display),
                                    stdout=subprocess.PIPE, stderr=self.log, timeout=30,
                                    text=True, check=False)
        found = xdotool([XDOTOOL, 'search', '--sync', '--onlyvisible', '--class', 'firefox'])
        window = (found.stdout.split() or ['none'])[0]
        # At the right edge of the page, where the game's picture has the panel's edge, over
        # which the pointer left at rest marks nothing.
        xdotool([XDOTOOL, 'mousemove', '--window', window, str(WIDTH - 4), str(HEIGHT // 2),
                 'click', '1'])
        if self.window_manager:
            xdotool([XDOTOOL, 'windowactivate', '--sync', window])
        self.page.wait_for('document.hasFocus()', 10, 'Firefox\'s window to have the focus')

    def _start_x(self):
        """Xvfb on a display of its own, and with `window_manager` evilwm on it; the display's
        name."""
        read, write = os.pipe()
        self.processes.append(subprocess.Popen(
            [XVFB, '-displayfd', str(write), '-screen', '0', '%dx%dx24' % self.screen,
             '-nolisten', 'tcp'], pass_fds=(write,), stdout=self.log, stderr=subprocess.STDOUT,
            preexec_fn=die_with_parent))
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            raise Failure('Xvfb started no display:\n' + self.firefox_log())
        if self.window_manager:
            self.processes.append(subprocess.Popen(
                [EVILWM, '-fn', 'fixed'], env=dict(os.environ, DISPLAY=':' + number),
                stdout=self.log, stderr=subprocess.STDOUT, preexec_fn=die_with_parent))
            # It claims the screen within a few hundred milliseconds; no property tells when.
            time.sleep(1)
            if self.processes[-1].poll() is not None:
                raise Failure('evilwm did not start:\n' + self.firefox_log())
        return ':' + number

    def _bidi_address(self):
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            for line in self.firefox_log().splitlines():
                if 'WebDriver BiDi listening on ' in line:
                    return line.split('WebDriver BiDi listening on ')[1].strip()
            if self.processes[-1].poll() is not None:
                break
            time.sleep(0.1)
        raise Failure('firefox opened no WebDriver BiDi port:\n' + self.firefox_log())

    def firefox_log(self):
        self.log.flush()
        with open(self.log.name, 'rb') as f:
            return f.read().decode(errors='replace')[-4000:]

    def __exit__(self, *exc):
        if self.ws:
            try:
                Session(self.ws).call('browser.close', {})
            except Exception:  # noqa: BLE001  (it may be gone already)
                pass
            self.ws.close()
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        self.log.close()
        self.server.stop()
        shutil.rmtree(self.folder, ignore_errors=True)
        return False
