"""How the test servers are told to stop: the test that started them closes
their standard input (or sends SIGTERM). Shared by the scripts in this folder."""

import signal
import sys
import threading


def call_on_stop(stop):
    """Calls `stop()` when SIGTERM arrives and when standard input closes.

    Call from the main thread (signal handlers can only be set there); `stop`
    may run on a helper thread and more than once.
    """
    signal.signal(signal.SIGTERM, lambda *_: stop())

    def watch_stdin():
        try:
            while sys.stdin.buffer.read(4096):
                pass
        except OSError:
            pass
        stop()

    threading.Thread(target=watch_stdin, daemon=True).start()
