#!/usr/bin/env python3
"""Serves the web build's site (scripts/web --serve; the tests start it too).

    web/serve.py SITE_DIR [PORT [ADDRESS]]   PORT 0 picks a free one; the first line printed names it

ADDRESS is 127.0.0.1 unless given: only this machine's browsers see the game. To play on a phone
on the same network, give this machine's address on that network.

Every answer carries the cross-origin isolation headers (the page does not need them today, but a
build with threads would), and nothing is cached, so a rebuilt site is what a reload shows.
"""
import functools
import http.server
import sys


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser that closes a page mid-download is not a fault of the site.
        if not isinstance(sys.exc_info()[1], (ConnectionResetError, BrokenPipeError)):
            super().handle_error(request, client_address)


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript', '.data': 'application/octet-stream'}

    def end_headers(self):
        self.send_header('Cross-Origin-Opener-Policy', 'same-origin')
        self.send_header('Cross-Origin-Embedder-Policy', 'require-corp')
        self.send_header('Cross-Origin-Resource-Policy', 'same-origin')
        self.send_header('Cache-Control', 'no-store')
        super().end_headers()

    def log_message(self, fmt, *args):
        if '--quiet' not in sys.argv:
            super().log_message(fmt, *args)


def main():
    args = [a for a in sys.argv[1:] if a != '--quiet']
    if not args:
        sys.exit('usage: serve.py SITE_DIR [PORT [ADDRESS]] [--quiet]')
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
