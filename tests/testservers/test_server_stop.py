"""How a test server ends: whatever way it is told to stop, it exits cleanly.

A server whose exit status is an abort makes the script that started it
report a failure after every test passed."""

import os
import subprocess
import sys
import textwrap
import unittest

TESTSERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "testserver")

# A server in miniature: stops on either signal of server_stop, then its main
# thread ends at once while the standard-input watcher may still be reading.
SERVER = textwrap.dedent("""
    import sys, threading
    sys.path.insert(0, sys.argv[1])
    from server_stop import call_on_stop
    stopped = threading.Event()
    call_on_stop(stopped.set)
    print("ready", flush=True)
    stopped.wait(60)
""")


class ServerStop(unittest.TestCase):
    def start(self):
        server = subprocess.Popen([sys.executable, "-c", SERVER, TESTSERVER], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.addCleanup(lambda: server.poll() is None and server.kill())
        self.assertEqual(server.stdout.readline(), b"ready\n")
        return server

    def test_each_way_of_stopping_ends_with_status_zero(self):
        for way in ("stdin closed", "SIGTERM with stdin open"):
            for attempt in range(20):  # the abort it guards against depended on timing
                with self.subTest(way=way, attempt=attempt):
                    server = self.start()
                    if way == "stdin closed":
                        server.stdin.close()
                    else:
                        server.terminate()
                    server.wait(timeout=30)
                    if not server.stdin.closed:
                        server.stdin.close()
                    err = server.stderr.read().decode(errors="replace")
                    server.stdout.close()
                    server.stderr.close()
                    self.assertEqual(server.returncode, 0, err)


if __name__ == "__main__":
    unittest.main()
