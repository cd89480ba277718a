#include "WorkbookChecks.h"

#include <algorithm>
#include <cmath>

#include "spreadsheet/Workbook.h"
#include "spreadsheet/WorkbookFormatError.h"
#include "structure/WorkbookHelpers.h"
#include "FuzzSupport.h"
#include "support/AppError.h"

namespace pelgro::fuzz {

namespace {

constexpr int kCellsToConvert = 20000;

QString textOf(const Value& value)
{
    return value.toText();
}

bool countsAsNumeric(const Value& value)
{
    return value.isBlank() || value.isNumericLike();
}

const Worksheet* findDataSheet(const Workbook& workbook)
{
    for (int i = 1; i <= workbook.worksheetCount(); ++i) {
        const Worksheet& sheet = workbook.worksheet(i);
        if (sheet.name().compare(QStringLiteral("data"), Qt::CaseInsensitive) == 0)
            return &sheet;
    }
    return nullptr;
}

// The cell straight from the row's storage: the oracles walk up to a million rows, and
// the checked lookup would cost more than the functions under test.
const Value& stored(const Worksheet& sheet, int row, int column)
{
    static const Value empty;
    if (row > sheet.storedRowCount())
        return empty;
    const std::vector<Value>& cells = sheet.rowCells(row);
    return static_cast<std::size_t>(column) <= cells.size()
               ? cells[static_cast<std::size_t>(column - 1)]
               : empty;
}

QString at(int row, int column)
{
    return QStringLiteral("(%1, %2)").arg(row).arg(column);
}

void checkLastRow(const Worksheet& sheet, std::int16_t column, int usedRows)
{
    const std::int32_t last = basFuncs::GetLastRow(sheet, column);
    if (last < 1 || last > usedRows)
        fuzzFailure(QStringLiteral("GetLastRow returned %1 outside 1..%2").arg(last).arg(usedRows));
    if (last > 1 && sheet.cell(last, column).isEmpty())
        fuzzFailure(QStringLiteral("GetLastRow returned the empty cell ") + at(last, column));
    for (int r = last + 1; r <= usedRows; ++r) {
        if (!stored(sheet, r, column).isEmpty())
            fuzzFailure(QStringLiteral("GetLastRow passed over the cell ") + at(r, column));
    }
}

void checkHeaderRow(const Workbook& workbook, const Worksheet& sheet)
{
    const std::int32_t header = basFuncs::GetHeaderRow(workbook);
    const std::int32_t last = basFuncs::GetLastRow(sheet, 1);
    if (header < 0 || header > last)
        fuzzFailure(QStringLiteral("GetHeaderRow returned %1 outside 0..%2").arg(header).arg(last));
    if (header > 0 && countsAsNumeric(sheet.cell(header, 1)))
        fuzzFailure(QStringLiteral("GetHeaderRow stopped at the numeric cell ") + at(header, 1));
    for (int r = header + 1; r <= last; ++r) {
        if (!countsAsNumeric(stored(sheet, r, 1)))
            fuzzFailure(QStringLiteral("GetHeaderRow passed over the label in ") + at(r, 1));
    }
    // The engine's walk over the data rows: column A as trimmed text until it is empty.
    for (int r = header + 1; r <= Worksheet::kMaxRows; ++r) {
        if (trimSpaces(textOf(sheet.cell(r, 1))).isEmpty())
            break;
    }
}

} // namespace

void useLikeTheEngine(Workbook& workbook)
{
    if (workbook.path().isEmpty())
        workbook.setLocation(scratchFolder(), QStringLiteral("ABC-3-1.xls"));
    int budget = kCellsToConvert;
    for (int i = 1; i <= workbook.worksheetCount() && budget > 0; ++i) {
        const Worksheet& sheet = workbook.worksheet(i);
        for (int r = 1; r <= sheet.storedRowCount() && budget > 0; ++r) {
            for (const Value& value : sheet.rowCells(r)) {
                if (--budget <= 0)
                    break;
                if (value.isArray())
                    fuzzFailure(QStringLiteral("a reader returned a list of values in a cell"));
                (void)trimSpaces(textOf(value));
                (void)value.toNumber();
                (void)value.isNumericLike();
            }
        }
    }
    checkHeaderWalk(workbook);
}

void checkHeaderWalk(const Workbook& workbook)
{
    const Worksheet* data = findDataSheet(workbook);
    const int promptsBefore = promptsShown();
    try {
        if (!data) {
            basFuncs::GetHeaderRow(workbook);
            fuzzFailure(QStringLiteral("GetHeaderRow found a \"data\" sheet that is not there"));
        }
        if (&basFuncs::GetDataSheet(workbook) != data)
            fuzzFailure(
                QStringLiteral("GetDataSheet did not return the first sheet named \"data\""));
        checkHeaderRow(workbook, *data);
        const int width = std::min(data->lastUsedColumn(), 3);
        const int usedRows = data->lastUsedRow();
        for (int column = 1; column <= width; ++column)
            checkLastRow(*data, static_cast<std::int16_t>(column), usedRows);
        checkLastRow(*data, static_cast<std::int16_t>(Worksheet::kMaxColumns), usedRows);
    } catch (const AppError& e) {
        if (data || e.number() != ErrorNumber::Cancelled)
            fuzzFailure(QStringLiteral("the header walk failed with error %1: %2")
                            .arg(e.number())
                            .arg(e.description()));
        if (promptsShown() != promptsBefore + 1)
            fuzzFailure(QStringLiteral(
                "a workbook without a \"data\" sheet was not reported exactly once"));
    }
}

void readAndUseLikeTheEngine(const std::function<std::unique_ptr<Workbook>()>& read)
{
    std::unique_ptr<Workbook> workbook;
    try {
        workbook = read();
    } catch (const WorkbookFormatError&) {
        return;
    } catch (const AppError&) {
        return;
    }
    useLikeTheEngine(*workbook);
}

} // namespace pelgro::fuzz
