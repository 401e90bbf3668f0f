#!/usr/bin/python3
"""What a player downloads before the web build's first frame stays under 300 KB: the page, its
script, the program and the data package, as the project's server (web/serve.py) sends them to a
browser that takes gzip. The icons, the manifest and the service worker, fetched for installing
and offline play, are counted apart and told.

Usage: download_size.py --site build-web/site   (exits 77, skipped, without the web build)
"""
import os
import sys
import threading
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'web'))
import serve  # noqa: E402
from browser_common import SKIPPED, test_arguments  # noqa: E402

LIMIT = 300 * 1024
BEFORE_FIRST_FRAME = ('', 'index.js', 'index.wasm', 'index.data')  # '' the page itself
AFTERWARDS = ('manifest.webmanifest', 'service-worker.js', 'icons/ash-moors-48.png',
              'icons/ash-moors-64.png', 'icons/ash-moors-128.png', 'icons/ash-moors-256.png')


def sent(url):
    """The bytes the server sends for `url` to a browser that takes gzip."""
    request = urllib.request.Request(url, headers={'Accept-Encoding': 'gzip'})
    with urllib.request.urlopen(request, timeout=30) as reply:
        return len(reply.read())


def main():
    args = test_arguments()
    if not args:
        return SKIPPED
    httpd = serve.start(args.site, 0)
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    url = 'http://127.0.0.1:%d/' % httpd.server_address[1]
    try:
        first = [(name or 'index.html', sent(url + name)) for name in BEFORE_FIRST_FRAME]
        later = sum(sent(url + name) for name in AFTERWARDS)
    finally:
        httpd.shutdown()
        httpd.server_close()
    total = sum(size for _, size in first)
    print('before the first frame %d bytes (%.1f KB): %s; then %d bytes for installing' % (
        total, total / 1024, ', '.join('%s %d' % f for f in first), later))
    if total > LIMIT:
        print('FAILED: the download before the first frame is over %d KB' % (LIMIT // 1024),
              file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
