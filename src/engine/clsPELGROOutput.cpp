// The shape of the output sheet: mapped headers, replication columns closed up, id headers.
#include "clsPELGROImpl.h"

#include <algorithm>

#include "spreadsheet/Worksheet.h"
#include "OutputGrid.h"
#include "OutputSheetFull.h"
#include "support/AppError.h"
#include "support/clsArray.h"

namespace pelgro {

namespace {

QString mappedHeader(const QString& name)
{
    static const std::pair<const char*, const char*> kMapping[] = {
        {"cell plate #", "plate_96"},
        {"cell plate wells ##", "well_96"},
        {"compound ID", "chem_id"},
        {"compound #", "chem_num"},
    };
    for (const auto& [from, to] : kMapping) {
        if (name.compare(QLatin1String(from), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(to);
    }
    return name;
}

bool headerIsEmpty(const Worksheet& sheet, int column)
{
    return trimSpaces(sheet.cell(1, column).toText()).isEmpty();
}

} // namespace

void clsPELGRO::Impl::WriteOutputHeader()
{
    for (int k = 0; k < outputColumns.size(); ++k)
        mwsOutput->setCell(1, k + 1, Value(mappedHeader(outputColumns[k])));
}

void clsPELGRO::Impl::FillOutputSheet()
{
    outputCells.moveInto(*mwsOutput, std::max(1, readAheadJobs));
}

// Replication r is written at column N + r while the run goes on, so gaps stand where
// numbers did not occur. Every empty-headed column up to the last used one is removed, so
// the replication columns end side by side in increasing number order whatever the gaps.
void clsPELGRO::Impl::DeleteEmptyColumns()
{
    int last = mwsOutput->lastUsedColumn();
    for (int column = 1; column <= last;) {
        if (headerIsEmpty(*mwsOutput, column)) {
            mwsOutput->deleteColumn(column);
            --last;
        } else {
            ++column;
        }
    }
}

void clsPELGRO::Impl::AppendIdColumns()
{
    if (!moIdColumns)
        moIdColumns = std::make_unique<clsArray>();
    moIdColumns->Clear();
    for (const char* name :
         {"screen_num", "row_num", "vic_num", "plate_384", "well_384", "plate_id"})
        moIdColumns->Add(Value(name));
    int column = 1;
    while (column <= Worksheet::kMaxColumns && !headerIsEmpty(*mwsOutput, column))
        ++column;
    CheckOutputColumns(column - 1 + moIdColumns->Count());
    const Value names = moIdColumns->Items();
    for (const Value& name : names.items())
        mwsOutput->setCell(1, column++, name);
}

void clsPELGRO::Impl::CheckOutputColumns(int needed) const
{
    if (needed <= outputLimits.columns)
        return;
    raiseOutputFull(
        QStringLiteral("with its %1 id columns it needs %2 columns, but an %3 sheet "
                       "holds at most %4")
            .arg(moIdColumns->Count())
            .arg(thousands(needed), outputLimits.format(), thousands(outputLimits.columns)) +
        endOfFullSheetCause(outputLimits, needed <= Worksheet::kMaxColumns));
}

void clsPELGRO::Impl::RaiseOutputRowsFull() const
{
    raiseOutputFull(QStringLiteral("it needs more than %1 rows, the most an %2 sheet holds (the "
                                   "header and %3 keys)")
                        .arg(thousands(outputLimits.rows), outputLimits.format(),
                             thousands(outputLimits.rows - 1)) +
                    endOfFullSheetCause(outputLimits, true));
}

// Replication r has column N + r until the run closes the gaps up, so the sheet must reach
// that far while the run lasts.
void clsPELGRO::Impl::RaiseNoReplicationColumn(std::int16_t replication, int column) const
{
    raiseOutputFull(QStringLiteral("the %1 output columns leave no room for replication %2 "
                                   "(\"%3\"), whose column would be %4; a sheet holds at most %5 "
                                   "columns.")
                        .arg(thousands(static_cast<int>(outputColumns.size())))
                        .arg(replication)
                        .arg(QChar(64 + replication))
                        .arg(thousands(column), thousands(Worksheet::kMaxColumns)));
}

} // namespace pelgro
