#!/usr/bin/python3
"""A small FTP server for the tests: one user with a home folder, on a free loopback port.

It prints "LISTENING <port>" once it accepts connections, then one line per event
("CONNECT", "LOGIN <user>", "RECEIVED <file>", "SENT <file>", "INCOMPLETE <file>",
"DISCONNECT"), and stops when its standard input is closed (so it never outlives the test
that started it). With --rate the data connections move at most that many bytes a second.
"""
import argparse
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def say(*words):
    print(*words, flush=True)


class Handler(FTPHandler):
    def on_connect(self):
        say("CONNECT")

    def on_disconnect(self):
        say("DISCONNECT")

    def on_login(self, username):
        say("LOGIN", username)

    def on_file_received(self, file):
        say("RECEIVED", os.path.basename(file))

    def on_file_sent(self, file):
        say("SENT", os.path.basename(file))

    def on_incomplete_file_received(self, file):
        say("INCOMPLETE", os.path.basename(file))


def stop_when_stdin_closes():
    sys.stdin.read()
    os._exit(0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--rate", type=int, default=0)
    args = parser.parse_args()

    logging.basicConfig(level=logging.WARNING)
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    Handler.authorizer = authorizer
    Handler.auth_failed_timeout = 0.1
    if args.rate > 0:
        dtp = ThrottledDTPHandler
        dtp.read_limit = args.rate
        dtp.write_limit = args.rate
        Handler.dtp_handler = dtp
    server = FTPServer(("127.0.0.1", 0), Handler)
    say("LISTENING", server.socket.getsockname()[1])
    threading.Thread(target=stop_when_stdin_closes, daemon=True).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
