#!/usr/bin/env python3
"""skin-view on a real X server through the SDL display: a real mouse and
keyboard (xdotool) click a button, switch an option, type into an edit, and
close it with its close button. (Moving by the caption is the desktop's
window manager's work, which a bare X server does not have; the headless
display's tests cover the caption.)

Usage: skin_view_xvfb_test.py SKIN_VIEW TOOLS_DIR SKIN_DIR LAYOUT
Exit status 77 (skipped) when Xvfb or xdotool is missing."""

import os
import queue
import subprocess
import sys
import threading

skin_view, tools_dir, skin_dir, layout = sys.argv[1:5]
sys.path.insert(0, os.path.join(tools_dir, "testdisplay"))
from xdisplay import UiSnapshot, XDisplay, wait_for  # noqa: E402

if not XDisplay.available():
    print("SKIPPED: Xvfb and xdotool are needed for the SDL window test")
    sys.exit(77)


def fail(message):
    print("FAIL:", message, file=sys.stderr)
    sys.exit(1)


with XDisplay() as display:
    snapshot = UiSnapshot()
    proc = subprocess.Popen([skin_view, "--dir", skin_dir, layout], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True, encoding="utf-8",
                            env=display.env(ZX_DISPLAY="sdl", ZX_UI_INSPECT=snapshot.path))
    lines = queue.Queue()
    threading.Thread(target=lambda: [lines.put(l.rstrip("\n")) for l in proc.stdout], daemon=True).start()
    seen = []

    def expect(prefix, timeout=20.0):
        def got():
            while True:
                try:
                    line = lines.get_nowait()
                except queue.Empty:
                    return None
                seen.append(line)
                if line.startswith(prefix):
                    return line
        try:
            return wait_for(got, timeout, what=repr(prefix))
        except TimeoutError:
            proc.kill()
            fail(f"no line starting {prefix!r}; saw {seen}; stderr: {proc.stderr.read()[-2000:]}")

    try:
        expect("windowinit\t")
        button = snapshot.wait_control("installbtn", window="skin-view", visible=True)
        display.click(*UiSnapshot.centre(button))
        expect("click\tinstallbtn\t0\t0")

        option = snapshot.wait_control("page1", window="skin-view")
        display.click(*UiSnapshot.centre(option))
        expect("selectchanged\tpage1")
        snapshot.wait_control("page1", window="skin-view")
        display.click(*UiSnapshot.centre(snapshot.find("page0")))
        expect("selectchanged\tpage0")

        edit = snapshot.wait_control("folder", window="skin-view", visible=True)
        display.click(*UiSnapshot.centre(edit))
        display.key("End")
        display.type_text("abc")
        expect("textchanged\tfolder")
        wait_for(lambda: (snapshot.find("folder") or {}).get("text", "").endswith("abc"),
                 what="the typed text in the edit")

        close = snapshot.find("closebtn")
        display.click(*UiSnapshot.centre(close))
        try:
            status = proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            proc.kill()
            fail("skin-view did not exit after its close button was clicked")
        if status != 0:
            fail(f"skin-view exited with {status}: {proc.stderr.read()[-2000:]}")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
print("ok")
