#pragma once

#include <string_view>

#include <QString>

namespace pelgro::xlsx {

// A cell reference in A1 form ("B7", "XFD1048576"), 1-based.
struct CellReference {
    enum class Status {
        Ok,
        Malformed,     // not letters followed by digits
        BeyondColumns, // past column XFD (16,384)
        BeyondRows,    // past row 1,048,576
    };
    Status status = Status::Malformed;
    int row = 0;
    int column = 0;
};

// Parses a reference; '$' markers are allowed. Huge numbers do not overflow: they are
// reported as beyond the sheet.
CellReference parseCellReference(std::string_view text);

// "A1" form of a 1-based cell position, for messages.
QString cellReferenceText(int row, int column);

} // namespace pelgro::xlsx
