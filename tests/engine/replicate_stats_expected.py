#!/usr/bin/python3
"""Reads a JSON list of cases from standard input, each {"numbers": [...], "threshold": T},
and prints for each what Python's statistics module gives: mean, sample SD (stdev), CV in
percent (stdev / |mean| * 100), median and the median absolute deviation, null where the
module has no answer (no value; fewer than two values for the SD; a mean of 0 for the CV).
Floats are printed by json, which writes the shortest text that reads back to the same double.
"""
import json
import statistics
import sys


def expected(case):
    xs = case["numbers"]
    out = {"mean": None, "sd": None, "cv": None, "median": None, "mad": None,
           "min": min(xs) if xs else None, "max": max(xs) if xs else None}
    if xs:
        out["mean"] = statistics.mean(xs)
        out["median"] = statistics.median(xs)
        out["mad"] = statistics.median([abs(x - out["median"]) for x in xs])
    if len(xs) >= 2:
        out["sd"] = statistics.stdev(xs)
        if out["mean"] != 0:
            out["cv"] = out["sd"] / abs(out["mean"]) * 100
    return out


def main():
    cases = json.load(sys.stdin)
    json.dump([expected(c) for c in cases], sys.stdout)


if __name__ == "__main__":
    main()
