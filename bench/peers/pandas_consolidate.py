#!/usr/bin/python3
"""The consolidation as a lab data scientist would script it with pandas: read every
workbook's "data" sheet, find its header row, stack all rows, pivot the data column on the
replication number, write the table with to_excel. A baseline for the benchmarks.

Same rules as PELGRO: sub-folders and files sorted by name ignoring case; the header row is
the lowest row above the data whose column A is not numeric; the data ends at the first
empty column-A cell; rows are keyed by the key columns ("Name=value;" per column, compared
ignoring case); one output row per key in first-seen order with the output columns from the
key's first row, then one column per replication number (A, B, ...), then six empty id
headers. A key repeated in one workbook, or given two values for one replication, stops.

Usage: pandas_consolidate.py --folder DIR --key NAME... --output-column NAME...
                             --data-column NAME --output OUT.xlsx
"""
import argparse
import os
import sys

import pandas as pd
import pandas.compat._optional as _optional

from screen_layout import HEADER_MAP, ID_COLUMNS, screen_files

# Debian 12 ships xlrd 1.2, which reads .xls perfectly well; pandas 1.5 only asks for 2.x
# because 2.x dropped .xlsx support.
_optional.VERSIONS["xlrd"] = "1.2.0"


def as_text(v):
    if v is None or (isinstance(v, float) and pd.isna(v)):
        return ""
    if isinstance(v, bool):
        return "True" if v else "False"
    if isinstance(v, (int, float)):
        if float(v).is_integer() and abs(v) < 1e15:
            return str(int(v))
        return "%.15g" % v
    return str(v)


def replication(path):
    part = os.path.splitext(os.path.basename(path))[0].split("-")[-1].strip()
    if not part.isdigit():
        sys.exit("Could not extract replication number from file " + path)
    return int(part)


def read_screen_file(path):
    xl = pd.ExcelFile(path)
    sheet = next((s for s in xl.sheet_names if s.lower() == "data"), None)
    if sheet is None:
        sys.exit('No "data" sheet found in file ' + path)
    raw = xl.parse(sheet, header=None)

    # Header row: going up from the last value in column A, the first cell that is not a
    # number (empty cells count as numbers).
    col_a = raw[0]
    numeric = col_a.isna() | pd.to_numeric(col_a, errors="coerce").notna()
    last = col_a.last_valid_index()
    labels = numeric.loc[:last]
    header = labels[~labels].index.max()

    df = raw.loc[header + 1:].copy()
    df.columns = [as_text(c) for c in raw.loc[header]]
    blank = df.iloc[:, 0].map(as_text).str.strip().eq("")
    if blank.any():
        df = df.iloc[: blank.values.argmax()]
    df["_rep"] = replication(path)
    df["_file"] = path
    return df


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--folder", required=True)
    ap.add_argument("--key", action="append", required=True)
    ap.add_argument("--output-column", action="append", required=True)
    ap.add_argument("--data-column", required=True)
    ap.add_argument("--output", required=True)
    args = ap.parse_args()

    frames = []
    for path in screen_files(args.folder):
        df = read_screen_file(path)
        # Headers are matched ignoring case, as PELGRO does.
        df.columns = [c if c.startswith("_") else c.lower() for c in df.columns]
        for c in args.key + args.output_column + [args.data_column]:
            if c.lower() not in df.columns:
                df[c.lower()] = None
        key = pd.Series("", index=df.index)
        for k in args.key:
            key = key + k + "=" + df[k.lower()].map(as_text) + ";"
        df["_key"] = key.str.casefold()
        dup = df["_key"].duplicated()
        if dup.any():
            sys.exit("Duplicate key in file %s: %s" % (path, key[dup].iloc[0]))
        frames.append(df)
    data = pd.concat(frames, ignore_index=True)

    value = args.data_column.lower()
    filled = data[data[value].map(as_text).str.strip() != ""]
    clash = filled.duplicated(["_key", "_rep"])
    if clash.any():
        sys.exit("The same key, with the same replication number was found in different "
                 "files: %s" % filled.loc[clash, "_key"].iloc[0])

    first = data.drop_duplicates("_key", keep="first").set_index("_key")
    outputs = first[[c.lower() for c in args.output_column]]
    outputs.columns = [HEADER_MAP.get(c.lower(), c) for c in args.output_column]

    wide = (filled.assign(**{value: pd.to_numeric(filled[value])})
            .pivot_table(index="_key", columns="_rep", values=value, aggfunc="first")
            .reindex(index=first.index, columns=sorted(data["_rep"].unique())))
    wide.columns = [chr(64 + r) for r in wide.columns]

    table = pd.concat([outputs, wide], axis=1).reset_index(drop=True)
    for c in ID_COLUMNS:
        table[c] = None
    sheet = os.path.basename(os.path.normpath(args.folder))
    table.to_excel(args.output, sheet_name=sheet, index=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
