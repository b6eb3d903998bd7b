#!/usr/bin/env python3
"""A loopback analytics collection endpoint for tests.

It accepts the collector's form POST ("data_list=<url-encoded base64 of a
gzip-compressed JSON array>&gzip=1"), decodes it independently of the C++
code and keeps the records for the test to inspect.

Control (plain GET requests on the same port):
  /control/mode?status=N        answer every later POST with status N
  /control/mode?stall=SECONDS   wait that long before answering (past the
                                client's time-out)
  /control/mode?close=1         read the request, then close the connection
                                without a complete response
  /control/mode                 back to normal: 200 "ok"
  /control/records              JSON {"records": [...], "requests": [...]}
                                records = every record of every batch that
                                was decoded, in arrival order, each with the
                                status the batch was answered with;
                                requests = one entry per POST (status, count,
                                error)
  /control/reset                forget everything and go back to normal

With --tls-cert/--tls-key it serves https instead (for certificate checks);
--tls-localhost DIR makes a self-signed certificate for "localhost" in DIR
(cert.pem, key.pem) with the openssl command and serves https with it. That
certificate is its own authority, so a client can trust it alone.

The chosen port is written as one line to standard output (and to the file
given with --port-file) once the server listens; a certificate it makes
exists by then. It stops when its standard input closes or it receives
SIGTERM, as the servers of tools/testserver do.
"""
import argparse
import base64
import gzip
import json
import os
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "testserver"))
from localhost_certificate import make_localhost_certificate  # noqa: E402
from server_stop import call_on_stop  # noqa: E402


class State:
    def __init__(self):
        self.lock = threading.Lock()
        self.reset()

    def reset(self):
        self.status = 200
        self.stall = 0.0
        self.close = False
        self.records = []
        self.requests = []


STATE = State()


def decode_body(body: bytes):
    """Returns the list of records of one form body; raises on any defect."""
    form = urllib.parse.parse_qs(body.decode("ascii"), keep_blank_values=True, strict_parsing=True)
    if form.get("gzip") != ["1"]:
        raise ValueError("gzip flag missing")
    data = form.get("data_list")
    if not data or len(data) != 1:
        raise ValueError("data_list missing")
    compressed = base64.b64decode(data[0], validate=True)
    if compressed[:2] != b"\x1f\x8b":
        raise ValueError("not a gzip stream")
    text = gzip.decompress(compressed).decode("utf-8")
    records = json.loads(text)
    if not isinstance(records, list):
        raise ValueError("batch is not a JSON array")
    return records


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):  # keep test output quiet
        pass

    def _answer(self, status, payload: bytes, content_type="text/plain"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        if payload:
            self.wfile.write(payload)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        with STATE.lock:
            if url.path == "/control/mode":
                STATE.status = int(query.get("status", ["200"])[0])
                STATE.stall = float(query.get("stall", ["0"])[0])
                STATE.close = query.get("close", ["0"])[0] == "1"
                reply = b"mode set"
            elif url.path == "/control/reset":
                STATE.reset()
                reply = b"reset"
            elif url.path == "/control/records":
                reply = json.dumps({"records": STATE.records, "requests": STATE.requests},
                                   ensure_ascii=False).encode("utf-8")
                self._answer(200, reply, "application/json; charset=utf-8")
                return
            else:
                self._answer(404, b"unknown")
                return
        self._answer(200, reply)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        with STATE.lock:
            status, stall, close = STATE.status, STATE.stall, STATE.close
        error = ""
        records = []
        try:
            if self.headers.get("Content-Type", "") not in ("", "application/x-www-form-urlencoded"):
                raise ValueError("unexpected content type")
            records = decode_body(body)
        except Exception as exc:  # a bad body is a test failure, reported via /control/records
            error = f"{type(exc).__name__}: {exc}"
            if status == 200:
                status = 400
        if stall > 0:
            time.sleep(stall)
        with STATE.lock:
            STATE.requests.append({"status": status, "count": len(records), "error": error,
                                   "path": self.path, "closed": close,
                                   "user_agent": self.headers.get("User-Agent", "")})
            for record in records:
                STATE.records.append({"status": -1 if close else status, "record": record})
        if close:
            # Start a response, then drop the connection mid-way.
            self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial")
            self.wfile.flush()
            self.close_connection = True
            return
        self._answer(status, b"ok" if status == 200 else f"status {status}".encode())


def exit_with_parent(parent):
    """Ends the server when the test that started it is gone, so a crashed
    test never leaves it running."""
    while True:
        time.sleep(0.5)
        if os.getppid() != parent:
            os._exit(0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file", default="")
    parser.add_argument("--tls-cert", default="", help="serve https with this certificate (PEM)")
    parser.add_argument("--tls-key", default="", help="and this private key (PEM)")
    parser.add_argument("--tls-localhost", default="", metavar="DIR",
                        help="make a self-signed certificate for localhost in DIR and serve https with it")
    args = parser.parse_args()
    if args.tls_localhost:
        args.tls_cert, args.tls_key = make_localhost_certificate(args.tls_localhost)
    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    if args.tls_cert:
        import ssl
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls_cert, args.tls_key or None)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    server.daemon_threads = True
    port = server.server_address[1]
    if args.port_file:
        tmp = args.port_file + ".tmp"
        with open(tmp, "w") as f:
            f.write(f"{port}\n")
        os.replace(tmp, args.port_file)
    threading.Thread(target=exit_with_parent, args=(os.getppid(),), daemon=True).start()
    call_on_stop(lambda: os._exit(0))  # nothing to flush: the records live in memory
    print(port, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
