#!/usr/bin/python3
"""Times a run with --manifest against the same run without, on a corpus of make_corpus.py:
the manifest hashes every input (on the read-ahead workers, from the bytes they read) and
every output, and must cost little. Rounds are interleaved; each run is preceded by one
untimed run of the same kind; the medians and their ratio are printed with the number of
processors. Target: with --manifest within 1.2 x the run without.

Usage: manifest_bench.py PELGRO_CLI CORPUS_FOLDER [--runs N] [--jobs N]
  e.g. bench/make_corpus.py large /tmp/large && bench/manifest_bench.py build/bin/pelgro-cli /tmp/large
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

KEYS = ["Cell Plate #", "Cell Plate Wells ##"]
OUTPUTS = ["Cell Plate #", "Cell Plate Wells ##", "Compound ID"]
DATA = "Delta OD"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("cli")
    ap.add_argument("corpus")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    args = ap.parse_args()

    with tempfile.TemporaryDirectory() as root:
        config = os.path.join(root, "config")
        os.makedirs(os.path.join(config, "PELGRO"))
        with open(os.path.join(config, "PELGRO", "PELGRO.ini"), "w") as f:
            f.write("[Main%20Section]\nSend%20Email%20on%20Error=0\n")
        env = dict(os.environ, XDG_CONFIG_HOME=config, XDG_DATA_HOME=os.path.join(root, "data"))
        base = [args.cli, "run", "--folder", args.corpus, "--jobs", str(args.jobs), "--yes",
                "--quiet", "--data-column", DATA]
        for key in KEYS:
            base += ["--key", key]
        for column in OUTPUTS:
            base += ["--output-column", column]
        kinds = {
            "plain": base + ["--output", os.path.join(root, "plain.xlsx")],
            "manifest": base + ["--output", os.path.join(root, "manifest.xlsx"), "--manifest"],
        }
        times = {kind: [] for kind in kinds}
        for _ in range(args.runs):
            for kind, argv in kinds.items():
                for timed in (False, True):
                    start = time.monotonic()
                    result = subprocess.run(argv, env=env, capture_output=True, text=True)
                    elapsed = time.monotonic() - start
                    if result.returncode != 0:
                        sys.exit("%s failed: %s" % (kind, result.stderr))
                    if timed:
                        times[kind].append(elapsed)
    plain = statistics.median(times["plain"])
    manifest = statistics.median(times["manifest"])
    print("processors: %d, jobs: %d, rounds: %d" % (os.cpu_count(), args.jobs, args.runs))
    print("without --manifest: %.3f s (median)" % plain)
    print("with --manifest:    %.3f s (median)" % manifest)
    ratio = manifest / plain
    print("ratio: %.3f (target: at most 1.2) %s" % (ratio, "met" if ratio <= 1.2 else "MISSED"))
    return 0 if ratio <= 1.2 else 1


if __name__ == "__main__":
    sys.exit(main())
