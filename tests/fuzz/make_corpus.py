#!/usr/bin/python3
"""Writes the seed corpora of the fuzz targets into corpus/<target>/.

Run with Debian's interpreter (it sees python3-openpyxl, python3-xlwt and python3-xlrd):
    /usr/bin/python3 tests/fuzz/make_corpus.py
The seeds are small workbooks of the shapes a plate-reader screen has, plus hand-made
parts and grids that reach the rarer paths. Output is deterministic except for the ZIP
timestamps openpyxl writes, so regenerate only when a seed is added.
"""

import datetime
import io
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import warnings
import zipfile

import openpyxl
import xlrd.compdoc
import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def out(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def plate_rows(count):
    rows = [["12/05/2002 10:31:08"], ["Plate", "Well", "Compound ID", "Delta OD"]]
    for i in range(count):
        rows.append([i + 1, "A%02d" % (i % 12 + 1), "CPD-%04d" % i, 0.125 * i - 1])
    return rows


# .xlsx through openpyxl -------------------------------------------------------------------

def xlsx_bytes(sheets):
    wb = openpyxl.Workbook()
    wb.remove(wb.active)
    for name, rows in sheets:
        ws = wb.create_sheet(name)
        for row in rows:
            ws.append(row)
    buf = io.BytesIO()
    wb.save(buf)
    return buf.getvalue()


def xlsx_seeds():
    seeds = {
        "plate.xlsx": [("data", plate_rows(6))],
        "three-sheets.xlsx": [("notes", [["free text"]]), ("summary", [[1, 2]]), ("Data", plate_rows(3))],
        "values.xlsx": [("data", [
            [datetime.datetime(2002, 5, 12, 10, 31, 8)],
            ["Text", "Number", "Bool", "Date", "Formula", "Error"],
            ["  spaced  ", 1e-300, True, datetime.date(1900, 3, 1), "=1/0", "#N/A"],
            ["line\nbreak", -0.0, False, datetime.datetime(9999, 12, 31, 23, 59, 59), "=A3&B3", "#DIV/0!"],
            ["üñíçødé 漢字 😀", 123456789012345.0, None, datetime.time(12, 30), None, "#VALUE!"],
        ])],
        "title-rows.xlsx": [("data", [["Screen title"], [], ["Plate", "Well", "Delta OD"], [1, "A1", 0.5],
                                      [2, "A2", "n/a"], [None, "A3", 0.7], [4, "A4", 0.8]])],
        "no-data-sheet.xlsx": [("Sheet1", [["Plate"], [1]])],
        "empty.xlsx": [("data", [])],
    }
    for name, sheets in seeds.items():
        out("xlsx_reader", name, xlsx_bytes(sheets))
    files = {name: xlsx_bytes(sheets) for name, sheets in seeds.items()}
    out("xlsx_reader", "duplicate-entry.xlsx", with_duplicate_entry(files["plate.xlsx"]))
    return files


def with_duplicate_entry(data):
    """The package again with a second entry for its sheet, which the reader refuses."""
    buf = io.BytesIO()
    with zipfile.ZipFile(io.BytesIO(data)) as z, zipfile.ZipFile(buf, "w") as copy:
        for info in z.infolist():
            copy.writestr(info, z.read(info.filename))
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")  # zipfile warns about the duplicate name
            copy.writestr("xl/worksheets/sheet1.xml", z.read("xl/worksheets/sheet1.xml"))
    return buf.getvalue()


def gnumeric_convert(data, suffix_in, suffix_out, export_type=None):
    """Converts through ssconvert, whose writers lay files out differently from ours."""
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in" + suffix_in)
        dst = os.path.join(tmp, "out" + suffix_out)
        with open(src, "wb") as f:
            f.write(data)
        cmd = ["ssconvert"]
        if export_type:
            cmd += ["--export-type=" + export_type]
        cmd += [src, dst]
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(dst, "rb") as f:
            return f.read()


# xlsx parts --------------------------------------------------------------------------------

SEP = b"\n=====\n"
MAIN = b'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
REL = b'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'


def sheet(body, extra=b""):
    return b"<worksheet " + MAIN + b">" + extra + b"<sheetData>" + body + b"</sheetData></worksheet>"


def parts_seeds(xlsx_files):
    seeds = {
        "inline-and-types": [sheet(
            b'<row r="1"><c r="A1" t="inlineStr"><is><t xml:space="preserve"> 12/05/2002 10:31:08</t></is></c></row>'
            b'<row r="2"><c r="A2" t="s"><v>0</v></c><c r="B2" t="str"><v>Well</v></c><c r="C2" t="b"><v>1</v></c></row>'
            b'<row r="3"><c r="A3"><v>1</v></c><c r="B3" t="e"><v>#N/A</v></c><c r="C3" s="1"><v>37388.4383</v></c>'
            b'<c r="D3"><f>1/0</f><v>2.5E-3</v></c></row>')],
        "no-references": [sheet(b"<row><c><v>1</v></c><c t=\"s\"><v>0</v></c></row><row><c><v>2</v></c></row>")],
        "rich-shared-strings": [
            sheet(b'<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c></row>'),
            b"<sst " + MAIN + b' count="3" uniqueCount="3"><si><r><rPr><b/></rPr><t>Pla</t></r><r><t>te</t></r></si>'
            b"<si><t>_x000D_line_x000A_two &amp; &lt;three&gt;</t><rPh><t>ignored</t></rPh></si>"
            b"<si><t>&#x1F600;&#233;</t></si></sst>"],
        "custom-date-formats": [
            sheet(b'<row r="1"><c r="A1" s="1"><v>37388</v></c><c r="B1" s="2"><v>0.5</v></c>'
                  b'<c r="C1" s="3"><v>37388.25</v></c><c r="D1" s="4"><v>0.25</v></c><c r="E1" s="5"><v>-1</v></c></row>'),
            b"",
            b"<styleSheet " + MAIN + b'><numFmts count="3"><numFmt numFmtId="164" formatCode="yyyy\\-mm\\-dd"/>'
            b'<numFmt numFmtId="165" formatCode="[h]:mm:ss"/><numFmt numFmtId="166" formatCode="0.00%;[Red]\\-0.00%"/>'
            b'</numFmts><cellXfs count="6"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="165"/>'
            b'<xf numFmtId="164"/><xf numFmtId="166"/><xf numFmtId="22"/></cellXfs></styleSheet>'],
        "date1904-two-sheets": [
            sheet(b'<row r="1"><c r="A1" s="1"><v>1</v></c></row>', b'<dimension ref="A1:XFD1048576"/>'),
            b"", b"",
            b"<workbook " + MAIN + b" " + REL + b'><workbookPr date1904="1"/><sheets>'
            b'<sheet name="data" sheetId="1" r:id="rId1"/><sheet name="other" sheetId="2" r:id="rId1"/></sheets></workbook>'],
        "far-cells": [sheet(b'<row r="1048576"><c r="XFD1048576"><v>1</v></c></row><row r="2"><c r="B2"><v>2</v></c></row>')],
        "entity-expansion": [b'<?xml version="1.0"?><!DOCTYPE worksheet [<!ENTITY a "aaaaaaaaaa">'
                             b'<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">]>'
                             + sheet(b'<row r="1"><c r="A1" t="inlineStr"><is><t>&c;</t></is></c></row>')],
        "deep-nesting": [sheet(b'<row r="1"><c r="A1" t="inlineStr"><is>' + b"<r>" * 300 + b"<t>x</t>"
                               + b"</r>" * 300 + b"</is></c></row>")],
        "extension-workbookpr": [
            sheet(b'<row r="1"><c r="A1" s="1"><v>100</v></c><c r="B1" s="2"><v>45000</v></c></row>'),
            b"",
            b"<styleSheet " + MAIN + b'><numFmts count="1"><numFmt numFmtId="164" formatCode="0.00"/></numFmts>'
            b'<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>'
            b'<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/></cellXfs>'
            b'<dxfs count="1"><dxf><numFmt numFmtId="164" formatCode="yyyy-mm-dd"/></dxf></dxfs></styleSheet>',
            b"<workbook " + MAIN + b" " + REL + b'><workbookPr date1904="1"/><sheets>'
            b'<sheet name="Notes" sheetId="2"/><sheet name="data" sheetId="1" r:id="rId1"/>'
            b'<sheet name="Blank" sheetId="3" r:id=""/></sheets><extLst>'
            b'<ext uri="{140A7094-0E35-4892-8432-C4D2E57EDEB5}" '
            b'xmlns:x15="http://schemas.microsoft.com/office/spreadsheetml/2010/11/main">'
            b'<x15:workbookPr chartTrackingRefBase="1"/></ext></extLst></workbook>'],
        "east-asian-formats": [
            sheet(b'<row r="1"><c r="A1" s="1"><v>37388</v></c><c r="B1" s="2"><v>0.5</v></c>'
                  b'<c r="C1" s="3"><v>37388.25</v></c><c r="D1" s="4"><v>1.5</v></c></row>'),
            b"",
            b"<styleSheet " + MAIN + b'><cellXfs count="5"><xf numFmtId="0"/><xf numFmtId="31"/>'
            b'<xf numFmtId="32"/><xf numFmtId="57"/><xf numFmtId="79"/></cellXfs></styleSheet>'],
        "inherited-space-and-empty-values": [
            sheet(b'<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v/></c><c r="C1" t="b"><v/></c>'
                  b'<c r="D1" t="inlineStr"><is xml:space="preserve"><r><t>Delta</t></r><r><t> OD</t></r></is></c>'
                  b'</row><row r="2" xml:space="preserve"><c r="A2" t="inlineStr"><is><r xml:space="default">'
                  b'<t> x </t></r></is></c></row>'),
            b"<sst " + MAIN + b' count="1" uniqueCount="1"><si xml:space="preserve"><r><rPr><b/></rPr>'
            b"<t>Delta</t></r><r><t> OD</t></r></si></sst>"],
        "iso-durations": [sheet(
            b'<row r="1"><c r="A1" t="d"><v>PT24H0M0.000S</v></c><c r="B1" t="d"><v>1899-12-30T12:00:00</v></c>'
            b'<c r="C1" t="d"><v>P1DT6H</v></c><c r="D1" t="d"><v>-PT6H</v></c><c r="E1" t="d"><v>P1M</v></c></row>')],
        "missing-relationship": [
            sheet(b""), b"", b"",
            b"<workbook " + MAIN + b" " + REL + b'><sheets><sheet name="data" sheetId="1" r:id="rId9"/></sheets></workbook>'],
    }
    for name, parts in seeds.items():
        out("xlsx_parts", name + ".txt", SEP.join(parts))
    # The real parts of openpyxl's files, in the target's order.
    order = ["xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/styles.xml", "xl/workbook.xml",
             "xl/_rels/workbook.xml.rels"]
    for name in ("plate.xlsx", "values.xlsx"):
        with zipfile.ZipFile(io.BytesIO(xlsx_files[name])) as z:
            names = set(z.namelist())
            parts = [z.read(p) if p in names else b"" for p in order]
        out("xlsx_parts", name.replace(".xlsx", "-openpyxl.txt"), SEP.join(parts))


# .xls through xlwt and ssconvert -----------------------------------------------------------

def xls_bytes(sheets):
    wb = xlwt.Workbook(encoding="utf-8")
    date_style = xlwt.easyxf(num_format_str="dd/mm/yyyy hh:mm:ss")
    for name, rows in sheets:
        ws = wb.add_sheet(name)
        for r, row in enumerate(rows):
            for c, value in enumerate(row):
                if value is None:
                    continue
                if isinstance(value, (datetime.date, datetime.datetime)):
                    ws.write(r, c, value, date_style)
                elif isinstance(value, str) and value.startswith("#"):
                    ws.write(r, c, xlwt.Formula('"%s"' % value))
                else:
                    ws.write(r, c, value)
    buf = io.BytesIO()
    wb.save(buf)
    return buf.getvalue()


def stream_of(xls, name):
    doc = xlrd.compdoc.CompDoc(xls, logfile=open(os.devnull, "w"))
    return doc.get_named_stream(name)


def xls_seeds(xlsx_files):
    seeds = {
        "plate.xls": [("data", plate_rows(6))],
        "two-sheets.xls": [("notes", [["free text", 1]]), ("Data", plate_rows(3))],
        "values.xls": [("data", [
            [datetime.datetime(2002, 5, 12, 10, 31, 8)],
            ["Text", "Number", "Bool", "Error"],
            ["  spaced  ", 1e-300, True, "#N/A"],
            ["üñíçødé 漢字", 123456789012345.0, False, "#DIV/0!"],
            [None, 65536, 0.1, -2.5],
        ])],
    }
    files = {}
    for name, sheets in seeds.items():
        files[name] = xls_bytes(sheets)
        out("xls_reader", name, files[name])
    files["gnumeric-biff8.xls"] = gnumeric_convert(xlsx_files["values.xlsx"], ".xlsx", ".xls",
                                                    "Gnumeric_Excel:excel_biff8")
    files["gnumeric-biff7.xls"] = gnumeric_convert(xlsx_files["plate.xlsx"], ".xlsx", ".xls",
                                                    "Gnumeric_Excel:excel_biff7")
    out("xls_reader", "gnumeric-biff8.xls", files["gnumeric-biff8.xls"])
    out("xlsx_reader", "gnumeric.xlsx", gnumeric_convert(files["values.xls"], ".xls", ".xlsx",
                                                         "Gnumeric_Excel:xlsx2"))
    out("xls_reader", "gnumeric-biff7.xls", files["gnumeric-biff7.xls"])
    for name, data in files.items():
        base = name.replace(".xls", "")
        for stream, prefix in (("Workbook", b"\x00"), ("Book", b"\x01")):
            stream_bytes = stream_of(data, stream)
            if stream_bytes is not None:
                out("xls_biff", base + ".biff", prefix + bytes(stream_bytes))


# Excel 2.x-4.0: bare record streams, assembled record by record -----------------------------

def rec(rid, body=b""):
    return struct.pack("<HH", rid, len(body)) + body


def early_sheet(version, rows, codepage=1252, date1904=False):
    """A BIFF2, BIFF3 or BIFF4 worksheet substream: formats, XFs (XF 1 a date) and cells."""
    bof_id = {2: 0x0009, 3: 0x0209, 4: 0x0409}[version]
    body = struct.pack("<HH", version << 8, 0x0010) + (b"" if version == 2 else b"\0\0")
    data = rec(bof_id, body) + rec(0x0042, struct.pack("<H", codepage))
    if date1904:
        data += rec(0x0022, struct.pack("<H", 1))
    for code in (b"General", b"0.00", b"dd/mm/yyyy hh:mm:ss"):
        pre = b"\0\0" if version == 4 else b""
        data += rec(0x041E if version == 4 else 0x001E, pre + bytes([len(code)]) + code)
    for fmt in (0, 2):
        if version == 2:
            data += rec(0x0043, bytes([0, 0, fmt, 0]))
        else:
            data += rec(0x0243 if version == 3 else 0x0443, bytes([0, fmt]) + bytes(10))
    formula = {2: 0x0006, 3: 0x0206, 4: 0x0406}[version]
    for r, row in enumerate(rows):
        for c, value in enumerate(row):
            if version == 2:
                head = struct.pack("<HH", r, c) + bytes([1 if isinstance(value, datetime.datetime) else 0, 0, 0])
            else:
                head = struct.pack("<HHH", r, c, 1 if isinstance(value, datetime.datetime) else 0)
            if value is None:
                continue
            if isinstance(value, datetime.datetime):
                value = (value - datetime.datetime(1899, 12, 30)).total_seconds() / 86400
            if isinstance(value, bool):
                data += rec(0x0005 if version == 2 else 0x0205, head + bytes([int(value), 0]))
            elif isinstance(value, str) and value.startswith("="):
                text = value[1:].encode("cp1252")
                result = b"\0\0\0\0\0\0\xff\xff"
                tail = b"\0\0" if version == 2 else b"\0\0\0\0"
                data += rec(formula, head + result + tail)
                data += rec(0x0007, bytes([len(text)]) + text) if version == 2 else \
                    rec(0x0207, struct.pack("<H", len(text)) + text)
            elif isinstance(value, str):
                text = value.encode("cp1252")
                count = bytes([len(text)]) if version == 2 else struct.pack("<H", len(text))
                data += rec(0x0004 if version == 2 else 0x0204, head + count + text)
            elif isinstance(value, int) and version == 2 and 0 <= value < 65536:
                data += rec(0x0002, head + struct.pack("<H", value))
            elif isinstance(value, int) and version > 2:
                data += rec(0x027E, head + struct.pack("<I", (value << 2 | 2) & 0xFFFFFFFF))
            else:
                data += rec(0x0003 if version == 2 else 0x0203, head + struct.pack("<d", value))
    return data + rec(0x000A)


def early_workbook4(sheets):
    """An Excel 4.0 workbook: globals, then each worksheet behind its SHEETHDR record."""
    names = b"".join(rec(0x0085, bytes([len(n)]) + n) for n, _ in sheets)
    head = rec(0x0409, struct.pack("<HHH", 0x0400, 0x0100, 0)) + rec(0x0042, struct.pack("<H", 1252))
    data = head + rec(0x008E, struct.pack("<I", len(head) + 8 + len(names))) + names
    for name, sub in sheets:
        data += rec(0x008F, struct.pack("<I", len(sub)) + bytes([len(name)]) + name) + sub
    return data + rec(0x000A)


def early_xls_seeds():
    rows = plate_rows(4)
    rows[0] = [datetime.datetime(2002, 5, 12, 10, 31, 8)]
    rows.append([5, "A05", "=formula text", True])
    files = {
        "excel2.xls": early_sheet(2, rows),
        "excel3-1904.xls": early_sheet(3, rows, date1904=True),
        "excel4.xls": early_sheet(4, rows, codepage=10029),
        "excel4-workbook.xls": early_workbook4([(b"notes", early_sheet(4, [["free", 1]])),
                                                (b"data", early_sheet(4, rows))]),
    }
    for name, data in files.items():
        out("xls_reader", name, data)
        out("xls_biff", name.replace(".xls", ".biff"), b"\x01" + data)


# grids -------------------------------------------------------------------------------------

def text_payload(s, long_form=True):
    units = []
    for ch in s:
        c = ord(ch)
        if 0x20 <= c <= 0x5F:
            units.append(bytes([0x40 + c - 0x20]))
        elif 0x60 <= c <= 0x7F:
            units.append(bytes([0x80 + c - 0x60]))
        elif c < 0x20:
            units.append(bytes([c]))
        elif c < 0x10000:
            units.append(b"\xC0" + struct.pack("<H", c))
        else:
            units.append(b"\xE0" + struct.pack("<I", c - 0x10000)[:3])
    assert len(units) <= 48
    return bytes([200, len(units)]) + b"".join(units)


NEXT_COLUMN, NEXT_ROW, NEXT_SHEET, FAR_DOWN, FAR_RIGHT = 0, 20, 31, 30, 29


def cell(kind, payload=b"", move=NEXT_COLUMN):
    return bytes([kind | (move << 3)]) + payload


def text(s, move=NEXT_COLUMN):
    return cell(3, text_payload(s), move)


def number(n, move=NEXT_COLUMN):
    return cell(2, struct.pack("<d", n), move)


def small(n, move=NEXT_COLUMN):
    return cell(1, struct.pack("<h", n), move)


def date(day, seconds=None, move=NEXT_COLUMN):
    if seconds is None:
        return cell(5, b"\x00" + struct.pack("<I", day)[:3], move)
    return cell(5, b"\x02" + struct.pack("<I", day)[:3] + struct.pack("<I", seconds)[:3], move)


def grid(sheet_names, cells):
    return bytes([len(sheet_names) - 1]) + bytes(sheet_names) + b"".join(cells)


def plate_grid(rows):
    cells = [text("12/05/2002 10:31:08", NEXT_ROW)]
    cells += [text("Plate"), text("Well"), text("Compound ID"), text("Delta OD", NEXT_ROW)]
    for i in range(rows):
        cells += [small(i + 1), text("A%02d" % (i + 1)), text("CPD-%d" % i), number(0.5 * i - 0.25, NEXT_ROW)]
    return cells


def grid_seeds():
    seeds = {
        "plate": grid([0], plate_grid(4)),
        "title-blank-header": grid([0], [text("Title", NEXT_ROW), cell(0, move=NEXT_ROW), text("Plate"),
                                          text("Delta OD", NEXT_ROW), small(1), number(0.1, NEXT_ROW),
                                          cell(4, b"\x00\x00"), number(0.2, NEXT_ROW), text("n/a"), number(0.3)]),
        "numbers-only": grid([0], [small(1, NEXT_ROW), small(2, NEXT_ROW), cell(4, b"\x01\x00", NEXT_ROW),
                                   cell(4, b"\x0a\x00", NEXT_ROW)]),
        "date-and-error-labels": grid([0], [date(37388, 37868), cell(7, b"\x06", NEXT_ROW), small(5),
                                            cell(6, b"\x01", NEXT_ROW), cell(7, b"\x02"), small(3)]),
        "no-data-sheet": grid([3], plate_grid(2)),
        "data-third-of-three": grid([4, 5, 0], [text("x", NEXT_SHEET), text("y", NEXT_SHEET)] + plate_grid(2)),
        "far-row": grid([0], plate_grid(1) + [cell(0, move=FAR_DOWN) + b"\x01",
                                              small(7, NEXT_COLUMN), number(1.0)]),
        "long-column-b": grid([0], [text("Plate"), small(0, NEXT_ROW)] + [c for i in range(30) for c in (cell(0), small(i, NEXT_ROW))]),
        "past-xls-rows": grid([0], plate_grid(1) + [cell(0, move=FAR_DOWN) + b"\x00" + struct.pack("<I", 65536)[:3],
                                                    small(9)]),
        "odd-texts": grid([0], [text("  "), text("\t8"), text("_x000D_"), text("a\r\nb"), text("漢字😀"),
                                cell(4, b"\x02\x01\x05\x00"), cell(2, b"\x00\x00\x00\x00\x00\x00\xf8\x7f")]),
    }
    for name, data in seeds.items():
        out("header_walk", name + ".grid", data)
        out("writer_roundtrip", name + "-xlsx.grid", b"\x00" + data)
        out("writer_roundtrip", name + "-xls.grid", b"\x01" + data)


# settings files ----------------------------------------------------------------------------

def settings_ini_seeds():
    seeds = {
        "written.ini": b"[File%20Structure]\n"
                       b"Every%20Sheet%20Represents%3A=Process Sub-Folders of this folder:\n"
                       b"Keys%20Columns=Plate<-- -->Well\n"
                       b"Output%20Columns=Plate<-- -->Well<-- -->Compound ID\n"
                       b"Data%20Column=Delta OD\n"
                       b"\n"
                       b"[Main%20Section]\n"
                       b"Launch%20Output%20File=0\n"
                       b"Last%20Path=/data/screens\n"
                       b"Output%20File%20Method=Output File by constant name\n",
        "escapes.ini": b"[Main%20Section]\n"
                       b"Quoted=\"a,b;c=d\"\n"
                       b"Padded=\" padded \"\n"
                       b"Escapes=\\\"q\\\" C:\\\\data line\\r\\nbreak\\ttab\\x1\\x35\\0\\x37\n"
                       b"Marked=@@Invalid()\n"
                       b"None=@Invalid()\n"
                       b"Nul=@String(a\\0b)\n"
                       b"Empty=\n"
                       b"K%E9y%20%U6E2C=\xc3\xa9t\xc3\xa9 \xe6\xb8\xac \xf0\x9f\x98\x80\n",
        "by-hand.ini": b"\xef\xbb\xbf; by hand\r\n[Main%20Section] ; first\r\n Last Path = /x ; note\r\n"
                       b"List=a , \"b\" ,c\r\n[File%20Structure]\r\nData%20Column=one\r\n"
                       b"[Main%20Section]\r\nData%20Column=two\r\n",
        "no-equals.ini": b"[File%20Structure]\nKeys%20Columns=Plate\nData%20Column OD 650\n",
        "open-header.ini": b"[Main%20Section\nLast%20Path=/tmp\n",
    }
    for name, data in seeds.items():
        out("settings_ini", name, data)


def main():
    if os.path.isdir(CORPUS):
        for target in ("xlsx_reader", "xlsx_parts", "xls_reader", "xls_biff", "header_walk", "writer_roundtrip",
                       "settings_ini"):
            shutil.rmtree(os.path.join(CORPUS, target), ignore_errors=True)
    xlsx_files = xlsx_seeds()
    parts_seeds(xlsx_files)
    xls_seeds(xlsx_files)
    early_xls_seeds()
    grid_seeds()
    settings_ini_seeds()
    total = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(CORPUS) for f in fs)
    print("corpus: %d bytes" % total)
    if total > 2 * 1024 * 1024:
        sys.exit("the corpus must stay below 2 MB")


if __name__ == "__main__":
    main()
