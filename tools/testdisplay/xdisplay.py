"""A private X server (Xvfb) for tests and the demo, and the few things a
test does on it: wait for a file the program under test keeps up to date,
find controls in the program's UI snapshot, click and type with xdotool.

Used as a context manager; the server is stopped on exit. When Xvfb is not
installed, `XDisplay.available()` is false and callers skip."""

import json
import os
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
        for number in range(90, 190):
            if os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
                continue
            process = subprocess.Popen(
                ["Xvfb", f":{number}", "-screen", "0", f"{self.width}x{self.height}x24", "-nolisten", "tcp"],
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline and process.poll() is None:
                if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                    self.number = number
                    self.process = process
                    return self
                time.sleep(0.05)
            process.kill()
            process.wait()
        raise RuntimeError("no Xvfb display could be started")

    def __exit__(self, *exc):
        if self.process:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    @property
    def name(self):
        return f":{self.number}"

    def env(self, **extra):
        env = dict(os.environ)
        env["DISPLAY"] = self.name
        env.pop("WAYLAND_DISPLAY", None)
        env.update(extra)
        return env

    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.env(), check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)

    def click(self, x, y, button=1):
        self.xdotool("mousemove", "--sync", x, y)
        self.xdotool("click", button)

    def drag(self, x0, y0, x1, y1):
        self.xdotool("mousemove", "--sync", x0, y0)
        self.xdotool("mousedown", 1)
        self.xdotool("mousemove", "--sync", (x0 + x1) // 2, (y0 + y1) // 2)
        self.xdotool("mousemove", "--sync", x1, y1)
        self.xdotool("mouseup", 1)

    def type_text(self, text):
        self.xdotool("type", "--delay", 30, text)

    def key(self, *keys):
        self.xdotool("key", *keys)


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
