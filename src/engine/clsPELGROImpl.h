#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "app/settings/RunExtras.h"
#include "spreadsheet/SavedSheetLimits.h"
#include "spreadsheet/Worksheet.h"
#include "support/PooledThread.h"
#include "clsPELGRO.h"
#include "FirstMessage.h"
#include "KeyRowIndex.h"
#include "OutputGrid.h"
#include "PreparedWorkbook.h"
#include "ReplicationMarks.h"
#include "RowKeyText.h"
#include "RunManifest.h"
#include "support/KeyedMap.h"
#include "support/Value.h"
#include "support/clsArray.h"

namespace pelgro {

class RunEvents;
class SpreadsheetApp;
class Workbook;
class clsStructure;
class WorkbookReadAhead;

// The state of one run and the operations that share it. Field names follow the engine's
// established names; see clsPELGRO.h for the public contract.
struct clsPELGRO::Impl {
    explicit Impl(RunEvents* runEvents);
    ~Impl();

    // The run driver.
    void ProcessFolders(const QString& folder, const QStringList& files);
    void RunFolders(const QString& folder, const QStringList& files);
    void CheckStructure();
    void ProcessFileList(const QStringList& files);
    void SaveOutput();
    // Error 17, after telling the user, when the output file's name is not that of a format
    // the run writes (outputFormatRefusal): a workbook would be saved under a name that says
    // otherwise. Checked before anything is read.
    void RefuseOutputFormat();
    // Error 17, after telling the user, when the output file is one of the run's workbooks:
    // saving would destroy it.
    void RefuseOutputAmongInputs(const std::vector<QStringList>& lists);
    void RefuseOutputAmongInputs(const std::vector<QStringList>& lists, const QString& output);
    void StartReadAhead(const std::vector<QStringList>& lists);
    // Ends the read-ahead; the reads still to come are abandoned.
    void StopReadAhead();
    Workbook* OpenSource(const QString& path);

    // One workbook.
    void ProcessFile(const QString& path, const QString& baseName, int index, int count);
    void ProcessDataSheet(const QString& baseName, int index, int count);
    // folded and hash: the row's compare key as CheckKeyInFile takes it; prepared: the row's
    // cells as PreparedRows holds them, to be moved from, or nullptr to read them from the sheet.
    void ProcessRow(QStringView folded, std::size_t hash, std::int32_t row,
                    std::int16_t replication, Value* prepared);
    // The rest of a row once its key is filed: its value and, for a key new to the run, its
    // output cells, at outputRow.
    void PlaceRow(std::int32_t outputRow, bool added, std::int32_t row, std::int16_t replication,
                  Value* prepared);
    // The data end at the first row whose column A is empty or only spaces.
    static bool DataEndsAt(const Worksheet& sheet, std::int32_t row);

    // Keys and duplicates.
    QString BuildRowKey(std::int32_t row);
    static QString BuildRowKey(const Worksheet& sheet, std::int32_t row, const QStringList& names,
                               const std::vector<std::int16_t>& positions,
                               const DerivedKeyValue& derived);
    // The compare key of a row (appendCompareKey), folded as mdicKeyRows compares it.
    QString BuildCompareKey(std::int32_t row);
    // Where a row's key stands in mdicKeyRows, and whether the row added it.
    struct KeyEntry {
        int index;
        bool added;
    };
    // folded is the row's compare key as mdicKeyRows compares it, hash its hashFoldedKey.
    KeyEntry CheckKeyInFile(QStringView folded, std::size_t hash, std::int32_t row);
    [[noreturn]] void RaiseDuplicateKey(std::int32_t row);
    void StoreReplicationValue(std::int32_t outputRow, bool added, std::int32_t row,
                               std::int16_t replication, Value* prepared);
    bool MarkedBlank(std::int32_t row, int column) const;
    // Stores a cell of the output below its header, in the grid; from is moved from.
    void PutOutputCell(std::int32_t row, int column, Value* from)
    {
        outputCells.setCell(row, column, std::move(*from));
    }
    void PutOutputCell(std::int32_t row, int column, Value value)
    {
        outputCells.setCell(row, column, std::move(value));
    }

    // Work done before a workbook's rows are walked, by a read-ahead worker or here; the
    // static ones touch nothing of the run, so that a worker can call them.
    // The names of the run's columns, fixed once the structure has been checked.
    struct RunColumns {
        QStringList keys;
        QStringList outputs;
        QString data;
        KeyCompare keyCompare;
    };
    bool KeysAreSheetColumns() const;
    PreparedRows* SourceRows(std::int32_t firstRow);
    // The columns whose cells a worker copies with the rows; nullptr for none.
    struct CellPositions {
        std::int16_t data;
        const std::vector<std::int16_t>& outputs;
    };
    static PreparedRows PrepareRows(const Worksheet& sheet, std::int32_t firstRow,
                                    const QStringList& keyNames,
                                    const std::vector<std::int16_t>& keyPositions,
                                    KeyCompare compare, const CellPositions* cellPositions);
    static std::unique_ptr<PreparedWorkbook> PrepareWorkbook(const Workbook& workbook,
                                                             const RunColumns& columns) noexcept;

    // Derived columns.
    QString GetColumnValue(const QString& name, std::int16_t position, std::int32_t row);
    Value GetColumnCell(const QString& name, std::int16_t position, std::int32_t row);
    void LocateColumns();
    QString GetDateFromA1(const Worksheet& sheet);
    std::int16_t GetDayNum();
    std::int16_t GetReplicationNum(const QString& fileName);

    // The output sheet.
    void WriteOutputHeader();
    void FillOutputSheet();
    void DeleteEmptyColumns();
    void AppendIdColumns();
    // Error 1004, naming the limit, when the output would need more columns, or a row past
    // the last, of the sheet it is saved in: a run that cannot save its output whole fails
    // before anything is saved.
    void CheckOutputColumns(int needed) const;
    [[noreturn]] void RaiseOutputRowsFull() const;
    // Error 1004 when replication's column, after the output columns, lies past the sheet.
    [[noreturn]] void RaiseNoReplicationColumn(std::int16_t replication, int column) const;

    // The extras beside the output sheet (clsPELGROExtras.cpp). The plate and well columns
    // are found once the header is written, before any workbook is read; the QC sheets and
    // heat maps are made from the finished sheet before anything is saved, and fail the run
    // (error 17 after a message) on a column, well id or file they cannot take.
    bool WantsHeatMaps() const;
    int ExtrasColumn(const QString& given, const QString& fixedHeader, const QString& what,
                     bool required) const;
    void ResolveExtrasColumns();
    void WriteExtras();
    QString RowFileText(int row) const;

    // The CSV files, the Sources sheet and the manifest (clsPELGROProvenance.cpp).
    // An input row as the run stored it, for the tidy CSV.
    struct StoredRow {
        std::int32_t outputRow;
        std::int32_t sourceRow;
        int source; // its workbook's place in sources
        std::int16_t replication;
        Value value;
    };
    bool KeepsRows() const { return !extras.longCsvPath.isEmpty(); }
    bool HashesInputs() const { return extras.manifest || extras.sourcesSheet; }
    // Every path the run may write, the workbook's unless it writes none.
    QStringList OutputTargets() const;
    void NoteStoredRow(std::int32_t outputRow, std::int32_t row, std::int16_t replication,
                       const Value& value);
    // Once a workbook's rows are walked; keysBefore: mlNextRow before them.
    void NoteSource(const QString& path, std::int32_t keysBefore);
    // The workbook and the CSV files, once written, for the manifest (which also lists the
    // extras' writtenFiles).
    void NoteWrittenFile(const QString& path);
    void AddSourcesSheet();
    void WriteCsvFiles();
    void WriteLongCsv();
    void WriteWideCsv();
    void WriteManifest(const QString& status, const QString& message);
    // The manifest is written on a thread of its own: BeginManifest forms its inputs while
    // the output is saved, StartManifest the rest once every file is written, FinishManifest
    // waits for it and passes on its failure.
    void BeginManifest();
    void StartManifest(const QString& status, const QString& message);
    void FinishManifest();
    RunManifest PrepareManifest(const QString& status, const QString& message);
    // Any thread: hashes what was written and saves the manifest at path.
    static void SaveManifest(const RunManifest& manifest, const QByteArray& inputsText,
                             const QStringList& written, const QString& path);
    // The size and time of each record that has none yet.
    static void LookUpFiles(std::vector<SourceRecord>& records);

    // Helpers.
    QString SourceFileText() const;
    void CloseSource();
    void raiseErrorMessage(const QString& text);
    // Ends the run on error: reports it (a cancel was reported where it arose), marks the
    // run as over and raises the cancel.
    [[noreturn]] void EndRunCancelled(const std::exception& error);
    void raiseMessage(const QString& text);

    RunEvents* events;
    std::unique_ptr<SpreadsheetApp> mxlApp;
    Workbook* mwbSource = nullptr;
    Workbook* mwbOutput = nullptr;
    Worksheet* mwsSource = nullptr;
    Worksheet* mwsOutput = nullptr;
    std::unique_ptr<clsStructure> moStructure;
    KeyRowIndex mdicKeyRows;
    KeyedMap<int> mdicRepColumns;
    std::unique_ptr<clsArray> moIdColumns;
    QString msFolder;
    SheetLimits outputLimits{Worksheet::kMaxRows, Worksheet::kMaxColumns, false};
    std::int32_t mlNextRow = 0;
    QStringList mvFiles;
    bool mbStopRequested = false;
    bool mbRunning = false;
    std::int16_t miFolder = 0;
    std::int16_t miFolders = 0;

    // The layout of the run, fixed once the structure has been checked against the sample.
    QStringList outputColumns;
    QStringList keyColumns;
    QString dataColumn;
    // Where those columns sit in the workbook being processed (0 or less: not a sheet column).
    std::vector<std::int16_t> keyPositions;
    std::vector<std::int16_t> outputPositions;
    std::int16_t dataPosition = 0;
    // Derived values of the workbook being processed, computed when a row first asks.
    std::optional<QString> sourceDate;
    std::optional<std::int16_t> sourceDayNum;
    int sourceRepColumn = 0; // the replication column of the workbook, once its first row asked
    int readAheadJobs = 0;
    RunExtras extras;
    // For the heat maps: the output columns of plate and well (0: none), each output row's
    // workbook by its runFileIndex (from row 2 on), the run's workbooks by that index, and
    // the files written beside the output.
    int plateOutputColumn = 0;
    int wellOutputColumn = 0;
    std::vector<int> rowSources;
    QStringList runFilePaths;
    QStringList writtenFiles;
    std::unique_ptr<WorkbookReadAhead> readAhead;
    int runFileIndex = 0; // position of the workbook being opened among all of the run
    // The input workbook is held here rather than by mxlApp, so that the read-ahead can
    // free it on a worker once it is done with.
    std::unique_ptr<Workbook> sourceBook;
    std::unique_ptr<PreparedWorkbook> sourcePrepared; // null when it came without
    int sourceReader = -1;                            // the read-ahead worker that read it
    std::optional<PreparedRows> sourceRows;           // the rows prepared here when none came along
    int sourceSerial = -1; // runFileIndex of the workbook being processed
    // The output rows below the header while the run fills them; the sheet gets them when
    // the run has read its last workbook, or stops (FillOutputSheet).
    OutputGrid outputCells{2};
    // Which replication cells of the output hold a value, for the overwrite guard.
    ReplicationMarks replicationMarks;
    // What the extras record while the run goes on.
    std::vector<SourceRecord> sources;
    std::vector<StoredRow> storedRows;
    QStringList outputFiles; // the workbook and the CSV files, as written
    QByteArray sourceSha256; // of the workbook being processed, when the inputs are hashed
    std::int32_t sourceFirstRow = 0;
    std::int16_t sourceReplication = 0;
    int sourceRowsRead = 0;
    QDateTime runStarted;
    bool runStopped = false;
    const FirstMessage* firstMessage = nullptr; // while a manifest run lasts
    // Set by manifestWriter, which is declared after them.
    std::exception_ptr manifestFailure;
    QByteArray manifestInputsText;
    PooledThread manifestWriter;
};

} // namespace pelgro
