#pragma once

#include <memory>

#include <QByteArrayView>

namespace pelgro {
class Workbook;
}

namespace pelgro::biff {

// Reads the BIFF5/7 or BIFF8 records of a workbook stream (already taken out of its compound
// file) into a new workbook: the worksheets in order, with their cells. isWorkbookStream
// says the stream was named "Workbook" rather than "Book", for BOF records that do not give
// their version. Throws WorkbookFormatError for anything it cannot read; never reads
// outside the bytes.
std::unique_ptr<Workbook> readBiffWorkbook(QByteArrayView stream, bool isWorkbookStream);

} // namespace pelgro::biff
