// Row keys and the two guards against overwriting a value silently.
#include "clsPELGROImpl.h"

#include "app/services/basGeneral.h"
#include "app/services/basGlobals.h"
#include "spreadsheet/Workbook.h"
#include "spreadsheet/Worksheet.h"
#include "RowKeyText.h"
#include "RunMessages.h"
#include "WorkbookReadAhead.h"
#include "structure/clsStructure.h"
#include "support/AppError.h"
#include "support/OutsideText.h"

namespace pelgro {

QString clsPELGRO::Impl::BuildRowKey(std::int32_t row)
{
    return BuildRowKey(*mwsSource, row, keyColumns, keyPositions,
                       [this, row](const QString& name, std::int16_t position) {
                           return GetColumnValue(name, position, row);
                       });
}

QString clsPELGRO::Impl::BuildCompareKey(std::int32_t row)
{
    const DerivedKeyValue derived = [this, row](const QString& name, std::int16_t position) {
        return GetColumnValue(name, position, row);
    };
    QString key;
    appendCompareKey(key, *mwsSource, row, keyColumns, keyPositions, &derived);
    return mdicKeyRows.fold(key);
}

QString clsPELGRO::Impl::BuildRowKey(const Worksheet& sheet, std::int32_t row,
                                     const QStringList& names,
                                     const std::vector<std::int16_t>& positions,
                                     const DerivedKeyValue& derived)
{
    QString key;
    key.reserve(64);
    appendRowKey(key, sheet, row, names, positions, &derived);
    return key;
}

// A key may occur once per workbook. Every key met in this workbook is in mdicKeyRows, so
// the last workbook that met each key tells a repeat within this one, without a map per
// workbook. A key new to the run gets the output row mlNextRow.
clsPELGRO::Impl::KeyEntry clsPELGRO::Impl::CheckKeyInFile(QStringView folded, std::size_t hash,
                                                          std::int32_t row)
{
    const auto [index, added] = mdicKeyRows.findOrAdd(folded, hash, {mlNextRow, sourceSerial});
    if (added)
        return {index, true};
    int& lastSource = mdicKeyRows.entry(index).lastSource;
    if (lastSource == sourceSerial)
        RaiseDuplicateKey(row);
    lastSource = sourceSerial;
    return {index, false};
}

void clsPELGRO::Impl::RaiseDuplicateKey(std::int32_t row)
{
    basGeneral::ShowMessageBox(
        duplicateKeyMessage(SourceFileText(), cutForMessage(BuildRowKey(row))),
        {QStringLiteral("OK")}, basGlobals::kAppTitle, MsgIcon::Error, MsgDefault::First,
        MsgSound::Beep);
    raiseCancelled();
}

void clsPELGRO::Impl::StoreReplicationValue(std::int32_t outputRow, bool added, std::int32_t row,
                                            std::int16_t replication, Value* prepared)
{
    // Letters run from "A" for 1 up to character 255; beyond it no header can be formed.
    const int code = 64 + replication;
    if (code < 65 || code > 255)
        throw AppError(
            ErrorNumber::InvalidCall, QStringLiteral("clsPELGRO"),
            QStringLiteral("Replication number %1 has no column letter.").arg(replication));
    // One workbook has one replication number: its column is looked up at its first row.
    if (sourceRepColumn <= 0) {
        const QString letter = QString(QChar(code));
        if (!mdicRepColumns.exists(letter)) {
            const int column = static_cast<int>(outputColumns.size()) + replication;
            if (column > Worksheet::kMaxColumns)
                RaiseNoReplicationColumn(replication, column);
            mdicRepColumns.add(letter, column);
            mwsOutput->setCell(1, column, Value(letter));
        }
        sourceRepColumn = mdicRepColumns.item(letter);
    }
    const int column = sourceRepColumn;
    // A key the row has just added has a new output row, with nothing in it yet.
    if (!added && !MarkedBlank(outputRow, column)) {
        basGeneral::ShowMessageBox(
            sameKeyMessage(SourceFileText(), cutForMessage(BuildRowKey(row))),
            {QStringLiteral("OK")}, basGlobals::kAppTitle, MsgIcon::Error, MsgDefault::First,
            MsgSound::SystemExclamation);
        raiseCancelled();
    }
    if (dataPosition <= 0)
        throw AppError(
            ErrorNumber::WorkbookError, QStringLiteral("clsPELGRO"),
            QStringLiteral("The data column \"%1\" is not a column of the \"data\" sheet.")
                .arg(dataColumn));
    ReplicationMarks::Mark mark;
    if (KeepsRows())
        NoteStoredRow(outputRow, row, replication,
                      prepared ? prepared[0] : mwsSource->cell(row, dataPosition));
    if (prepared) {
        mark = ReplicationMarks::markOf(prepared[0]);
        PutOutputCell(outputRow, column, &prepared[0]);
    } else {
        Value cell = mwsSource->cell(row, dataPosition);
        mark = ReplicationMarks::markOf(cell);
        PutOutputCell(outputRow, column, &cell);
    }
    // Set once the cell is stored, so that a cell outside the sheet, refused there, has none.
    replicationMarks.set(outputRow, column, mark);
}

// Whether the cell's text, with leading and trailing spaces removed, is empty, told by its
// mark rather than by the cell; a cell outside the sheet fails as reading it would.
bool clsPELGRO::Impl::MarkedBlank(std::int32_t row, int column) const
{
    Worksheet::checkCoordinates(row, column);
    switch (replicationMarks.at(row, column)) {
    case ReplicationMarks::Blank:
        return true;
    case ReplicationMarks::Filled:
        return false;
    case ReplicationMarks::List:
        break;
    }
    // A list of values has no text (error 13).
    throw AppError::standard(ErrorNumber::TypeMismatch);
}

} // namespace pelgro
