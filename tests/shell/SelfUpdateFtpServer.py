#!/usr/bin/python3
"""Serves the files of a folder over FTP on a free loopback port for the
self-update tests: one user with a password, passive mode only (PORT and
EPRT are refused, so a client in active mode fails). Prints the port, then
serves until killed."""
import argparse
import logging

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

ap = argparse.ArgumentParser()
ap.add_argument("--root", required=True)
ap.add_argument("--user", required=True)
ap.add_argument("--password", required=True)
args = ap.parse_args()
logging.basicConfig(level=logging.WARNING)

authorizer = DummyAuthorizer()
authorizer.add_user(args.user, args.password, args.root, perm="elr")


class PassiveOnly(FTPHandler):
    def ftp_PORT(self, line):
        self.respond("502 Active mode is not served here.")

    def ftp_EPRT(self, line):
        self.respond("502 Active mode is not served here.")


PassiveOnly.authorizer = authorizer
PassiveOnly.masquerade_address = None
server = FTPServer(("127.0.0.1", 0), PassiveOnly)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
