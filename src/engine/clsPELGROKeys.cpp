// Row keys and the two guards against overwriting a value silently.
#include "clsPELGROImpl.h"

#include "app/services/basGeneral.h"
#include "app/services/basGlobals.h"
#include "app/spreadsheet/Worksheet.h"
#include "structure/clsStructure.h"
#include "support/AppError.h"

namespace pelgro {

namespace {

// Whether a cell's text, with leading and trailing spaces removed, is empty; the same as
// trimSpaces(cell.toText()).isEmpty(), without forming the text for the cells a run meets.
// A list of values has no text: toText raises its error 13 as before.
bool textIsBlank(const Value& cell)
{
    if (cell.isArray())
        return trimSpaces(cell.toText()).isEmpty();
    return cell.isBlank();
}

} // namespace

QString clsPELGRO::Impl::BuildRowKey(std::int32_t row)
{
    return BuildRowKey(*mwsSource, row, keyColumns, keyPositions,
                       [this, row](const QString& name, std::int16_t position) {
                           return GetColumnValue(name, position, row);
                       });
}

// The key text: for each key column in order, its name, "=", the row's value as text and ";".
// Values stand as they are, neither trimmed nor changed in case.
QString clsPELGRO::Impl::BuildRowKey(const Worksheet& sheet, std::int32_t row,
                                     const QStringList& names,
                                     const std::vector<std::int16_t>& positions,
                                     const DerivedKeyValue& derived)
{
    QString key;
    key.reserve(64);
    AppendRowKey(key, sheet, row, names, positions, &derived);
    return key;
}

// derived may be nullptr when every position is a column of the sheet.
void clsPELGRO::Impl::AppendRowKey(QString& key, const Worksheet& sheet, std::int32_t row,
                                   const QStringList& names,
                                   const std::vector<std::int16_t>& positions,
                                   const DerivedKeyValue* derived)
{
    for (qsizetype k = 0; k < names.size(); ++k) {
        const QString& name = names[k];
        key.append(name).append(QLatin1Char('='));
        const std::int16_t position = positions[static_cast<size_t>(k)];
        if (position > 0)
            sheet.cell(row, position).appendText(key);
        else
            key.append((*derived)(name, position));
        key.append(QLatin1Char(';'));
    }
}

// A key may occur once per workbook. Every key met in this workbook is in mdicKeyRows, so
// the last workbook that met each key tells a repeat within this one, without a map per
// workbook. A key new to the run gets the output row mlNextRow.
clsPELGRO::Impl::KeyEntry clsPELGRO::Impl::CheckKeyInFile(QStringView text, QStringView folded,
                                                          std::size_t hash)
{
    const auto [index, added] = mdicKeyRows.findOrAdd(folded, hash, {mlNextRow, sourceSerial});
    if (added)
        return {index, true, text};
    int& lastSource = mdicKeyRows.entry(index).lastSource;
    if (lastSource == sourceSerial) {
        basGeneral::ShowMessageBox(QStringLiteral("Duplicate key in file \r\n'") + SourceFileText()
                                       + QStringLiteral("'\r\n\r\nKey name:   ") + text.toString(),
                                   {QStringLiteral("OK")}, basGlobals::kAppTitle, 8, 0, 1);
        raiseCancelled();
    }
    lastSource = sourceSerial;
    return {index, false, text};
}

void clsPELGRO::Impl::StoreReplicationValue(const KeyEntry& key, std::int32_t row,
                                            std::int16_t replication)
{
    // Letters run from "A" for 1 up to character 255; beyond it no header can be formed.
    const int code = 64 + replication;
    if (code < 65 || code > 255)
        throw AppError(ErrorNumber::InvalidCall, QStringLiteral("clsPELGRO"),
                       QStringLiteral("Replication number %1 has no column letter.").arg(replication));
    // One workbook has one replication number: its column is looked up at its first row.
    if (sourceRepColumn <= 0) {
        const QString letter = QString(QChar(code));
        if (!mdicRepColumns.exists(letter)) {
            const int column = static_cast<int>(outputColumns.size()) + replication;
            mdicRepColumns.add(letter, column);
            mwsOutput->setCell(1, column, Value(letter));
        }
        sourceRepColumn = mdicRepColumns.item(letter);
    }
    const int column = sourceRepColumn;
    const std::int32_t outputRow = mdicKeyRows.entry(key.index).row;
    if (!textIsBlank(outputCells.cell(outputRow, column))) {
        basGeneral::ShowMessageBox(
            QStringLiteral("The same key, with the same replication number was found in different ")
                + QStringLiteral("files, and data would be overwritten. Please check that all key fields are ")
                + QStringLiteral("truely unique.\r\n\r\nCurrent file: ") + SourceFileText()
                + QStringLiteral("\r\n\r\nKey name:   ") + key.text.toString(),
            {QStringLiteral("OK")}, basGlobals::kAppTitle, 8, 0, 7);
        raiseCancelled();
    }
    if (dataPosition <= 0)
        throw AppError(ErrorNumber::WorkbookError, QStringLiteral("clsPELGRO"),
                       QStringLiteral("The data column \"%1\" is not a column of the \"data\" sheet.")
                           .arg(dataColumn));
    outputCells.setCell(outputRow, column, mwsSource->cell(row, dataPosition));
}

} // namespace pelgro
