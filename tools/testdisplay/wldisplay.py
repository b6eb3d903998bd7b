"""A private Wayland desktop for tests: the compositor runs as a window of a
private X server (its X11 back-end, which gives it a pointer and a keyboard
seat that xdotool drives), listens on a socket of its own in the runtime
folder it is given, and answers questions about its windows through its
debug protocol.

Wayland lets a client neither learn nor choose where its windows are, so a
program's inspection snapshot holds window-relative coordinates there; the
position of each window comes from the compositor's scene graph, which
lists every view with its position, its owner's process id and, for a
top-level window, its title.

Used as a context manager, like XDisplay; both are stopped on exit. When
the compositor, its debug tool, Xvfb or xdotool is missing,
`WaylandDisplay.available()` is false and callers skip; a compositor that
cannot start raises `DisplayUnavailable` with its own last words."""

import os
import re
import shutil
import subprocess
import tempfile
import time

from xdisplay import UiSnapshot, XDisplay, end_process, wait_for

# The compositor's settings: its defaults, as a user meets them (among them
# the fade of a closing window, without which a crash in SDL's decoration
# code did not show), but for idling: a run waits for downloads without
# touching the input, and a dimmed or locked screen would take the clicks
# that follow.
WESTON_INI = """\
[core]
idle-time=0

[shell]
locking=false
"""

# A client's requests as libwayland prints them with WAYLAND_DEBUG=client.
GET_TOPLEVEL = re.compile(r"-> xdg_surface@\d+\.get_toplevel\(new id xdg_toplevel@(\d+)\)")
SET_TITLE = re.compile(r'-> xdg_toplevel@(\d+)\.set_title\("(.*)"\)$')
SET_PARENT = re.compile(r"-> xdg_toplevel@(\d+)\.set_parent\((?:xdg_toplevel@(\d+)|nil)\)")

VIEW_LINE = re.compile(r"^\s*View \d+ \(role ([^,]*), PID (\d+), surface ID \d+, (.*), 0x[0-9a-f]+\):$")
TOPLEVEL_LABEL = re.compile(r"^top-level window '(.*)' of .*$|^top-level window '(.*)'$")
POSITION_LINE = re.compile(r"^\s*position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)$")


# Height of the part of the X screen that the compositor's output leaves free.
OUTSIDE_STRIP = 16


class DisplayUnavailable(Exception):
    """The desktop could not be started here; the message says why."""


class WaylandDisplay:
    def __init__(self, runtime_dir, width=1280, height=1024):
        self.runtime_dir = os.path.abspath(runtime_dir)
        self.width = width
        self.height = height
        # The X screen has a strip below the compositor's output where the
        # pointer can go to leave it (see hover).
        self.x = XDisplay(width, height + OUTSIDE_STRIP)
        self.socket = None
        self.short_link = None
        self.process = None
        self.log_path = None
        self.origin = (0, 0)  # the output's top-left corner on the X screen

    @staticmethod
    def available():
        return (XDisplay.available() and shutil.which("weston") is not None
                and shutil.which("weston-debug") is not None and shutil.which("xwininfo") is not None)

    def __enter__(self):
        self.x.__enter__()
        try:
            self._start_compositor()
        except BaseException:
            self._stop()
            raise
        return self

    def __exit__(self, *exc):
        self._stop()

    def _start_compositor(self):
        os.makedirs(self.runtime_dir, mode=0o700, exist_ok=True)
        self.socket = f"zx-wayland-{self.x.number}"
        # A socket's path has room for 107 bytes; a deep build folder's
        # sandbox may not leave that, and then the runtime folder is reached
        # through a short link to it.
        if len(os.path.join(self.runtime_dir, self.socket).encode()) > 100:
            self.short_link = tempfile.mkdtemp(prefix="zxwl-")
            link = os.path.join(self.short_link, "run")
            os.symlink(self.runtime_dir, link)
            self.runtime_dir = link
        config = os.path.join(self.runtime_dir, self.socket + ".ini")
        with open(config, "w") as f:
            f.write(WESTON_INI)
        self.log_path = os.path.join(self.runtime_dir, self.socket + ".log")
        env = dict(os.environ)
        env.pop("WAYLAND_DISPLAY", None)
        env.update(DISPLAY=self.x.name, XDG_RUNTIME_DIR=self.runtime_dir)
        # The pixel renderer: the GL one would draw through a software GL
        # on these machines, costing a core for nothing a test looks at.
        self.process = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", f"--socket={self.socket}", "--debug", "--use-pixman",
             f"--width={self.width}", f"--height={self.height}", f"--config={config}", f"--log={self.log_path}"],
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise DisplayUnavailable(f"the compositor ended with status {self.process.returncode} at start: "
                                         f"{self._log_tail()}")
            if os.path.exists(os.path.join(self.runtime_dir, self.socket)) and self._scene_graph() is not None:
                break
            time.sleep(0.1)
        else:
            raise DisplayUnavailable(f"the compositor did not answer within 30 s: {self._log_tail()}")
        self.origin = self._output_origin()

    def _log_tail(self, lines=8):
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as f:
                return " | ".join(line.strip() for line in f.readlines()[-lines:])
        except (OSError, TypeError):
            return "(no log)"

    def _output_origin(self):
        """Where the compositor's output window lies on the X screen."""
        out = subprocess.run(["xwininfo", "-root", "-children"], env=self.x.env(), stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True, timeout=30).stdout
        for line in out.splitlines():
            if '"Weston Compositor"' in line:
                match = re.search(r"(\d+)x(\d+)\+(-?\d+)\+(-?\d+)", line)
                if match:
                    return int(match.group(3)), int(match.group(4))
        raise DisplayUnavailable(f"the compositor's output window is not on the X screen: {out.strip()}")

    def _stop(self):
        end_process(self.process)
        self.process = None
        self.x.__exit__(None, None, None)
        if self.short_link:
            shutil.rmtree(self.short_link, ignore_errors=True)
            self.short_link = None

    # ---- what a program under test is given -------------------------------

    @property
    def name(self):
        return self.socket

    def env(self, **extra):
        return self.apply_to(dict(os.environ), **extra)

    def apply_to(self, env, **extra):
        """Makes `env` (changed in place and returned) a Wayland client's:
        the socket in the runtime folder, no X display to fall back to, SDL
        told to take Wayland."""
        env.pop("DISPLAY", None)
        env.update(WAYLAND_DISPLAY=self.socket, XDG_RUNTIME_DIR=self.runtime_dir, SDL_VIDEODRIVER="wayland")
        # SDL draws a Wayland window through the system's GL driver (its
        # Wayland back-end has no software frame buffer), which is loaded and
        # unloaded while the program runs: what the driver and its Wayland
        # objects keep is reported at exit with no module to tell it by. A
        # sanitizer build's leak check is therefore off for clients of this
        # desktop; the same code runs with it on the X display.
        if "ASAN_OPTIONS" in env:
            env["ASAN_OPTIONS"] += ":detect_leaks=0"
        env.update(extra)
        return env

    # ---- what the compositor knows ------------------------------------------

    def _scene_graph(self):
        try:
            result = subprocess.run(["weston-debug", "scene-graph"], env=self.env(), stdout=subprocess.PIPE,
                                    stderr=subprocess.DEVNULL, text=True, errors="replace", timeout=30)
        except subprocess.TimeoutExpired:
            return None
        return result.stdout if result.returncode == 0 and "Weston scene graph" in result.stdout else None

    def views(self):
        """Every view the compositor shows, topmost first, but the pointer's:
        dicts with the role, the pid, the title (None but for a top-level
        window) and the rectangle (left, top, right, bottom) in output
        coordinates."""
        views = []
        current = None
        for line in (self._scene_graph() or "").splitlines():
            view = VIEW_LINE.match(line)
            if view:
                label = TOPLEVEL_LABEL.match(view.group(3))
                title = None
                if view.group(1) == "xdg_toplevel" and label:
                    title = label.group(1) if label.group(1) is not None else label.group(2)
                current = None if view.group(1) == "wl_pointer-cursor" else {
                    "role": view.group(1), "pid": int(view.group(2)), "title": title}
                continue
            position = POSITION_LINE.match(line)
            if position and current is not None:
                current["rect"] = tuple(int(v) for v in position.groups())
                views.append(current)
                current = None
        return views

    def windows(self):
        """The top-level windows, topmost first (see views())."""
        return [v for v in self.views() if v["title"] is not None]

    def window_origin(self, title, pid=None):
        """The top-left corner on the X screen of the top-level window with
        that title (of that process), or None while the compositor shows
        none or more than one."""
        found = [w for w in self.windows() if w["title"] == title and (pid is None or w["pid"] == pid)]
        if len(found) != 1:
            return None
        left, top = found[0]["rect"][:2]
        return self.origin[0] + left, self.origin[1] + top

    def screen_point(self, control, pid=None):
        """Where a control of an inspection snapshot lies on the X screen,
        or None while its window is not shown."""
        x, y = UiSnapshot.centre(control)
        if control.get("coords") == "screen":
            return x, y
        origin = self.window_origin(control["window"], pid)
        return None if origin is None else (origin[0] + x, origin[1] + y)

    def title_under_pointer(self):
        """The title of the top-level window the pointer is over, as the
        compositor stacks its views, or None (no window, or something else
        on top of it there)."""
        px, py = self.x.pointer()
        px, py = px - self.origin[0], py - self.origin[1]
        for view in self.views():
            left, top, right, bottom = view["rect"]
            if left <= px < right and top <= py < bottom:
                return view["title"]
        return None

    def focused_window_title(self):
        raise NotImplementedError("the compositor does not tell which window holds the keyboard focus")

    # ---- input: the output window on the X server passes it on -------------

    def xdotool(self, *args):
        self.x.xdotool(*args)

    def pointer(self):
        return self.x.pointer()

    def hover(self, x, y):
        # The compositor's X back-end moves its own pointer by the distances
        # the X pointer moves, and takes the X pointer's position as it is
        # only when the pointer enters its window; on a busy machine the two
        # were seen to part (its pointer in a corner, a click landing on its
        # panel's launcher). Entering afresh puts its pointer where X's is.
        self.x.hover(self.origin[0] + self.width // 2, self.origin[1] + self.height + OUTSIDE_STRIP // 2)
        self.x.hover(x, y)

    def click(self, x, y, button=1):
        self.hover(x, y)
        self.x.click(x, y, button)

    def drag(self, x0, y0, x1, y1):
        self.hover(x0, y0)
        self.x.drag(x0, y0, x1, y1)

    def type_text(self, text):
        self.x.type_text(text)

    def key(self, *keys):
        self.x.key(*keys)

    def screenshot(self, path, box=None):
        self.x.screenshot(path, box)


def toplevels_from_protocol_log(text):
    """The top-level windows a client made, in order, from its
    WAYLAND_DEBUG=client output: dicts with the title and the title of the
    parent it gave the window last (None: none). Object ids are reused
    once destroyed, so each get_toplevel starts a new window."""
    made = []
    current = {}  # object id -> the window it stands for now
    for line in text.splitlines():
        match = GET_TOPLEVEL.search(line)
        if match:
            current[match.group(1)] = {"title": None, "parent": None}
            made.append(current[match.group(1)])
            continue
        match = SET_TITLE.search(line)
        if match and match.group(1) in current:
            current[match.group(1)]["title"] = match.group(2)
            continue
        match = SET_PARENT.search(line)
        if match and match.group(1) in current:
            parent = current.get(match.group(2)) if match.group(2) else None
            current[match.group(1)]["parent"] = parent["title"] if parent else None
    return made


__all__ = ["DisplayUnavailable", "WaylandDisplay", "toplevels_from_protocol_log", "wait_for"]
