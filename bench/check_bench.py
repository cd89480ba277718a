#!/usr/bin/python3
"""Times `pelgro-cli check` against `pelgro-cli run` on one generated corpus (bench/check.sh
builds and generates first), at --jobs 1, 2, 4, 8 and N (those up to N), in interleaved
rounds, the median shown, each after an untimed run of its own; then the target: check at
most 1.5 x run at every width. Also tells whether check's findings are the same at all.

Usage: check_bench.py --build DIR --preset NAME [--runs N] [--jobs N]
"""
import argparse
import os
import shutil
import sys
import tempfile

import run_bench
from run_bench import Tool, median, private_settings, run_once, structure_args, warm_cache


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", required=True)
    ap.add_argument("--preset", required=True)
    ap.add_argument("--runs", type=int)
    ap.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    args = ap.parse_args()

    build = os.path.abspath(args.build)
    runs = args.runs or 3
    corpus = os.path.join(build, "corpus", args.preset)
    outdir = os.path.join(build, "bench-out", args.preset + "-check")
    shutil.rmtree(outdir, ignore_errors=True)
    os.makedirs(outdir)
    scratch = tempfile.mkdtemp(prefix="pelgro-check-bench-")
    env = private_settings(scratch)
    bindir = os.path.join(scratch, "bin")
    os.makedirs(bindir)
    shutil.copy2(os.path.join(build, "bin", "pelgro-cli"), bindir)
    cli = os.path.join(bindir, "pelgro-cli")
    output = os.path.join(outdir, "out.xlsx")
    common = ["--folder", corpus] + structure_args("--key", "--output-column", "--data-column")

    def tool(command, n):
        argv = [cli, command] + common + ["--output", output, "--quiet", "--jobs", str(n)]
        if command == "run":
            argv.append("--yes")
        return Tool("pelgro-cli %s --jobs %d" % (command, n), argv,
                    output=output if command == "run" else None, warm_up=True)

    # "At any number of jobs": one, a few, and all of them.
    widths = sorted({n for n in (1, 2, 4, 8, args.jobs) if n <= args.jobs})
    tools = [tool(command, n) for n in widths for command in ("run", "check")]
    for i, t in enumerate(tools):
        t.slug = "%02d" % i
    warm_cache(corpus)
    findings = {}
    for round_index in range(runs):
        for t in tools:
            if t.failure:
                continue
            print("round %d/%d: %s" % (round_index + 1, runs, t.name), file=sys.stderr,
                  flush=True)
            run_once(t, env, outdir, round_index, timed=False)
            if not t.failure:
                run_once(t, env, outdir, round_index)
            if "check" in t.name:
                findings[t.name] = t.stdout

    print()
    print("check against run, preset %s, %d processors, median of %d rounds"
          % (args.preset, len(os.sched_getaffinity(0)), runs))
    print("%-28s %8s %8s %9s" % ("command", "wall s", "CPU s", "peak MiB"))
    walls = {}
    for t in tools:
        if t.failure and not t.samples:
            print("%-28s %s" % (t.name, t.failure))
            continue
        walls[t.name] = median([s[0] for s in t.samples])
        print("%-28s %8.3f %8.2f %9.1f" % (t.name, walls[t.name],
                                         median([s[1] for s in t.samples]),
                                         median([s[2] for s in t.samples]) / 1024))
    print()
    failed = any(t.failure for t in tools)
    for n in widths:
        run_wall = walls.get("pelgro-cli run --jobs %d" % n)
        check_wall = walls.get("pelgro-cli check --jobs %d" % n)
        if run_wall and check_wall:
            ratio = check_wall / run_wall
            met = ratio <= 1.5
            failed = failed or not met
            print("check / run, --jobs %-4d %8.2f  <= 1.5  %s" % (n, ratio, "met" if met else "NOT met"))
    summaries = {name: text.splitlines()[-1] if text else "" for name, text in findings.items()}
    for name, summary in summaries.items():
        print("%s: %s" % (name, summary))
    if len(set(findings.values())) > 1:
        print("the findings differ between the widths")
        failed = True
    shutil.rmtree(scratch, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
