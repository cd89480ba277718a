#!/usr/bin/python3
"""Writes the hostile and damaged workbooks of the bad-input tests.

    make_bad_workbooks.py KIND PATH

KIND is one of the functions named in KINDS below. Every kind is generated, never
committed: the large ones are built from repeated compressed blocks, so that a 1.5 GiB
bomb costs two megabytes and a second to write.
"""

import io
import struct
import sys
import zlib

import xlwt
import xlwt.CompoundDoc

MAIN = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
REL_NS = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
OFFICE_DOCUMENT = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument"
WORKSHEET = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet"
SHARED_STRINGS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings"

CONTENT_TYPES = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/>'
    '<Override PartName="/xl/workbook.xml" '
    'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
    '<Override PartName="/xl/worksheets/sheet1.xml" '
    'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
    "</Types>")
PACKAGE_RELS = (
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" Type="%s" Target="xl/workbook.xml"/></Relationships>' % OFFICE_DOCUMENT)
WORKBOOK = ('<workbook %s %s><sheets><sheet name="data" sheetId="1" r:id="rId1"/></sheets></workbook>'
            % (MAIN, REL_NS))
WORKBOOK_RELS = (
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" Type="%s" Target="worksheets/sheet1.xml"/>'
    '<Relationship Id="rId2" Type="%s" Target="sharedStrings.xml"/></Relationships>'
    % (WORKSHEET, SHARED_STRINGS))
HEADER = ["Plate", "Well", "Delta OD"]
SHARED = ('<sst %s count="4" uniqueCount="4"><si><t>12/05/2002 10:31:08</t></si>'
          '<si><t>Plate</t></si><si><t>Well</t></si><si><t>Delta OD</t></si></sst>' % MAIN)
# The first two rows every sheet here starts with: the date in A1, the header in row 2.
HEAD_ROWS = ('<row r="1"><c r="A1" t="s"><v>0</v></c></row>'
             '<row r="2"><c r="A2" t="s"><v>1</v></c><c r="B2" t="s"><v>2</v></c>'
             '<c r="C2" t="s"><v>3</v></c></row>')


class Member:
    """A ZIP member given as its raw deflate stream, with sizes that may lie."""

    def __init__(self, name, deflated, crc, size, declared_size=None):
        self.name = name.encode()
        self.deflated = deflated
        self.crc = crc
        self.size = size if declared_size is None else declared_size


def deflated_member(name, text):
    data = text.encode("utf-8") if isinstance(text, str) else text
    co = zlib.compressobj(6, zlib.DEFLATED, -15)
    return Member(name, co.compress(data) + co.flush(), zlib.crc32(data), len(data))


def write_zip(path, members):
    out = io.BytesIO()
    directory = b""
    for m in members:
        offset = out.tell()
        fields = struct.pack("<HHHHHIII", 20, 0, 8, 0, 0x21, m.crc & 0xFFFFFFFF, len(m.deflated),
                             m.size & 0xFFFFFFFF)
        out.write(b"PK\x03\x04" + fields + struct.pack("<HH", len(m.name), 0) + m.name)
        out.write(m.deflated)
        directory += (b"PK\x01\x02" + struct.pack("<H", 20) + fields
                      + struct.pack("<HHHHHII", len(m.name), 0, 0, 0, 0, 0, offset) + m.name)
    start = out.tell()
    out.write(directory)
    out.write(b"PK\x05\x06" + struct.pack("<HHHHIIH", 0, 0, len(members), len(members), len(directory),
                                          start, 0))
    with open(path, "wb") as f:
        f.write(out.getvalue())


def package(path, sheet_member):
    write_zip(path, [deflated_member("[Content_Types].xml", CONTENT_TYPES),
                     deflated_member("_rels/.rels", PACKAGE_RELS),
                     deflated_member("xl/workbook.xml", WORKBOOK),
                     deflated_member("xl/_rels/workbook.xml.rels", WORKBOOK_RELS),
                     deflated_member("xl/sharedStrings.xml", SHARED),
                     sheet_member])


def repeated_sheet(blocks, declared_size=None):
    """sheet1.xml holding `blocks` MiB of spaces between two rows: each MiB compresses
    alone (a full flush), so its compressed bytes repeat and cost nothing to build."""
    prefix = ("<worksheet %s><sheetData>%s" % (MAIN, HEAD_ROWS)).encode()
    block = b" " * (1 << 20)
    suffix = b"</sheetData></worksheet>"
    co = zlib.compressobj(9, zlib.DEFLATED, -15)
    head = co.compress(prefix) + co.flush(zlib.Z_FULL_FLUSH)
    first = co.compress(block) + co.flush(zlib.Z_FULL_FLUSH)
    repeat = co.compress(block) + co.flush(zlib.Z_FULL_FLUSH)
    tail = co.compress(suffix) + co.flush()
    crc = zlib.crc32(prefix)
    for _ in range(blocks):
        crc = zlib.crc32(block, crc)
    crc = zlib.crc32(suffix, crc)
    deflated = head + first + repeat * (blocks - 1) + tail
    size = len(prefix) + blocks * len(block) + len(suffix)
    return Member("xl/worksheets/sheet1.xml", deflated, crc, size, declared_size)


def zip_bomb_declared(path):
    """Honest headers: the sheet declares 1.5 GiB, more than a part may inflate to."""
    package(path, repeated_sheet(1536))


def zip_bomb_ratio(path):
    """Honest headers: 200 MiB of spaces at more than 1000:1."""
    package(path, repeated_sheet(200))


def zip_bomb_lying(path):
    """The sheet declares 4 KiB but inflates to 1.5 GiB."""
    package(path, repeated_sheet(1536, declared_size=4096))


def sheet_member(rows_xml, extra=""):
    return deflated_member("xl/worksheets/sheet1.xml",
                           "<worksheet %s>%s<sheetData>%s%s</sheetData></worksheet>"
                           % (MAIN, extra, HEAD_ROWS, rows_xml))


def million_columns(path):
    """Claims a sheet a million columns wide and puts a cell in the last of them."""
    package(path, sheet_member('<row r="3" spans="1:1000000"><c r="A3"><v>1</v></c>'
                               '<c r="BDWGN3"><v>0.5</v></c></row>',
                               '<dimension ref="A1:BDWGN3"/><cols><col min="1" max="1000000" width="9"/></cols>'))


def deep_xml(path):
    """A cell whose inline string is nested 100,000 elements deep."""
    depth = 100000
    package(path, sheet_member('<row r="3"><c r="A3"><v>1</v></c><c r="B3" t="inlineStr"><is>'
                               + "<r>" * depth + "<t>x</t>" + "</r>" * depth + "</is></c></row>"))


def long_reference(path):
    """A cell whose reference is ten million letters long: some ten kilobytes on the disk.
    Every 2000th letter is another one, so that the part compresses less than a ZIP bomb."""
    letters = bytearray(b"A" * 10000000)
    for i in range(0, len(letters), 2000):
        letters[i] = ord("B") + (i * 7919) % 24
    package(path, sheet_member('<row r="3"><c r="%s3"><v>1</v></c></row>' % letters.decode()))


def million_rows(path):
    """A full sheet: the date, the header and data down to row 1,048,576, compressed as it
    is generated. Plate is the row number, so every key is distinct; the cells carry no
    references and only numbers, to keep the part lean."""
    co = zlib.compressobj(1, zlib.DEFLATED, -15)
    chunks = []
    crc = 0
    size = 0

    def put(text):
        nonlocal crc, size
        data = text.encode()
        crc = zlib.crc32(data, crc)
        size += len(data)
        chunks.append(co.compress(data))

    put("<worksheet %s><sheetData>%s" % (MAIN, HEAD_ROWS))
    batch = []
    for r in range(3, 1048577):
        batch.append('<row r="%d"><c><v>%d</v></c><c><v>%d</v></c><c><v>0.%d</v></c></row>' % (r, r, r % 384, r % 1000))
        if len(batch) == 20000:
            put("".join(batch))
            batch = []
    put("".join(batch) + "</sheetData></worksheet>")
    chunks.append(co.flush())
    package(path, Member("xl/worksheets/sheet1.xml", b"".join(chunks), crc, size))


def plate_book():
    book = xlwt.Workbook()
    sheet = book.add_sheet("data")
    sheet.write(0, 0, "12/05/2002 10:31:08")
    for c, name in enumerate(HEADER):
        sheet.write(1, c, name)
    for r in range(3):
        sheet.write(2 + r, 0, r + 1)
        sheet.write(2 + r, 1, "A%d" % (r + 1))
        sheet.write(2 + r, 2, 0.5 + r)
    return book


def password_xls(path):
    """A BIFF8 workbook whose globals carry a FILEPASS record (RC4 encryption), as Excel
    writes one protected by a password to open; the sheet offsets are moved to match."""
    stream = plate_book().get_biff_data()
    bof_length = 4 + struct.unpack_from("<H", stream, 2)[0]
    filepass = struct.pack("<HH", 0x002F, 54) + struct.pack("<HHH", 1, 1, 1) + bytes(range(48))
    patched = bytearray(stream[:bof_length] + filepass + stream[bof_length:])
    pos = 0
    while pos + 4 <= len(patched):
        rid, length = struct.unpack_from("<HH", patched, pos)
        if rid == 0x0085:  # BOUNDSHEET: the sheet's BOF position in the stream
            offset = struct.unpack_from("<I", patched, pos + 4)[0]
            struct.pack_into("<I", patched, pos + 4, offset + len(filepass))
        if rid == 0x000A:  # EOF of the globals
            break
        pos += 4 + length
    with open(path, "wb") as f:
        xlwt.CompoundDoc.XlsDoc().save(f, bytes(patched))


def encrypted_xlsx(path):
    """A password-protected .xlsx: Excel stores it as a compound file whose streams
    "EncryptionInfo" and "EncryptedPackage" hold the agile encryption data and the
    encrypted ZIP package; encrypted here with a password other than Excel's default."""
    import os
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                    "spreadsheet", "crypto"))
    import make_encrypted_workbooks as encrypted
    info, body = encrypted.agile_encrypt(encrypted.plain_xlsx_bytes(), encrypted.REAL_PASSWORD,
                                         "SHA512", 256, spin=1000)
    encrypted.write_package(path, "gsf", info, body)


KINDS = {f.__name__.replace("_", "-"): f for f in (
    zip_bomb_declared, zip_bomb_ratio, zip_bomb_lying, million_columns, deep_xml, million_rows,
    password_xls, encrypted_xlsx, long_reference)}

if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in KINDS:
        sys.exit("usage: make_bad_workbooks.py {%s} PATH" % ",".join(KINDS))
    KINDS[sys.argv[1]](sys.argv[2])
