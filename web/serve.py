#!/usr/bin/python3
"""Serves a folder of static files on 127.0.0.1 and prints its address.

Usage: serve.py FOLDER [PORT]   (PORT 0, or taken, picks a free one)
"""
import functools
import http.server
import sys


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript',
                      '.data': 'application/octet-stream'}

    def log_message(self, format, *args):
        pass

    def end_headers(self):
        # Every reload gets the latest build.
        self.send_header('Cache-Control', 'no-store')
        super().end_headers()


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
