// One input workbook: open, check, offer the stop, walk the rows, close.
#include "clsPELGROImpl.h"

#include <algorithm>

#include "app/DisplayPaths.h"
#include "app/MailSwitch.h"
#include "app/UserPrompts.h"
#include "app/services/basFuncs.h"
#include "app/services/basGeneral.h"
#include "app/services/basGlobals.h"
#include "app/settings/basSettings.h"
#include "app/spreadsheet/SpreadsheetApp.h"
#include "app/spreadsheet/Workbook.h"
#include "app/spreadsheet/WorkbookHelpers.h"
#include "RunEvents.h"
#include "structure/clsStructure.h"
#include "WorkbookReadAhead.h"
#include "support/AppError.h"

namespace pelgro {

void clsPELGRO::Impl::ProcessFile(const QString& path, const QString& baseName, int index, int count)
{
    try {
        sourceDate.reset();
        sourceDayNum.reset();
        sourceRepColumn = 0;
        mwbSource = OpenSource(path);
        basFuncs::CheckSheetExists(*mwbSource);
        if (!moStructure)
            moStructure = std::make_unique<clsStructure>();
        moStructure->RefreshAvailableCols(*mwbSource);
        LocateColumns();
        mwsSource = &basFuncs::GetDataSheet(*mwbSource);
        userPrompts().processEvents();
        if (mbStopRequested) {
            const QString answer = basGeneral::ShowMessageBox(
                QStringLiteral("Stop Process?"), {QStringLiteral("Yes, Stop."), QStringLiteral("Continue")},
                basGlobals::kAppTitle, 22, 2, 6);
            if (answer.compare(QStringLiteral("Yes, Stop."), Qt::CaseInsensitive) == 0)
                raiseStopConfirmed();
            mbStopRequested = false;
        }
        ProcessDataSheet(baseName, index, count);
        CloseSource();
        if (events)
            events->ProcessedFile();
    } catch (const std::exception& e) {
        const AppError* appError = dynamic_cast<const AppError*>(&e);
        const int number = appError ? appError->number() : ErrorNumber::WorkbookError;
        if (number == ErrorNumber::Cancelled)
            CloseSource();
        if (number != ErrorNumber::Cancelled && number != ErrorNumber::StopConfirmed) {
            const QString text = QStringLiteral("An error occurred while processing the file ")
                                 + displayFilePath(path);
            const QString procedure = QStringLiteral("frmMain.ProcessFile");
            if (appError)
                basFuncs::ReportError(*appError, procedure, text, true, true, mailOnError());
            else
                basFuncs::ReportError(e, procedure, text, true, true, mailOnError());
        }
        if (!basSettings::IsFolderMode())
            raiseErrorMessage(QStringLiteral("Error while processing file ") + displayFilePath(path));
        if (number == ErrorNumber::StopConfirmed)
            raiseStopConfirmed();
        raiseCancelled();
    }
}

void clsPELGRO::Impl::ProcessDataSheet(const QString& baseName, int index, int count)
{
    const int sheetIndex = mwsSource->index();
    const int sheetCount = mwbSource->worksheetCount();
    raiseMessage(QStringLiteral("Folder %1 of %2, Filename %3 (%4 of %5), Sheet %6 of %7")
                     .arg(miFolder)
                     .arg(miFolders)
                     .arg(baseName)
                     .arg(index)
                     .arg(count)
                     .arg(sheetIndex)
                     .arg(sheetCount));
    KeyedMap<bool> inFileKeys(KeyCompare::Text);
    const std::int32_t firstRow = basFuncs::GetHeaderRow(*mwbSource) + 1;
    inFileKeys.reserve(std::max(0, mwsSource->storedRowCount() - firstRow + 1));
    const std::int16_t replication = GetReplicationNum(mwbSource->name());
    for (std::int32_t row = firstRow; row <= Worksheet::kMaxRows; ++row) {
        if (mwsSource->cell(row, 1).isBlank())
            break;
        const QString text = BuildRowKey(row);
        const RowKey key{text, mdicKeyRows.fold(text)};
        const bool knownToRun = mdicKeyRows.existsFolded(key.folded);
        CheckKeyInFile(inFileKeys, key);
        StoreReplicationValue(key, row, replication);
        if (!knownToRun) {
            const std::int32_t outputRow = *mdicKeyRows.findFolded(key.folded);
            for (int k = 0; k < outputColumns.size(); ++k)
                mwsOutput->setCell(outputRow, k + 1, GetColumnCell(outputColumns[k], outputPositions[static_cast<size_t>(k)], row));
            ++mlNextRow;
        }
    }
}

Workbook* clsPELGRO::Impl::OpenSource(const QString& path)
{
    const int index = runFileIndex++;
    if (readAhead)
        return mxlApp->adopt(readAhead->take(index));
    return mxlApp->open(path);
}

void clsPELGRO::Impl::CloseSource()
{
    if (mxlApp && mwbSource)
        mxlApp->close(mwbSource);
    mwbSource = nullptr;
    mwsSource = nullptr;
}

QString clsPELGRO::Impl::SourceFileText() const
{
    return displayFolderPath(mwbSource->path(), true) + mwbSource->name();
}

} // namespace pelgro
