#!/usr/bin/env python3
"""Serves the browser build (build-web/) on 127.0.0.1, compressed.

    python3 tools/serve_web.py DIRECTORY [PORT]

Each file goes out gzipped to a browser that takes it (the page's program,
floxar.wasm, shrinks to about a third), with the content types the page and
its service worker need; a file is compressed once for as long as it stays
unchanged. Only the folder's own files are served, never above it.
"""
import gzip
import http.server
import os
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
}


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."
    compressed = {}  # path -> (mtime, gzipped bytes)

    def do_GET(self):
        self.answer(body=True)

    def do_HEAD(self):
        self.answer(body=False)

    def answer(self, body):
        name = self.path.split("?", 1)[0].split("#", 1)[0].lstrip("/") or "floxar.html"
        path = os.path.join(self.root, os.path.basename(name))
        kind = TYPES.get(os.path.splitext(path)[1])
        if "/" in name or kind is None or not os.path.isfile(path):
            self.send_error(404)
            return
        with open(path, "rb") as f:
            data = f.read()
        gzipped = "gzip" in self.headers.get("Accept-Encoding", "")
        if gzipped:
            mtime = os.stat(path).st_mtime_ns
            kept = self.compressed.get(path)
            if kept is None or kept[0] != mtime:
                kept = (mtime, gzip.compress(data, 9))
                self.compressed[path] = kept
            data = kept[1]
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-cache")
        if gzipped:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        if body:
            self.wfile.write(data)

    def log_message(self, *args):
        pass


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: serve_web.py DIRECTORY [PORT]")
    Handler.root = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8080
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
