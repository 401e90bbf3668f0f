"""Debian's firefox-esr under Xvfb, driven over WebDriver BiDi, with the same page calls as
chromium.py's, for the web build's test.

Headless Firefox gets no WebGL here; under Xvfb, with a profile whose user.js forces WebGL on,
it draws the game on Mesa. Needs firefox-esr, xvfb and python3-websocket.
"""
import base64
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time

import websocket

from chromium import (GRAB, HEIGHT, SETTLED, WIDTH, Failure, Picture,  # noqa: E402
                      _die_with_parent, serve)

FIREFOX = '/usr/bin/firefox-esr'
XVFB = '/usr/bin/Xvfb'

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
}

# WebDriver's key values.
KEYS = {'Enter': '\ue007', 'Escape': '\ue00c'}


class Page:
    """One browsing context of a BiDi session: evaluations, keys, and the console's errors."""

    def __init__(self, ws, context):
        self.ws, self.context = ws, context
        self.next_id = 0
        self.errors, self.console, self.dialogs = [], [], []

    def call(self, method, **params):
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
            self._event(message)

    def _event(self, message):
        if message.get('method') == 'log.entryAdded':
            entry = message['params']
            kind = entry.get('method', entry.get('level'))
            text = entry.get('text') or ''
            self.console.append((kind, text))
            if entry.get('type') == 'javascript' or entry.get('level') == 'error' or (
                    kind == 'warn' and not text.startswith('WARNING: using emscripten GL ')):
                self.errors.append('console.%s: %s' % (kind, text))
        elif message.get('method') == 'browsingContext.userPromptOpened':
            self.dialogs.append(message['params'].get('message'))

    def evaluate(self, expression, await_promise=False):
        wrapped = '(async () => JSON.stringify(await (%s)))()' % expression
        result = self.call('script.evaluate', expression=wrapped, awaitPromise=True,
                           target={'context': self.context}, resultOwnership='none')
        if result.get('type') == 'exception':
            raise Failure('%s: %s' % (expression, result['exceptionDetails'].get('text')))
        value = result['result'].get('value')
        return None if value is None else json.loads(value)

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
        if since is None:
            since = self.evaluate('(() => { const f = Module.frames; '
                                  'Module._ash_wake_frames(1); return f; })()')
        self.wait_for(SETTLED % since, timeout, 'the game to draw and rest (it stopped?)')

    def screenshot(self, x=0, y=0, w=WIDTH, h=HEIGHT):
        data = self.evaluate(GRAB % (x, HEIGHT - y - h, w, h))
        return Picture(w, h, bytearray(base64.b64decode(data)))

    def press(self, key, settle=True):
        since = self.evaluate('Module.frames') if settle else None
        value = KEYS.get(key, key)
        self.call('input.performActions', context=self.context, actions=[{
            'type': 'key', 'id': 'keyboard',
            'actions': [{'type': 'keyDown', 'value': value}, {'type': 'keyUp', 'value': value}]}])
        if settle:
            self.settle(since)

    def navigate(self, url):
        self.evaluate('window.leftPage = true')
        self.call('browsingContext.navigate', context=self.context, url=url, wait='none')

    def set_viewport(self, width, height):
        self.call('browsingContext.setViewport', context=self.context,
                  viewport={'width': width, 'height': height}, devicePixelRatio=1)


class Browser:
    """Serves `site` on a free port of 127.0.0.1 and opens Firefox on a fresh profile in a
    private X server."""

    def __init__(self, site):
        self.site = site

    def __enter__(self):
        for program, package in ((FIREFOX, 'firefox-esr'), (XVFB, 'xvfb')):
            if not os.access(program, os.X_OK):
                raise Failure('%s is missing (Debian package %s)' % (program, package))
        self.folder = tempfile.mkdtemp(prefix='ash-firefox-')
        self.server = serve.start(self.site, 0)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = 'http://127.0.0.1:%d/' % self.server.server_address[1]
        self.processes, self.ws = [], None
        self.log = open(os.path.join(self.folder, 'firefox.log'), 'w+b')
        try:
            display = self._start_x()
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
                preexec_fn=_die_with_parent))
            # Firefox refuses the handshake of a client that sends an Origin header.
            self.ws = websocket.create_connection(self._bidi_address() + '/session',
                                                  timeout=60, suppress_origin=True)
            first = Page(self.ws, None)
            first.call('session.new', capabilities={})
            first.call('session.subscribe', events=['log.entryAdded',
                                                    'browsingContext.userPromptOpened'])
            first.context = first.call('browsingContext.getTree')['contexts'][0]['context']
            first.set_viewport(WIDTH, HEIGHT)
            self.page = first
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def _start_x(self):
        read, write = os.pipe()
        self.processes.append(subprocess.Popen(
            [XVFB, '-displayfd', str(write), '-screen', '0', '%dx%dx24' % (WIDTH, HEIGHT + 200),
             '-nolisten', 'tcp'], pass_fds=(write,), stdout=self.log, stderr=subprocess.STDOUT,
            preexec_fn=_die_with_parent))
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            raise Failure('Xvfb started no display:\n' + self.firefox_log())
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
                self.page.call('browser.close')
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
        self.server.shutdown()
        self.server.server_close()
        shutil.rmtree(self.folder, ignore_errors=True)
        return False
