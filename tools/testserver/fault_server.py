#!/usr/bin/env python3
"""Fault-injecting HTTP server for the download engine's tests.

Serves the files of one folder on a free loopback port and misbehaves on
request. Started by the tests themselves; Python 3 standard library only.

    fault_server.py --root DIR [--log FILE] [--plain]

Prints "PORT <n>" on standard output once it listens, then serves until its
standard input closes or it receives SIGTERM.

Addresses
    /<any>/.../<name>     the file DIR/<name> (only the last segment counts, so
                          /pkg/<md5>/<name> names a digest folder freely)
    /r/<hops>/<rest>      redirects <hops> times, then to /<rest>
    /loop/<n>             redirects to /loop/<n+1>, forever

Query options (combine freely; they apply to the file addresses)
    head_status=N         answer HEAD with status N (no body)
    get_status=N          answer GET with status N and a short error body
    head_length=N         report Content-Length N on HEAD
    nolength=1            send no Content-Length (GET bodies end at close)
    norange=1             ignore Range: always 200 with the whole file
    range_from=N          answer a range request with 206 and the bytes from
                          N to the end, whatever range was asked for
    gzip=1                GET body gzip-compressed, "Content-Encoding: gzip"
    drop=N                GET: close the connection after N body bytes
    stall=S&stall_at=N    GET: after N body bytes, send nothing for S seconds
    rate=B                GET: trickle at about B bytes per second
    only_from=N           the GET faults apply only to requests for a range
                          that starts at byte N or later (one part of a
                          multi-part download)
    silent=1              HEAD and GET: read the request, then answer nothing
                          until the client closes the connection or the
                          server stops (a server that accepts and never
                          answers); silent=get: only GET, HEAD is answered
    times=K               the GET faults above (get_status, drop, stall,
                          rate, gzip, norange, range_from) apply only to the
                          first K GETs of this exact address; later GETs are
                          served normally
    drop_times=K          drop applies only to the first K GETs of this exact
                          address, whatever times says for the other faults

With --log every request is appended as one JSON line:
    {"method", "path", "range", "accept_encoding", "user_agent"}

With --plain none of the above: the folder tree under DIR is served by the
standard library's own file handler, unchanged, as "python3 -m http.server"
serves it (it ignores Range and answers 200 with the whole file); only the
log, the port line and the way to stop are this script's.
"""
import argparse
import gzip
import json
import os
import select
import socket
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, SimpleHTTPRequestHandler, ThreadingHTTPServer

from server_stop import call_on_stop

ROOT = "."
LOG_PATH = None
LOG_LOCK = threading.Lock()
COUNT_LOCK = threading.Lock()
STOPPING = threading.Event()
GET_COUNTS = {}


def request_entry(handler):
    """What the log keeps of a request."""
    return {
        "method": handler.command,
        "path": handler.path,
        "range": handler.headers.get("Range"),
        "accept_encoding": handler.headers.get("Accept-Encoding"),
        "user_agent": handler.headers.get("User-Agent"),
    }


def log_request(entry):
    if not LOG_PATH:
        return
    with LOG_LOCK:
        with open(LOG_PATH, "a", encoding="utf-8") as f:
            f.write(json.dumps(entry, ensure_ascii=False) + "\n")
            f.flush()


def parse_range(header, size):
    """(first, last) inclusive, None when absent, or "bad" when unsatisfiable."""
    if not header or not header.startswith("bytes="):
        return None
    first_range = header[len("bytes="):].split(",")[0].strip()
    first_text, _, last_text = first_range.partition("-")
    try:
        if first_text == "":
            length = int(last_text)
            first, last = max(0, size - length), size - 1
        else:
            first = int(first_text)
            last = int(last_text) if last_text else size - 1
    except ValueError:
        return None
    last = min(last, size - 1)
    if first > last or first >= size:
        return "bad"
    return first, last


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "FaultServer/1"

    def log_message(self, fmt, *args):  # quiet: the JSON log is what tests read
        pass

    def do_HEAD(self):
        self.handle_request(head=True)

    def do_GET(self):
        self.handle_request(head=False)

    def handle_request(self, head):
        parsed = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(parsed.query))
        log_request(request_entry(self))
        segments = [s for s in parsed.path.split("/") if s]
        if len(segments) >= 2 and segments[0] == "loop":
            n = int(segments[1]) if segments[1].isdigit() else 0
            return self.redirect("/loop/%d" % (n + 1))
        if len(segments) >= 3 and segments[0] == "r" and segments[1].isdigit():
            hops = int(segments[1])
            rest = "/".join(segments[2:])
            target = ("/r/%d/%s" % (hops - 1, rest)) if hops > 1 else "/" + rest
            if parsed.query:
                target += "?" + parsed.query
            return self.redirect(target)
        if not segments:
            return self.simple(404, head)
        name = urllib.parse.unquote(segments[-1])
        path = os.path.join(ROOT, name)
        if "/" in name or name in ("", ".", "..") or not os.path.isfile(path):
            return self.simple(404, head)
        if "silent" in query and not (head and query["silent"] == "get"):
            return self.stay_silent()
        if head:
            return self.serve_head(path, query)
        return self.serve_get(path, query)

    def stay_silent(self):
        """Answers nothing; returns once the client has closed the connection
        or the server stops, so the handler never outlives either."""
        self.close_connection = True
        while not STOPPING.is_set():
            readable, _, _ = select.select([self.connection], [], [], 0.1)
            if not readable:
                continue
            try:
                if not self.connection.recv(4096):
                    return
            except OSError:
                return

    def redirect(self, target):
        self.send_response(302)
        self.send_header("Location", target)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def simple(self, status, head):
        body = b"" if head else ("status %d\n" % status).encode()
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if body:
            self.wfile.write(body)

    def serve_head(self, path, query):
        status = int(query.get("head_status", "200"))
        self.send_response(status)
        if "nolength" not in query:
            length = query.get("head_length", str(os.path.getsize(path)))
            self.send_header("Content-Length", length)
        self.send_header("Accept-Ranges", "bytes")
        if "nolength" in query:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()

    def faults_active(self, query):
        """(whether the GET faults apply, how many GETs of this exact address
        they were eligible for, this one included)."""
        if "only_from" in query:
            header = self.headers.get("Range") or ""
            start = header[len("bytes="):].split("-")[0] if header.startswith("bytes=") else ""
            if not start.isdigit() or int(start) < int(query["only_from"]):
                return False, 0
        with COUNT_LOCK:
            GET_COUNTS[self.path] = GET_COUNTS.get(self.path, 0) + 1
            count = GET_COUNTS[self.path]
        return "times" not in query or count <= int(query["times"]), count

    def serve_get(self, path, query):
        faulty, count = self.faults_active(query)
        if faulty and "get_status" in query:
            return self.simple(int(query["get_status"]), False)
        with open(path, "rb") as f:
            data = f.read()
        size = len(data)
        status = 200
        extra = {}
        rng = None if (faulty and "norange" in query) else parse_range(self.headers.get("Range"), size)
        if rng == "bad":
            self.send_response(416)
            self.send_header("Content-Range", "bytes */%d" % size)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if rng and faulty and "range_from" in query:
            rng = (min(int(query["range_from"]), size - 1), size - 1)
        if rng:
            first, last = rng
            data = data[first:last + 1]
            status = 206
            extra["Content-Range"] = "bytes %d-%d/%d" % (first, last, size)
        if faulty and "gzip" in query:
            data = gzip.compress(data)
            extra["Content-Encoding"] = "gzip"
        self.send_response(status)
        for k, v in extra.items():
            self.send_header(k, v)
        self.send_header("Accept-Ranges", "bytes")
        if "nolength" in query:
            self.send_header("Connection", "close")
            self.close_connection = True
        else:
            self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        body_faults = dict(query) if faulty else {}
        if "drop_times" in query and count > int(query["drop_times"]):
            body_faults.pop("drop", None)
        self.send_body(data, body_faults)

    def send_body(self, data, query):
        drop = int(query["drop"]) if "drop" in query else None
        stall = float(query.get("stall", "0"))
        stall_at = int(query.get("stall_at", "0"))
        rate = int(query["rate"]) if "rate" in query else None
        chunk = 64 * 1024
        if rate:
            chunk = max(1, rate // 10)
        sent = 0
        stalled = False
        try:
            while sent < len(data):
                if stall and not stalled and sent >= stall_at:
                    stalled = True
                    time.sleep(stall)
                end = min(len(data), sent + chunk)
                if drop is not None:
                    end = min(end, drop)
                if stall and not stalled:
                    end = min(end, max(stall_at, sent + 1))
                if end > sent:
                    self.wfile.write(data[sent:end])
                    self.wfile.flush()
                    sent = end
                if drop is not None and sent >= drop:
                    self.close_connection = True
                    self.connection.shutdown(socket.SHUT_RDWR)
                    return
                if rate:
                    time.sleep(0.1)
        except (BrokenPipeError, ConnectionResetError, OSError):
            self.close_connection = True


class PlainHandler(SimpleHTTPRequestHandler):
    """The standard library's file handler; it only logs what it is asked."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=ROOT, **kwargs)

    def log_message(self, fmt, *args):
        pass

    def log_and(self, serve):
        log_request(request_entry(self))
        serve()

    def do_HEAD(self):
        self.log_and(super().do_HEAD)

    def do_GET(self):
        self.log_and(super().do_GET)


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    global ROOT, LOG_PATH
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True)
    parser.add_argument("--log")
    parser.add_argument("--plain", action="store_true")
    args = parser.parse_args()
    ROOT = os.path.abspath(args.root)
    LOG_PATH = args.log

    server = Server(("127.0.0.1", 0), PlainHandler if args.plain else Handler)
    print("PORT %d" % server.server_address[1], flush=True)

    # shutdown() waits for serve_forever to return, so it must not run on the
    # serving thread.
    def stop():
        STOPPING.set()
        threading.Thread(target=server.shutdown, daemon=True).start()

    call_on_stop(stop)
    server.serve_forever(poll_interval=0.1)
    server.server_close()


if __name__ == "__main__":
    main()
