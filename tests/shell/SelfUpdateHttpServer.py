#!/usr/bin/python3
"""Serves the files of a folder over HTTP on a free loopback port for the
self-update tests. A request must carry the header "Schoolname" with the
expected school (403 otherwise) and, when a user is given, basic
authentication with that user and password (401 otherwise). Each request is
written to the log as one JSON line. Prints the port, then serves until
killed."""
import argparse
import base64
import http.server
import json
import os
import sys
import urllib.parse

ap = argparse.ArgumentParser()
ap.add_argument("--root", required=True)
ap.add_argument("--school", required=True)
ap.add_argument("--user", default="")
ap.add_argument("--password", default="")
ap.add_argument("--log", required=True)
args = ap.parse_args()


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *a):
        pass

    def header_text(self, name):
        value = self.headers.get(name)
        # http.client reads header bytes as Latin-1; the client sends UTF-8.
        return None if value is None else value.encode("latin-1").decode("utf-8", "replace")

    def answer(self, status, body=b"", extra=()):
        self.send_response(status)
        for k, v in extra:
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
        with open(args.log, "a", encoding="utf-8") as log:
            log.write(json.dumps({
                "path": self.path, "status": status,
                "schoolname": self.header_text("Schoolname"),
                "user_agent": self.headers.get("User-Agent"),
                "accept": self.headers.get("Accept"),
                "authorization": self.headers.get("Authorization"),
            }) + "\n")

    def do_GET(self):
        if self.header_text("Schoolname") != args.school:
            return self.answer(403)
        if args.user:
            token = base64.b64encode(f"{args.user}:{args.password}".encode()).decode()
            if self.headers.get("Authorization") != "Basic " + token:
                return self.answer(401, extra=[("WWW-Authenticate", 'Basic realm="update"')])
        name = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path).lstrip("/")
        path = os.path.realpath(os.path.join(args.root, name))
        if not path.startswith(os.path.realpath(args.root) + os.sep) or not os.path.isfile(path):
            return self.answer(404)
        with open(path, "rb") as f:
            self.answer(200, f.read())


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
