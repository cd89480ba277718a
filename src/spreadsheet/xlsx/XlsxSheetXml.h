#pragma once

#include <string>
#include <vector>

#include <QString>

namespace pelgro {
class Worksheet;
}

namespace pelgro::xlsx {

// Number formats of the styles part that date cells refer to.
enum class SheetStyle {
    Date = 1,     // "dd/mm/yyyy"
    DateTime = 2, // "dd/mm/yyyy hh:mm:ss"
};

// The XML part of one worksheet, formed in blocks of rows so that the blocks can be formed
// and compressed in parallel: block 0 opens the document, the last closes it. Cells are
// typed as they are held: numbers with the shortest digits that read back exactly, text
// inline, dates as serial numbers with a date format, booleans, and error values as error
// cells. Throws WorkbookFormatError, naming the sheet and the cell, for what no cell can
// hold: text over 32,767 characters, a list of values, a sheet beyond the grid.
class SheetXml {
public:
    SheetXml(const Worksheet& sheet, bool selected);

    int blockCount() const { return blockCount_; }
    void appendBlock(int index, std::string& out) const;

private:
    void appendHead(std::string& out) const;
    void appendRow(int row, std::string& out) const;
    [[noreturn]] void failTextTooLong(int row, int column, qsizetype length) const;
    [[noreturn]] void fail(const QString& what) const;

    const Worksheet& sheet_;
    bool selected_;
    std::string dimension_;
    // "A", "B" ... for every column in use, padded so that a name is copied as one word.
    struct ColumnName {
        char letters[4];
        unsigned char size;
    };
    std::vector<ColumnName> columnNames_;
    int rowsPerBlock_ = 1;
    int blockCount_ = 1;
};

} // namespace pelgro::xlsx
