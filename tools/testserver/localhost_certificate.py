"""A throw-away self-signed certificate for "localhost", made with the openssl
command, for the test servers that serve HTTPS. It is its own authority, so a
client can trust it alone. Shared by the servers of tools/."""

import os
import subprocess


def make_localhost_certificate(folder):
    """Writes cert.pem and key.pem into `folder`; returns their paths."""
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                    "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost",
                    "-keyout", key, "-out", cert],
                   check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key
