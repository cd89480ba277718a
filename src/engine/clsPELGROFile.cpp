// One input workbook: open, check, offer the stop, walk the rows, close.
#include "clsPELGROImpl.h"

#include "app/DisplayPaths.h"
#include "app/MailSwitch.h"
#include "app/UserPrompts.h"
#include "app/services/basFuncs.h"
#include "app/services/basGeneral.h"
#include "app/services/basGlobals.h"
#include "app/settings/basSettings.h"
#include "spreadsheet/Workbook.h"
#include "spreadsheet/WorkbookFiles.h"
#include "structure/WorkbookHelpers.h"
#include "RunEvents.h"
#include "RunMessages.h"
#include "structure/clsStructure.h"
#include "WorkbookReadAhead.h"
#include "support/AppError.h"
#include "support/Prefetch.h"

namespace pelgro {

void clsPELGRO::Impl::ProcessFile(const QString& path, const QString& baseName, int index,
                                  int count)
{
    try {
        sourceDate.reset();
        sourceDayNum.reset();
        sourceRepColumn = 0;
        mwbSource = OpenSource(path);
        basFuncs::CheckSheetExists(*mwbSource);
        if (!moStructure)
            moStructure = std::make_unique<clsStructure>();
        LocateColumns();
        mwsSource = &basFuncs::GetDataSheet(*mwbSource);
        userPrompts().processEvents();
        if (mbStopRequested) {
            const QString answer = basGeneral::ShowMessageBox(
                QStringLiteral("Stop Process?"),
                {QStringLiteral("Yes, Stop."), QStringLiteral("Continue")}, basGlobals::kAppTitle,
                MsgIcon::Question, MsgDefault::Button2, MsgSound::SystemQuestion);
            if (answer.compare(QStringLiteral("Yes, Stop."), Qt::CaseInsensitive) == 0)
                raiseStopConfirmed();
            mbStopRequested = false;
        }
        const std::int32_t keysBefore = mlNextRow;
        sourceRowsRead = 0;
        ProcessDataSheet(baseName, index, count);
        NoteSource(path, keysBefore);
        CloseSource();
        if (events)
            events->ProcessedFile();
    } catch (const std::exception& e) {
        const AppError* appError = dynamic_cast<const AppError*>(&e);
        const int number = appError ? appError->number() : ErrorNumber::WorkbookError;
        if (number == ErrorNumber::Cancelled)
            CloseSource();
        if (number != ErrorNumber::Cancelled && number != ErrorNumber::StopConfirmed) {
            basFuncs::ReportError(e, QStringLiteral("frmMain.ProcessFile"),
                                  fileErrorMessage(displayFilePath(path)),
                                  {.show = true, .log = true, .mail = mailOnError()});
        }
        if (!basSettings::IsFolderMode())
            raiseErrorMessage(QStringLiteral("Error while processing file ") +
                              displayFilePath(path));
        if (number == ErrorNumber::StopConfirmed)
            raiseStopConfirmed();
        raiseCancelled();
    }
}

void clsPELGRO::Impl::ProcessDataSheet(const QString& baseName, int index, int count)
{
    const int sheetIndex = mwsSource->index();
    const int sheetCount = mwbSource->worksheetCount();
    // In one pass: a "%1" in the file's name must stay as it is.
    raiseMessage(QStringLiteral("Folder %1 of %2, Filename %3 (%4 of %5), Sheet %6 of %7")
                     .arg(QString::number(miFolder), QString::number(miFolders), baseName,
                          QString::number(index), QString::number(count),
                          QString::number(sheetIndex), QString::number(sheetCount)));
    const std::int32_t firstRow =
        sourcePrepared ? sourcePrepared->firstRow : basFuncs::GetHeaderRow(*mwbSource) + 1;
    const std::int16_t replication = GetReplicationNum(mwbSource->name());
    sourceFirstRow = firstRow;
    sourceReplication = replication;
    if (PreparedRows* rows = SourceRows(firstRow)) {
        // Each row's key lands somewhere else in mdicKeyRows and the output, which outgrow
        // the cache. What a row will read is asked for in stages some rows ahead
        // (prefetchStream): the key's bucket, then its entry (and the row's data cell), then
        // the entry's text and its output cell. The cells a worker took along with the rows
        // lie in another processor's cache: they are asked for early too.
        const size_t rowCount = rows->keys.size();
        const int column = static_cast<int>(outputColumns.size()) + replication;
        const auto hashAt = [rows](size_t j) { return rows->keys[j].hash; };
        for (size_t i = 0; i < rowCount; ++i) {
            const int textAhead = mdicKeyRows.prefetchStream(i, rowCount, hashAt);
            if (textAhead >= 0)
                outputCells.prefetch(mdicKeyRows.entry(textAhead).row, column);
            if (const size_t ahead = i + KeyRowIndex::kBucketAhead; ahead < rowCount) {
                if (const Value* cells = rows->cellsOf(ahead)) {
                    prefetch(cells);
                    prefetch(cells + rows->cellsPerRow - 1);
                }
            }
            if (const size_t ahead = i + KeyRowIndex::kEntryAhead;
                ahead < rowCount && dataPosition > 0 && rows->cells.empty())
                prefetch(
                    &mwsSource->cell(firstRow + static_cast<std::int32_t>(ahead), dataPosition));
            const RowKey& key = rows->keys[i];
            ProcessRow(rows->folded(key), key.hash, firstRow + static_cast<std::int32_t>(i),
                       replication, rows->cellsOf(i));
        }
        return;
    }
    for (std::int32_t row = firstRow; !DataEndsAt(*mwsSource, row); ++row) {
        const QString folded = BuildCompareKey(row);
        ProcessRow(folded, hashFoldedKey(folded), row, replication, nullptr);
    }
}

bool clsPELGRO::Impl::DataEndsAt(const Worksheet& sheet, std::int32_t row)
{
    return row > Worksheet::kMaxRows || sheet.cell(row, 1).isBlank();
}

// The order within a row is fixed: key, duplicate check, data value, then for a key new to
// the run its output columns.
void clsPELGRO::Impl::ProcessRow(QStringView folded, std::size_t hash, std::int32_t row,
                                 std::int16_t replication, Value* prepared)
{
    const KeyEntry entry = CheckKeyInFile(folded, hash, row);
    PlaceRow(mdicKeyRows.entry(entry.index).row, entry.added, row, replication, prepared);
}

void clsPELGRO::Impl::PlaceRow(std::int32_t outputRow, bool added, std::int32_t row,
                               std::int16_t replication, Value* prepared)
{
    if (added && outputRow > outputLimits.rows)
        RaiseOutputRowsFull();
    StoreReplicationValue(outputRow, added, row, replication, prepared);
    ++sourceRowsRead;
    if (!added)
        return;
    for (int k = 0; k < outputColumns.size(); ++k) {
        const std::int16_t position = outputPositions[static_cast<size_t>(k)];
        if (prepared && position > 0)
            PutOutputCell(outputRow, k + 1, &prepared[1 + k]);
        else
            PutOutputCell(outputRow, k + 1, GetColumnCell(outputColumns[k], position, row));
    }
    if (WantsHeatMaps())
        rowSources.push_back(sourceSerial);
    ++mlNextRow;
}

Workbook* clsPELGRO::Impl::OpenSource(const QString& path)
{
    sourceSerial = runFileIndex++;
    if (WantsHeatMaps())
        runFilePaths.append(path);
    sourcePrepared.reset();
    sourceRows.reset();
    if (readAhead) {
        WorkbookReadAhead::Taken taken = readAhead->take(sourceSerial);
        sourceBook = std::move(taken.workbook);
        sourceSha256 = std::move(taken.sha256);
        sourcePrepared = std::move(taken.prepared);
        sourceReader = taken.reader;
    } else {
        sourceSha256.clear();
        sourceBook = readWorkbookFile(path, HashesInputs() ? &sourceSha256 : nullptr);
    }
    return sourceBook.get();
}

void clsPELGRO::Impl::CloseSource()
{
    mwbSource = nullptr;
    mwsSource = nullptr;
    sourceRows.reset();
    if (readAhead) {
        readAhead->discard({std::move(sourceBook), std::move(sourcePrepared), sourceReader, {}});
    } else {
        sourceBook.reset();
        sourcePrepared.reset();
    }
}

QString clsPELGRO::Impl::SourceFileText() const
{
    return displayFolderPath(mwbSource->path(), true) + mwbSource->name();
}

} // namespace pelgro
