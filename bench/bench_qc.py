#!/usr/bin/python3
"""Times a run with the replicate QC sheets and the plate heat maps against the same run
without them, on one generated corpus, in interleaved rounds; prints the medians, their ratio
(the target: at most 1.3) and the number of processors.

Usage: bench_qc.py PELGRO_CLI CORPUS_FOLDER [--runs N] [--output EXT]
  CORPUS_FOLDER: made by make_corpus.py (e.g. "make_corpus.py large OUT").
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

STRUCTURE = ["--key", "Cell Plate #", "--key", "Cell Plate Wells ##",
             "--output-column", "Cell Plate #", "--output-column", "Cell Plate Wells ##",
             "--output-column", "Compound ID", "--data-column", "Delta OD"]


def timed(argv, env):
    start = time.monotonic()
    done = subprocess.run(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    wall = time.monotonic() - start
    if done.returncode != 0:
        sys.exit("failed: %s\n%s" % (" ".join(argv), done.stderr.decode(errors="replace")))
    return wall


def file_floor(maps):
    """What the file system alone takes for the maps, as a run replaces them: each map's bytes
    written to a temporary beside it and renamed over it, one after the other."""
    contents = []
    for name in sorted(os.listdir(maps)):
        with open(os.path.join(maps, name), "rb") as f:
            contents.append((name, f.read()))
    start = time.monotonic()
    for name, data in contents:
        temporary = os.path.join(maps, "." + name + ".tmp")
        with open(temporary, "wb") as f:
            f.write(data)
        os.rename(temporary, os.path.join(maps, name))
    return time.monotonic() - start


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("cli")
    ap.add_argument("corpus")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--output", default="xlsx")
    args = ap.parse_args()
    root = tempfile.mkdtemp(prefix="pelgro-bench-qc-")
    try:
        config = os.path.join(root, "config", "PELGRO")
        os.makedirs(config)
        with open(os.path.join(config, "PELGRO.ini"), "w") as ini:
            ini.write("[Main%20Section]\nSend%20Email%20on%20Error=0\n")
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(root, "config"),
                   XDG_DATA_HOME=os.path.join(root, "data"))
        base = [args.cli, "run", "--folder", args.corpus] + STRUCTURE + ["--yes", "--quiet"]
        plain = base + ["--output", os.path.join(root, "plain." + args.output)]
        extras = base + ["--output", os.path.join(root, "qc." + args.output), "--qc",
                         "--heatmaps", os.path.join(root, "maps")]
        qc_only = base + ["--output", os.path.join(root, "qconly." + args.output), "--qc"]
        timed(plain, env)  # warms the page cache
        walls = {"plain": [], "qc": [], "qc only": []}
        for _ in range(args.runs):
            walls["plain"].append(timed(plain, env))
            walls["qc"].append(timed(extras, env))
            walls["qc only"].append(timed(qc_only, env))
        p = statistics.median(walls["plain"])
        q = statistics.median(walls["qc"])
        maps = len(os.listdir(os.path.join(root, "maps")))
        floor = file_floor(os.path.join(root, "maps"))
        print("processors (nproc): %d" % os.cpu_count())
        print("runs: %d, output .%s, heat-map files: %d" % (args.runs, args.output, maps))
        print("without --qc --heatmaps: %.2f s (runs %s)" % (p, ", ".join("%.2f" % w for w in walls["plain"])))
        o = statistics.median(walls["qc only"])
        print("with --qc alone:         %.2f s (runs %s), ratio %.3f" % (o, ", ".join("%.2f" % w for w in walls["qc only"]), o / p))
        print("with --qc --heatmaps:    %.2f s (runs %s)" % (q, ", ".join("%.2f" % w for w in walls["qc"])))
        print("floor: replacing the same %d files by temporary and rename alone (one thread): %.2f s" % (maps, floor))
        print("ratio: %.3f (target: at most 1.3) %s" % (q / p, "met" if q / p <= 1.3 else "NOT met"))
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
