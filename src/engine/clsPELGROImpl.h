#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "clsPELGRO.h"
#include "support/KeyedMap.h"
#include "support/Value.h"
#include "support/clsArray.h"

namespace pelgro {

class RunEvents;
class SpreadsheetApp;
class Workbook;
class Worksheet;
class clsStructure;
class WorkbookReadAhead;

// The state of one run and the operations that share it. Field names follow the engine's
// established names; see clsPELGRO.h for the public contract.
struct clsPELGRO::Impl {
    explicit Impl(RunEvents* runEvents);
    ~Impl();

    // The run driver.
    void ProcessFolders(const QString& folder, const QStringList& files);
    void CheckStructure();
    void ProcessFileList(const QStringList& files);
    void SaveOutput();
    void StartReadAhead(const std::vector<QStringList>& lists);
    Workbook* OpenSource(const QString& path);

    // One workbook.
    void ProcessFile(const QString& path, const QString& baseName, int index, int count);
    void ProcessDataSheet(const QString& baseName, int index, int count);

    // Keys and duplicates.
    QString BuildRowKey(std::int32_t row);
    // A row key with its folded form, folded once and used for every lookup of the row.
    struct RowKey {
        QString text;
        QString folded;
    };
    void CheckKeyInFile(KeyedMap<bool>& inFileKeys, const RowKey& key);
    void StoreReplicationValue(const RowKey& key, std::int32_t row, std::int16_t replication);

    // Derived columns.
    QString GetColumnValue(const QString& name, std::int16_t position, std::int32_t row);
    Value GetColumnCell(const QString& name, std::int16_t position, std::int32_t row);
    void LocateColumns();
    QString GetDateFromA1(const Worksheet& sheet);
    std::int16_t GetDayNum();
    std::int16_t GetReplicationNum(const QString& fileName);

    // The output sheet.
    void WriteOutputHeader();
    void DeleteEmptyColumns();
    void AppendIdColumns();

    // Helpers.
    QString SourceFileText() const;
    void CloseSource();
    void raiseErrorMessage(const QString& text);
    void raiseMessage(const QString& text);

    RunEvents* events;
    std::unique_ptr<SpreadsheetApp> mxlApp;
    Workbook* mwbSource = nullptr;
    Workbook* mwbOutput = nullptr;
    Worksheet* mwsSource = nullptr;
    Worksheet* mwsOutput = nullptr;
    std::unique_ptr<clsStructure> moStructure;
    KeyedMap<std::int32_t> mdicKeyRows;
    KeyedMap<int> mdicRepColumns;
    std::unique_ptr<clsArray> moIdColumns;
    QString msFolder;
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
    std::unique_ptr<WorkbookReadAhead> readAhead;
    int runFileIndex = 0; // position of the workbook being opened among all of the run
};

} // namespace pelgro
