#!/usr/bin/env python3
"""Serves the browser build on loopback the way a real web server should:

- content types: .wasm as application/wasm (browsers compile nothing else), .webmanifest as
  application/manifest+json, .js as text/javascript;
- compression: the text files (wasm, JS, HTML, JSON, manifest, SVG) go out gzip-compressed to a
  browser that accepts it, from the .gz copies stage.py writes beside them; pictures, packs and
  sounds as they are (they are compressed already);
- caching: files whose names carry a hash of their content (tarnwick.HASH.js, .wasm,
  assets/SET.HASH.pack) may be kept for a year unasked; everything else (the page, sw.js, the
  manifest, icons, sounds) is revalidated on each use (ETag, 304 Not Modified);
- sw.js with Cache-Control no-cache, so a new build's worker is seen at the next start.

    serve.py DIR [PORT] [--log FILE]

--log appends one JSON line per response: {"path", "status", "bytes", "encoding", "t"}.
"""
import argparse
import email.utils
import hashlib
import http.server
import json
import os
import re
import sys
import threading
import time
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".mp3": "audio/mpeg",
    ".ttf": "font/ttf",
    ".pack": "application/octet-stream",
}
HASHED = re.compile(r"\.[0-9a-f]{12}\.(js|wasm|pack)$")
COMPRESSED = re.compile(r"\.(wasm|js|html|json|webmanifest|svg)$")


def make_handler(root, log):
    lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def record(self, path, status, size, encoding):
            if not log:
                return
            with lock, open(log, "a") as fh:
                fh.write(json.dumps({"path": path, "status": status, "bytes": size,
                                     "encoding": encoding, "t": time.time()}) + "\n")

        def fail(self, path, status):
            body = (b"%d\n" % status)
            self.send_response(status)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(body)
            self.record(path, status, len(body), None)

        def do_HEAD(self):
            self.do_GET()

        def do_GET(self):
            path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
            rel = path.lstrip("/") or "index.html"
            if rel.endswith("/"):
                rel += "index.html"
            full = os.path.realpath(os.path.join(root, rel))
            if not full.startswith(root + os.sep) or not os.path.isfile(full):
                return self.fail(path, 404)
            ext = os.path.splitext(full)[1]
            encoding = None
            send = full
            accepts = self.headers.get("Accept-Encoding", "")
            if COMPRESSED.search(full) and "gzip" in accepts and os.path.isfile(full + ".gz"):
                encoding = "gzip"
                send = full + ".gz"
            st = os.stat(send)
            tag = '"%s"' % hashlib.sha1(("%s|%d|%d" % (send, st.st_size, st.st_mtime_ns)).encode()).hexdigest()[:20]
            if self.headers.get("If-None-Match") == tag:
                self.send_response(304)
                self.send_header("ETag", tag)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return self.record(path, 304, 0, encoding)
            with open(send, "rb") as fh:
                body = fh.read()
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
            self.send_header("Content-Length", str(len(body)))
            if encoding:
                self.send_header("Content-Encoding", encoding)
            if COMPRESSED.search(full):
                self.send_header("Vary", "Accept-Encoding")
            if HASHED.search(full):
                self.send_header("Cache-Control", "public, max-age=31536000, immutable")
            else:
                self.send_header("Cache-Control", "no-cache")
            self.send_header("ETag", tag)
            self.send_header("Last-Modified", email.utils.formatdate(st.st_mtime, usegmt=True))
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(body)
            self.record(path, 200, len(body), encoding)

    return Handler


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser that closes a connection mid-way (a tab closed, a reload) is no error.
        if isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
            return
        super().handle_error(request, client_address)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("dir")
    ap.add_argument("port", nargs="?", type=int, default=8080)
    ap.add_argument("--log")
    a = ap.parse_args()
    root = os.path.realpath(a.dir)
    server = Server(("127.0.0.1", a.port), make_handler(root, a.log))
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
