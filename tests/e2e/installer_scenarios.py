#!/usr/bin/env python3
"""The installer end to end, as a user meets it: the real program on a
private X server (or, with --display wayland, on a Wayland compositor
running inside one), driven with the real mouse and keyboard (xdotool),
downloading the demo package from nginx and reporting to the loopback
analytics endpoint. Each scenario checks what the user sees (the page
reached and the prompts' texts, read from the inspection file), what was
installed, the installation records, and the analytics records received.

A Windows build of the installer (PROGRAM ending in .exe, with the
Windows build of the package) runs under Wine on the private X server; its
Wine prefix is the machine, whose registry holds the records. With
--wine-prefix the runs share one prefix (made on first use), taking turns:
each begins by taking the product's traces of the one before away.

Usage: installer_scenarios.py --installer PROGRAM --package PACKAGE
                              --workdir DIR [--display x11|wayland]
                              [--wine-prefix DIR] SCENARIO
Exit status 0 when the scenario passed, 1 when it failed, 77 when it
cannot run here (the reason is printed)."""

import argparse
import contextlib
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from installer_session import (MAIN_TITLE, PRODUCT_EXE, PRODUCT_ID, PROGRESS_START, PROGRESS_TEXT, PROMPT_TITLE,  # noqa: E402
                               RUNNING_TEXT, TIP_CAPTION, Collector, DisplayUnavailable, DownloadServer, Installer,
                               RunningProduct, Sandbox, ScenarioFailure, WaylandDisplay, WinePrefix, WineSandbox,
                               XDisplay,
                               check, event_names, install_package_directly, read_ini, task_reasons,
                               toplevels_from_protocol_log)

SKIP = 77
PACKAGE_MESSAGE = "Zorvix视频转换器 安装完成"  # the demo package's Message= line
DISK_TEXT = "当前磁盘剩余空间低于1GB，请修改安装路径"
NETWORK_TEXT = "当前网络环境较差，请在网络通畅时进行安装"

CLICK, VIEW, TASK = "TvEventClick", "TvEventView", "TvEventTask"
# What a successful attempt reports, in order, after the click that began it.
ATTEMPT_EVENTS = [(VIEW, "安装中"), (TASK, "下载器启动"), (TASK, "开始下载大包"), (TASK, "大包下载完毕"),
                  (TASK, "安装成功")]


class Skip(Exception):
    pass


class Run:
    """One scenario's surroundings: its folder, the servers, the display.
    Under Wine one X server serves the whole run, since the Wine server's
    desktop stays on the display it first met; the run ends every process
    of the prefix before that display goes."""

    def __init__(self, options, name):
        self.options = options
        self.name = name
        self.windows = options.installer.lower().endswith(".exe")
        # A scenario's files stay after it for a look; the next run starts afresh.
        self.workdir = os.path.abspath(os.path.join(options.workdir, name))
        if os.path.lexists(self.workdir):
            shutil.rmtree(self.workdir)
        os.makedirs(self.workdir)
        root = os.path.join(self.workdir, "sandbox")
        self.sandbox = WineSandbox(root, options.installer, options.wine_prefix) if self.windows else Sandbox(root)
        self.product_log = self.sandbox.path("product-starts.log")
        self.wine_display = None

    def __enter__(self):
        if self.windows:
            self.wine_display = XDisplay().__enter__()
            self.sandbox.use_display(self.wine_display)
            self.sandbox.reset()
        return self

    def __exit__(self, *exc):
        if self.windows:
            self.sandbox.wine.stop()
            self.wine_display.__exit__(*exc)

    def display(self):
        """A fresh private desktop of the kind the run asked for; a Wayland
        compositor listens in the sandbox's runtime folder, as a user's does."""
        if self.windows:
            return contextlib.nullcontext(self.wine_display)
        if self.options.display == "wayland":
            return WaylandDisplay(self.sandbox.runtime)
        return XDisplay()

    def windows_skip(self, reason):
        """A scenario that Wine cannot carry says why and skips."""
        if self.windows:
            raise Skip(reason)

    def server(self, limit_rate=None):
        return DownloadServer(os.path.join(self.workdir, "nginx"), self.options.package, limit_rate)

    def installer(self, display, server, collector, extra_args=(), env=None, wrapper=(), name="installer"):
        args = [f"-downloadurl={server.url}", *extra_args]
        environment = {"TARVO_ANALYTICS_URL": collector.url, "ZX_E2E_PRODUCT_LOG": self.product_log}
        environment.update(env or {})
        return Installer(self.options.installer, self.sandbox, display, args, environment, wrapper, name)


# ---- checks shared by the scenarios -------------------------------------------

def default_folder(installer, sandbox):
    """The folder the welcome page would install into, as the custom page's
    field shows it; it must lie inside the sandbox."""
    shown = installer.control("installDirEdit")["text"]
    check(shown in sandbox.default_folders(),
          f"the proposed folder {shown!r} is none of {sandbox.default_folders()}")
    if not sandbox.owns(shown):
        raise Skip(f"the proposed folder {shown} lies outside the test's sandbox "
                   "(an account that is not an administrator running as root); not installing there")
    return shown


def follow_progress(installer, until):
    """Polls while the progress page shows; returns the percents seen, in
    order, once `until()` holds. Every text must be the progress format."""
    seen = []

    def step():
        label = installer.control("progressLb") or {}
        if installer.page() == 2 and label.get("visible"):
            match = PROGRESS_TEXT.match(label.get("text", ""))
            check(match, f"the progress text reads {label.get('text')!r}")
            percent = int(match.group(1))
            if not seen or seen[-1] != percent:
                seen.append(percent)
        return until()
    installer.wait_until(step, "the installation to go on", 180)
    return seen


def check_progress(seen):
    check(seen, "the progress page showed no progress")
    check(seen == sorted(seen), f"the progress went backwards: {seen}")
    check(all(0 <= p <= 100 for p in seen), f"the progress left 0..100: {seen}")
    # The download is 70 % of the bar (the default share); the package's
    # progress comes after it.
    check(any(p >= 70 for p in seen), f"the progress never passed the download's share: {seen}")


def finish_installation(installer):
    """From the click that began an attempt to the finish page: the
    package's message appears on the way and is closed by its close button."""
    seen = follow_progress(installer, lambda: installer.prompt())
    prompt = installer.answer_prompt("closebtn")
    check(prompt.get("textLbl", {}).get("text") == PACKAGE_MESSAGE and
          prompt.get("captionLbl", {}).get("text") == "消息",
          f"the package's message showed {prompt}")
    installer.wait_page(3)
    check_progress(seen)


def check_installed(run, folder, desktop=True, quick_launch=True):
    """The product's files in `folder` (as the installer names it), the
    records, set.ini and the shortcuts asked for (where the package makes
    any)."""
    sandbox = run.sandbox
    join = sandbox.paths.join
    on_disk = sandbox.disk_path(folder)
    for name in (PRODUCT_EXE, "uninst.ep", "set.ini"):
        check(os.path.isfile(os.path.join(on_disk, name)), f"{name} is not in {folder}")
    check(sandbox.registry("InstallPath") == folder,
          f"InstallPath is {sandbox.registry('InstallPath')!r}, not {folder!r}")
    check(sandbox.registry("UnInstallEp") == join(folder, "uninst.ep"),
          f"UnInstallEp is {sandbox.registry('UnInstallEp')!r}")
    settings = read_ini(os.path.join(on_disk, "set.ini"))
    install = settings.get("Install", {})
    check(install.get("APPStore") == os.path.basename(run.options.installer), f"set.ini [Install] is {install}")
    check(install.get("AppName") == PRODUCT_ID, f"set.ini [Install] is {install}")
    check(re.fullmatch(r"[0-9A-Fa-f]{32}", install.get("DeviceID", "")), f"set.ini [Install] is {install}")
    analytics_ini = join(sandbox.product_data_folder(), "TVAnalytics.ini")
    check(install.get("TVAnalyticsIni") == analytics_ini, f"set.ini [Install] is {install}")
    update = read_ini(sandbox.disk_path(analytics_ini)).get("Init", {}).get("UpdateTime", "")
    check(re.fullmatch(r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d", update), f"TVAnalytics.ini UpdateTime is {update!r}")
    check(settings.get("Uninstall", {}).get("IsOverride") == "true", f"set.ini [Uninstall] is {settings}")
    made = sandbox.shortcuts()
    if made is not None:
        entry, link = made
        check(entry == desktop, f"the desktop entry {'is missing' if desktop else 'was made'}")
        check(link == quick_launch, f"the launcher link {'is missing' if quick_launch else 'was made'}")


def check_download_failure_report(records):
    """One failed attempt sends one full report of why (the cache disk, its
    rights, the server's answer) among the downloader's own."""
    reports = task_reasons(records, "下载失败原因")
    full = [r for r in reports if re.fullmatch(
        r"1\.code=-?\d+；2\.msg=.*；3\.缓存磁盘容量=\d+\.\d\dG；4\.缓存读写权限=可读；5\.服务器连接状态code=-?\d+", r or "")]
    check(len(full) == 1, f"the download failure reports are {reports}")


def check_analytics(collector, expected):
    records = collector.records()
    check(not collector.bad_requests(), f"the endpoint could not read a batch: {collector.bad_requests()}")
    got = event_names(records)
    check(got == expected, f"analytics records {got}, expected {expected}")
    for entry in records:
        properties = entry["record"].get("properties", {})
        check(entry["status"] == 200, f"a batch was answered {entry['status']}")
        check(properties.get("tvc_ab") == "IN", f"a record has the A/B group {properties.get('tvc_ab')!r}")
        check(properties.get("tv_app_id") == PRODUCT_ID + ".downloader", f"a record has {properties}")
    return records


def check_product_started(watch, folder):
    """The product started once, from `folder` and in it."""
    try:
        starts = watch.wait_started(30)
    except TimeoutError:
        raise ScenarioFailure(f"the product did not start from {folder} within 30 s") from None
    check(starts == [(folder, folder)], f"the product started (program folder, working folder) as {starts}, "
                                        f"not once from and in {folder} ({watch.describe()})")


def close_with_question(installer):
    installer.click("closebtn")
    installer.answer_prompt("okBtn", okBtn="是", cancelBtn="否")
    installer.expect_exit("the installer did not end with status 0", timeout=30)


# ---- scenarios ------------------------------------------------------------------

def fresh_default_install(run):
    """立即安装 on the welcome page, through the progress page to the finish
    page; 立即体验 starts the product and closes the installer."""
    with Collector() as collector, run.server() as server, run.display() as display:
        with run.installer(display, server, collector) as installer:
            installer.wait_page(0)
            check(not installer.control("backBtn")["visible"], "the back button shows on the welcome page")
            folder = default_folder(installer, run.sandbox)
            installer.click("defaultInstallBtn")
            finish_installation(installer)
            check(not installer.control("backBtn")["visible"], "the back button shows on the finish page")
            check_installed(run, folder)
            with run.sandbox.product_watch(run.sandbox.disk_path(folder), run.product_log) as watch:
                installer.click("openProduceBtn")
                status = installer.wait_exit(30)
                check(status == 0, f"the installer ended with status {status}, not 0")
                check_product_started(watch, folder)
        check(server.package_requests().count(("GET", 200)) == 1,
              f"the package was fetched as {server.package_requests()}")
        check_analytics(collector, [(CLICK, "立即安装"), *ATTEMPT_EVENTS, (CLICK, "立即体验")])


def custom_folder(run):
    """The custom page: a folder with Chinese characters and a space typed
    into the field, the quick-launch entry switched off; the product goes
    into that folder's ZXZaduvEzerir sub-folder."""
    parent = run.sandbox.installer_path(run.sandbox.path("我的软件", "视频 工具"))
    with Collector() as collector, run.server() as server, run.display() as display:
        with run.installer(display, server, collector) as installer:
            installer.wait_page(0)
            installer.click("customeBtn")
            installer.wait_page(1)
            check(installer.control("backBtn")["visible"], "the back button is missing on the custom page")
            proposed = installer.control("installDirEdit")["text"]
            check(proposed in run.sandbox.default_folders(), f"the folder field proposes {proposed!r}")
            installer.type_into("installDirEdit", parent)
            installer.click("createQSCb")
            installer.click("customeInstallBtn")
            finish_installation(installer)
            folder = run.sandbox.paths.join(parent, PRODUCT_ID)
            check_installed(run, folder, desktop=True, quick_launch=False)
            # On the finish page the close button ends the installer at once,
            # without starting the product.
            with run.sandbox.product_watch(run.sandbox.disk_path(folder), run.product_log) as watch:
                installer.click("closebtn")
                installer.expect_exit("the close button on the finish page did not end the installer", timeout=30)
                time.sleep(1)  # what the product's start would take
                check(watch.starts() == [], f"the product was started without being asked for: {watch.starts()}")
        check_analytics(collector, [(CLICK, "自定义安装"), (CLICK, "自定义安装_立即安装"), *ATTEMPT_EVENTS])


def earlier_installation(run, modes=""):
    """An installation left by an earlier run: the package's files and the
    registry's InstallPath; a marker file on the uninstaller's list shows
    whether the uninstaller ran."""
    sandbox = run.sandbox
    folder = sandbox.installer_path(sandbox.path("installed", PRODUCT_ID))
    install_package_directly(run.options.package, folder, sandbox, modes)
    marker = sandbox.path("installed", PRODUCT_ID, "earlier-version.dat")
    with open(marker, "w") as f:
        f.write("left by the earlier version\n")
    with open(sandbox.path("installed", PRODUCT_ID, "install.lst"), "a", encoding="utf-8") as f:
        f.write(sandbox.installer_path(marker) + "\n")
    sandbox.write_registry("InstallPath", folder)
    return folder, marker


def installed_open_product(run):
    """The product is installed: the prompt's 打开软件 opens it and the
    installer ends without downloading anything."""
    folder, _ = earlier_installation(run)
    with Collector() as collector, run.server() as server, run.display() as display, \
            run.sandbox.product_watch(run.sandbox.disk_path(folder), run.product_log) as watch:
        with run.installer(display, server, collector) as installer:
            installer.answer_prompt("cancelBtn", okBtn="安装最新版本", cancelBtn="打开软件")
            installer.expect_exit("the installer did not end with status 0", timeout=30)
        check_product_started(watch, folder)
        check(server.package_requests() == [], f"the package was fetched: {server.package_requests()}")
        check_analytics(collector, [])


def update(run, earlier_modes, uninstaller_runs):
    """The product is installed: 安装最新版本 installs over it, after running
    the earlier version's uninstaller unless its settings allow an
    in-place overwrite."""
    folder, marker = earlier_installation(run, earlier_modes)
    with Collector() as collector, run.server() as server, run.display() as display:
        with run.installer(display, server, collector) as installer:
            installer.answer_prompt("okBtn", okBtn="安装最新版本", cancelBtn="打开软件")
            finish_installation(installer)
            check(os.path.exists(marker) != uninstaller_runs,
                  "the earlier version's uninstaller " + ("did not run" if uninstaller_runs else "ran"))
            check_installed(run, folder)
            installer.click("closebtn")
            installer.expect_exit("the installer did not end with status 0", timeout=30)
        check_analytics(collector, ATTEMPT_EVENTS)


def update_uninstall_fails(run):
    """The earlier version's uninstaller fails: the user is told the product
    is running and the installer ends, installing nothing."""
    folder, marker = earlier_installation(run)
    with Collector() as collector, run.server() as server, run.display() as display:
        with run.installer(display, server, collector, env={"ZX_DEMO_UNINSTALL_MODE": "fail"}) as installer:
            installer.answer_prompt("okBtn", okBtn="安装最新版本", cancelBtn="打开软件")
            prompt = installer.answer_prompt("closebtn")
            check(prompt.get("textLbl", {}).get("text") == RUNNING_TEXT and
                  prompt.get("captionLbl", {}).get("text") == TIP_CAPTION, f"the prompt showed {prompt}")
            installer.expect_exit("the installer did not end after the failed uninstall", timeout=30)
        check(os.path.exists(marker), "the failing uninstaller removed files")
        check(server.package_requests() == [], f"the package was fetched: {server.package_requests()}")
        check_analytics(collector, [(VIEW, "安装中")])


def product_running(run):
    """The installed product is running when the installer starts: the
    running text, then the installer ends by itself."""
    run.windows_skip("the stand-in product is a Linux program, which Wine's process snapshot does not list")
    earlier_installation(run)
    with Collector() as collector, run.server() as server, run.display() as display, \
            RunningProduct(run.sandbox) as product:
        with run.installer(display, server, collector) as installer:
            prompt = installer.wait_prompt()
            check(prompt.get("textLbl", {}).get("text") == RUNNING_TEXT and
                  prompt.get("captionLbl", {}).get("text") == TIP_CAPTION, f"the prompt showed {prompt}")
            check("okBtn" not in prompt, "the installer asked about the update although the product runs")
            installer.click("closebtn", PROMPT_TITLE, then=lambda: not installer.prompt())
            installer.expect_exit("the installer did not end after the running-product prompt", timeout=30)
        check(product.running(), "the installer stopped the running product")
        check(server.package_requests() == [], f"the package was fetched: {server.package_requests()}")
        check_analytics(collector, [])


def attempt_refused(installer, text, page, button):
    """The attempt ends before it starts: the prompt with `text`, then the
    window stays on its page with its install button usable."""
    prompt = installer.answer_prompt("closebtn")
    check(prompt.get("textLbl", {}).get("text") == text and
          prompt.get("captionLbl", {}).get("text") == TIP_CAPTION, f"the prompt showed {prompt}")
    installer.wait_page(page)
    installer.wait_until(lambda: installer.control(button)["enabled"], f"{button} to be enabled again", 30)
    check(installer.running(), "the installer ended")


def disk_nearly_full(run):
    """A folder on a disk with less than 1 GiB free: the disk text, and the
    custom page stays."""
    if os.geteuid() != 0:
        raise Skip("mounting the small disk needs root")
    small = run.sandbox.path("small-disk")
    os.makedirs(small)
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=16m", "zx-e2e-small", small],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if mounted.returncode != 0:
        raise Skip(f"a tmpfs cannot be mounted here: {mounted.stdout.strip()}")
    try:
        with Collector() as collector, run.server() as server, run.display() as display:
            with run.installer(display, server, collector) as installer:
                installer.wait_page(0)
                installer.click("customeBtn")
                installer.wait_page(1)
                installer.type_into("installDirEdit", small)
                installer.click("customeInstallBtn")
                attempt_refused(installer, DISK_TEXT, 1, "customeInstallBtn")
                close_with_question(installer)
            check(server.package_requests() == [], f"the package was fetched: {server.package_requests()}")
            check(run.sandbox.registry("InstallPath") is None, "an installation was recorded")
            check_analytics(collector, [(CLICK, "自定义安装"), (CLICK, "自定义安装_立即安装")])
    finally:
        subprocess.run(["umount", "-l", small], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def no_network(run):
    """With the network check on and no network at all (a network namespace
    of its own), pressing 立即安装 shows the network text and the welcome
    page stays."""
    probe = subprocess.run(["unshare", "-n", "true"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           text=True)
    if probe.returncode != 0:
        raise Skip(f"a network namespace cannot be made here (unshare -n): {probe.stdout.strip()}")
    with Collector() as collector, run.server() as server, run.display() as display:
        with run.installer(display, server, collector, ["-ischecknet=true"], wrapper=["unshare", "-n"]) as installer:
            installer.wait_page(0)
            installer.click("defaultInstallBtn")
            attempt_refused(installer, NETWORK_TEXT, 0, "defaultInstallBtn")
            close_with_question(installer)
        check(server.package_requests() == [], f"the package was fetched: {server.package_requests()}")
        check(collector.records() == [], "analytics crossed into a namespace without network")
        # The endpoint was out of reach: the tracker kept its records for a later run.
        staged = event_names(run.sandbox.staged_analytics())
        check(staged == [(CLICK, "立即安装")], f"the kept analytics records are {staged}")


def download_retry(run):
    """The package is missing on the server: the download fails and the
    retry prompt shows; after the package is back, 重新安装 succeeds."""
    with Collector() as collector, run.server() as server, run.display() as display:
        server.withhold_package()
        with run.installer(display, server, collector) as installer:
            installer.wait_page(0)
            folder = default_folder(installer, run.sandbox)
            installer.click("defaultInstallBtn")
            installer.wait_prompt(okBtn="重新安装", cancelBtn="稍后再试")
            check(installer.page() == 2, f"the retry prompt came over {installer.describe()}")
            failed = list(server.package_requests())
            check(failed and all(status == 404 for _, status in failed), f"the package was fetched as {failed}")
            server.restore_package()
            installer.click("okBtn", PROMPT_TITLE)
            finish_installation(installer)
            check_installed(run, folder)
            installer.click("closebtn")
            installer.expect_exit("the installer did not end with status 0", timeout=30)
        check(server.package_requests()[len(failed):].count(("GET", 200)) == 1,
              f"the retry fetched the package as {server.package_requests()[len(failed):]}")
        records = collector.records()
        got = [e for e in event_names(records) if e != (TASK, "下载失败原因")]
        # The second attempt starts the download again, but the downloader
        # is reported as started only once in the window's life.
        check(got == [(CLICK, "立即安装"), (VIEW, "安装中"), (TASK, "下载器启动"), (TASK, "开始下载大包"),
                      (VIEW, "安装中"), (TASK, "开始下载大包"), (TASK, "大包下载完毕"), (TASK, "安装成功")],
              f"analytics records {event_names(records)}")
        check_download_failure_report(records)


def download_failure_later(run):
    """The package is missing on the server: the download fails, the retry
    prompt's 稍后再试 goes back to the welcome page with nothing installed,
    and the close button then asks before the installer ends."""
    with Collector() as collector, run.server() as server, run.display() as display:
        server.withhold_package()
        with run.installer(display, server, collector) as installer:
            installer.wait_page(0)
            installer.click("defaultInstallBtn")
            installer.answer_prompt("cancelBtn", okBtn="重新安装", cancelBtn="稍后再试")
            installer.wait_page(0)
            check(installer.control("defaultInstallBtn")["enabled"], "立即安装 is not usable after 稍后再试")
            close_with_question(installer)
        requests = server.package_requests()
        check(requests and all(status == 404 for _, status in requests), f"the package was fetched as {requests}")
        check(run.sandbox.registry("InstallPath") is None, "an installation was recorded")
        records = collector.records()
        got = [e for e in event_names(records) if e != (TASK, "下载失败原因")]
        check(got == [(CLICK, "立即安装"), (VIEW, "安装中"), (TASK, "下载器启动"), (TASK, "开始下载大包")],
              f"analytics records {event_names(records)}")
        check_download_failure_report(records)


def package_failure(run, mode, text, code):
    """The package reports failure: its reason (or the installer's own
    text), then the welcome page with the progress text and bar reset."""
    with Collector() as collector, run.server() as server, run.display() as display:
        with run.installer(display, server, collector, env={"ZX_DEMO_PACKAGE_MODE": mode}) as installer:
            installer.wait_page(0)
            installer.click("defaultInstallBtn")
            seen = follow_progress(installer, lambda: installer.prompt())
            check_progress(seen)
            prompt = installer.wait_prompt()
            check(prompt.get("textLbl", {}).get("text") == text and
                  prompt.get("captionLbl", {}).get("text") == TIP_CAPTION, f"the prompt showed {prompt}")
            check(installer.control("progressLb")["text"] != PROGRESS_START,
                  "the progress text was reset before the failure was shown")
            installer.click("closebtn", PROMPT_TITLE)
            installer.wait_page(0)
            check(installer.control("progressLb")["text"] == PROGRESS_START,
                  f"the progress text reads {installer.control('progressLb')['text']!r} after the failure")
            close_with_question(installer)
        check(run.sandbox.registry("InstallPath") is None, "a failed installation was recorded")
        records = collector.records()
        check(event_names(records) == [(CLICK, "立即安装"), *ATTEMPT_EVENTS[:4], (TASK, "安装失败原因")],
              f"analytics records {event_names(records)}")
        check(task_reasons(records, "安装失败原因") == [f":1.code={code}；2.msg={text}"],
              f"the failure report is {task_reasons(records, '安装失败原因')}")


def alt_f4(run):
    """Alt+F4 while the package downloads does nothing; on the finish page
    it closes the installer without a question."""
    # Slow enough that the download takes about 15 seconds.
    rate = f"{max(1, os.path.getsize(run.options.package) // (15 * 1024))}k"
    with Collector() as collector, run.server(limit_rate=rate) as server, run.display() as display:
        with run.installer(display, server, collector) as installer:
            installer.wait_page(0)
            installer.click("defaultInstallBtn")
            installer.wait_page(2)
            label = installer.control("progressLb")["text"]
            percent = int(PROGRESS_TEXT.match(label).group(1))
            check(percent < 50, f"the download was too quick to press a key during it ({label})")
            installer.keys_to_window("alt+F4")
            finish_installation(installer)
            installer.keys_to_window("alt+F4")
            installer.expect_exit("Alt+F4 on the finish page did not end the installer", timeout=30)
        check_analytics(collector, [(CLICK, "立即安装"), *ATTEMPT_EVENTS])


def close_button(run):
    """The close button asks before leaving: 否, or Alt+F4 on the question,
    keeps the installer; 是 ends it. Alt+F4 on the welcome page ends it
    without asking."""
    with Collector() as collector, run.server() as server, run.display() as display:
        with run.installer(display, server, collector) as installer:
            installer.wait_page(0)
            installer.click("closebtn", then=installer.prompt)
            installer.wait_prompt(okBtn="是", cancelBtn="否")
            installer.keys_to_window("alt+F4", window=PROMPT_TITLE)
            installer.wait_page(0)
            check(installer.running(), "Alt+F4 on the exit question ended the installer")
            installer.click("closebtn")
            installer.answer_prompt("cancelBtn", okBtn="是", cancelBtn="否")
            installer.wait_page(0)
            check(installer.running(), "否 ended the installer")
            installer.click("customeBtn")
            installer.wait_page(1)
            close_with_question(installer)
        with run.installer(display, server, collector, name="second-run") as installer:
            installer.wait_page(0)
            installer.keys_to_window("alt+F4")
            installer.expect_exit("Alt+F4 on the welcome page did not end the installer", timeout=30)
        check_analytics(collector, [(CLICK, "自定义安装")])


def close_question_twice(run):
    """The exit question twice in one run: 否 keeps the installer, and the
    second question, a new prompt window over the same main window, ends
    it with 是. On Wayland each prompt must name the main window as its
    parent, by which the compositor places it."""
    wayland = run.options.display == "wayland"
    # The installer's requests to the compositor, printed by libwayland.
    env = {"WAYLAND_DEBUG": "client"} if wayland else {}
    with Collector() as collector, run.server() as server, run.display() as display:
        with run.installer(display, server, collector, env=env) as installer:
            installer.wait_page(0)
            installer.click("closebtn")
            installer.answer_prompt("cancelBtn", okBtn="是", cancelBtn="否")
            installer.wait_page(0)
            check(installer.running(), "否 ended the installer")
            installer.click("closebtn")
            installer.answer_prompt("okBtn", okBtn="是", cancelBtn="否")
            installer.expect_exit("the installer did not end with status 0", timeout=30)
        if wayland:
            with open(installer.log_path, encoding="utf-8", errors="replace") as f:
                made = toplevels_from_protocol_log(f.read())
            prompts = [w for w in made if w["title"] == PROMPT_TITLE]
            check(len(prompts) == 2 and all(w["parent"] == MAIN_TITLE for w in prompts),
                  f"the installer's top-level windows and their parents were {made}")
        check(server.package_requests() == [], f"the package was fetched: {server.package_requests()}")
        check_analytics(collector, [])


def second_instance(run):
    """A second installer started while one runs ends at once with status
    255 and shows nothing; the first goes on."""
    with Collector() as collector, run.server() as server, run.display() as display:
        with run.installer(display, server, collector) as first:
            first.wait_page(0)
            with run.installer(display, server, collector, name="second") as second:
                status = second.wait_exit(60)
                check(status == 255, f"the second installer ended with {status}")
                check(second.snapshot.controls() == [], "the second installer showed a window")
            check(first.running() and first.page() == 0, "the first installer did not go on")
            first.click("defaultInstallBtn")
            finish_installation(first)
            first.click("closebtn")
            first.expect_exit("the installer did not end with status 0", timeout=30)
        check_analytics(collector, [(CLICK, "立即安装"), *ATTEMPT_EVENTS])


SCENARIOS = {
    "fresh_default_install": fresh_default_install,
    "custom_folder": custom_folder,
    "installed_open_product": installed_open_product,
    "update_uninstalls_first": lambda run: update(run, "", True),
    "update_in_place": lambda run: update(run, "override", False),
    "update_uninstall_fails": update_uninstall_fails,
    "product_running": product_running,
    "disk_nearly_full": disk_nearly_full,
    "no_network": no_network,
    "download_retry": download_retry,
    "download_failure_later": download_failure_later,
    "package_failure_state": lambda run: package_failure(run, "fail", "安装包安装失败", 0),
    "package_failure_error": lambda run: package_failure(run, "error", "磁盘空间不足", 1000),
    "alt_f4": alt_f4,
    "close_button": close_button,
    "close_question_twice": close_question_twice,
    "second_instance": second_instance,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--installer", required=True)
    parser.add_argument("--package", required=True)
    parser.add_argument("--workdir", required=True)
    parser.add_argument("--display", choices=("x11", "wayland"), default="x11")
    parser.add_argument("--wine-prefix", help="a Wine prefix shared by the runs of a Windows build")
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    options = parser.parse_args()
    options.installer = os.path.abspath(options.installer)
    options.package = os.path.abspath(options.package)
    if not XDisplay.available():
        print("SKIPPED: Xvfb and xdotool are needed to drive the installer's window")
        return SKIP
    windows = options.installer.lower().endswith(".exe")
    if windows and options.display != "x11":
        print("SKIPPED: Wine draws Windows' windows on an X display only")
        return SKIP
    if windows and not os.access(WinePrefix.loader_for(options.installer), os.X_OK):
        print(f"SKIPPED: the Wine loader {WinePrefix.loader_for(options.installer)} is not installed")
        return SKIP
    if options.display == "wayland" and not WaylandDisplay.available():
        print("SKIPPED: weston, weston-debug and xwininfo are needed for a Wayland desktop")
        return SKIP
    if not shutil.which("nginx"):
        print("SKIPPED: nginx is needed to serve the package")
        return SKIP
    started = time.monotonic()
    try:
        with Run(options, options.scenario) as run:
            SCENARIOS[options.scenario](run)
    except (Skip, DisplayUnavailable) as reason:
        print(f"SKIPPED: {reason}")
        return SKIP
    except ScenarioFailure as failure:
        print(f"FAIL {options.scenario}: {failure}", file=sys.stderr)
        return 1
    print(f"ok {options.scenario} ({time.monotonic() - started:.1f} s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
