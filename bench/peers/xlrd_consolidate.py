#!/usr/bin/python3
"""A lean hand-written consolidation with xlrd: the loop a programmer would write to do
PELGRO's job without a spreadsheet application, as a baseline for the benchmarks.

Walks the immediate sub-folders of --folder (sorted by name ignoring case) and their files
(likewise), reads each workbook's "data" sheet, finds the header row (the lowest row above
the data whose column-A cell is not numeric), keys every data row by the key columns
("Name=value;" per column, compared ignoring case), and writes one output row per key in
first-seen order: the output columns from the first row of the key, then one column per
replication number (A, B, ...) with the data column's value, then six empty id headers.
A key repeated in one workbook, or one key given two values for the same replication,
stops the run.

With --procs N the workbooks are parsed by N worker processes; the consolidation stays in
file order in the main process, so the output is the same.

Usage: xlrd_consolidate.py --folder DIR --key NAME... --output-column NAME...
                           --data-column NAME --output OUT.xlsx [--procs N]
"""
import argparse
import multiprocessing
import os
import sys

import xlrd

from screen_layout import HEADER_MAP, ID_COLUMNS, sub_folder_files

OPTIONS = None  # set in each process: (keys, output_columns, data_column)


class RunError(Exception):
    pass


def list_files(folder):
    files = []
    for sub, names in sub_folder_files(folder):
        if not names:
            raise RunError('The sub-folder "%s" is empty.' % os.path.basename(sub))
        files.extend(names)
    return files


def number_text(x):
    if x == int(x) and abs(x) < 1e15:
        return str(int(x))
    return "%.15g" % x


def cell_text(cell):
    t = cell.ctype
    if t == xlrd.XL_CELL_TEXT:
        return cell.value
    if t == xlrd.XL_CELL_NUMBER:
        return number_text(cell.value)
    if t == xlrd.XL_CELL_BOOLEAN:
        return "True" if cell.value else "False"
    if t == xlrd.XL_CELL_DATE:
        return number_text(cell.value)
    if t == xlrd.XL_CELL_ERROR:
        return xlrd.error_text_from_code.get(cell.value, "#N/A")
    return ""


def is_numeric_like(cell):
    if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK, xlrd.XL_CELL_NUMBER,
                      xlrd.XL_CELL_BOOLEAN):
        return True
    if cell.ctype == xlrd.XL_CELL_TEXT:
        try:
            float(cell.value)
            return True
        except ValueError:
            return cell.value.strip() == ""
    return False


def replication_of(path):
    base = os.path.splitext(os.path.basename(path))[0]
    part = base.split("-")[-1].strip()
    if not part.isdigit() or int(part) > 32767:
        raise RunError("Could not extract replication number from file %s" % path)
    return int(part)


def data_sheet(book):
    for name in book.sheet_names():
        if name.lower() == "data":
            return book.sheet_by_name(name)
    raise RunError("No data sheet")


def parse_file(path):
    """The workbook's replication number and its rows as (key, output texts, data value)."""
    keys, output_columns, data_column = OPTIONS
    book = xlrd.open_workbook(path, on_demand=True)
    sheet = data_sheet(book)
    col_a = sheet.col(0) if sheet.ncols else []
    last = len(col_a) - 1
    while last > 0 and col_a[last].ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
        last -= 1
    header = last
    while header >= 0 and is_numeric_like(col_a[header]):
        header -= 1
    positions = {}
    if header >= 0:
        for c, cell in enumerate(sheet.row(header)):
            positions.setdefault(cell_text(cell).lower(), c)

    def column(name):
        return positions.get(name.lower(), -1)

    key_cols = [(k, column(k)) for k in keys]
    out_cols = [column(n) for n in output_columns]
    data_col = column(data_column)
    if data_col < 0:
        raise RunError("%s has no column %s" % (path, data_column))
    rep = replication_of(path)
    rows = []
    seen = set()
    for r in range(header + 1, sheet.nrows):
        row = sheet.row(r)
        if not cell_text(row[0]).strip():
            break
        key = "".join("%s=%s;" % (k, cell_text(row[c]) if 0 <= c < len(row) else "")
                      for k, c in key_cols)
        folded = key.casefold()
        if folded in seen:
            raise RunError("Duplicate key in file %s: %s" % (path, key))
        seen.add(folded)
        outputs = [row[c].value if 0 <= c < len(row) else None for c in out_cols]
        cell = row[data_col] if data_col < len(row) else None
        value = None if cell is None or cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK) \
            else cell.value
        rows.append((folded, key, outputs, value))
    book.release_resources()
    return path, rep, rows


def init_worker(options):
    global OPTIONS
    OPTIONS = options


def consolidate(parsed):
    order = {}       # folded key -> output row index
    outputs = []     # per output row: output column values
    values = {}      # (row index, rep) -> data value
    reps = set()
    for path, rep, rows in parsed:
        reps.add(rep)
        for folded, key, outs, value in rows:
            index = order.get(folded)
            if index is None:
                index = order[folded] = len(outputs)
                outputs.append(outs)
            old = values.get((index, rep))
            if old is not None and str(old).strip():
                raise RunError("The same key, with the same replication number was found in "
                               "different files: %s in %s" % (key, path))
            values[(index, rep)] = value
    return outputs, values, sorted(reps)


def write_output(path, sheet_name, output_columns, outputs, values, reps):
    import xlsxwriter

    # constant_memory streams the rows to disk: the output may hold hundreds of thousands.
    book = xlsxwriter.Workbook(path, {"constant_memory": True})
    sheet = book.add_worksheet(sheet_name)
    sheet.write_row(0, 0, [HEADER_MAP.get(n.lower(), n) for n in output_columns]
                    + [chr(64 + r) for r in reps] + ID_COLUMNS)
    for i, outs in enumerate(outputs, start=1):
        sheet.write_row(i, 0, list(outs) + [values.get((i - 1, r)) for r in reps])
    book.close()


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--folder", required=True)
    ap.add_argument("--key", action="append", required=True)
    ap.add_argument("--output-column", action="append", required=True)
    ap.add_argument("--data-column", required=True)
    ap.add_argument("--output", required=True)
    ap.add_argument("--procs", type=int, default=1)
    args = ap.parse_args()

    options = (args.key, args.output_column, args.data_column)
    try:
        files = list_files(args.folder)
        if args.procs > 1:
            with multiprocessing.Pool(args.procs, initializer=init_worker,
                                      initargs=(options,)) as pool:
                # Results arrive in file order, so the keys keep their first-seen order.
                outputs, values, reps = consolidate(pool.imap(parse_file, files, chunksize=2))
        else:
            init_worker(options)
            outputs, values, reps = consolidate(parse_file(f) for f in files)
    except RunError as e:
        print(e, file=sys.stderr)
        return 1
    sheet_name = os.path.basename(os.path.normpath(args.folder))
    write_output(args.output, sheet_name, args.output_column, outputs, values, reps)
    return 0


if __name__ == "__main__":
    sys.exit(main())
