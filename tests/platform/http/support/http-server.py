#!/usr/bin/python3
"""A small web server for the tests: serves the files under --root on 127.0.0.1 and records each request.

Beside a served file F, small marker files change how it is answered:
  F.status   an HTTP status code to answer with instead (the body then is F's own, if any)
  F.chunked  send the body without a Content-Length, in chunks
  F.stall    send the head and the first bytes, then nothing for as many seconds as the file says; then
             write F.stall-ended and close the connection, the answer cut short
  F.location answer 302 with this Location
  F.cookie   set this cookie
Each request is appended to --log as one line: method, raw path, User-Agent, Accept, Cookie (tab-separated).
"""
import argparse
import http.server
import os
import sys
import time
import urllib.parse


def marker(path, suffix):
    name = path + suffix
    if os.path.isfile(name):
        with open(name, encoding="utf-8") as f:
            return f.read().strip()
    return None


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        with open(self.server.log, "a", encoding="utf-8") as log:
            log.write("\t".join([self.command, self.path, self.headers.get("User-Agent", ""),
                                 self.headers.get("Accept", ""), self.headers.get("Cookie", "")]) + "\n")
        local = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        path = os.path.normpath(os.path.join(self.server.root, local.lstrip("/")))
        if not path.startswith(self.server.root):
            return self.answer(403, b"")
        body = b""
        if os.path.isfile(path):
            with open(path, "rb") as f:
                body = f.read()
        location = marker(path, ".location")
        if location is not None:
            self.send_response(302)
            self.send_header("Location", location)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        status = marker(path, ".status")
        if status is None and not os.path.isfile(path):
            return self.answer(404, b"<html>not here</html>")
        code = int(status) if status else 200
        cookie = marker(path, ".cookie")
        content_type = "text/html; charset=utf-8" if path.endswith((".php", ".html")) else "application/octet-stream"
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        if cookie:
            self.send_header("Set-Cookie", cookie)
        stall = marker(path, ".stall")
        if marker(path, ".chunked") is not None:
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for i in range(0, len(body), 1000):
                piece = body[i:i + 1000]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
                self.wfile.flush()
            self.wfile.write(b"0\r\n\r\n")
            return
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if stall is not None:
            self.wfile.write(body[:10])
            self.wfile.flush()
            time.sleep(float(stall))
            with open(path + ".stall-ended", "w", encoding="utf-8"):
                pass
            self.close_connection = True
            return
        self.wfile.write(body)

    def answer(self, code, body):
        self.send_response(code)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--root", required=True)
    parser.add_argument("--log", required=True)
    args = parser.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    server.root = os.path.realpath(args.root)
    server.log = args.log
    sys.stdout.write("listening\n")
    sys.stdout.flush()
    server.serve_forever()


if __name__ == "__main__":
    main()
