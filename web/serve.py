#!/usr/bin/env python3
"""Serves the browser build on 127.0.0.1 with the headers that make the page cross-origin
isolated, which the program's threads (SharedArrayBuffer) need.

Usage: serve.py FOLDER [PORT]   (PORT 0: any free one; the address is printed)
"""
import functools
import http.server
import os
import sys


class IsolatedHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".js": "text/javascript",
        ".wasm": "application/wasm",
        ".data": "application/octet-stream",
        ".svg": "image/svg+xml",
    }

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        # A rebuilt page is loaded anew, never an older copy.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        pass


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__.strip())
    folder = sys.argv[1]
    try:
        port = int(sys.argv[2]) if len(sys.argv) == 3 else 8000
    except ValueError:
        sys.exit(f'serve.py: "{sys.argv[2]}" is not a port number')
    if not os.path.isfile(os.path.join(folder, "index.html")):
        sys.exit(f"serve.py: {folder} holds no page (make web builds it)")
    handler = functools.partial(IsolatedHandler, directory=folder)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError as error:
        sys.exit(f"serve.py: cannot listen on 127.0.0.1:{port}: {error.strerror}")
    print(f"Fieldwarden: http://127.0.0.1:{server.server_address[1]}/ (Ctrl+C ends)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
