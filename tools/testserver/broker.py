#!/usr/bin/env python3
"""Starts the test servers of this folder for tests that run under Wine.

A Windows test program cannot start Linux programs itself, so it asks this
broker over loopback TCP instead. One connection is one server:

    client -> broker   one line: a JSON array, the server's argv
    broker -> client   the server's first output line (empty line on failure)
    ...                the server runs while the connection stays open
    client closes      the broker closes the server's standard input (which
                       asks the scripts to stop), waits up to 10 s, then
                       kills it

Arguments that are Wine paths of the Unix file system ("Z:\\tmp\\x" or
"Z:/tmp/x") are handed on as Unix paths ("/tmp/x").

    broker.py [--port-file FILE]

Prints "PORT <port>" (and writes it to FILE) once it listens, then serves
until its standard input closes or it receives SIGTERM; servers still running
then are stopped.
"""
import argparse
import json
import re
import socket
import subprocess
import sys
import threading

from server_stop import call_on_stop

WINE_UNIX_PATH = re.compile(r"^[Zz]:[\\/]")


def unix_argument(arg):
    if WINE_UNIX_PATH.match(arg):
        return "/" + arg[3:].replace("\\", "/")
    return arg


def stop_process(process):
    try:
        process.stdin.close()
    except OSError:
        pass
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


class Broker:
    def __init__(self):
        self.lock = threading.Lock()
        self.running = set()
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(64)

    def port(self):
        return self.listener.getsockname()[1]

    def serve(self):
        while True:
            try:
                conn, _ = self.listener.accept()
            except OSError:
                return
            threading.Thread(target=self.handle, args=(conn,), daemon=True).start()

    def handle(self, conn):
        process = None
        try:
            request = conn.makefile("rb").readline()
            argv = [unix_argument(a) for a in json.loads(request.decode("utf-8"))]
            process = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
            with self.lock:
                self.running.add(process)
            first = process.stdout.readline()
            conn.sendall(first if first.endswith(b"\n") else first + b"\n")
            # Anything the server prints later is read and dropped, so it
            # never blocks on a full pipe.
            threading.Thread(target=lambda: process.stdout.read(), daemon=True).start()
            while conn.recv(4096):
                pass
        except (OSError, ValueError) as error:
            print(f"broker: {error}", file=sys.stderr)
            try:
                conn.sendall(b"\n")
            except OSError:
                pass
        finally:
            # The server is stopped before the connection closes: the client
            # waits for the close, so a stop is complete when it returns.
            if process is not None:
                stop_process(process)
                with self.lock:
                    self.running.discard(process)
            conn.close()

    def stop(self):
        try:
            self.listener.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.listener.close()
        with self.lock:
            running = list(self.running)
        for process in running:
            stop_process(process)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port-file")
    args = parser.parse_args()
    broker = Broker()
    done = threading.Event()
    call_on_stop(done.set)
    threading.Thread(target=broker.serve, daemon=True).start()
    line = f"PORT {broker.port()}"
    if args.port_file:
        with open(args.port_file, "w") as f:
            f.write(line + "\n")
    print(line, flush=True)
    done.wait()
    broker.stop()


if __name__ == "__main__":
    main()
