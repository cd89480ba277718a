// The shape of the output sheet: mapped headers, replication columns closed up, id headers.
#include "clsPELGROImpl.h"

#include <algorithm>

#include "app/spreadsheet/Worksheet.h"
#include "OutputGrid.h"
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
    if (gridWriter) {
        gridWriter->finish();
        gridWriter.reset();
    }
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
    for (const char* name : {"screen_num", "row_num", "vic_num", "plate_384", "well_384", "plate_id"})
        moIdColumns->Add(Value(name));
    int column = 1;
    while (column <= Worksheet::kMaxColumns && !headerIsEmpty(*mwsOutput, column))
        ++column;
    const Value names = moIdColumns->Items();
    for (const Value& name : names.items()) {
        if (column > Worksheet::kMaxColumns)
            break;
        mwsOutput->setCell(1, column++, name);
    }
}

} // namespace pelgro
