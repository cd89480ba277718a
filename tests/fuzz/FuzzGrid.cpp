#include "FuzzGrid.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "spreadsheet/Workbook.h"
#include "FuzzInput.h"

namespace pelgro::fuzz {

namespace {

constexpr double kLastPlausibleSerial = 2958465.999988426; // 31/12/9999 23:59:59

const char* const kSheetNames[] = {"data",           "Data",    "DATA",  "Sheet1",
                                   "plate readings", "Données", "数据表"};

QString sheetName(FuzzInput& in, int index)
{
    const std::uint8_t pick = in.byte();
    if (pick < 224)
        return QString::fromUtf8(
            kSheetNames[static_cast<std::size_t>(pick + index) % std::size(kSheetNames)]);
    return in.text(40);
}

// Text that reads as a number to one test and not to another: signs, spaces, exponents,
// decimal commas, hexadecimal, infinity words.
QString numericText(FuzzInput& in)
{
    static const char* const kForms[] = {
        "12", " 12 ", "-3.5", "+7", "1e5", "1E-300", "1e999", "0x10",  "1,5",   "1.5.2",
        "  ", "",     ".5",   "5.", "-",   "inf",    "NaN",   "00042", "1 000", "\t8",
    };
    QString text = QString::fromUtf8(kForms[in.byte() % std::size(kForms)]);
    if (in.byte() & 1)
        text += QString::number(in.u16());
    return text;
}

Value dateValue(FuzzInput& in, bool plausible)
{
    const std::uint8_t mode = in.byte();
    if (!plausible && (mode & 1))
        return Value::date(in.rawDouble());
    const double day = 1 + in.u24() % 2958465;
    const double time = (mode & 2) ? (in.u24() % 86400) / 86400.0 : 0.0;
    return Value::date(std::fmin(day + time, kLastPlausibleSerial));
}

Value errorValue(FuzzInput& in)
{
    static const CellError kErrors[] = {
        CellError::Null, CellError::Div0, CellError::Value, CellError::Ref,
        CellError::Name, CellError::Num,  CellError::NA,    CellError::GettingData,
    };
    return Value::error(kErrors[in.byte() % std::size(kErrors)]);
}

Value textValue(FuzzInput& in)
{
    const std::uint8_t mode = in.byte();
    if (mode == 255) {
        // Straddles the 32,767 characters a cell can hold.
        const QChar fill(static_cast<char16_t>(0x20 + in.byte() % 0x5F));
        return Value(QString(32760 + in.byte() % 16, fill));
    }
    return Value(in.text(mode < 128 ? 12 : 48));
}

Value cellValue(FuzzInput& in, int kind, const GridOptions& options)
{
    switch (kind) {
    case 0:
        return Value();
    case 1:
        return Value(static_cast<double>(static_cast<std::int16_t>(in.u16())));
    case 2:
        return Value(in.rawDouble());
    case 3:
        return textValue(in);
    case 4:
        return Value(numericText(in));
    case 5:
        return dateValue(in, options.plausibleDates);
    case 6:
        return Value::boolean(in.byte() & 1);
    default:
        return errorValue(in);
    }
}

} // namespace

std::unique_ptr<Workbook> decodeGrid(FuzzInput& in, const GridOptions& options)
{
    auto workbook = std::make_unique<Workbook>();
    const int sheetCount = 1 + in.byte() % 4;
    for (int i = 0; i < sheetCount; ++i)
        workbook->addWorksheet(sheetName(in, i));

    int sheet = 1;
    int row = 1;
    int column = 1;
    int farJumps = 0;
    for (int cells = 0; cells < options.maxCells && !in.atEnd(); ++cells) {
        const std::uint8_t op = in.byte();
        workbook->worksheet(sheet).setCell(row, column, cellValue(in, op & 7, options));
        const int move = op >> 3;
        const bool far = move == 29 || move == 30;
        if (far && farJumps >= options.maxFarJumps) {
            ++column;
        } else if (move < 20) {
            ++column;
        } else if (move < 26) {
            ++row;
            column = 1;
        } else if (move < 29) {
            row += 1 + in.byte();
            column = 1 + in.byte() % 16;
        } else if (move == 29) {
            ++farJumps;
            column = 1 + in.u16() % Worksheet::kMaxColumns;
        } else if (move == 30) {
            // Mostly a few rows past the 65,536 an .xls sheet holds; now and then (one in
            // eight) the last rows of a sheet, which cost a million empty rows of storage.
            ++farJumps;
            const std::uint8_t where = in.byte();
            row = (where & 7) == 1 ? Worksheet::kMaxRows - (where >> 3)
                                   : 1 + static_cast<int>(in.u24() % 70000);
            column = 1;
        } else {
            sheet = sheet % sheetCount + 1;
            row = 1;
            column = 1;
        }
        if (row > Worksheet::kMaxRows)
            row = 1;
        if (column > Worksheet::kMaxColumns)
            column = 1;
    }
    return workbook;
}

} // namespace pelgro::fuzz
