#!/usr/bin/python3
"""Runs the benchmark table for one generated corpus (bench/run.sh builds and generates
first): PELGRO's run, the parse floor and the peer scripts, each timed (wall, user + system
CPU, peak resident memory), repeated in interleaved rounds, the median shown.
Then every output is compared with PELGRO's --jobs 1 output.

Usage: run_bench.py --build DIR --preset NAME [--runs N] [--jobs N] [--micro]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"

STRUCTURE = {
    "keys": ["Cell Plate #", "Cell Plate Wells ##"],
    "outputs": ["Cell Plate #", "Cell Plate Wells ##", "Compound ID"],
    "data": "Delta OD",
}


class Tool:
    def __init__(self, name, argv, output=None, runs=None, note=None, floor=False,
                 warm_up=False):
        self.name = name
        self.argv = argv
        self.output = output
        self.floor = floor  # a parse floor: prints the cells it walked
        # Run once, untimed, straight before each timed run: what ran just before (a peer
        # that took seconds and a few hundred megabytes, or idle time) would otherwise weigh
        # on a run of a tenth of a second, and more on some rows than on others.
        self.warm_up = warm_up
        self.runs = runs  # None: as many as the table's rounds
        self.note = note
        self.samples = []  # (wall, cpu, peak KiB)
        self.failure = None
        self.stdout = ""
        self.check = ""


def structure_args(prefix_key, prefix_out, prefix_data):
    args = []
    for k in STRUCTURE["keys"]:
        args += [prefix_key, k]
    for c in STRUCTURE["outputs"]:
        args += [prefix_out, c]
    return args + [prefix_data, STRUCTURE["data"]]


def private_settings(root):
    """A settings store of its own, so a benchmark neither reads the user's settings nor
    mails anybody on an error."""
    config = os.path.join(root, "config")
    os.makedirs(os.path.join(config, "PELGRO"), exist_ok=True)
    with open(os.path.join(config, "PELGRO", "PELGRO.ini"), "w") as f:
        f.write("[Main%20Section]\nSend%20Email%20on%20Error=0\n")
    env = dict(os.environ)
    env["XDG_CONFIG_HOME"] = config
    env["XDG_DATA_HOME"] = os.path.join(root, "data")
    env["QT_QPA_PLATFORM"] = "offscreen"
    return env


def warm_cache(folder):
    """Reads every file once so that all rounds see the same (warm) page cache."""
    total = 0
    for dirpath, _, names in os.walk(folder):
        for n in names:
            with open(os.path.join(dirpath, n), "rb") as f:
                while True:
                    chunk = f.read(1 << 20)
                    if not chunk:
                        break
                    total += len(chunk)
    return total


def run_once(tool, env, logdir, index, timed=True):
    """Wall time by the monotonic clock around the process (GNU time's is in hundredths,
    too coarse for runs of a tenth of a second); CPU time and peak memory from the rusage
    that wait4 gives, which covers the process and the children it waited for."""
    if tool.output and os.path.exists(tool.output):
        os.remove(tool.output)
    stem = os.path.join(logdir, "%s.%d%s" % (tool.slug, index, "" if timed else ".warm-up"))
    with open(stem + ".out", "w") as out, open(stem + ".err", "w") as err:
        start = time.perf_counter()
        process = subprocess.Popen(tool.argv, stdout=out, stderr=err, env=env,
                                   stdin=subprocess.DEVNULL)
        _, status, usage = os.wait4(process.pid, 0)
        wall = time.perf_counter() - start
        process.returncode = rc = os.waitstatus_to_exitcode(status)
    with open(stem + ".out") as f:
        tool.stdout = f.read().strip()
    if rc != 0:
        with open(stem + ".err") as f:
            lines = [l for l in f.read().splitlines() if l.strip()]
        tool.failure = "FAILED (exit %d): %s" % (rc, lines[-1][:80] if lines else "no message")
        return
    if timed:
        tool.samples.append((wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss))


def median(values):
    return statistics.median(values) if values else float("nan")


def compare(reference, other):
    p = subprocess.run([PYTHON, os.path.join(HERE, "compare_outputs.py"), reference, other],
                       capture_output=True, text=True)
    return (p.stdout.strip() or p.stderr.strip().splitlines()[-1])[:90]


def floor_cells(tool):
    fields = dict(f.split("=", 1) for f in tool.stdout.split() if "=" in f)
    return int(fields.get("cells", "0"))


def corpus_summary(folder):
    files = size = 0
    for dirpath, _, names in os.walk(folder):
        for n in names:
            if not n.startswith("."):
                files += 1
                size += os.path.getsize(os.path.join(dirpath, n))
    return files, size


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", required=True)
    ap.add_argument("--preset", required=True)
    ap.add_argument("--runs", type=int)
    ap.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    ap.add_argument("--micro", action="store_true", help="also run bench_micro")
    args = ap.parse_args()

    build = os.path.abspath(args.build)
    runs = args.runs or (1 if args.preset == "large" else 3)
    jobs = args.jobs
    corpus = os.path.join(build, "corpus", args.preset)
    corpus_xlsx = corpus + "-xlsx"
    outdir = os.path.join(build, "bench-out", args.preset)
    shutil.rmtree(outdir, ignore_errors=True)
    os.makedirs(outdir)
    scratch = tempfile.mkdtemp(prefix="pelgro-bench-")
    env = private_settings(scratch)

    # The binaries are timed from a copy: a rebuild of the tree while the rounds run must
    # neither change what is measured nor catch a half-linked file.
    bindir = os.path.join(scratch, "bin")
    os.makedirs(bindir)
    for name in ("pelgro-cli", "parse_floor", "bench_micro"):
        if os.path.exists(os.path.join(build, "bin", name)):
            shutil.copy2(os.path.join(build, "bin", name), bindir)
    cli = os.path.join(bindir, "pelgro-cli")
    floor = os.path.join(bindir, "parse_floor")
    peers = os.path.join(HERE, "peers")

    def out(name, ext=".xlsx"):
        return os.path.join(outdir, name + ext)

    def pelgro(n, ext=".xlsx"):
        name = "pelgro-cli --jobs %d" % n + (", .xls output" if ext == ".xls" else "")
        return Tool(name,
                    [cli, "run", "--folder", corpus] + structure_args(
                        "--key", "--output-column", "--data-column")
                    + ["--output", out("pelgro-j%d" % n, ext), "--yes", "--quiet",
                       "--jobs", str(n)],
                    output=out("pelgro-j%d" % n, ext), warm_up=True)

    def floor_tool(name, threads, folder):
        return Tool(name, [floor, "--threads", str(threads), folder], floor=True, warm_up=True)

    def xlrd(n):
        name = "xlrd loop" if n == 1 else "xlrd loop, %d processes" % n
        return Tool(name, [PYTHON, os.path.join(peers, "xlrd_consolidate.py"), "--folder", corpus]
                    + structure_args("--key", "--output-column", "--data-column")
                    + ["--output", out("xlrd-p%d" % n), "--procs", str(n)],
                    output=out("xlrd-p%d" % n))

    tools = [
        pelgro(1),
        pelgro(jobs),
    ]
    # An .xls sheet holds 65,536 rows: the large screen's 192,001 output rows need .xlsx.
    if args.preset != "large":
        tools += [pelgro(1, ".xls"), pelgro(jobs, ".xls")]
    tools += [
        floor_tool("parse_floor, 1 thread", 1, corpus),
        floor_tool("parse_floor, %d threads" % jobs, jobs, corpus),
        xlrd(1),
        xlrd(jobs),
        Tool("pandas script",
             [PYTHON, os.path.join(peers, "pandas_consolidate.py"), "--folder", corpus]
             + structure_args("--key", "--output-column", "--data-column")
             + ["--output", out("pandas")],
             output=out("pandas"), runs=1 if args.preset == "large" else None),
        floor_tool("parse_floor .xlsx, 1 thread", 1, corpus_xlsx),
        floor_tool("parse_floor .xlsx, %d threads" % jobs, jobs, corpus_xlsx),
        Tool("openpyxl parse .xlsx", [PYTHON, os.path.join(peers, "openpyxl_parse.py"),
                                      corpus_xlsx], floor=True),
    ]
    for i, t in enumerate(tools):
        t.slug = "%02d" % i

    warm_cache(corpus)
    warm_cache(corpus_xlsx)
    load_before = os.getloadavg()[0]
    for round_index in range(runs):
        for t in tools:
            if t.failure or (t.runs is not None and round_index >= t.runs):
                continue
            print("round %d/%d: %s" % (round_index + 1, runs, t.name), file=sys.stderr,
                  flush=True)
            if t.warm_up:
                run_once(t, env, outdir, round_index, timed=False)
                if t.failure:
                    continue
            run_once(t, env, outdir, round_index)

    reference = tools[0]
    for t in tools[1:]:
        if t.output and not t.failure:
            t.check = (compare(reference.output, t.output) if not reference.failure
                       else "not checked: no reference output")
    for t in tools:
        if t.floor and not t.failure:
            t.check = "%s cells" % format(floor_cells(t), ",")
    reference.check = "reference output"
    by_name = {t.name: t for t in tools}

    def wall_of(name):
        t = by_name[name]
        return median([s[0] for s in t.samples]) if t.samples else float("nan")

    files, size = corpus_summary(corpus)
    print()
    print("PELGRO benchmark, preset %s: %d .xls workbooks (%.1f MB) in %s"
          % (args.preset, files, size / 1e6, corpus))
    print("%d processors; median of %d interleaved rounds (pandas: %s), PELGRO and the floors "
          "each after an untimed run of their own; warm page cache; "
          "load average %.1f before, %.1f after"
          % (jobs, runs, "1 run" if args.preset == "large" else "%d runs" % runs,
             load_before, os.getloadavg()[0]))
    print()
    j1 = median([s[0] for s in tools[0].samples])
    jn = median([s[0] for s in tools[1].samples])
    head = "%-34s %8s %8s %9s %9s %9s  %s" % ("run", "wall s", "CPU s", "peak MiB",
                                              "j1/this", "j%d/this" % jobs, "output / note")
    print(head)
    print("-" * len(head))
    for t in tools:
        if t.failure and not t.samples:
            print("%-34s %s" % (t.name, t.failure))
            continue
        wall = median([s[0] for s in t.samples])
        cpu = median([s[1] for s in t.samples])
        peak = median([s[2] for s in t.samples]) / 1024
        xlsx = ".xlsx" in t.name
        r1 = "" if xlsx else "%.2f" % (j1 / wall)
        rn = "" if xlsx else "%.2f" % (jn / wall)
        note = t.failure or t.check
        print("%-34s %8.3f %8.2f %9.1f %9s %9s  %s" % (t.name, wall, cpu, peak, r1, rn, note))
    print()
    print("j1/this, j%d/this: PELGRO's wall time (--jobs 1, --jobs %d) divided by the row's;"
          % (jobs, jobs))
    print("below 1 PELGRO is faster than that peer, above 1 the floor is faster than PELGRO.")
    print("peak MiB: the largest resident set of the process or of any one of its children.")
    print("outputs and logs: %s" % outdir)

    # The targets, as ratios of walls measured in this one run: once for output saved as .xls,
    # the program's own format (its output dialog offers .xls), once for .xlsx.
    def print_targets(label, j1_name, jn_name):
        targets = [
            ("--jobs 1 / parse floor (1 thread)",
             wall_of(j1_name) / wall_of("parse_floor, 1 thread"), "<=", 1.5),
            ("pandas / --jobs 1", wall_of("pandas script") / wall_of(j1_name), ">=", 30),
            ("pandas / --jobs %d" % jobs, wall_of("pandas script") / wall_of(jn_name), ">=", 100),
            ("--jobs 1 / --jobs %d" % jobs, wall_of(j1_name) / wall_of(jn_name), ">=", 4),
            ("openpyxl / our .xlsx reader (1 thread)",
             wall_of("openpyxl parse .xlsx") / wall_of("parse_floor .xlsx, 1 thread"), ">=", 10),
        ]
        print()
        print("%-40s %8s  %s" % ("target (%s output)" % label, "measured", "wanted"))
        for name, value, op, wanted in targets:
            met = value <= wanted if op == "<=" else value >= wanted
            print("%-40s %8.2f  %s %g  %s" % (name, value, op, wanted,
                                              "met" if met else "NOT met"))

    if "pelgro-cli --jobs 1, .xls output" in by_name:
        print_targets(".xls", "pelgro-cli --jobs 1, .xls output",
                      "pelgro-cli --jobs %d, .xls output" % jobs)
    print_targets(".xlsx", tools[0].name, tools[1].name)

    if args.micro:
        xls_sample = os.path.join(corpus, "day01", "SCR-G01-1-1.xls")
        xlsx_sample = os.path.join(corpus_xlsx, "day01", "SCR-G01-1-1.xlsx")
        micro_env = dict(env, PELGRO_BENCH_XLS=xls_sample, PELGRO_BENCH_XLSX=xlsx_sample)
        print()
        sys.stdout.flush()
        subprocess.call([os.path.join(bindir, "bench_micro"),
                         "--benchmark_min_time=0.5"], env=micro_env)
    shutil.rmtree(scratch, ignore_errors=True)
    failed = any(t.failure for t in tools) or any(
        t.check.startswith("DIFF") for t in tools)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
