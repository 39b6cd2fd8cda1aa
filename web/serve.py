#!/usr/bin/env python3
"""Serves the web build's site (scripts/web --serve; the tests start it too).

    web/serve.py SITE_DIR [PORT [ADDRESS]] [--quiet] [--log-bytes]   PORT 0 picks a free one; the
                 first line printed names it; --log-bytes prints "sent BYTES PATH" for each file sent
    web/serve.py --first-visit SITE_DIR                what a first visit moves, in MiB

ADDRESS is 127.0.0.1 unless given: only this machine's browsers see the game. To play on a phone
on the same network, give this machine's address on that network.

It answers as a static host for the game should (the README lists the headers):
- a file that has a compressed copy beside it (NAME.br, NAME.gz: web/make-site.py writes them) is
  sent as that copy with its Content-Encoding, to a browser that accepts it;
- a file named after its content (game.3f2a9c81d0.wasm) may be kept for a year unasked; the page
  (index.html) and the service worker (sw.js) are asked for again on every visit;
- every answer carries the cross-origin isolation headers (the page does not need them today,
  but a build with threads would).
"""
import email.utils
import functools
import http.server
import json
import os
import re
import sys
import threading
import urllib.parse

LOG_LOCK = threading.Lock()
VERSIONED = re.compile(r'\.[0-9a-f]{10}\.[A-Za-z0-9]+$')
TYPES = {'.wasm': 'application/wasm', '.js': 'text/javascript', '.data': 'application/octet-stream',
         '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.json': 'application/json'}


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser that closes a page mid-download is not a fault of the site.
        if not isinstance(sys.exc_info()[1], (ConnectionResetError, BrokenPipeError)):
            super().handle_error(request, client_address)


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        self.send_header('Cross-Origin-Opener-Policy', 'same-origin')
        self.send_header('Cross-Origin-Embedder-Policy', 'require-corp')
        self.send_header('Cross-Origin-Resource-Policy', 'same-origin')
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not urllib.parse.urlsplit(self.path).path.endswith('/'):
                return super().send_head()  # the redirect to the folder's address
            path = os.path.join(path, 'index.html')
        if not os.path.isfile(path):
            self.send_error(404, 'File not found')
            return None
        accepted = [e.split(';')[0].strip() for e in self.headers.get('Accept-Encoding', '').split(',')]
        sent, encoding = path, None
        for enc, ext in (('br', '.br'), ('gzip', '.gz')):
            if enc in accepted and os.path.isfile(path + ext):
                sent, encoding = path + ext, enc
                break
        stat = os.stat(sent)
        etag = '"%x-%x%s"' % (int(stat.st_mtime_ns // 1000), stat.st_size, '-' + encoding if encoding else '')
        versioned = bool(VERSIONED.search(path))
        cache = 'public, max-age=31536000, immutable' if versioned else 'no-cache'
        if self.headers.get('If-None-Match') == etag:
            self.send_response(304)
            self.send_header('ETag', etag)
            self.send_header('Cache-Control', cache)
            self.send_header('Vary', 'Accept-Encoding')
            self.end_headers()
            return None
        f = open(sent, 'rb')
        if '--log-bytes' in sys.argv:
            with LOG_LOCK:  # one whole line at a time from the server's threads
                sys.stdout.write(f'sent {stat.st_size} {urllib.parse.urlsplit(self.path).path}\n')
                sys.stdout.flush()
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(path))
        if encoding:
            self.send_header('Content-Encoding', encoding)
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Content-Length', str(stat.st_size))
        self.send_header('Last-Modified', email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.send_header('ETag', etag)
        self.send_header('Cache-Control', cache)
        self.end_headers()
        return f

    def log_message(self, fmt, *args):
        if '--quiet' not in sys.argv:
            super().log_message(fmt, *args)


def first_visit(site):
    """The bytes of the files a first visit fetches (the page, its parts, the service worker and
    the launcher's icon), gzip-compressed as a browser on http gets them, and brotli-compressed."""
    names = json.load(open(os.path.join(site, 'files.json')))['names']
    files = ['index.html', 'sw.js'] + [names[n] for n in ['page.js', 'manifest.webmanifest', 'icon.svg',
                                                          'icon-192.png', 'game-data.js', 'game.js', 'game.wasm',
                                                          'game.data', 'game-rest-data.js', 'game-rest.data']]
    def size(name, ext):
        p = os.path.join(site, name)
        return os.path.getsize(p + ext) if os.path.exists(p + ext) else os.path.getsize(p)
    gz = sum(size(n, '.gz') for n in files)
    br = sum(size(n, '.br') for n in files)
    return f'{gz / 1048576:.2f} MiB gzip-compressed ({br / 1048576:.2f} MiB brotli)'


def main():
    args = [a for a in sys.argv[1:] if a not in ('--quiet', '--log-bytes')]
    if args[:1] == ['--first-visit'] and len(args) == 2:
        print(first_visit(args[1]))
        return
    if not args:
        sys.exit('usage: serve.py SITE_DIR [PORT [ADDRESS]] [--quiet] | serve.py --first-visit SITE_DIR')
    port = int(args[1]) if len(args) > 1 else 8080
    address = args[2] if len(args) > 2 else '127.0.0.1'
    handler = functools.partial(Handler, directory=args[0])
    with Server((address, port), handler) as server:
        print(f'http://{address}:{server.server_address[1]}/', flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == '__main__':
    main()
