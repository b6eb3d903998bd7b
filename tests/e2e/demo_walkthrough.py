#!/usr/bin/env python3
"""The installer for a newcomer (run by scripts/demo.sh): nginx serves the
demo package the way the real download server does, the loopback endpoint
collects the analytics, and the real installer window opens.

    demo_walkthrough.py --installer PROGRAM --package PACKAGE --workdir DIR
                        (--desktop | --virtual SCREENSHOTS_DIR)

--desktop    opens the window on the user's display and waits for them.
--virtual    runs a private X server and goes through the installation as a
             user would (立即安装, the finish page, 立即体验), saving a
             screenshot of every page and prompt it passes.
A Windows build of the installer (and of the package) runs under Wine, in a
Wine prefix of its own below DIR, whose registry then holds the records.
Everything the installer writes stays below DIR. Exit status 0 when the
installer ended normally (and, with --virtual, the installation succeeded)."""

import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from installer_session import (PAGE_NAMES, PRODUCT_EXE, PROGRESS_TEXT, PROMPT_TITLE, Collector,  # noqa: E402
                               DownloadServer, Installer, Sandbox, ScenarioFailure, WineSandbox, XDisplay,
                               event_names)


def desktop_env(sandbox, env):
    """The sandbox's environment with the user's display still reachable:
    the X authority file and the Wayland socket are found through HOME and
    XDG_RUNTIME_DIR, which the sandbox replaces."""
    display = {}
    if os.environ.get("DISPLAY"):
        display["DISPLAY"] = os.environ["DISPLAY"]
        authority = os.environ.get("XAUTHORITY") or os.path.expanduser("~/.Xauthority")
        if os.path.exists(authority):
            display["XAUTHORITY"] = authority
    wayland = os.environ.get("WAYLAND_DISPLAY")
    if wayland:
        runtime = os.environ.get("XDG_RUNTIME_DIR", f"/run/user/{os.getuid()}")
        display["WAYLAND_DISPLAY"] = wayland if wayland.startswith("/") else os.path.join(runtime, wayland)
    result = sandbox.env(**env, **display)
    if "WAYLAND_DISPLAY" not in display:
        result.pop("WAYLAND_DISPLAY", None)
    return result


def on_desktop(options, sandbox, server, collector):
    extra = {"TARVO_ANALYTICS_URL": collector.url}
    if not getattr(sandbox, "wine", None):
        extra["ZX_DISPLAY"] = "sdl"  # Windows has one display, the system's
    env = desktop_env(sandbox, extra)
    print("   The installer's window is open on your display; install, or close it, to go on.", flush=True)
    wine = [sandbox.wine.loader] if getattr(sandbox, "wine", None) else []
    with open(sandbox.path("installer.log"), "w") as log:
        status = subprocess.run([*wine, options.installer, f"-downloadurl={server.url}"], env=env,
                                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT).returncode
    print(f"   The installer ended with status {status}.")
    return status == 0


def on_virtual_screen(options, sandbox, server, collector):
    os.makedirs(options.virtual, exist_ok=True)
    shots = []
    with XDisplay() as display:
        def shot(name):
            path = os.path.join(options.virtual, f"{len(shots) + 1}-{name}.png")
            window = installer.control("winCtn")
            margin = 24  # the drop shadow
            box = (max(0, window["x"] - margin), max(0, window["y"] - margin),
                   min(display.width, window["x"] + window["w"] + margin),
                   min(display.height, window["y"] + window["h"] + margin))
            try:
                display.screenshot(path, box)
            except ImportError:
                return  # no Pillow with X support: the walk goes on without pictures
            shots.append(path)

        with Installer(options.installer, sandbox, display, [f"-downloadurl={server.url}"],
                       {"TARVO_ANALYTICS_URL": collector.url}) as installer:
            print(f"   Private X server {display.name}; the installer's window is open on it.", flush=True)
            installer.wait_page(0)
            shot("welcome")
            print("   Welcome page: clicking 立即安装", flush=True)
            installer.click("defaultInstallBtn")
            installer.wait_until(lambda: installer.page() == 2, "the progress page", 120)
            # Once the bar has visibly moved (or whatever comes first after it).
            installer.wait_until(lambda: installer.page() != 2 or installer.prompt() or
                            PROGRESS_TEXT.match(installer.control("progressLb")["text"]) and
                            int(PROGRESS_TEXT.match(installer.control("progressLb")["text"]).group(1)) >= 30,
                            "the download to get going", 300)
            shot("progress")
            print(f"   Progress page: {installer.control('progressLb')['text']}", flush=True)
            prompt = installer.wait_prompt(timeout=300)
            shot("message")
            print(f"   The package's message in a prompt: {prompt.get('textLbl', {}).get('text')!r}; "
                  "closing it", flush=True)
            installer.click("closebtn", PROMPT_TITLE)
            installer.wait_page(3)
            shot("finished")
            print(f"   {PAGE_NAMES[3].capitalize()} page: clicking 立即体验", flush=True)
            installer.click("openProduceBtn")
            status = installer.wait_exit(60)
            print(f"   The installer ended with status {status}.")
    if shots:
        print(f"   Screenshots of every page it passed, in {options.virtual}:")
        for path in shots:
            print(f"      {os.path.basename(path)}")
    else:
        print("   (no screenshots: Pillow with X support, Debian's python3-pil, is not available to "
              f"{sys.executable})")
    return status == 0


def report(sandbox, collector):
    folder = sandbox.registry("InstallPath")
    wine = getattr(sandbox, "wine", None)
    if folder:
        where = wine.linux_path(folder) if wine else folder
        print(f"   The product was installed in {folder}" + (f" ({where} on the Linux side):" if wine else ":"))
        for name in sorted(os.listdir(where)):
            print(f"      {name}")
        product = os.path.join(where, PRODUCT_EXE)
        if os.path.exists(product):
            command = [wine.loader, product] if wine else [product]
            output = subprocess.run(command, env=sandbox.env(), stdout=subprocess.PIPE, text=True,
                                    errors="replace").stdout
            print("   Running it once more shows:")
            for line in output.splitlines():
                print(f"      {line}")
        print(f"   Its uninstaller, recorded for the next installer: {sandbox.registry('UnInstallEp')}")
    else:
        print("   Nothing was installed.")
    records = collector.records()
    print(f"   The analytics endpoint received {len(records)} records:")
    for event, name in event_names(records):
        print(f"      {event} {name}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--installer", required=True)
    parser.add_argument("--package", required=True)
    parser.add_argument("--workdir", required=True)
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--desktop", action="store_true")
    mode.add_argument("--virtual", metavar="SCREENSHOTS_DIR")
    options = parser.parse_args()

    root = os.path.join(options.workdir, "sandbox")
    if options.installer.lower().endswith(".exe"):
        print("   Making a Wine prefix for the Windows installer ...", flush=True)
        sandbox = WineSandbox(root, options.installer)
    else:
        sandbox = Sandbox(root)
    # Slowed to a broadband line, so that the progress page can be seen.
    with Collector() as collector, DownloadServer(os.path.join(options.workdir, "nginx"), options.package,
                                                  limit_rate="1500k") as server:
        print(f"   Download server: nginx on 127.0.0.1:{server.port}; {server.url} redirects to "
              f"{server.final_path} (the folder is the package's MD5, which the installer checks)")
        print(f"   Analytics endpoint: {collector.url}")
        print(f"   The installer sees {sandbox.home} as its home.", flush=True)
        try:
            ok = on_desktop(options, sandbox, server, collector) if options.desktop else \
                on_virtual_screen(options, sandbox, server, collector)
        except ScenarioFailure as failure:
            print(f"   The walk-through stopped: {failure}", file=sys.stderr)
            ok = False
        report(sandbox, collector)
    if getattr(sandbox, "wine", None):
        sandbox.wine.stop()
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
