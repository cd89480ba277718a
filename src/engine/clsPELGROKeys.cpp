// Row keys and the two guards against overwriting a value silently.
#include "clsPELGROImpl.h"

#include "app/services/basGeneral.h"
#include "app/services/basGlobals.h"
#include "app/spreadsheet/Worksheet.h"
#include "structure/clsStructure.h"
#include "support/AppError.h"

namespace pelgro {

QString clsPELGRO::Impl::BuildRowKey(std::int32_t row)
{
    QString key;
    key.reserve(64);
    for (qsizetype k = 0; k < keyColumns.size(); ++k) {
        const QString& name = keyColumns[k];
        key.append(name).append(QLatin1Char('='));
        const std::int16_t position = keyPositions[static_cast<size_t>(k)];
        if (position > 0)
            mwsSource->cell(row, position).appendText(key);
        else
            key.append(GetColumnValue(name, position, row));
        key.append(QLatin1Char(';'));
    }
    return key;
}

void clsPELGRO::Impl::CheckKeyInFile(KeyedMap<bool>& inFileKeys, const RowKey& key)
{
    if (inFileKeys.existsFolded(key.folded)) {
        basGeneral::ShowMessageBox(QStringLiteral("Duplicate key in file \r\n'") + SourceFileText()
                                       + QStringLiteral("'\r\n\r\nKey name:   ") + key.text,
                                   {QStringLiteral("OK")}, basGlobals::kAppTitle, 8, 0, 1);
        raiseCancelled();
    }
    inFileKeys.addFolded(key.text, key.folded, true);
    if (!mdicKeyRows.existsFolded(key.folded))
        mdicKeyRows.addFolded(key.text, key.folded, mlNextRow);
}

void clsPELGRO::Impl::StoreReplicationValue(const RowKey& key, std::int32_t row, std::int16_t replication)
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
    const std::int32_t outputRow = *mdicKeyRows.findFolded(key.folded);
    if (!trimSpaces(mwsOutput->cell(outputRow, column).toText()).isEmpty()) {
        basGeneral::ShowMessageBox(
            QStringLiteral("The same key, with the same replication number was found in different ")
                + QStringLiteral("files, and data would be overwritten. Please check that all key fields are ")
                + QStringLiteral("truely unique.\r\n\r\nCurrent file: ") + SourceFileText()
                + QStringLiteral("\r\n\r\nKey name:   ") + key.text,
            {QStringLiteral("OK")}, basGlobals::kAppTitle, 8, 0, 7);
        raiseCancelled();
    }
    if (dataPosition <= 0)
        throw AppError(ErrorNumber::WorkbookError, QStringLiteral("clsPELGRO"),
                       QStringLiteral("The data column \"%1\" is not a column of the \"data\" sheet.")
                           .arg(dataColumn));
    mwsOutput->setCell(outputRow, column, mwsSource->cell(row, dataPosition));
}

} // namespace pelgro
