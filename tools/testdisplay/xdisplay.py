"""A private X server (Xvfb) for tests and the demo, and the few things a
test does on it: wait for a file the program under test keeps up to date,
find controls in the program's UI snapshot, click and type with xdotool.

Used as a context manager; the server is stopped on exit. When Xvfb is not
installed, `XDisplay.available()` is false and callers skip."""

import json
import os
import select
import shutil
import subprocess
import tempfile
import time


class XDisplay:
    def __init__(self, width=1280, height=1024):
        self.width = width
        self.height = height
        self.number = None
        self.process = None

    @staticmethod
    def available():
        return shutil.which("Xvfb") is not None and shutil.which("xdotool") is not None

    def __enter__(self):
        # Xvfb picks a free display number itself and writes it to the pipe
        # once it accepts clients, so tests running side by side never race
        # for the same number.
        read_end, write_end = os.pipe()
        try:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{self.width}x{self.height}x24",
                 "-nolisten", "tcp"],
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                pass_fds=(write_end,))
            os.close(write_end)
            write_end = None
            text = b""
            deadline = time.monotonic() + 30
            while not text.endswith(b"\n") and time.monotonic() < deadline:
                ready, _, _ = select.select([read_end], [], [], 0.2)
                if ready:
                    chunk = os.read(read_end, 64)
                    if not chunk:
                        break
                    text += chunk
            if text.strip().isdigit():
                self.number = int(text)
                return self
            self._stop()
            raise RuntimeError("no Xvfb display could be started")
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)

    def __exit__(self, *exc):
        self._stop()

    def _stop(self):
        end_process(self.process)
        self.process = None

    @property
    def name(self):
        return f":{self.number}"

    def env(self, **extra):
        return self.apply_to(dict(os.environ), **extra)

    def apply_to(self, env, **extra):
        """Makes `env` (changed in place and returned) a client's of this
        display: DISPLAY names it, no Wayland socket to prefer instead."""
        env["DISPLAY"] = self.name
        env.pop("WAYLAND_DISPLAY", None)
        env.update(extra)
        return env

    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.env(), check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)

    def _location(self):
        out = subprocess.run(["xdotool", "getmouselocation", "--shell"], env=self.env(), check=True,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=30).stdout
        return dict(line.split("=", 1) for line in out.split() if "=" in line)

    def pointer(self):
        values = self._location()
        return int(values["X"]), int(values["Y"])

    def title_under_pointer(self):
        """The title of the top-level window the pointer is over, as the X
        server sees it (a window a program has just created may not be
        there yet), or None."""
        window = self._location().get("WINDOW")
        if not window:
            return None
        result = subprocess.run(["xdotool", "getwindowname", window], env=self.env(), stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True, timeout=30)
        return result.stdout.rstrip("\n") if result.returncode == 0 else None

    def screen_point(self, control, pid=None):
        """Where the centre of a control of an inspection snapshot lies on
        the screen. X tells a program where its windows are, so its
        snapshot holds screen coordinates."""
        if control.get("coords", "screen") != "screen":
            raise ValueError(f"a snapshot on X has {control.get('coords')}-relative coordinates: {control}")
        return UiSnapshot.centre(control)

    def focused_window_title(self):
        """The title of the window that holds the keyboard focus, or None.
        A server whose focus is PointerRoot (X's own default, which Wine
        leaves as it is without a window manager) gives the keys to the
        window under the pointer; xdotool reports that focus as window 1."""
        result = subprocess.run(["xdotool", "getwindowfocus", "getwindowname"], env=self.env(),
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=30)
        if result.returncode == 0:
            return result.stdout.strip()
        if "focused window of 1." in result.stderr:
            return self.title_under_pointer()
        return None

    def hover(self, x, y):
        # "--sync" waits for the pointer to move, which it never does when it
        # is already there (xdotool then gives up only after 15 seconds).
        if self.pointer() != (x, y):
            self.xdotool("mousemove", "--sync", x, y)

    def click(self, x, y, button=1):
        self.hover(x, y)
        self.xdotool("click", button)

    def drag(self, x0, y0, x1, y1):
        self.hover(x0, y0)
        self.xdotool("mousedown", 1)
        self.xdotool("mousemove", "--sync", (x0 + x1) // 2, (y0 + y1) // 2)
        self.xdotool("mousemove", "--sync", x1, y1)
        self.xdotool("mouseup", 1)

    def type_text(self, text):
        self.xdotool("type", "--delay", 30, text)

    def key(self, *keys):
        """Keys go to the window under the pointer: without a window
        manager the server's focus follows the pointer."""
        self.xdotool("key", *keys)

    def screenshot(self, path, box=None):
        """Saves the screen, or the (left, top, right, bottom) part of it, as
        a PNG. Needs Pillow built with X support (Debian's python3-pil);
        raises ImportError without it."""
        from PIL import ImageGrab
        ImageGrab.grab(bbox=box, xdisplay=self.name).save(path)


def end_process(process, timeout=10):
    """Asks a server we started to stop, and kills it when it does not."""
    if not process:
        return
    process.terminate()
    try:
        process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def wait_for(predicate, timeout=30.0, interval=0.05, what="condition"):
    """Polls until predicate() returns something true; returns it."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(interval)
    raise TimeoutError(f"timed out waiting for {what}")


class UiSnapshot:
    """The JSON-lines file a program keeps when ZX_UI_INSPECT names it."""

    def __init__(self, path=None):
        self.path = path or os.path.join(tempfile.mkdtemp(prefix="zx-inspect-"), "ui.jsonl")

    def controls(self):
        try:
            with open(self.path, encoding="utf-8") as f:
                return [json.loads(line) for line in f if line.strip()]
        except (FileNotFoundError, json.JSONDecodeError):
            return []

    def find(self, name, window=None):
        for c in self.controls():
            if c.get("name") == name and (window is None or c.get("window") == window):
                return c
        return None

    def wait_control(self, name, window=None, timeout=30.0, **expected):
        def match():
            c = self.find(name, window)
            if c and all(c.get(k) == v for k, v in expected.items()):
                return c
            return None
        return wait_for(match, timeout, what=f"control {name!r} {expected}")

    @staticmethod
    def centre(control):
        return control["x"] + control["w"] // 2, control["y"] + control["h"] // 2
