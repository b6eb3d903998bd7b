#!/usr/bin/env python3
"""The download engine as a whole program: engine-cli (Linux) beside
engine-cli.exe (a Windows build, run under the Wine of its architecture), fetching the same
package from nginx on loopback.

For each program and download type, the time from starting the program to its
download-success event (1003: download, digest check and rename done) and the
peak resident memory of the run (GNU time %M; under Wine that includes Wine's
own libraries). The package is random bytes, so the installation step that
follows fails at once and the program ends; only the download is measured.
Every case runs once to warm up, then --runs times; medians are printed.

    engine_cli_bench.py --fixture tools/testserver/nginx_fixture.py
                        [--linux build/bin/engine-cli]
                        [--windows build-win64/bin/engine-cli.exe]
                        [--size-mib 256] [--runs 5] [--types 1 2 3]

Under Wine the program runs in the prefix WINEPREFIX names (scripts/wine-
ctest.sh makes one of the build's architecture in the Windows build folder)
with the loader of the program's architecture, read from its PE header; this
script starts a Wine server for the whole run so no case pays for its start.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

MiB = 1024 * 1024
SUCCESS = "1003"


def make_package(path, size):
    with open(path, "wb") as f:
        left = size
        while left:
            block = os.urandom(min(left, 8 * MiB))
            f.write(block)
            left -= len(block)


def start_nginx(fixture, workdir, package):
    process = subprocess.Popen([sys.executable, fixture, "--workdir", workdir, "--package", package],
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    fields = process.stdout.readline().split()
    if len(fields) < 6 or fields[0] != "PORT":
        raise RuntimeError("nginx fixture did not start")
    return process, "http://127.0.0.1:%s/software/231" % fields[1]


def run_once(command, env):
    """Seconds from start to the success event, and peak RSS in MiB."""
    rss_file = tempfile.NamedTemporaryFile(delete=False)
    rss_file.close()
    start = time.monotonic()
    process = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", rss_file.name] + command,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)
    success_at = None
    for line in process.stdout:
        if line.split("\t", 1)[0] == SUCCESS and success_at is None:
            success_at = time.monotonic() - start
    process.wait()
    with open(rss_file.name) as f:
        lines = [l for l in f.read().split() if l.isdigit()]
    os.unlink(rss_file.name)
    if success_at is None:
        raise RuntimeError("no download success event from: " + " ".join(command))
    return success_at, int(lines[-1]) / 1024 if lines else float("nan")


def wine_for(program):
    """The prefix architecture and Wine loader for a Windows program, from the
    machine field of its PE header (Debian's "wine" launcher always takes the
    32-bit loader when it is installed)."""
    with open(program, "rb") as f:
        head = f.read(4096)
    pe = int.from_bytes(head[0x3C:0x40], "little")
    if head[:2] != b"MZ" or head[pe:pe + 4] != b"PE\0\0":
        sys.exit(f"engine_cli_bench: {program} is not a Windows program")
    machine = int.from_bytes(head[pe + 4:pe + 6], "little")
    if machine == 0x8664:
        return "win64", "/usr/lib/wine/wine64"
    if machine == 0x14C:
        return "win32", "/usr/lib/wine/wine"
    sys.exit(f"engine_cli_bench: {program} is for machine 0x{machine:x}, which Wine here cannot run")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--fixture", required=True)
    parser.add_argument("--linux")
    parser.add_argument("--windows")
    parser.add_argument("--size-mib", type=int, default=256)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--types", type=int, nargs="+", default=[1, 2, 3])
    args = parser.parse_args()

    env = dict(os.environ, WINEDEBUG="-all", DISPLAY="")
    env.setdefault("WINEDLLOVERRIDES", "mscoree,mshtml,winemenubuilder.exe,winedbg.exe=d")
    programs = []
    if args.linux:
        programs.append(("engine-cli (Linux)", [args.linux]))
    if args.windows:
        if "WINEPREFIX" not in env:
            sys.exit("engine_cli_bench: set WINEPREFIX to a Wine prefix of the program's architecture")
        wine_arch, loader = wine_for(args.windows)
        env.update(WINEARCH=wine_arch, WINELOADER=loader)
        subprocess.run(["wineserver", "-p"], env=env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        programs.append((f"engine-cli.exe ({wine_arch} Wine)", [loader, args.windows]))

    work = tempfile.mkdtemp(prefix="zx-cli-bench.")
    nginx = None
    try:
        package = os.path.join(work, "package.bin")
        make_package(package, args.size_mib * MiB)
        nginx, url = start_nginx(args.fixture, os.path.join(work, "nginx"), package)
        print("| Program | type | %d MiB (median of %d) | peak RSS |" % (args.size_mib, args.runs))
        print("|---|---:|---:|---:|")
        for name, command in programs:
            for download_type in args.types:
                target = os.path.join(work, "install")
                times, peaks = [], []
                for run in range(args.runs + 1):
                    shutil.rmtree(target, ignore_errors=True)
                    os.makedirs(target)
                    folder = target if command[0] != "wine" else "Z:" + target.replace("/", "\\")
                    seconds, peak = run_once(command + ["--url", url, "--dir", folder,
                                                        "--type", str(download_type)], env)
                    if run:
                        times.append(seconds)
                        peaks.append(peak)
                print("| %s | %d | %.3f s | %.1f MiB |" % (name, download_type, statistics.median(times),
                                                          max(peaks)), flush=True)
    finally:
        if nginx:
            nginx.stdin.close()
            nginx.wait(15)
        if args.windows:
            subprocess.run(["wineserver", "-k"], env=env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
