#!/usr/bin/env python3
"""Prints every non-empty cell of an .xlsx as openpyxl reads it, one JSON object a line:
{"sheet", "cell", "type", "data_type", "value", "formula"}. type is the Python type of the cached
value (str, int, float, bool, datetime); data_type is openpyxl's cell type ("n", "s", "b", "e",
"d", "f"); formula is the formula text when the cell has one.

Usage: dump_with_openpyxl.py FILE
"""

import datetime
import json
import sys

import openpyxl


def main(path):
    values = openpyxl.load_workbook(path, data_only=True)
    formulas = openpyxl.load_workbook(path, data_only=False)
    for ws in values.worksheets:
        print(json.dumps({"sheet": ws.title}, ensure_ascii=False))
        for row in ws.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                value = cell.value
                if isinstance(value, datetime.datetime):
                    value = value.isoformat()
                other = formulas[ws.title][cell.coordinate]
                formula = other.value if other.data_type == "f" else None
                print(json.dumps({"sheet": ws.title, "cell": cell.coordinate,
                                  "type": type(cell.value).__name__,
                                  "data_type": cell.data_type, "value": value,
                                  "formula": formula}, ensure_ascii=False))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
