"""What every end-to-end run of the installer needs: a private home that the
installer and every program it starts see instead of the user's, the
download server (nginx serving the demo package), the analytics endpoint,
a private desktop (an X server, or a Wayland compositor inside one), and
the installer itself with the inspection file through which a test sees
its windows and finds what to click.

Used by the scenarios in this folder and by scripts/demo.sh."""

import getpass
import json
import ntpath
import os
import posixpath
import re
import shutil
import signal
import subprocess
import sys
import threading
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TOOLS = os.path.join(ROOT, "tools")
sys.path.insert(0, os.path.join(TOOLS, "testdisplay"))
from xdisplay import UiSnapshot, XDisplay, wait_for  # noqa: E402,F401  (re-exported)
from wldisplay import DisplayUnavailable, WaylandDisplay, toplevels_from_protocol_log  # noqa: E402,F401  (re-exported)

MAIN_TITLE = "Zorvix视频转换器"
PROMPT_TITLE = "消息框"
PRODUCT_ID = "ZXZaduvEzerir"
PRODUCT_EXE = "ZXZaduvEzerirsion.exe"
TIP_CAPTION = "温馨提示"
RUNNING_TEXT = "安装程序检测到Zorvix视频转换器\r\n正在运行，请退出程序后再安装"
PROGRESS_START = "正在安装中:0%，请稍候..."
# "请耐心等待" once the download started more than a minute ago.
PROGRESS_TEXT = re.compile(r"^正在安装中:(\d+)%，(?:请稍候|请耐心等待)\.\.\.$")

# The control that only its page shows, for each page of the main window.
PAGE_MARKERS = {0: "defaultInstallBtn", 1: "installDirEdit", 2: "progressLb", 3: "openProduceBtn"}
PAGE_NAMES = {0: "welcome", 1: "custom install", 2: "progress", 3: "finished"}

# The installation records' key below the key store's root (names are kept
# in lower case there, one file per value).
REGISTRY_KEY = ("software", "tarvosoft", "zxzaduvezerir")
REG_SZ = 1


class ScenarioFailure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise ScenarioFailure(message)


# ---- the private home -------------------------------------------------------

class Sandbox:
    """A folder that stands in for the user's home, configuration, data,
    roaming application data and runtime folders. Wiped when created.

    The scenarios see the installer's machine through it, so that one
    scenario serves both targets: paths as the installer names them
    (`paths`, `installer_path`) and where they lie on this disk
    (`disk_path`), the installation records, running a program of the
    target, and watching the product start."""

    paths = posixpath  # how the installer joins its paths

    def __init__(self, root):
        self.root = os.path.abspath(root)
        if os.path.lexists(self.root):
            shutil.rmtree(self.root)
        self.home = os.path.join(self.root, "home")
        self.config = os.path.join(self.home, ".config")
        self.data = os.path.join(self.home, ".local", "share")
        self.appdata = os.path.join(self.root, "appdata")
        self.runtime = os.path.join(self.root, "runtime")
        for folder in (self.config, self.data, self.appdata, self.runtime):
            os.makedirs(folder)
        os.chmod(self.runtime, 0o700)

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    # The installer's paths and this disk's are the same on Linux.
    def installer_path(self, path):
        return path

    def disk_path(self, path):
        return path

    def owns(self, path):
        """Whether a path the installer names lies inside this test's world."""
        return self.disk_path(path).startswith(self.root + os.sep)

    def reset(self):
        """Nothing to undo: every run starts with a fresh sandbox."""

    def run_program(self, args, env, timeout=120):
        """Runs a program of the installer's target to its end."""
        return subprocess.run(args, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=timeout)

    def shortcuts(self):
        """(desktop entry made, quick-launch link made) by the demo package."""
        entry = os.path.join(self.home, "Desktop", PRODUCT_ID + ".desktop")
        link = os.path.join(self.home, ".local", "bin", PRODUCT_ID)
        return os.path.isfile(entry), os.path.islink(link)

    def product_watch(self, folder, log):
        return ProductStartRecorder(folder, log)

    def env(self, **extra):
        """The environment the installer runs in: nothing of the real user's
        folders, no inherited package misbehaviours."""
        env = dict(os.environ)
        for name in ("ZX_DEMO_PACKAGE_MODE", "ZX_DEMO_UNINSTALL_MODE", "ZX_UI_INSPECT", "TARVO_ANALYTICS_URL"):
            env.pop(name, None)
        env.update(HOME=self.home, XDG_CONFIG_HOME=self.config, XDG_DATA_HOME=self.data,
                   XDG_RUNTIME_DIR=self.runtime, APPDATA=self.appdata)
        env.update(extra)
        return env

    def default_folders(self):
        """Where the installer may propose to install for this account: the
        roaming folder for an administrator, else the programs folder."""
        programs = "/opt" if os.geteuid() == 0 else os.path.join(self.home, ".local", "opt")
        return [os.path.join(self.appdata, "zorvix", PRODUCT_ID), os.path.join(programs, PRODUCT_ID)]

    # The installation records in the file-backed key store.
    def _value_file(self, name):
        return os.path.join(self.config, "registry", *REGISTRY_KEY, name.lower() + ".val")

    def registry(self, name):
        """The text of a string value, or None when it does not exist."""
        try:
            with open(self._value_file(name), "rb") as f:
                raw = f.read()
        except FileNotFoundError:
            return None
        check(len(raw) >= 4, f"registry value {name} is shorter than its type field")
        kind = int.from_bytes(raw[:4], "little")
        check(kind == REG_SZ, f"registry value {name} has type {kind}, not a string")
        text = raw[4:].decode("utf-16-le")
        return text.split("\0", 1)[0]

    def write_registry(self, name, text):
        path = self._value_file(name)
        os.makedirs(os.path.dirname(path), mode=0o700, exist_ok=True)
        with open(path, "wb") as f:
            f.write(REG_SZ.to_bytes(4, "little") + text.encode("utf-16-le"))

    def product_data_folder(self):
        return os.path.join(self.appdata, "TarvoData", PRODUCT_ID)

    def staged_analytics(self):
        """Records the tracker kept for a later run (it could not send them)."""
        return read_jsonl(os.path.join(self.data, "TVLocal", PRODUCT_ID + ".downloader",
                                       PRODUCT_ID + ".downloader_TVSStaging.txt"))


class WinePrefix:
    """A Wine prefix for a Windows build of the installer (its architecture
    read from the program file), made ready by scripts/wine-prefix.sh (the
    skins' faces mapped). Windows programs see the Linux file system as
    drive Z: and the prefix's drive_c as C:."""

    def __init__(self, path, program):
        self.path = os.path.abspath(path)
        self.arch = self.program_arch(program)
        self.loader = self.loader_for(program)
        self.drive_c = os.path.join(self.path, "drive_c")
        # Wine names the profile after the account it runs under.
        self.user = getpass.getuser()

    @classmethod
    def loader_for(cls, program):
        """The Wine loader of the program's architecture (Debian's `wine`
        launcher picks the 32-bit one whenever it is installed)."""
        return "/usr/lib/wine/wine64" if cls.program_arch(program) == "x86_64" else "/usr/lib/wine/wine"

    @staticmethod
    def program_arch(program):
        with open(program, "rb") as f:
            header = f.read(4096)
        check(header[:2] == b"MZ", f"{program} is not a Windows program")
        pe = int.from_bytes(header[0x3C:0x40], "little")
        machine = int.from_bytes(header[pe + 4:pe + 6], "little")
        check(machine in (0x14C, 0x8664), f"{program} is for machine {machine:#x}")
        return "x86_64" if machine == 0x8664 else "i686"

    def prepare(self):
        # The script gives a new prefix a home of its own (its Desktop and
        # Documents link there, not into the real user's).
        result = subprocess.run([os.path.join(ROOT, "scripts", "wine-prefix.sh"), self.arch, self.path],
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        check(result.returncode == 0, f"the Wine prefix {self.path} could not be made ready:\n{result.stdout}")
        return self

    def env(self):
        return {"WINEPREFIX": self.path, "WINEARCH": "win64" if self.arch == "x86_64" else "win32",
                "WINELOADER": self.loader, "WINEDEBUG": os.environ.get("WINEDEBUG", "-all"),
                "WINEDLLOVERRIDES": "mscoree,mshtml,winemenubuilder.exe,winedbg.exe=d"}

    def windows_path(self, path):
        """How a Windows program of this prefix names a Linux path."""
        path = os.path.abspath(path)
        if path == self.drive_c or path.startswith(self.drive_c + os.sep):
            return "C:" + (path[len(self.drive_c):] or "/").replace("/", "\\")
        return "Z:" + path.replace("/", "\\")

    def linux_path(self, path):
        """Where a Windows path of this prefix lies on the Linux side."""
        drive, rest = path[:2].upper(), path[2:].replace("\\", "/")
        if drive == "Z:":
            return rest or "/"
        if drive == "C:":
            return self.drive_c + rest
        raise ScenarioFailure(f"{path} is on no drive this prefix maps")

    def profile(self, *parts):
        """A folder of the account's profile, as Windows names it."""
        return ntpath.join("C:\\users", self.user, *parts)

    def run(self, *args, env=None, timeout=120):
        return subprocess.run([self.loader, *args], env={**(env or os.environ), **self.env()},
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=timeout)

    def step(self, what, *args, env=None):
        """A Wine step that must succeed; fails with Wine's own words."""
        result = self.run(*args, env=env)
        check(result.returncode == 0, f"{what} failed under Wine (status {result.returncode}): "
                                      f"{(result.stdout + result.stderr).decode('utf-8', 'replace').strip()}")
        return result

    def registry(self, key, name, env=None):
        """The text of a string value of the prefix's registry, or None.
        `reg query` prints through the console's code page, so it runs in
        a Chinese locale (code page 936) that carries the records' Chinese
        folder names; `reg export` would keep every character but drops
        the last one of a value stored without its terminating null, as
        earlier installers stored them."""
        chinese = {**(env or os.environ), "LC_ALL": "zh_CN.UTF-8", "LANG": "zh_CN.UTF-8"}
        result = self.run("reg", "query", key, "/v", name, env=chinese)
        if result.returncode != 0:
            return None
        for line in result.stdout.decode("gbk", errors="replace").splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) == 3 and parts[0] == name and parts[1] == "REG_SZ":
                return parts[2]
            if len(parts) == 2 and parts[0] == name and parts[1] == "REG_SZ":
                return ""
        return None

    def key_exists(self, key, env=None):
        return self.run("reg", "query", key, env=env).returncode == 0

    def stop(self):
        """Ends every process of the prefix and waits for its server to go."""
        for flag in ("-k", "-w"):
            subprocess.run(["wineserver", flag], env={**os.environ, **self.env()}, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)


class WineSandbox(Sandbox):
    """The sandbox of a Windows build: the Wine prefix is the user's
    machine (its registry holds the installation records). The prefix lies
    in the sandbox, or is one shared by runs that take turns (`prefix`):
    reset() then takes the product's traces of the run before away."""

    PRODUCT_KEY = "HKCU\\Software\\TarvoSoft\\" + PRODUCT_ID
    paths = ntpath

    def __init__(self, root, program, prefix=None):
        super().__init__(root)
        self.wine = WinePrefix(prefix or os.path.join(self.root, "wine-prefix"), program).prepare()
        # The display the prefix's programs show their windows on: the Wine
        # server's desktop keeps the first one it met, so every program of a
        # run, Wine's own tools included, gets the same (see use_display).
        self.display = None

    def use_display(self, display):
        self.display = display

    def env(self, **extra):
        env = super().env(**self.wine.env(), **extra)
        return self.display.apply_to(env) if self.display else env

    def installer_path(self, path):
        return self.wine.windows_path(path)

    def disk_path(self, path):
        return self.wine.linux_path(path)

    def owns(self, path):
        where = self.disk_path(path)
        return any(where.startswith(folder + os.sep) for folder in (self.root, self.wine.path))

    def default_folders(self):
        """The roaming folder for an administrator, else the programs
        folder (that of 32-bit programs where the system has one)."""
        return [self.wine.profile("AppData", "Roaming", "zorvix", PRODUCT_ID),
                ntpath.join("C:\\Program Files (x86)", PRODUCT_ID), ntpath.join("C:\\Program Files", PRODUCT_ID)]

    def product_data_folder(self):
        return self.wine.profile("AppData", "Roaming", "TarvoData", PRODUCT_ID)

    def reset(self):
        """Leaves the shared prefix as a machine that never met the product:
        no process of an earlier run, no installation records, no product
        folders, no analytics identity or kept records, no temporary files."""
        self.wine.stop()
        key = self.PRODUCT_KEY
        if self.wine.key_exists(key, env=self.env()):
            self.wine.step(f"deleting {key}", "reg", "delete", key, "/f", env=self.env())
            check(not self.wine.key_exists(key, env=self.env()), f"{key} is still in the registry after deleting it")
        traces = [*self.default_folders(), self.product_data_folder(),
                  self.wine.profile("AppData", "Local", "TVLocal", PRODUCT_ID + ".downloader")]
        temp = self.wine.linux_path(self.wine.profile("Temp"))
        if os.path.isdir(temp):
            traces += [self.wine.windows_path(os.path.join(temp, name)) for name in os.listdir(temp)
                       if name.startswith("~Tarvo")]
        for folder in traces:
            where = self.wine.linux_path(folder)
            if os.path.lexists(where):
                shutil.rmtree(where)

    def registry(self, name):
        return self.wine.registry(self.PRODUCT_KEY, name, env=self.env())

    def write_registry(self, name, text):
        self.wine.step(f"writing {name} under {self.PRODUCT_KEY}", "reg", "add", self.PRODUCT_KEY, "/v", name,
                       "/t", "REG_SZ", "/d", text, "/f", env=self.env())

    def staged_analytics(self):
        path = self.wine.linux_path(self.wine.profile("AppData", "Local", "TVLocal", PRODUCT_ID + ".downloader",
                                                      PRODUCT_ID + ".downloader_TVSStaging.txt"))
        return read_jsonl(path)

    def run_program(self, args, env, timeout=120):
        return super().run_program([self.wine.loader, *args], env, timeout)

    def shortcuts(self):
        """None: the Windows demo package makes no shell links (see
        tools/demo-package/DemoShortcuts.cpp)."""
        return None

    def product_watch(self, folder, log):
        return WineProcessWatch(self.wine, PRODUCT_EXE)


class ProductStartRecorder:
    """Puts a recorder in front of the installed product (Linux): every
    start is appended to the file that ZX_E2E_PRODUCT_LOG names in the
    installer's environment (which what it starts inherits): the working
    folder, then the product's own output, as the real program runs with
    the same arguments. starts() gives (program folder, working folder) of
    each start."""

    def __init__(self, folder, log):
        self.folder = folder
        self.log = log

    def __enter__(self):
        exe = os.path.join(self.folder, PRODUCT_EXE)
        real = exe + ".real"
        os.rename(exe, real)
        with open(exe, "w") as f:
            f.write('#!/bin/sh\nprintf "started in %s\\n" "$PWD" >> "$ZX_E2E_PRODUCT_LOG"\n'
                    'exec "$0.real" "$@" >> "$ZX_E2E_PRODUCT_LOG" 2>&1\n')
        os.chmod(exe, 0o755)
        return self

    def __exit__(self, *exc):
        pass

    def starts(self):
        out = []
        working = None
        for line in read_text(self.log).splitlines():
            if line.startswith("started in "):
                working = line[len("started in "):]
            elif line.startswith("installed in ") and working is not None:
                out.append((line[len("installed in "):], working))
                working = None
        return out

    def describe(self):
        return "its log reads " + repr(read_text(self.log))

    def wait_started(self, timeout=30):
        return wait_for(self.starts, timeout, what="the product to start")


class WineProcessWatch:
    """Watches the Linux process list for a program of a Wine prefix
    (Windows): the loader shows the program's Windows path as its command
    line, its Linux working folder follows the Windows one, and its
    environment names the prefix. The demo product prints two lines and
    ends (about a quarter of a second under Wine), so the list is read
    every few milliseconds. starts() gives (program folder, working
    folder) of each process seen, as Windows paths. A Windows process
    starts others (its console host) through fork(), so for a moment a
    copy of it with the same command line is its Linux child; such a
    copy is not a start of its own."""

    def __init__(self, prefix, program):
        self.prefix = prefix
        self.program = program.lower()
        self.seen = {}
        self.details = {}  # pid: what was read of it, for a failure's message
        self.parents = {}
        self.lock = threading.Lock()
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self._watch, daemon=True)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.stopping.set()
        self.thread.join()

    def _look(self, pid):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                command = f.read().split(b"\0")
            if not command or ntpath.basename(command[0].decode("utf-8", "replace")).lower() != self.program:
                return None
            with open(f"/proc/{pid}/environ", "rb") as f:
                environment = f.read().split(b"\0")
            if ("WINEPREFIX=" + self.prefix.path).encode() not in environment:
                return None
            working = self.prefix.windows_path(os.readlink(f"/proc/{pid}/cwd"))
        except OSError:
            return None  # gone before it could be read; its first look decides
        try:
            with open(f"/proc/{pid}/stat", "rb") as f:
                parent = f.read().rsplit(b")", 1)[1].split()[1].decode()
        except (OSError, IndexError):
            parent = "?"
        self.parents[pid] = parent
        self.details[pid] = f"pid {pid}, parent {parent}, command line {[a.decode('utf-8', 'replace') for a in command if a]}"
        return ntpath.dirname(command[0].decode("utf-8", "replace")), working

    def _watch(self):
        while not self.stopping.is_set():
            for pid in os.listdir("/proc"):
                if pid.isdigit() and pid not in self.seen:
                    found = self._look(pid)
                    if found:
                        with self.lock:
                            self.seen[pid] = found
            time.sleep(0.005)

    def starts(self):
        with self.lock:
            return [found for pid, found in self.seen.items() if self.parents.get(pid) not in self.seen]

    def describe(self):
        with self.lock:
            return "; ".join(self.details[pid] for pid in self.seen)

    def wait_started(self, timeout=30):
        return wait_for(self.starts, timeout, what="the product to start")


def read_jsonl(path):
    records = []
    try:
        with open(path, encoding="utf-8") as f:
            for line in f:
                if line.strip():
                    records.append(json.loads(line))
    except FileNotFoundError:
        pass
    return records


def read_ini(path):
    """{section: {key: value}} of an INI file; names as written."""
    sections = {}
    current = None
    with open(path, "rb") as f:
        raw = f.read()
    # Written by the Windows profile functions: UTF-16 with a byte-order mark.
    text = raw.decode("utf-16") if raw[:2] in (b"\xff\xfe", b"\xfe\xff") else raw.decode("utf-8-sig")
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("[") and "]" in line:
            current = sections.setdefault(line[1:line.index("]")].strip(), {})
        elif "=" in line and current is not None:
            key, _, value = line.partition("=")
            current[key.strip()] = value.strip()
    return sections


# ---- servers ------------------------------------------------------------------

class DownloadServer:
    """nginx serving the demo package under /software/231, which redirects
    to /packages/<md5>/<name> as the real download server does."""

    def __init__(self, workdir, package, limit_rate=None):
        self.workdir = os.path.abspath(workdir)
        self.package = os.path.abspath(package)
        self.limit_rate = limit_rate
        self.process = None
        self.port = self.md5 = self.final_path = None

    def __enter__(self):
        os.makedirs(self.workdir, exist_ok=True)
        args = [sys.executable, os.path.join(TOOLS, "testserver", "nginx_fixture.py"),
                "--workdir", self.workdir, "--package", self.package]
        if self.limit_rate:
            args += ["--limit-rate", self.limit_rate]
        self.process = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                        cwd=os.path.join(TOOLS, "testserver"))
        line = self.process.stdout.readline().split()
        if len(line) != 6 or line[0] != "PORT":
            self.__exit__()
            raise ScenarioFailure(f"nginx did not start; see {self.workdir}/error.log")
        self.port, self.md5, self.final_path = int(line[1]), line[3], line[5]
        return self

    def __exit__(self, *exc):
        if self.process:
            self.process.stdin.close()
            try:
                self.process.wait(timeout=15)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            self.process = None

    @property
    def url(self):
        return f"http://127.0.0.1:{self.port}/software/231"

    def _link(self):
        return os.path.join(self.workdir, "www", self.final_path.lstrip("/"))

    def withhold_package(self):
        """The package's address answers 404 until restore_package()."""
        os.rename(self._link(), self._link() + ".withheld")

    def restore_package(self):
        os.rename(self._link() + ".withheld", self._link())

    def package_requests(self):
        """(method, status) of every request for the package's final address."""
        out = []
        try:
            with open(os.path.join(self.workdir, "access.log"), encoding="utf-8", errors="replace") as f:
                for line in f:
                    parts = line.split('"')
                    if len(parts) < 3:
                        continue
                    request = parts[1].split()
                    if len(request) >= 2 and request[1] == self.final_path:
                        out.append((request[0], int(parts[2].split()[0])))
        except FileNotFoundError:
            pass
        return out


class Collector:
    """The loopback analytics endpoint; keeps every record it decoded."""

    def __init__(self):
        self.process = None
        self.port = None

    def __enter__(self):
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(TOOLS, "collector-server", "collector_server.py")],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline().strip()
        if not line.isdigit():
            self.__exit__()
            raise ScenarioFailure("the analytics endpoint did not start")
        self.port = int(line)
        return self

    def __exit__(self, *exc):
        if self.process:
            self.process.stdin.close()  # asks it to stop
            self.process.terminate()
            self.process.wait(timeout=15)
            self.process = None

    @property
    def url(self):
        return f"http://127.0.0.1:{self.port}/collect?project=pc"

    def _control(self):
        with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/control/records", timeout=10) as reply:
            return json.loads(reply.read().decode("utf-8"))

    def records(self):
        """Every record received, in arrival order, with the status its batch got."""
        return self._control()["records"]

    def bad_requests(self):
        return [r for r in self._control()["requests"] if r.get("error")]


def event_names(records):
    """(event type, name) of each analytics record: the click's or view's
    name, or the task's name."""
    out = []
    for entry in records:
        record = entry.get("record", entry)
        properties = record.get("properties", {})
        name = properties.get("tv_task_name", properties.get("tv_name", ""))
        out.append((record.get("event"), name))
    return out


def task_reasons(records, task):
    return [entry.get("record", entry).get("properties", {}).get("tv_reason")
            for entry in records if entry.get("record", entry).get("properties", {}).get("tv_task_name") == task]


# ---- the installer --------------------------------------------------------------

class Installer:
    """One run of the installer on a display, seen through its inspection
    file. `wrapper` (for example ["unshare", "-n"]) is put before the
    program's command line."""

    def __init__(self, program, sandbox, display, args=(), env=None, wrapper=(), name="installer"):
        self.program = program
        self.sandbox = sandbox
        self.display = display
        self.snapshot = UiSnapshot(sandbox.path(name + "-ui.jsonl"))
        self.log_path = sandbox.path(name + ".log")
        extra = dict(env or {})
        wine = getattr(sandbox, "wine", None)
        if wine:
            # The system's desktop is the display; paths reach Windows as Z:.
            self.env = display.apply_to(sandbox.env(ZX_UI_INSPECT=wine.windows_path(self.snapshot.path), **extra))
            self.env.pop("ZX_DISPLAY", None)
            wrapper = (*wrapper, wine.loader)
        else:
            self.env = display.apply_to(sandbox.env(ZX_DISPLAY="sdl", ZX_UI_INSPECT=self.snapshot.path, **extra))
        self.command = [*wrapper, program, *args]
        self.process = None

    def __enter__(self):
        self.log = open(self.log_path, "w", encoding="utf-8")
        self.process = subprocess.Popen(self.command, env=self.env, stdin=subprocess.DEVNULL, stdout=self.log,
                                        stderr=subprocess.STDOUT, cwd=self.sandbox.root)
        return self

    def __exit__(self, *exc):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.log.close()

    # What the user sees.
    def control(self, name, window=MAIN_TITLE):
        return self.snapshot.find(name, window)

    def page(self):
        """The page of the main window whose controls are visible, or None."""
        shown = [page for page, marker in PAGE_MARKERS.items()
                 if (self.control(marker) or {}).get("visible")]
        return shown[0] if len(shown) == 1 else None

    def prompt(self):
        """{name: control} of the open prompt, or {} when none is open."""
        return {c["name"]: c for c in self.snapshot.controls() if c.get("window") == PROMPT_TITLE}

    def tail(self, lines=40):
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as f:
                return "".join(f.readlines()[-lines:])
        except FileNotFoundError:
            return ""

    def wait_until(self, predicate, what, timeout):
        def step():
            value = predicate()
            if not value and self.process.poll() is not None:
                value = predicate()  # one last look: the file may have changed just before the end
                if not value:
                    raise ScenarioFailure(f"the installer ended (status {self.process.returncode}) while "
                                          f"waiting for {what}; its output:\n{self.tail()}")
            return value
        try:
            return wait_for(step, timeout, interval=0.1, what=what)
        except TimeoutError:
            raise ScenarioFailure(f"timed out waiting for {what}; the screen shows {self.describe()}; "
                                  f"installer output:\n{self.tail()}") from None

    def describe(self):
        page = self.page()
        prompt = self.prompt()
        parts = [f"page {page} ({PAGE_NAMES.get(page, '?')})"]
        if prompt:
            parts.append("prompt " + ", ".join(f"{n}={c.get('text')!r}" for n, c in sorted(prompt.items())))
        return "; ".join(parts)

    def wait_page(self, page, timeout=60):
        self.wait_until(lambda: self.page() == page and not self.prompt(),
                        f"page {page} ({PAGE_NAMES[page]})", timeout)

    def wait_prompt(self, timeout=60, **buttons):
        """Waits for a prompt; `buttons` name controls it must show with
        their texts (for example okBtn="是")."""
        def shown():
            prompt = self.prompt()
            if prompt and all((prompt.get(n) or {}).get("text") == t for n, t in buttons.items()):
                return prompt
            return None
        return self.wait_until(shown, f"a prompt with {buttons or 'any buttons'}", timeout)

    def click(self, name, window=MAIN_TITLE, timeout=30, then=None):
        """Clicks a control once it is shown. With `then` (a predicate of what
        the click brings about), a click that brought nothing about within a
        few seconds, the control still there under the pointer, is made
        again, as a user would, and said on standard error: on a busy
        machine the first click on a window just shown was seen to be lost
        (cause not found; the program was idle in its loop with the pointer
        over the button)."""
        for _ in range(3 if then else 1):
            control = self.wait_until(
                lambda: (lambda c: c if c and c["visible"] and c["enabled"] and c["w"] > 0 else None)(
                    self.control(name, window)),
                f"{name!r} to be clickable in {window!r}", timeout)
            # The inspection file knows a window as soon as the program made
            # it; the display may show it a moment later (and only then does
            # a compositor tell where it put it), and a click before that
            # lands on whatever lies below.
            point = self.wait_until(lambda: self.display.screen_point(control, self.process.pid),
                                    f"the display to place {window!r}", timeout)
            self.display.hover(*point)
            self.wait_until(lambda: self.display.title_under_pointer() == window,
                            f"the display to show {window!r} under {name!r}", timeout)
            self.display.click(*point)
            if not then:
                return control
            try:
                wait_for(lambda: then() or self.process.poll() is not None, 5, interval=0.1, what="the click's effect")
                return control
            except TimeoutError:
                if self.display.title_under_pointer() != window or not self.control(name, window):
                    return control
                print(f"note: the click on {name!r} in {window!r} brought nothing about in 5 s; "
                      f"clicking again", file=sys.stderr)
        return control

    def answer_prompt(self, button, **buttons):
        """Waits for a prompt (see wait_prompt), clicks one of its buttons
        and waits until it is gone; returns what the prompt showed."""
        prompt = self.wait_prompt(**buttons)
        self.click(button, PROMPT_TITLE, then=lambda: not self.prompt())
        self.wait_until(lambda: not self.prompt(), "the prompt to close", 30)
        return prompt

    def type_into(self, name, text):
        """Replaces the text of an edit field by typing, as a user would.
        xdotool types a character that has no key of its own by binding a
        spare key to it for a moment; a program that looks the binding up
        after it was undone gets nothing. So such characters go one at a
        time, slowly, each once the field shows the one before, and one that
        got lost is typed again."""
        self.click(name)
        self.require_focus(MAIN_TITLE, "typing")
        self.display.key("ctrl+a")
        typed = ""
        for chunk in re.findall(r"[\x20-\x7e]+|.", text):
            wanted = typed + chunk
            attempts = 1 if chunk.isascii() else 3
            for attempt in range(attempts):
                self.display.xdotool("type", "--delay", 30 if chunk.isascii() else 300, chunk)
                try:
                    wait_for(lambda: (self.control(name) or {}).get("text") == wanted,
                             60 if attempt == attempts - 1 else 5, interval=0.1)
                    break
                except TimeoutError:
                    shown = (self.control(name) or {}).get("text")
                    check(shown == typed and attempt < attempts - 1,
                          f"the field {name!r} reads {shown!r} after typing {wanted!r}")
            typed = wanted

    def focused_window_title(self):
        return self.display.focused_window_title()

    def require_focus(self, window, purpose):
        """Keys go to the window that holds the keyboard focus; on a display
        without a window manager nobody but the program gives it."""
        try:
            wait_for(lambda: self.focused_window_title() == window, 10, interval=0.1, what="the keyboard focus")
        except TimeoutError:
            raise ScenarioFailure(f"the {window!r} window does not hold the keyboard focus (the X server's "
                                  f"focus is {self.focused_window_title() or 'on no window'}), so it cannot "
                                  f"take {purpose}; the screen shows {self.describe()}") from None

    def keys_to_window(self, *keys, window=MAIN_TITLE):
        """Presses keys for a window (the main window or the open prompt)."""
        controls = [c for c in self.snapshot.controls() if c.get("window") == window and c.get("w", 0) > 0]
        check(controls, f"no {window!r} window is on the screen")
        point = self.wait_until(lambda: self.display.screen_point(controls[0], self.process.pid),
                                f"the display to place {window!r}", 30)
        self.display.hover(*point)
        self.require_focus(window, " ".join(keys))
        self.display.key(*keys)

    def wait_exit(self, timeout=60):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise ScenarioFailure(f"the installer did not end within {timeout} s; the screen shows "
                                  f"{self.describe()}; output:\n{self.tail()}") from None

    def expect_exit(self, what, status=0, timeout=30):
        """Waits for the end and fails, with the status and the program's
        last output, unless it ended with `status`."""
        ended = self.wait_exit(timeout)
        if ended != status:
            raise ScenarioFailure(f"{what}: the installer ended with status {ended}, not {status}; "
                                  f"its output:\n{self.tail()}")

    def running(self):
        return self.process.poll() is None


# ---- programs that stand in for a user's machine --------------------------------

def install_package_directly(package, folder, sandbox, modes=""):
    """Installs the demo package into `folder` the way an earlier installer
    run would have (the package alone, its status lines discarded)."""
    env = sandbox.env()
    if modes:
        env["ZX_DEMO_PACKAGE_MODE"] = modes
    result = sandbox.run_program([package, "/S", "-console=show", "-dsc=false", "-ssc=false", f"-instdir={folder}"],
                                 env)
    check(result.returncode == 0 and b"State=Success" in result.stdout,
          f"the demo package did not install into {folder}: {result.stderr.decode(errors='replace')}")


def read_text(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except FileNotFoundError:
        return ""


class RunningProduct:
    """A long-running process whose program file is named like the product,
    as the installer's process check sees a product the user left open."""

    def __init__(self, sandbox):
        folder = sandbox.path("running-product")
        os.makedirs(folder, exist_ok=True)
        self.program = os.path.join(folder, PRODUCT_EXE)
        shutil.copy(shutil.which("sleep"), self.program)
        self.process = None

    def __enter__(self):
        self.process = subprocess.Popen([self.program, "600"], stdin=subprocess.DEVNULL)
        # The installer finds it by its program file, which /proc shows at once.
        wait_for(lambda: os.path.basename(os.readlink(f"/proc/{self.process.pid}/exe")) == PRODUCT_EXE, 10,
                 what="the stand-in product to run")
        return self

    def __exit__(self, *exc):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            self.process.wait()

    def running(self):
        return self.process.poll() is None
