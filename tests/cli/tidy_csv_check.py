#!/usr/bin/env python3
"""Runs pelgro-cli with --long-csv and --wide-csv on a screen whose data column holds every kind
of cell, and reads both files back with pandas or with R, which must give every value back and
rebuild the wide sheet's replicate columns from the long file.

Usage: tidy_csv_check.py PELGRO_CLI SOURCE_DIR pandas|r
Exit status 77 (skipped) when pandas or R is not installed.
"""
import datetime
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77

# (plate, well, name, value) per replication; the names test quoting and UTF-8, the values
# every kind of cell a "data" sheet holds.
ROWS = {
    1: [
        (1, "A01", "plain", 0.1),
        (1, "A02", 'comma, "quoted"', "some text"),
        (1, "A03", "Ünïcode µM", datetime.datetime(2002, 5, 12, 10, 31, 8)),
        (1, "A04", " leading space", "#N/A"),
        (1, "A05", "true", True),
        (1, "A06", "tiny", 1e-300),
        (1, "A07", "line\nbreak", 123456789.125),
    ],
    2: [
        (1, "A01", "plain", 2.5),
        (1, "A03", "Ünïcode µM", -7),
        (2, "B01", "second plate", 3),
    ],
}

EXPECTED = {  # (well, replicate) -> value text in the CSV
    ("A01", "A"): "0.1",
    ("A02", "A"): "some text",
    ("A03", "A"): "2002-05-12T10:31:08",
    ("A04", "A"): "#N/A",
    ("A05", "A"): "TRUE",
    ("A06", "A"): "1e-300",
    ("A07", "A"): "123456789.125",
    ("A01", "B"): "2.5",
    ("A03", "B"): "-7",
    ("B01", "B"): "3",
}


def write_screen(folder):
    import openpyxl

    day = os.path.join(folder, "screen", "day1")
    os.makedirs(day)
    for rep, rows in ROWS.items():
        book = openpyxl.Workbook()
        sheet = book.active
        sheet.title = "data"
        sheet.append(["12/05/2002 10:31:08"])
        sheet.append(["Plate", "Well", "Name", "Delta OD"])
        for row in rows:
            sheet.append(list(row))
        book.save(os.path.join(day, "T-1-%d.xlsx" % rep))
    return os.path.join(folder, "screen")


def run_cli(cli, screen, folder):
    env = dict(os.environ)
    env["XDG_CONFIG_HOME"] = os.path.join(folder, "config")
    env["XDG_DATA_HOME"] = os.path.join(folder, "data")
    long_csv = os.path.join(folder, "out.long.csv")
    wide_csv = os.path.join(folder, "out.wide.csv")
    args = [cli, "run", "--folder", screen, "--key", "Plate", "--key", "Well",
            "--output-column", "Plate", "--output-column", "Well", "--output-column", "Name",
            "--data-column", "Delta OD", "--output", os.path.join(folder, "out.xlsx"),
            "--long-csv", long_csv, "--wide-csv", wide_csv, "--yes", "--quiet"]
    result = subprocess.run(args, env=env, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("pelgro-cli failed (%d): %s" % (result.returncode, result.stderr))
    return long_csv, wide_csv


def check_bytes(path):
    data = open(path, "rb").read()
    assert not data.startswith(b"\xef\xbb\xbf"), path + " starts with a byte order mark"
    assert b"\r\n" not in data.replace(b'"line\r\nbreak"', b""), path + " has CR LF line ends"
    data.decode("utf-8")


def check_pandas(long_csv, wide_csv):
    import pandas as pd

    long = pd.read_csv(long_csv, dtype=str, keep_default_na=False)
    wide = pd.read_csv(wide_csv, dtype=str, keep_default_na=False)
    stored = sum(len(rows) for rows in ROWS.values())
    assert len(long) == stored, "%d long rows for %d stored input rows" % (len(long), stored)
    assert list(long.columns[:3]) == ["Plate", "Well", "Name"], list(long.columns)
    assert list(long.columns[3:]) == ["replicate", "replication_num", "day_num", "source_file",
                                      "source_row", "value", "value_num"], list(long.columns)
    for (well, rep), text in EXPECTED.items():
        got = long[(long.Well == well) & (long.replicate == rep)]["value"].tolist()
        assert got == [text], "%s %s: %r, not %r" % (well, rep, got, text)
    names = set(long.Name)
    for name in ('comma, "quoted"', "Ünïcode µM", " leading space", "line\nbreak"):
        assert name in names, "the name %r did not read back" % name

    # Pivoting the long file by key and replicate gives the wide sheet's replicate columns.
    pivot = long.pivot(index=["Plate", "Well"], columns="replicate", values="value")
    letters = [c for c in wide.columns if len(c) == 1 and c.isupper()]
    assert letters == ["A", "B"], letters
    assert len(pivot) == len(wide)
    for _, row in wide.iterrows():
        for letter in letters:
            key = (row["Plate"], row["Well"])
            want = row[letter]
            got = pivot.loc[key, letter] if letter in pivot.columns else float("nan")
            got = "" if isinstance(got, float) else got
            assert got == want, "%s %s: pivot %r, wide %r" % (key, letter, got, want)

    # Read with the defaults, every column takes its type.
    typed = pd.read_csv(long_csv)
    assert typed["value_num"].dtype.kind == "f", typed["value_num"].dtype
    assert typed["source_row"].dtype.kind == "i", typed["source_row"].dtype
    assert typed["replication_num"].dtype.kind == "i"
    for _, row in typed.iterrows():
        if row["Well"] in ("A01", "A06", "A07", "B01") or row["replicate"] == "B":
            assert float(row["value"]) == row["value_num"], row.to_dict()
        else:
            assert pd.isna(row["value_num"]), row.to_dict()
    date = pd.to_datetime(long[(long.Well == "A03") & (long.replicate == "A")]["value"]).iloc[0]
    assert date == pd.Timestamp(2002, 5, 12, 10, 31, 8), date
    assert typed[typed.Well == "A06"]["value_num"].iloc[0] == 1e-300
    assert typed[typed.Well == "A07"]["value_num"].iloc[0] == 123456789.125
    assert (long.source_file.str.endswith("T-1-1.xlsx") | long.source_file.str.endswith(
        "T-1-2.xlsx")).all()
    assert long[long.replicate == "A"]["source_row"].tolist() == [str(r) for r in range(3, 10)]


def main():
    cli, source, tool = sys.argv[1], sys.argv[2], sys.argv[3]
    if tool == "pandas":
        try:
            import pandas  # noqa: F401
        except ImportError:
            print("skipped: pandas is not installed (apt-get install python3-pandas)")
            return SKIP
    elif shutil.which("Rscript") is None:
        print("skipped: R is not installed (apt-get install r-base-core)")
        return SKIP
    with tempfile.TemporaryDirectory() as folder:
        screen = write_screen(folder)
        long_csv, wide_csv = run_cli(cli, screen, folder)
        check_bytes(long_csv)
        check_bytes(wide_csv)
        if tool == "pandas":
            check_pandas(long_csv, wide_csv)
        else:
            script = os.path.join(source, "tests", "cli", "tidy_csv_check.R")
            result = subprocess.run(["Rscript", "--vanilla", script, long_csv, wide_csv],
                                    capture_output=True, text=True)
            sys.stdout.write(result.stdout)
            if result.returncode != 0:
                sys.exit("R's check failed: " + result.stderr)
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
