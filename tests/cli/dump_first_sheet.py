#!/usr/bin/python3
"""Prints every non-empty cell of a workbook's first sheet as "row<TAB>column<TAB>type<TAB>value"
(0-based; type n number, s text, b boolean; numbers as Python's repr of the double), read by
an independent reader: openpyxl for .xlsx, xlrd for .xls. Both formats of one grid print the
same lines, so one expected file serves both.

Usage: dump_first_sheet.py WORKBOOK
"""
import sys


def xlsx_cells(path):
    import openpyxl
    sheet = openpyxl.load_workbook(path, read_only=True).worksheets[0]
    for r, row in enumerate(sheet.iter_rows(values_only=True)):
        for c, value in enumerate(row):
            if value is None:
                continue
            if isinstance(value, bool):
                yield r, c, "b", str(value)
            elif isinstance(value, (int, float)):
                yield r, c, "n", repr(float(value))
            else:
                yield r, c, "s", str(value)


def xls_cells(path):
    import xlrd
    sheet = xlrd.open_workbook(path).sheet_by_index(0)
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                continue
            if cell.ctype == xlrd.XL_CELL_BOOLEAN:
                yield r, c, "b", str(bool(cell.value))
            elif cell.ctype == xlrd.XL_CELL_NUMBER:
                yield r, c, "n", repr(float(cell.value))
            else:
                yield r, c, "s", str(cell.value)


def main():
    path = sys.argv[1]
    cells = xlsx_cells if path.lower().endswith(".xlsx") else xls_cells
    for r, c, kind, value in cells(path):
        sys.stdout.write("%d\t%d\t%s\t%s\n" % (r, c, kind, value))


if __name__ == "__main__":
    main()
