#!/usr/bin/python3
"""Writes a synthetic screen for the benchmarks: day sub-folders, each with one workbook per
plate group and replicate, as a plate reader exports them.

    <out>/day01/SCR-G01-1-1.xls ... <out>/dayDD/SCR-GGG-D-R.xls

Every workbook holds a "notes" sheet and a "data" sheet: A1 the run's date and time, the
header row (row 2, or row 4 below a title and a blank row), then 384 wells (four 96-well
plates) of 16 columns. Plate numbers are unique per day and group, so a run over the whole
screen yields days x groups x 384 distinct keys (Cell Plate # + Cell Plate Wells ##).

A few irregularities that real exports have and that every consolidation must survive:
header rows at different heights, a permuted column order in some workbooks, lower-case
well names in some replicates (keys are compared ignoring case), and an occasional well
whose "Delta OD" is missing.

Deterministic: the same preset and seed give byte-identical files. The corpus is written
into a temporary folder and renamed into place when complete, with a stamp file
".corpus-stamp" naming its parameters, so a cache folder is either whole or absent.

Usage: make_corpus.py PRESET OUT_FOLDER [--xlsx] [--seed N] [--procs N] [--force]
"""
import argparse
import json
import multiprocessing
import os
import random
import shutil
import sys

# Bump when the layout of the generated files changes, so that cached corpora are rebuilt.
GENERATOR_VERSION = 3

# days x groups x replicates workbooks of 4 plates (384 rows) each.
PRESETS = {
    "small": {"days": 2, "groups": 4, "replicates": 3},    # 24 workbooks, 3,072 keys
    "medium": {"days": 10, "groups": 10, "replicates": 3},  # 300 workbooks, 38,400 keys
    "large": {"days": 50, "groups": 10, "replicates": 3},   # 1,500 workbooks, 576,000 rows
}
PLATES_PER_WORKBOOK = 4
WELLS = ["%s%02d" % (r, c) for r in "ABCDEFGH" for c in range(1, 13)]

HEADER = [
    "Cell Plate #",
    "Cell Plate Wells ##",
    "Compound ID",
    "Compound #",
    "Conc (uM)",
    "Library",
    "Source Plate",
    "Source Well",
    "OD 405 t0",
    "OD 405 t30",
    "OD 405 t60",
    "OD 650 t0",
    "OD 650 t30",
    "OD 650 t60",
    "Delta OD",
    "Flag",
]
# Some instruments write the delta before the raw readings.
PERMUTED_HEADER = HEADER[:8] + ["Delta OD"] + HEADER[8:14] + ["Flag"]


def layout(preset):
    p = PRESETS[preset]
    for day in range(1, p["days"] + 1):
        for group in range(1, p["groups"] + 1):
            for rep in range(1, p["replicates"] + 1):
                yield day, group, rep


def workbook_name(day, group, rep, ext):
    return "day%02d" % day, "SCR-G%02d-%d-%d.%s" % (group, day, rep, ext)


def rows_of(day, group, rep, seed):
    """The sheet content: (header_row_index, header, rows) with rows as lists of values
    (None for an empty cell), all drawn from a generator seeded by the workbook's place."""
    rng = random.Random("%d/%d/%d/%d" % (seed, day, group, rep))
    header = PERMUTED_HEADER if rep == 3 and group % 3 == 0 else HEADER
    lower_wells = rep == 2 and group % 7 == 0
    rows = []
    for p in range(PLATES_PER_WORKBOOK):
        plate = day * 100 + (group - 1) * PLATES_PER_WORKBOOK + p + 1
        for n, well in enumerate(WELLS):
            compound = (plate * 96 + n) % 900000 + 100000
            t0 = round(rng.uniform(0.05, 0.3), 3)
            t30 = round(t0 + rng.uniform(0.0, 1.2), 3)
            t60 = round(t30 + rng.uniform(0.0, 1.2), 3)
            b0 = round(rng.uniform(0.03, 0.08), 3)
            b30 = round(b0 + rng.uniform(0.0, 0.05), 3)
            b60 = round(b30 + rng.uniform(0.0, 0.05), 3)
            delta = round((t60 - t0) - (b60 - b0), 3)
            if rng.random() < 0.002:
                delta = None  # the reader flagged the well; nothing was written
            values = {
                "Cell Plate #": plate,
                "Cell Plate Wells ##": well.lower() if lower_wells else well,
                "Compound ID": "CMP-%06d" % compound,
                "Compound #": compound,
                "Conc (uM)": (10, 5, 2.5, 1.25)[n % 4],
                "Library": "LIB-%s" % "ABCD"[plate % 4],
                "Source Plate": 9000 + plate,
                "Source Well": WELLS[(n * 5) % 96],
                "OD 405 t0": t0,
                "OD 405 t30": t30,
                "OD 405 t60": t60,
                "OD 650 t0": b0,
                "OD 650 t30": b30,
                "OD 650 t60": b60,
                "Delta OD": delta,
                "Flag": "edge" if well[1:] in ("01", "12") else None,
            }
            rows.append([values[h] for h in header])
    header_row = 1 if (day + group + rep) % 2 else 3  # 0-based: row 2 or row 4
    return header_row, header, rows


def a1_text(day, group, rep):
    return "%02d/05/2002 %02d:%02d:%02d" % (day % 28 + 1, 8 + group % 10, 10 + rep * 7, group * 3 % 60)


def write_xls(path, day, group, rep, seed):
    import xlwt

    header_row, header, rows = rows_of(day, group, rep, seed)
    book = xlwt.Workbook(encoding="utf-8")
    notes = book.add_sheet("notes")
    notes.write(0, 0, "Exported by the plate reader")
    sheet = book.add_sheet("data")
    sheet.write(0, 0, a1_text(day, group, rep))
    if header_row == 3:
        sheet.write(1, 0, "Screen SCR, day %d, group %d, replicate %d" % (day, group, rep))
    for c, name in enumerate(header):
        sheet.write(header_row, c, name)
    for r, values in enumerate(rows, start=header_row + 1):
        for c, v in enumerate(values):
            if v is not None:
                sheet.write(r, c, v)
    book.save(path)


def write_xlsx(path, day, group, rep, seed):
    import openpyxl

    header_row, header, rows = rows_of(day, group, rep, seed)
    book = openpyxl.Workbook(write_only=True)
    notes = book.create_sheet("notes")
    notes.append(["Exported by the plate reader"])
    sheet = book.create_sheet("data")
    sheet.append([a1_text(day, group, rep)])
    if header_row == 3:
        sheet.append(["Screen SCR, day %d, group %d, replicate %d" % (day, group, rep)])
        sheet.append([])
    sheet.append(header)
    for values in rows:
        sheet.append(values)
    book.save(path)
    # openpyxl stamps the package with the current time; pin it so that files are
    # reproducible byte for byte.
    pin_zip_times(path)


def pin_zip_times(path):
    import zipfile

    tmp = path + ".pin"
    with zipfile.ZipFile(path) as src, zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED) as dst:
        for info in src.infolist():
            data = src.read(info.filename)
            if info.filename == "docProps/core.xml":
                data = pin_core_dates(data)
            fixed = zipfile.ZipInfo(info.filename, date_time=(2002, 5, 12, 10, 31, 8))
            fixed.compress_type = zipfile.ZIP_DEFLATED
            dst.writestr(fixed, data)
    os.replace(tmp, path)


def pin_core_dates(xml):
    import re

    return re.sub(rb"(<dcterms:(created|modified)[^>]*>)[^<]*", rb"\g<1>2002-05-12T10:31:08Z", xml)


def write_one(job):
    folder, day, group, rep, seed, xlsx = job
    sub, name = workbook_name(day, group, rep, "xlsx" if xlsx else "xls")
    path = os.path.join(folder, sub, name)
    (write_xlsx if xlsx else write_xls)(path, day, group, rep, seed)
    return os.path.getsize(path)


def stamp_of(preset, seed, xlsx):
    return {"generator": GENERATOR_VERSION, "preset": preset, "seed": seed,
            "format": "xlsx" if xlsx else "xls", **PRESETS[preset]}


def corpus_is_current(out, stamp):
    try:
        with open(os.path.join(out, ".corpus-stamp")) as f:
            return json.load(f) == stamp
    except (OSError, ValueError):
        return False


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("preset", choices=sorted(PRESETS))
    ap.add_argument("out")
    ap.add_argument("--xlsx", action="store_true", help="write .xlsx through openpyxl")
    ap.add_argument("--seed", type=int, default=2002)
    ap.add_argument("--procs", type=int, default=os.cpu_count() or 1)
    ap.add_argument("--force", action="store_true", help="rebuild even when the cache is current")
    args = ap.parse_args()

    out = os.path.abspath(args.out)
    stamp = stamp_of(args.preset, args.seed, args.xlsx)
    if not args.force and corpus_is_current(out, stamp):
        print("corpus %s is current" % out)
        return 0

    tmp = out + ".partial"
    shutil.rmtree(tmp, ignore_errors=True)
    jobs = []
    for day, group, rep in layout(args.preset):
        os.makedirs(os.path.join(tmp, workbook_name(day, group, rep, "")[0]), exist_ok=True)
        jobs.append((tmp, day, group, rep, args.seed, args.xlsx))
    with multiprocessing.Pool(max(1, args.procs)) as pool:
        total = sum(pool.map(write_one, jobs, chunksize=4))
    with open(os.path.join(tmp, ".corpus-stamp"), "w") as f:
        json.dump(stamp, f)
    shutil.rmtree(out, ignore_errors=True)
    os.replace(tmp, out)
    print("corpus %s: %d workbooks, %.1f MB" % (out, len(jobs), total / 1e6))
    return 0


if __name__ == "__main__":
    sys.exit(main())
