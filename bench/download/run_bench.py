#!/usr/bin/env python3
"""Download benchmarks on loopback from nginx (sendfile on).

For packages of 256 MiB and 1 GiB: wall time from CDownloader::Start to the
success event (download plus digest check) and peak resident memory, for
download types 1 and 3, beside `curl -s -o` + `md5sum` and `aria2c -x2 -s2` +
`md5sum`; plus the MD5 floor (`md5sum` alone, Utils::FileMD5 alone). Then the
same downloaders with nginx limiting every connection to 5 MiB/s on a 64 MiB
package. Every method runs once to warm up, then --runs times; medians and
ratios are printed.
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


def make_package(path, size):
    if os.path.exists(path) and os.path.getsize(path) == size:
        return
    with open(path, "wb") as f:
        left = size
        while left:
            block = os.urandom(min(left, 8 * MiB))
            f.write(block)
            left -= len(block)


class Nginx:
    def __init__(self, fixture, workdir, package, limit_rate=None):
        args = [sys.executable, fixture, "--workdir", workdir, "--package", package]
        if limit_rate:
            args += ["--limit-rate", limit_rate]
        self.process = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        fields = self.process.stdout.readline().split()
        if len(fields) < 6 or fields[0] != "PORT":
            raise RuntimeError("nginx fixture did not start")
        self.port, self.md5, self.final = int(fields[1]), fields[3], fields[5]
        self.url = "http://127.0.0.1:%d/software/231" % self.port

    def stop(self):
        self.process.stdin.close()
        self.process.wait(15)


def run_once(argv, reported_elapsed):
    """(seconds, peak resident KiB, stdout).

    Peak memory comes from GNU time: a child forked from this Python process
    would report Python's own resident size as its peak.
    """
    with tempfile.NamedTemporaryFile("r", suffix=".rss") as rss:
        start = time.perf_counter()
        process = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", rss.name] + argv, stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, text=True)
        wall = time.perf_counter() - start
        out = process.stdout
        if process.returncode != 0:
            raise RuntimeError("%s failed (%d): %s" % (argv[:3], process.returncode, out.strip()))
        peak = int(rss.read().split()[-1])
    seconds = wall
    if reported_elapsed:
        for field in out.split():
            if field.startswith("elapsed="):
                seconds = float(field[len("elapsed="):])
    return seconds, peak, out


def measure(name, argv, runs, reported_elapsed=False, before=None, check=None):
    times, peaks = [], []
    for i in range(runs + 1):
        if before:
            before()
        seconds, peak, out = run_once(argv, reported_elapsed)
        if check:
            check(out)
        if i == 0:
            continue  # warm-up
        times.append(seconds)
        peaks.append(peak)
    result = {"name": name, "median": statistics.median(times), "min": min(times), "max": max(times),
              "peak_mib": max(peaks) / 1024.0}
    print("  %-28s median %7.3f s  (min %.3f, max %.3f)  peak RSS %6.1f MiB" %
          (name, result["median"], result["min"], result["max"], result["peak_mib"]), flush=True)
    return result


def bench_size(args, workdir, size_mib):
    package = os.path.join(workdir, "pkg%d.bin" % size_mib)
    make_package(package, size_mib * MiB)
    out_dir = os.path.join(workdir, "out")
    os.makedirs(out_dir, exist_ok=True)
    target = os.path.join(out_dir, "package.exe")
    nginx = Nginx(args.fixture, os.path.join(workdir, "nginx%d" % size_mib), package)
    print("%d MiB package, md5 %s" % (size_mib, nginx.md5), flush=True)

    def clean():
        for name in os.listdir(out_dir):
            os.remove(os.path.join(out_dir, name))

    def md5_matches(out):
        if nginx.md5 not in out:
            raise RuntimeError("digest mismatch: %s" % out.strip())

    r = {}
    try:
        subprocess.run(["cat", package], stdout=subprocess.DEVNULL, check=True)  # into the page cache
        r["md5sum"] = measure("md5sum (cached file)", ["md5sum", package], args.runs, check=md5_matches)
        r["filemd5"] = measure("Utils::FileMD5 (cached)", [args.tool, "md5", package], args.runs, True,
                               check=md5_matches)
        r["curl"] = measure("curl -s -o", ["curl", "-s", "-L", "-o", target, nginx.url], args.runs, before=clean)
        r["curl_md5"] = measure("curl -s -o + md5sum",
                                ["sh", "-c", 'curl -s -L -o "$1" "$2" && md5sum "$1"', "sh", target, nginx.url],
                                args.runs, before=clean, check=md5_matches)
        r["aria_md5"] = measure("aria2c -x2 -s2 + md5sum",
                                ["sh", "-c", 'aria2c -q -x2 -s2 --allow-overwrite=true --auto-file-renaming=false '
                                 '-d "$1" -o package.exe "$2" && md5sum "$1/package.exe"', "sh", out_dir, nginx.url],
                                args.runs, before=clean, check=md5_matches)
        r["type1"] = measure("type 1 (single stream)", [args.tool, "download", "1", nginx.url, target], args.runs,
                             True, before=clean)
        r["type3"] = measure("type 3 (two ranges)", [args.tool, "download", "3", nginx.url, target], args.runs,
                             True, before=clean)
    finally:
        nginx.stop()
        clean()
    print("  ratios: type 1 / (curl + md5sum) = %.2f (target <= 0.75); type 3 / (aria2c + md5sum) = %.2f "
          "(target <= 0.75)" % (r["type1"]["median"] / r["curl_md5"]["median"],
                                r["type3"]["median"] / r["aria_md5"]["median"]))
    print("  Utils::FileMD5 throughput / md5sum = %.2f (target >= 0.9); MD5 speed %.0f MB/s" %
          (r["md5sum"]["median"] / r["filemd5"]["median"], size_mib * MiB / 1e6 / r["filemd5"]["median"]),
          flush=True)
    return r


def bench_throttled(args, workdir):
    size_mib = args.throttled_size
    package = os.path.join(workdir, "pkg%d.bin" % size_mib)
    make_package(package, size_mib * MiB)
    out_dir = os.path.join(workdir, "out")
    os.makedirs(out_dir, exist_ok=True)
    target = os.path.join(out_dir, "package.exe")
    nginx = Nginx(args.fixture, os.path.join(workdir, "nginx-limited"), package, args.rate)
    print("%d MiB package, nginx limit_rate %s per connection" % (size_mib, args.rate), flush=True)

    def clean():
        for name in os.listdir(out_dir):
            os.remove(os.path.join(out_dir, name))

    r = {}
    try:
        r["type1"] = measure("type 1 (single stream)", [args.tool, "download", "1", nginx.url, target],
                             args.throttled_runs, True, before=clean)
        r["type3"] = measure("type 3 (two ranges)", [args.tool, "download", "3", nginx.url, target],
                             args.throttled_runs, True, before=clean)
    finally:
        nginx.stop()
        clean()
    print("  throughput type 3 / type 1 = %.2f (target >= 1.9)" % (r["type1"]["median"] / r["type3"]["median"]),
          flush=True)
    return r


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tool", required=True)
    parser.add_argument("--fixture", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--sizes", default="256,1024", help="package sizes in MiB")
    parser.add_argument("--throttled-size", type=int, default=64)
    parser.add_argument("--throttled-runs", type=int, default=5)
    parser.add_argument("--rate", default="5m")
    parser.add_argument("--skip-throttled", action="store_true")
    args = parser.parse_args()
    if os.environ.get("BENCH_QUICK"):
        args.sizes, args.runs, args.throttled_runs = "256", 3, 1

    workdir = tempfile.mkdtemp(prefix="zxbench.")
    try:
        cpu = ""
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    cpu = line.split(":", 1)[1].strip()
                    break
        print("machine: %s, %d cores, %s" % (cpu, os.cpu_count(), os.uname().release), flush=True)
        for size in [int(s) for s in args.sizes.split(",") if s]:
            bench_size(args, workdir, size)
        if not args.skip_throttled:
            bench_throttled(args, workdir)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
