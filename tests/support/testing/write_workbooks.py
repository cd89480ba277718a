#!/usr/bin/python3
"""Writes test workbooks described in a JSON file, with independent writers: .xls through
xlwt, anything else as .xlsx through openpyxl.

JSON: [{"path": "...", "sheets": [{"name": "data", "rows": [[cell, ...], ...]}]}]
A cell is null (empty), a number, a string, a boolean, {"date": "YYYY-MM-DD[THH:MM:SS]"}
or {"error": "#N/A"}. Row 0 is row 1 of the sheet.
"""
import datetime
import json
import os
import sys


def parse_date(text):
    if "T" in text:
        return datetime.datetime.strptime(text, "%Y-%m-%dT%H:%M:%S")
    return datetime.datetime.strptime(text, "%Y-%m-%d")


def write_xls(path, sheets):
    import xlwt
    book = xlwt.Workbook(encoding="utf-8")
    date_style = xlwt.easyxf(num_format_str="dd/mm/yyyy")
    datetime_style = xlwt.easyxf(num_format_str="dd/mm/yyyy hh:mm:ss")
    errors = {"#NULL!": 0x00, "#DIV/0!": 0x07, "#VALUE!": 0x0F, "#REF!": 0x17,
              "#NAME?": 0x1D, "#NUM!": 0x24, "#N/A": 0x2A}
    for spec in sheets:
        sheet = book.add_sheet(spec["name"], cell_overwrite_ok=True)
        for r, row in enumerate(spec["rows"]):
            for c, cell in enumerate(row):
                if cell is None:
                    continue
                if isinstance(cell, dict) and "date" in cell:
                    value = parse_date(cell["date"])
                    sheet.write(r, c, value, datetime_style if "T" in cell["date"] else date_style)
                elif isinstance(cell, dict) and "error" in cell:
                    sheet.row(r).set_cell_error(c, errors[cell["error"]])
                else:
                    sheet.write(r, c, cell)
    book.save(path)


def write_xlsx(path, sheets):
    import openpyxl
    book = openpyxl.Workbook()
    book.remove(book.active)
    for spec in sheets:
        sheet = book.create_sheet(spec["name"])
        for r, row in enumerate(spec["rows"]):
            for c, cell in enumerate(row):
                if cell is None:
                    continue
                target = sheet.cell(row=r + 1, column=c + 1)
                if isinstance(cell, dict) and "date" in cell:
                    target.value = parse_date(cell["date"])
                    target.number_format = "dd/mm/yyyy hh:mm:ss" if "T" in cell["date"] else "dd/mm/yyyy"
                elif isinstance(cell, dict) and "error" in cell:
                    target.value = cell["error"]
                    target.data_type = "e"
                else:
                    target.value = cell
    book.save(path)


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        workbooks = json.load(f)
    for wb in workbooks:
        os.makedirs(os.path.dirname(wb["path"]) or ".", exist_ok=True)
        if wb["path"].lower().endswith(".xls"):
            write_xls(wb["path"], wb["sheets"])
        else:
            write_xlsx(wb["path"], wb["sheets"])


if __name__ == "__main__":
    main()
