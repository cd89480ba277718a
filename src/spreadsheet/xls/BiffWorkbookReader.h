#pragma once

#include <memory>

#include <QByteArrayView>
#include <QString>

namespace pelgro {
class Workbook;
}

namespace pelgro::biff {

// Reads the records of a workbook stream (taken out of its compound file, or a file that
// is a bare record stream) into a new workbook: the worksheets in order, with their cells.
// BIFF5/7 and BIFF8 streams start with the workbook globals; an Excel 2.x or 3.0 file is a
// single worksheet, named fileTitle as the spreadsheet application names it, and an Excel
// 4.0 file a single worksheet or a workbook of several. isWorkbookStream says the stream
// was named "Workbook" rather than "Book", for BOF records that do not give their version.
// Throws WorkbookFormatError for anything it cannot read; never reads outside the bytes.
std::unique_ptr<Workbook> readBiffWorkbook(QByteArrayView stream, bool isWorkbookStream,
                                           const QString& fileTitle = QString());

// True when bytes start like a BIFF record stream: a BOF record of any version, of a length
// that version allows.
bool looksLikeBiffStream(QByteArrayView bytes);

} // namespace pelgro::biff
