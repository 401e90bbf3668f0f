#!/usr/bin/python3
"""Serves a folder of static files on 127.0.0.1 and prints its address, as a static host does:
gzip where the browser takes it (a file's FILE.gz beside it, made by the build with zopfli and
no older than the file, is sent as it is; else the file is compressed on the way), and caching
that asks the server again before using a copy (Last-Modified; a file unchanged since is
answered with 304).

Usage: serve.py FOLDER [PORT]   (PORT 0, or taken, picks a free one)
"""
import email.utils
import functools
import gzip
import http.server
import io
import os
import sys

COMPRESSED = ('.html', '.js', '.wasm', '.data', '.webmanifest', '.json')


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript',
                      '.data': 'application/octet-stream'}

    def log_message(self, format, *args):
        pass

    def end_headers(self):
        # A copy is used only once the server says it is current: a new build is seen at once.
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split('?')[0].endswith('/'):
                return super().send_head()  # the redirect to the folder's address
            path = os.path.join(path, 'index.html')
        if (not path.endswith(COMPRESSED) or not os.path.isfile(path)
                or 'gzip' not in self.headers.get('Accept-Encoding', '')):
            return super().send_head()
        modified = int(os.stat(path).st_mtime)
        since = self.headers.get('If-Modified-Since')
        if since:
            try:
                if modified <= email.utils.parsedate_to_datetime(since).timestamp():
                    self.send_response(304)
                    self.end_headers()
                    return None
            except (TypeError, ValueError):
                pass
        packed = path + '.gz'
        if os.path.isfile(packed) and os.stat(packed).st_mtime >= os.stat(path).st_mtime:
            with open(packed, 'rb') as f:
                body = f.read()
        else:
            with open(path, 'rb') as f:
                body = gzip.compress(f.read(), 6)
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(path))
        self.send_header('Content-Encoding', 'gzip')
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Content-Length', str(len(body)))
        self.send_header('Last-Modified', self.date_time_string(modified))
        self.end_headers()
        return io.BytesIO(body)


def start(folder, port=0):
    """A server of `folder` on 127.0.0.1:port (a free port when 0), not yet serving."""
    handler = functools.partial(QuietHandler, directory=folder)
    try:
        return http.server.ThreadingHTTPServer(('127.0.0.1', port), handler)
    except OSError:
        return http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)


if __name__ == '__main__':
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    server = start(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 0)
    print('Curse of Ash Moors is served at http://127.0.0.1:%d/ (Ctrl+C stops it)'
          % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
