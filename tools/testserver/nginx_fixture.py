#!/usr/bin/env python3
"""Runs nginx on a free loopback port as a download server for tests and
benchmarks, in the foreground, as a child of this script.

    nginx_fixture.py --workdir DIR --package FILE [--tls] [--limit-rate RATE]
                     [--hops N] [--name NAME]

What it serves (all under DIR/www, which callers may add files to):
    /software/231              redirects N times (default 2) through /hop/<i>
                               to the package's final address
    /packages/<md5>/<NAME>     the package (a hard link to FILE, or a copy
                               where FILE is on another file system); <md5> is
                               its digest, NAME defaults to FILE's name
HEAD answers carry the length; byte ranges are honoured; sendfile is on.
--limit-rate applies nginx's limit_rate to every connection (e.g. "5m").
--tls serves HTTPS with a self-signed certificate made by the openssl command
(for "localhost", so no client that verifies certificates accepts it).

Once nginx answers, prints one line:
    PORT <port> MD5 <md5> PATH /packages/<md5>/<NAME>
then runs until its standard input closes or it receives SIGTERM, and stops
nginx. Everything it writes stays inside DIR.

Reuse from C++ tests: tests/support/TestServers.h (NginxServer) starts it.
From shell: coproc python3 nginx_fixture.py ...; read the first line.
"""
import argparse
import hashlib
import os
import shutil
import socket
import subprocess
import sys
import threading
import time

from localhost_certificate import make_localhost_certificate
from server_stop import call_on_stop


def md5_of(path):
    h = hashlib.md5()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def place_package(package, path):
    """Puts the package at `path` as a file of its own name for the same
    bytes. Not a symbolic link: a Windows program under Wine that deletes a
    link deletes the file it points to, and the package belongs to the
    caller."""
    if os.path.lexists(path):
        os.remove(path)
    try:
        os.link(package, path)
    except OSError:
        shutil.copyfile(package, path)


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def write_config(workdir, port, md5, name, hops, limit_rate, tls):
    www = os.path.join(workdir, "www")
    temp = os.path.join(workdir, "temp")
    os.makedirs(temp, exist_ok=True)
    final = "/packages/%s/%s" % (md5, name)
    redirects = []
    targets = ["/hop/%d" % i for i in range(1, hops)] + [final]
    sources = ["/software/231"] + ["/hop/%d" % i for i in range(1, hops)]
    for source, target in zip(sources, targets):
        redirects.append("        location = %s { return 302 %s; }" % (source, target))
    listen = "listen 127.0.0.1:%d%s;" % (port, " ssl" if tls else "")
    ssl = ""
    if tls:
        cert, key = make_localhost_certificate(workdir)
        ssl = "        ssl_certificate %s;\n        ssl_certificate_key %s;\n" % (cert, key)
    rate = "        limit_rate %s;\n" % limit_rate if limit_rate else ""
    conf = """daemon off;
master_process off;
worker_processes 1;
pid {wd}/nginx.pid;
error_log {wd}/error.log warn;
events {{ worker_connections 256; }}
http {{
    access_log {wd}/access.log;
    client_body_temp_path {t}/body;
    proxy_temp_path {t}/proxy;
    fastcgi_temp_path {t}/fastcgi;
    uwsgi_temp_path {t}/uwsgi;
    scgi_temp_path {t}/scgi;
    types {{ application/octet-stream exe bin; }}
    default_type application/octet-stream;
    sendfile on;
    tcp_nopush on;
    keepalive_timeout 30;
    server {{
        {listen}
        server_name localhost;
        root {www};
{ssl}{rate}{redirects}
    }}
}}
""".format(wd=workdir, t=temp, listen=listen, www=www, ssl=ssl, rate=rate, redirects="\n".join(redirects))
    path = os.path.join(workdir, "nginx.conf")
    with open(path, "w") as f:
        f.write(conf)
    return path, final


def wait_until_listening(process, port, seconds=10):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if process.poll() is not None:
            return False
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=0.2):
                return True
        except OSError:
            time.sleep(0.05)
    return False


def main():
    parser = argparse.ArgumentParser(description="nginx download server for tests")
    parser.add_argument("--workdir", required=True)
    parser.add_argument("--package", required=True)
    parser.add_argument("--name")
    parser.add_argument("--hops", type=int, default=2)
    parser.add_argument("--limit-rate")
    parser.add_argument("--tls", action="store_true")
    args = parser.parse_args()

    workdir = os.path.abspath(args.workdir)
    package = os.path.abspath(args.package)
    name = args.name or os.path.basename(package)
    md5 = md5_of(package)
    folder = os.path.join(workdir, "www", "packages", md5)
    os.makedirs(folder, exist_ok=True)
    place_package(package, os.path.join(folder, name))

    process = None
    for _ in range(8):  # another process may take the port between probe and bind
        port = free_port()
        conf, final = write_config(workdir, port, md5, name, max(1, args.hops), args.limit_rate, args.tls)
        process = subprocess.Popen(["nginx", "-p", workdir, "-e", os.path.join(workdir, "error.log"), "-c", conf],
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if wait_until_listening(process, port):
            break
        if process.poll() is None:
            process.kill()
        process.wait()
        process = None
    if process is None:
        sys.stderr.write("nginx did not start; see %s/error.log\n" % workdir)
        return 1

    print("PORT %d MD5 %s PATH %s" % (port, md5, final), flush=True)
    done = threading.Event()
    call_on_stop(done.set)
    while not done.is_set() and process.poll() is None:
        done.wait(0.2)
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
