"""How the test servers are told to stop: the test that started them closes
their standard input (or sends SIGTERM). Shared by the scripts in this folder."""

import os
import select
import signal
import sys
import threading


def call_on_stop(stop):
    """Calls `stop()` when SIGTERM arrives and when standard input closes.

    Call from the main thread (signal handlers can only be set there); `stop`
    runs on a helper thread, once.
    """
    # The signal only wakes the watcher below, through the interpreter's own
    # wake-up descriptor: a Python handler runs on the main thread alone, and
    # only once that thread runs again (it may sleep in a long wait while the
    # signal interrupted another thread), and calling `stop` from it could
    # reenter a lock the main thread holds (the Event it waits on).
    wake_read, wake_write = os.pipe()
    os.set_blocking(wake_write, False)
    signal.set_wakeup_fd(wake_write)
    signal.signal(signal.SIGTERM, lambda *_: None)

    def watch():
        # The descriptor itself, not sys.stdin: a daemon thread blocked in a
        # buffered read holds the buffer's lock, and the interpreter aborts
        # ("could not acquire lock ... at interpreter shutdown") when the main
        # thread ends meanwhile.
        try:
            stdin = sys.stdin.fileno()
            while True:
                ready, _, _ = select.select([stdin, wake_read], [], [])
                if wake_read in ready or not os.read(stdin, 4096):
                    break
        except (OSError, ValueError):
            pass
        stop()

    threading.Thread(target=watch, daemon=True).start()
