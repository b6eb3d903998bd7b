#!/usr/bin/env python3
"""Runs the collection endpoint (tools/collector-server/collector_server.py)
for the C++ tests, which start it through dltest::ServerProcess (directly on
Linux, through tools/testserver/broker.py under Wine):

    collector_endpoint.py COLLECTOR_SCRIPT [--tls-localhost DIR] [ARGUMENTS...]

- Closing standard input (or SIGTERM) stops it at once, as it stops the
  scripts of tools/testserver.
- --tls-localhost DIR makes a self-signed certificate for "localhost" in DIR
  (cert.pem, key.pem) with openssl and serves https with it; the certificate
  is its own authority, so a client can trust it alone.

The endpoint's first output line (its port) comes after the certificate
exists.
"""
import os
import runpy
import subprocess
import sys


def make_certificate(folder):
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                    "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost",
                    "-keyout", key, "-out", cert],
                   check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


def main():
    script = os.path.abspath(sys.argv[1])
    arguments = sys.argv[2:]
    if "--tls-localhost" in arguments:
        at = arguments.index("--tls-localhost")
        cert, key = make_certificate(arguments[at + 1])
        arguments[at:at + 2] = ["--tls-cert", cert, "--tls-key", key]

    sys.path.insert(0, os.path.join(os.path.dirname(script), os.pardir, "testserver"))
    from server_stop import call_on_stop
    call_on_stop(lambda: os._exit(0))  # nothing to flush: the records live in memory

    sys.argv = [script] + arguments
    runpy.run_path(script, run_name="__main__")


if __name__ == "__main__":
    main()
