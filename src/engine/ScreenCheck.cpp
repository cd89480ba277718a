// The check of a screen: the run's reading and rules, every problem recorded instead of the
// first one stopping everything.
#include "ScreenCheck.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <unordered_map>

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "app/DisplayPaths.h"
#include "app/FolderListing.h"
#include "OutputSheetFull.h"
#include "app/UserPrompts.h"
#include "app/services/basFuncs.h"
#include "app/services/basGlobals.h"
#include "app/settings/basSettings.h"
#include "spreadsheet/OutputTarget.h"
#include "spreadsheet/SavedSheetLimits.h"
#include "spreadsheet/Workbook.h"
#include "spreadsheet/WorkbookFiles.h"
#include "structure/WorkbookHelpers.h"
#include "spreadsheet/Worksheet.h"
#include "KeyRowIndex.h"
#include "OutputWorkbookPath.h"
#include "RowKeyText.h"
#include "RunEvents.h"
#include "RunMessages.h"
#include "WorkbookCheck.h"
#include "WorkbookReadAhead.h"
#include "structure/ColumnLists.h"
#include "structure/MissingColumns.h"
#include "structure/clsStructure.h"
#include "support/AppError.h"
#include "support/FileIdentity.h"
#include "support/OutsideText.h"
#include "support/clsFileSys.h"

namespace pelgro {

namespace {

using Kind = CheckedRows::Kind;

constexpr int kIdColumns = 6;

QString withCause(const QString& message, const QString& cause)
{
    return cause.isEmpty() ? message : message + QStringLiteral("\r\n\r\nCause: ") + cause;
}

QString causeOf(const std::exception& e)
{
    if (const auto* appError = dynamic_cast<const AppError*>(&e))
        return appError->description();
    return QString::fromUtf8(e.what());
}

QString sampleProblemMessage()
{
    return QStringLiteral("Problems occurred when opening a file to use as a sample for ") +
           QStringLiteral("format settings. Please double click the folder or parent-folder you "
                          "want ") +
           QStringLiteral("to process, and make sure it has the files with a correct format in "
                          "them.");
}

QString noDataSheetMessage(const Workbook& workbook)
{
    return QStringLiteral("No \"data\" sheet found in file ") +
           displayFolderPath(workbook.path(), true) + workbook.name();
}

QString numbersText(const std::set<int>& numbers)
{
    QStringList texts;
    for (const int n : numbers)
        texts.append(QString::number(n));
    return texts.join(QStringLiteral(", "));
}

// The stored output columns as the run takes them: without every entry naming the data
// column.
QStringList storedOutputs(const QString& data)
{
    QStringList outputs;
    const QStringList stored = splitColumnList(basSettings::GetSetting(
        basSettings::kFileStructureSection, QStringLiteral("Output Columns"), QString()));
    for (const QString& name : stored) {
        if (name.compare(data, Qt::CaseInsensitive) != 0)
            outputs.append(name);
    }
    return outputs;
}

} // namespace

struct ScreenCheck::Impl {
    // Where a finding stands in the run: before everything (0), before the files of a
    // folder (odd), in the file of serial s (2s + 2), at a row, in the order found.
    struct Place {
        std::int64_t major = 0;
        std::int32_t row = 0;
        int seq = 0;
        bool operator<(const Place& other) const
        {
            return std::tie(major, row, seq) < std::tie(other.major, other.row, other.seq);
        }
    };
    // One row of the run's keys, linked to the next row with the same key.
    struct Occurrence {
        int serial;
        std::int32_t row;
        std::int32_t next; // -1 for the last
        std::int16_t replicate;
        Kind kind;
        bool holds; // its value holds its replicate's output cell
    };
    struct KeyInfo {
        std::int32_t first; // its occurrences
        std::int32_t last;
        qsizetype exact; // its compare key as first met, in exactChars
        qsizetype exactLength;
    };
    struct FileInfo {
        QString path;
        int folder = 0;
        QString dayPart;
        std::int16_t replicate = 0;
        bool read = false;
        bool holdsNumbers = false;
        bool hasRows = false;
    };

    explicit Impl(RunEvents* runEvents)
        : events(runEvents)
    {
    }

    CheckResult Check(const QString& folder, const QStringList& files);
    void add(std::int64_t major, std::int32_t row, CheckFinding finding);
    void addFileFinding(int serial, std::int32_t row, CheckFinding finding)
    {
        add(2 * static_cast<std::int64_t>(serial) + 2, row, std::move(finding));
    }
    void CheckOutput();
    bool CheckSample(const QString& sample);
    void CheckOutputAmongInputs(const std::vector<QStringList>& lists);
    void CheckWorkbook(int serial, const Workbook* workbook, const WorkbookCheck* check,
                       const QString& readCause);
    void CheckRows(int serial, const Workbook& workbook, const WorkbookCheck& check);
    void CheckAcrossFiles();
    void CheckOutputColumns();
    void CheckLeftOut(const QString& folder, const QStringList& subFolders);
    QString KeyText(const Workbook& workbook, const WorkbookCheck& check, std::int32_t row) const;

    RunEvents* events;
    int jobs = 0;
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> running{false};

    CheckColumns columns;
    SheetLimits limits{Worksheet::kMaxRows, Worksheet::kMaxColumns, false};
    std::vector<std::pair<Place, CheckFinding>> found;
    int seq = 0;
    std::vector<FileInfo> fileInfos;
    std::vector<std::pair<int, int>> folderSerials; // first serial and count of each folder
    QStringList folderNames;
    // The run's keys as the run files them (index), what the check keeps of each, and
    // every row that has one.
    KeyRowIndex index;
    std::vector<KeyInfo> keys;
    std::vector<Occurrence> occurrences;
    std::vector<char16_t> exactChars;
    // The trimmed compare keys of keys with spaces next to a value, to the key.
    QHash<QString, int> trimmedKeys;
    std::set<std::int16_t> replicates;
    bool outputRowsFull = false;
    int textCells = 0;
    // The text of every data cell that holds text, by textPlace.
    QHash<std::int64_t, QString> textValues;
    static std::int64_t textPlace(int serial, std::int32_t row)
    {
        return (static_cast<std::int64_t>(serial) << 32) | static_cast<std::uint32_t>(row);
    }
    QString KeyTextOf(int key) const
    {
        const KeyInfo& info = keys[static_cast<std::size_t>(key)];
        return keyTextOf(QStringView(exactChars.data() + info.exact, info.exactLength),
                         columns.keys);
    }

    // What the read-ahead workers worked out, by the workbook it belongs to.
    std::mutex preparedMutex;
    std::unordered_map<const Workbook*, std::unique_ptr<WorkbookCheck>> prepared;
};

ScreenCheck::ScreenCheck(RunEvents* events)
    : d(std::make_unique<Impl>(events))
{
}

ScreenCheck::~ScreenCheck() = default;

void ScreenCheck::setJobs(int jobs)
{
    d->jobs = jobs;
}

CheckResult ScreenCheck::Check(const QString& folder, const QStringList& files)
{
    d->running = true;
    try {
        CheckResult result = d->Check(folder, files);
        d->running = false;
        return result;
    } catch (...) {
        d->running = false;
        throw;
    }
}

void ScreenCheck::StopProcess()
{
    d->stopRequested = true;
}

bool ScreenCheck::Running() const
{
    return d->running;
}

void ScreenCheck::Impl::add(std::int64_t major, std::int32_t row, CheckFinding finding)
{
    found.emplace_back(Place{major, row, seq++}, std::move(finding));
}

namespace {

CheckFinding error(const char* kind, QString detail)
{
    CheckFinding finding;
    finding.severity = CheckFinding::Severity::Error;
    finding.kind = QLatin1String(kind);
    finding.detail = std::move(detail);
    return finding;
}

CheckFinding warning(const char* kind, QString detail)
{
    CheckFinding finding = error(kind, std::move(detail));
    finding.severity = CheckFinding::Severity::Warning;
    return finding;
}

} // namespace

CheckResult ScreenCheck::Impl::Check(const QString& folder, const QStringList& files)
{
    CheckResult result;
    const bool folderMode = basSettings::IsFolderMode();
    columns.data =
        basSettings::GetSetting(basSettings::kFileStructureSection, QStringLiteral("Data Column"),
                                QStringLiteral("Delta OD"));
    columns.keys = splitColumnList(basSettings::GetSetting(
        basSettings::kFileStructureSection, QStringLiteral("Keys Columns"), QString()));
    columns.outputs = storedOutputs(columns.data);
    index.setCompareMode(KeyCompare::Text);

    // The lists of files, as the run walks them.
    std::vector<QStringList> lists;
    QStringList subFolders;
    if (folderMode) {
        try {
            subFolders = listSubFolders(folder);
            for (const QString& subFolder : subFolders)
                lists.push_back(listFiles(subFolder));
        } catch (const AppError& e) {
            CheckFinding finding =
                error("unreadable-folder",
                      QStringLiteral("The folder \"%1\" cannot be read.").arg(folder));
            finding.value = e.description();
            finding.detail = withCause(finding.detail, e.description());
            add(0, 0, std::move(finding));
            lists.clear();
            subFolders.clear();
        }
        result.subFolders = static_cast<int>(subFolders.size());
        if (subFolders.isEmpty() && found.empty())
            add(0, 0,
                error("no-sub-folders",
                      QStringLiteral("The folder you chose to process has no sub folders.")));
        for (const QString& subFolder : subFolders)
            folderNames.append(basGlobals::GetFileSys().GetFileTitle(subFolder, false));
    } else {
        lists.push_back(files);
        folderNames.append(QString());
    }
    CheckOutput();
    limits = savedSheetLimits(configuredOutputWorkbookPath());
    if (!lists.empty()) {
        QString sample;
        if (!lists.front().isEmpty())
            sample = lists.front().first();
        if (trimSpaces(sample).isEmpty()) {
            add(0, 0,
                error("structure",
                      QStringLiteral("No file could be used in order to determine structure of "
                                     "file. ") +
                          QStringLiteral("Please make sure you have files in all sub-folders of "
                                         "chosen processing folder.")));
        } else {
            CheckSample(sample);
        }
        CheckOutputAmongInputs(lists);
    }

    QStringList all;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        folderSerials.emplace_back(static_cast<int>(all.size()), static_cast<int>(lists[i].size()));
        for (const QString& path : lists[i]) {
            FileInfo info;
            info.path = path;
            info.folder = static_cast<int>(i);
            fileInfos.push_back(info);
        }
        all += lists[i];
    }
    if (folderMode && !lists.empty())
        CheckLeftOut(folder, subFolders);
    std::unique_ptr<WorkbookReadAhead> readAhead;
    if (jobs >= 2 && !all.isEmpty()) {
        const CheckColumns workerColumns = columns;
        readAhead = std::make_unique<WorkbookReadAhead>(
            all, jobs - 1, [this, workerColumns](const Workbook& workbook) {
                auto check =
                    std::make_unique<WorkbookCheck>(WorkbookCheck::of(workbook, workerColumns));
                std::lock_guard<std::mutex> lock(preparedMutex);
                prepared[&workbook] = std::move(check);
                return std::unique_ptr<PreparedWorkbook>();
            });
    }
    const clsFileSys& fs = basGlobals::GetFileSys();
    for (std::size_t i = 0; i < lists.size() && !result.stopped; ++i) {
        const auto [first, count] = folderSerials[i];
        if (folderMode && count == 0)
            add(2 * static_cast<std::int64_t>(first) + 1, 0,
                error("empty-sub-folder",
                      emptySubFolderMessage(folderNames[static_cast<qsizetype>(i)])));
        for (int k = 0; k < count; ++k) {
            const int serial = first + k;
            userPrompts().processEvents();
            if (stopRequested) {
                result.stopped = true;
                break;
            }
            const QString& path = all[serial];
            WorkbookReadAhead::Taken taken;
            std::unique_ptr<WorkbookCheck> check;
            QString readCause;
            try {
                if (readAhead) {
                    taken = readAhead->take(serial);
                    std::lock_guard<std::mutex> lock(preparedMutex);
                    if (auto it = prepared.find(taken.workbook.get()); it != prepared.end()) {
                        check = std::move(it->second);
                        prepared.erase(it);
                    }
                } else {
                    taken.workbook = readWorkbookFile(path);
                }
                if (!check)
                    check = std::make_unique<WorkbookCheck>(
                        WorkbookCheck::of(*taken.workbook, columns));
            } catch (const std::exception& e) {
                readCause = causeOf(e);
                taken.workbook.reset();
            }
            if (events) {
                events->Message(
                    QStringLiteral("Folder %1 of %2, Filename %3 (%4 of %5), Sheet %6 of %7")
                        .arg(QString::number(i + 1), QString::number(lists.size()),
                             fs.GetFileTitle(path, true), QString::number(k + 1),
                             QString::number(count), QString::number(check ? check->sheetIndex : 0),
                             QString::number(check ? check->sheetCount : 0)));
            }
            CheckWorkbook(serial, taken.workbook.get(), check.get(), readCause);
            ++result.workbooks;
            if (readAhead)
                readAhead->discard(std::move(taken));
            if (events)
                events->ProcessedFile();
        }
        // The gaps in a folder's replicates, once its files are all in.
        if (result.stopped)
            break;
        std::map<QString, std::set<int>> days;
        for (int k = 0; k < count; ++k) {
            const FileInfo& info = fileInfos[static_cast<std::size_t>(first + k)];
            if (info.read && info.replicate > 0)
                days[info.dayPart].insert(info.replicate);
        }
        for (const auto& [day, numbers] : days) {
            for (int r = 1; r < *numbers.rbegin(); ++r) {
                if (numbers.count(r))
                    continue;
                CheckFinding finding =
                    warning("replicate-gap",
                            QStringLiteral("Day %1%2 has replicates %3 but no replicate %4.")
                                .arg(day.isEmpty() ? QStringLiteral("(none)") : day,
                                     folderMode ? QStringLiteral(" of the sub-folder \"%1\"")
                                                      .arg(folderNames[static_cast<qsizetype>(i)])
                                                : QString(),
                                     numbersText(numbers), QString::number(r)));
                finding.replicate = r;
                add(2 * static_cast<std::int64_t>(first + count - 1) + 2, INT_MAX,
                    std::move(finding));
            }
        }
    }
    readAhead.reset();
    {
        std::lock_guard<std::mutex> lock(preparedMutex);
        prepared.clear();
    }
    CheckAcrossFiles();
    if (!result.stopped)
        CheckOutputColumns();
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [place, finding] : found)
        result.findings.push_back(std::move(finding));
    found.clear();
    return result;
}

// The output checks the window and the command line make before a run.
void ScreenCheck::Impl::CheckOutput()
{
    const QString configured = basSettings::GetOutputFilePath();
    if (const QString refusal = outputFormatRefusal(configured); !refusal.isEmpty()) {
        CheckFinding finding = error("output-refused", refusal);
        finding.file = configured;
        add(0, 0, std::move(finding));
        return;
    }
    const QString output = outputWorkbookPath(configured);
    if (!basFuncs::CanWriteFile(output)) {
        CheckFinding finding =
            error("output-refused", QStringLiteral("Please specify a valid filename for the output "
                                                   "file. \r\n(File could be in use)."));
        finding.file = output;
        add(0, 0, std::move(finding));
        return;
    }
    if (const QString refusal = outputTargetRefusal(output); !refusal.isEmpty()) {
        CheckFinding finding =
            error("output-refused", QStringLiteral("The output file \"%1\" is not replaced: %2.")
                                        .arg(basFuncs::ShortenFilePath(output), refusal));
        finding.file = output;
        add(0, 0, std::move(finding));
    }
}

// The structure check of the run, on the same sample: false when it would stop the run.
bool ScreenCheck::Impl::CheckSample(const QString& sample)
{
    CheckFinding finding = error("structure", QString());
    finding.file = sample;
    std::unique_ptr<Workbook> workbook;
    try {
        workbook = readWorkbookFile(sample);
    } catch (const std::exception& e) {
        finding.detail = withCause(sampleProblemMessage(), causeOf(e));
        add(0, 0, std::move(finding));
        return false;
    }
    try {
        basFuncs::GetDataSheet(*workbook);
    } catch (const AppError&) {
        finding.detail = noDataSheetMessage(*workbook);
        finding.sheet = QStringLiteral("data");
        add(0, 0, std::move(finding));
        return false;
    }
    finding.sheet = basFuncs::GetDataSheet(*workbook).name();
    clsStructure structure;
    try {
        structure.RefreshAvailableCols(*workbook);
        structure.OutputColsArray();
        structure.KeyColsArray();
        structure.DataColumn();
    } catch (const AppError& e) {
        finding.detail = withCause(sampleProblemMessage(), e.description());
        add(0, 0, std::move(finding));
        return false;
    }
    if (!structure.Discrepancy())
        return true;
    const clsFileSys& fs = basGlobals::GetFileSys();
    finding.detail = withCause(
        structureMismatchMessage(basFuncs::ShortenFolderPath(fs.GetFilePath(sample, true), true) +
                                 fs.GetFileTitle(sample, false)),
        missingColumnsCause(structure));
    add(0, 0, std::move(finding));
    return false;
}

void ScreenCheck::Impl::CheckOutputAmongInputs(const std::vector<QStringList>& lists)
{
    const QString output = configuredOutputWorkbookPath();
    const FileIdentity outputFile(output);
    if (!outputFile.exists())
        return;
    for (const QStringList& list : lists) {
        for (const QString& file : list) {
            if (!outputFile.isSameFileAs(file))
                continue;
            CheckFinding finding = error("output-among-inputs", outputAmongInputsMessage(output));
            finding.file = output;
            finding.otherFile = file;
            add(0, 0, std::move(finding));
            return;
        }
    }
}

// What the run leaves out without a word: hidden entries of the sub-folders, and workbooks
// lying in the processing folder itself.
void ScreenCheck::Impl::CheckLeftOut(const QString& folder, const QStringList& subFolders)
{
    const auto hiddenOf = [](const QString& path, QDir::Filters filter) {
        QStringList names = QDir(path).entryList(filter | QDir::Hidden | QDir::NoDotAndDotDot,
                                                 QDir::Name | QDir::IgnoreCase);
        names.erase(
            std::remove_if(names.begin(), names.end(),
                           [](const QString& name) { return !name.startsWith(QLatin1Char('.')); }),
            names.end());
        return names;
    };
    QStringList direct;
    try {
        direct = listFiles(folder);
    } catch (const AppError&) {
    }
    for (const QString& path : direct) {
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (suffix != QLatin1String("xls") && suffix != QLatin1String("xlsx"))
            continue;
        CheckFinding finding = warning(
            "left-out", QStringLiteral("The workbook lies in the processing folder itself, whose "
                                       "files are not processed: only those of its sub-folders "
                                       "are."));
        finding.file = path;
        add(0, 0, std::move(finding));
    }
    for (const QString& name : hiddenOf(folder, QDir::Dirs)) {
        CheckFinding finding =
            warning("left-out", QStringLiteral("The sub-folder \"%1\" is hidden (its name begins "
                                               "with \".\"): its files are not processed.")
                                    .arg(name));
        finding.file = folder + QLatin1Char('/') + name;
        add(0, 0, std::move(finding));
    }
    for (qsizetype i = 0; i < subFolders.size(); ++i) {
        for (const QString& name : hiddenOf(subFolders[i], QDir::Files)) {
            CheckFinding finding =
                warning("left-out", QStringLiteral("The file is hidden (its name begins with "
                                                   "\".\"): it is not processed."));
            finding.file = subFolders[i] + QLatin1Char('/') + name;
            // Before the files of its folder.
            const std::int64_t first = folderSerials[static_cast<std::size_t>(i)].first;
            add(2 * first + 1, 0, std::move(finding));
        }
    }
}

QString ScreenCheck::Impl::KeyText(const Workbook& workbook, const WorkbookCheck& check,
                                   std::int32_t row) const
{
    const Worksheet& sheet = basFuncs::GetDataSheet(workbook);
    const QString fullName = workbook.fullName();
    const DerivedKeyValue derived = [&](const QString& name, std::int16_t) {
        if (name.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0)
            return check.date.value_or(QString());
        if (name.compare(QLatin1String("Filename"), Qt::CaseInsensitive) == 0)
            return fullName;
        if (name.compare(QLatin1String("day_num"), Qt::CaseInsensitive) == 0)
            return check.day ? QString::number(*check.day) : QString();
        return QString();
    };
    QString key;
    appendRowKey(key, sheet, row, columns.keys, check.keyPositions, &derived);
    return key;
}

void ScreenCheck::Impl::CheckWorkbook(int serial, const Workbook* workbook,
                                      const WorkbookCheck* check, const QString& readCause)
{
    FileInfo& info = fileInfos[static_cast<std::size_t>(serial)];
    const QString& path = info.path;
    const auto fileFinding = [&](CheckFinding finding, std::int32_t row) {
        finding.file = path;
        finding.row = row;
        if (check && check->failure != WorkbookCheck::Failure::NoDataSheet)
            finding.sheet = QStringLiteral("data");
        addFileFinding(serial, row, std::move(finding));
    };
    if (!workbook || !check) {
        fileFinding(
            error("unreadable", withCause(fileErrorMessage(displayFilePath(path)), readCause)), 0);
        return;
    }
    if (check->failure == WorkbookCheck::Failure::NoDataSheet) {
        fileFinding(error("no-data-sheet", noDataSheetMessage(*workbook)), 0);
        return;
    }
    if (check->failure == WorkbookCheck::Failure::Header) {
        fileFinding(
            error("header", withCause(fileErrorMessage(displayFilePath(path)), check->cause)), 0);
        return;
    }
    info.read = true;
    info.dayPart = check->dayPart;
    info.holdsNumbers = check->holdsNumbers;
    info.hasRows = !check->rows.keys.empty();
    const QString fileText = displayFolderPath(workbook->path(), true) + workbook->name();
    if (!check->replication) {
        CheckFinding finding = error("file-name", replicationNumberMessage(fileText));
        finding.value = workbook->name();
        fileFinding(std::move(finding), 0);
        return;
    }
    info.replicate = *check->replication;
    replicates.insert(*check->replication);
    // Without data rows the run takes nothing of the workbook, and stops at nothing in it.
    if (check->rows.keys.empty()) {
        CheckFinding finding = warning(
            "no-data-rows",
            QStringLiteral("The workbook contributes no data rows: the header row the run takes "
                           "is row %1, and column A below it is empty.")
                .arg(check->headerRow));
        finding.value = check->headerText;
        fileFinding(std::move(finding), check->headerRow);
        return;
    }
    for (qsizetype k = 0; k < columns.keys.size(); ++k) {
        if (check->keyPositions[static_cast<std::size_t>(k)] != 0)
            continue;
        CheckFinding finding =
            error("missing-key-column",
                  QStringLiteral("The key column \"%1\" is not in the header row (row %2) of this "
                                 "workbook: every row gets an empty value for it.")
                      .arg(columns.keys[k])
                      .arg(check->headerRow));
        finding.column = columns.keys[k];
        fileFinding(std::move(finding), check->headerRow);
    }
    for (qsizetype k = 0; k < columns.outputs.size(); ++k) {
        if (check->outputPositions[static_cast<std::size_t>(k)] != 0)
            continue;
        CheckFinding finding = warning(
            "missing-output-column",
            QStringLiteral("The output column \"%1\" is not in the header row (row %2) of this "
                           "workbook: its rows get empty values.")
                .arg(columns.outputs[k])
                .arg(check->headerRow));
        finding.column = columns.outputs[k];
        fileFinding(std::move(finding), check->headerRow);
    }
    CheckRows(serial, *workbook, *check);
}

void ScreenCheck::Impl::CheckRows(int serial, const Workbook& workbook, const WorkbookCheck& check)
{
    const QString& path = fileInfos[static_cast<std::size_t>(serial)].path;
    const QString fileText = displayFolderPath(workbook.path(), true) + workbook.name();
    const std::int16_t replicate = *check.replication;
    const bool dateInKeys = columns.keysUse("Date");
    const bool dateUsed = columns.uses("Date");
    const bool dayInKeys = columns.keysUse("day_num");
    const bool dayUsed = columns.uses("day_num");
    bool dateReported = false;
    bool dayReported = false;
    bool dataReported = false;
    int caseMerges = 0;
    CheckFinding caseFinding;
    const auto rowFinding = [&](CheckFinding finding, std::int32_t row) {
        finding.file = path;
        finding.sheet = QStringLiteral("data");
        finding.row = row;
        addFileFinding(serial, row, std::move(finding));
    };
    const CheckedRows& rows = check.rows;
    auto trimmed = rows.trimmed.cbegin();
    auto text = rows.texts.cbegin();
    const auto hashAt = [&rows](std::size_t j) { return rows.keys[j].hash; };
    const std::size_t count = rows.keys.size();
    for (std::size_t i = 0; i < count; ++i) {
        index.prefetchStream(i, count, hashAt);
        const CheckedRows::Key& rowKey = rows.keys[i];
        const auto row = check.firstRow + static_cast<std::int32_t>(i);
        const auto at = static_cast<std::int32_t>(i);
        // The derived values fail at the first row that asks for them.
        const auto derivedFails = [&](bool newKey) {
            if (dateUsed && !check.date && !dateReported && (dateInKeys || newKey)) {
                dateReported = true;
                CheckFinding finding = error("bad-date", dateFromA1Message(fileText));
                finding.column = QStringLiteral("Date");
                finding.value = basFuncs::GetDataSheet(workbook).cell(1, 1).toText();
                rowFinding(std::move(finding), row);
            }
            if (dayUsed && !check.day && !dayReported && (dayInKeys || newKey)) {
                dayReported = true;
                CheckFinding finding =
                    error("file-name",
                          withCause(fileErrorMessage(displayFilePath(path)), check.dayCause));
                finding.column = QStringLiteral("day_num");
                finding.value = workbook.name();
                rowFinding(std::move(finding), row);
            }
        };
        if (dateInKeys || dayInKeys)
            derivedFails(false);
        const auto [key, added] = index.findOrAdd(rows.folded(rowKey), rowKey.hash, {0, serial});
        if (!added) {
            KeyRowIndex::Entry& entry = index.entry(key);
            if (entry.lastSource == serial) {
                // A key may occur once per workbook: this row and the first with the key.
                std::int32_t earlier = 0;
                for (std::int32_t o = keys[static_cast<std::size_t>(key)].first; o >= 0;
                     o = occurrences[static_cast<std::size_t>(o)].next) {
                    if (occurrences[static_cast<std::size_t>(o)].serial == serial) {
                        earlier = occurrences[static_cast<std::size_t>(o)].row;
                        break;
                    }
                }
                const QString keyText = KeyText(workbook, check, row);
                CheckFinding finding =
                    error("duplicate-key", duplicateKeyMessage(fileText, cutForMessage(keyText)));
                finding.key = keyText;
                finding.replicate = replicate;
                finding.otherFile = path;
                finding.otherRow = earlier;
                rowFinding(std::move(finding), row);
                if (trimmed != rows.trimmed.cend() && trimmed->first == at)
                    ++trimmed;
                if (text != rows.texts.cend() && text->first == at)
                    ++text;
                continue;
            }
            entry.lastSource = serial;
        }
        if (added) {
            const QStringView exact = rows.exact(rowKey);
            keys.push_back({-1, -1, static_cast<qsizetype>(exactChars.size()), exact.size()});
            exactChars.insert(exactChars.end(), exact.utf16(), exact.utf16() + exact.size());
            // Keys that differ only by spaces next to a value stay apart in the run.
            std::optional<int> near;
            if (trimmed != rows.trimmed.cend() && trimmed->first == at) {
                const QString& form = trimmed->second;
                if (const int other = index.find(form, hashFoldedKey(form));
                    other >= 0 && other != key)
                    near = other;
                else if (const auto it = trimmedKeys.constFind(form); it != trimmedKeys.cend())
                    near = *it;
                else
                    trimmedKeys.insert(form, key);
            } else if (!trimmedKeys.isEmpty()) {
                if (const auto it = trimmedKeys.constFind(rows.folded(rowKey).toString());
                    it != trimmedKeys.cend())
                    near = *it;
            }
            if (near) {
                const Occurrence& first = occurrences[static_cast<std::size_t>(
                    keys[static_cast<std::size_t>(*near)].first)];
                CheckFinding finding = warning(
                    "key-spaces",
                    QStringLiteral("The key differs from the key \"%1\" only by spaces next to a "
                                   "value: the run keeps them apart.")
                        .arg(cutForMessage(KeyTextOf(*near))));
                finding.key = KeyTextOf(key);
                finding.otherFile = fileInfos[static_cast<std::size_t>(first.serial)].path;
                finding.otherRow = first.row;
                rowFinding(std::move(finding), row);
            }
            if (static_cast<int>(keys.size()) + 1 > limits.rows && !outputRowsFull) {
                outputRowsFull = true;
                CheckFinding finding = error(
                    "output-full",
                    withCause(fileErrorMessage(displayFilePath(path)),
                              QStringLiteral("The output sheet is full: it needs more than %1 "
                                             "rows, the most an %2 sheet holds (the header and "
                                             "%3 keys)%4")
                                  .arg(thousands(limits.rows), limits.format(),
                                       thousands(limits.rows - 1),
                                       limits.xls
                                           ? QStringLiteral("; save the output as .xlsx instead.")
                                           : QStringLiteral("."))));
                rowFinding(std::move(finding), row);
            }
        }
        if (trimmed != rows.trimmed.cend() && trimmed->first == at)
            ++trimmed;
        KeyInfo& info = keys[static_cast<std::size_t>(key)];
        if (!added && caseMerges == 0 &&
            QStringView(exactChars.data() + info.exact, info.exactLength) != rows.exact(rowKey)) {
            const Occurrence& first = occurrences[static_cast<std::size_t>(info.first)];
            caseFinding = warning("key-case", QString());
            caseFinding.file = path;
            caseFinding.sheet = QStringLiteral("data");
            caseFinding.row = row;
            caseFinding.key = KeyText(workbook, check, row);
            caseFinding.otherFile = fileInfos[static_cast<std::size_t>(first.serial)].path;
            caseFinding.otherRow = first.row;
            ++caseMerges;
        } else if (!added && QStringView(exactChars.data() + info.exact, info.exactLength) !=
                                 rows.exact(rowKey)) {
            ++caseMerges;
        }
        // The overwrite guard: a replicate's cell that holds a value takes no other.
        std::int32_t holder = -1;
        for (std::int32_t o = info.first; o >= 0;
             o = occurrences[static_cast<std::size_t>(o)].next) {
            const Occurrence& occurrence = occurrences[static_cast<std::size_t>(o)];
            if (occurrence.holds && occurrence.replicate == replicate) {
                holder = o;
                break;
            }
        }
        const bool conflict =
            holder >= 0 && occurrences[static_cast<std::size_t>(holder)].kind != Kind::Empty;
        if (conflict) {
            const Occurrence& other = occurrences[static_cast<std::size_t>(holder)];
            const QString keyText = KeyText(workbook, check, row);
            CheckFinding finding =
                error("conflict", sameKeyMessage(fileText, cutForMessage(keyText)));
            finding.key = keyText;
            finding.replicate = replicate;
            finding.otherFile = fileInfos[static_cast<std::size_t>(other.serial)].path;
            finding.otherRow = other.row;
            rowFinding(std::move(finding), row);
        } else if (holder >= 0) {
            occurrences[static_cast<std::size_t>(holder)].holds = false;
        }
        const auto occurrence = static_cast<std::int32_t>(occurrences.size());
        occurrences.push_back({serial, row, -1, replicate, rowKey.kind, !conflict});
        if (info.last >= 0)
            occurrences[static_cast<std::size_t>(info.last)].next = occurrence;
        else
            info.first = occurrence;
        info.last = occurrence;
        if (check.dataPosition <= 0) {
            if (!dataReported) {
                dataReported = true;
                CheckFinding finding =
                    error("missing-data-column",
                          withCause(fileErrorMessage(displayFilePath(path)),
                                    QStringLiteral("The data column \"%1\" is not a column of the "
                                                   "\"data\" sheet.")
                                        .arg(columns.data)));
                finding.column = columns.data;
                rowFinding(std::move(finding), row);
            }
        } else if (rowKey.kind == Kind::Empty) {
            CheckFinding finding =
                warning("empty-value", QStringLiteral("The data cell is empty."));
            finding.column = columns.data;
            finding.key = KeyText(workbook, check, row);
            finding.replicate = replicate;
            rowFinding(std::move(finding), row);
        } else if (rowKey.kind == Kind::Text && text != rows.texts.cend() && text->first == at) {
            ++textCells;
            textValues.insert(textPlace(serial, row), text->second);
        }
        if (text != rows.texts.cend() && text->first == at)
            ++text;
        if (!(dateInKeys || dayInKeys) || added)
            derivedFails(added);
    }
    if (caseMerges > 0) {
        caseFinding.value = QString::number(caseMerges);
        caseFinding.detail =
            QStringLiteral("%1 key(s) of this workbook merge with keys met before only because "
                           "case is ignored, the first at row %2.")
                .arg(caseMerges)
                .arg(caseFinding.row);
        addFileFinding(serial, caseFinding.row, std::move(caseFinding));
    }
}

// What only the whole screen tells: text where the other replicates hold numbers, and keys
// that some replicates of a day have and others lack.
void ScreenCheck::Impl::CheckAcrossFiles()
{
    // The days of the screen: each folder's workbooks with rows by the day part of their
    // names, with the replicates of each.
    std::map<std::pair<int, QString>, int> dayIndex;
    std::vector<std::map<std::int16_t, int>> days; // replicate -> serial
    std::vector<int> dayOf(fileInfos.size(), -1);
    for (std::size_t s = 0; s < fileInfos.size(); ++s) {
        const FileInfo& info = fileInfos[s];
        if (!info.read || info.replicate <= 0 || !info.hasRows)
            continue;
        const auto [it, added] = dayIndex.emplace(std::make_pair(info.folder, info.dayPart),
                                                  static_cast<int>(days.size()));
        if (added)
            days.emplace_back();
        dayOf[s] = it->second;
        days[static_cast<std::size_t>(it->second)].emplace(info.replicate, static_cast<int>(s));
    }
    std::vector<QString> dayNames(days.size());
    for (const auto& [day, number] : dayIndex)
        dayNames[static_cast<std::size_t>(number)] =
            day.second.isEmpty() ? QStringLiteral("(none)") : day.second;
    std::vector<std::pair<int, std::int16_t>> present; // (day, replicate) of a key's rows
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const KeyInfo& info = keys[k];
        present.clear();
        bool numbers = false;
        bool texts = false;
        int rowCount = 0;
        for (std::int32_t o = info.first; o >= 0;
             o = occurrences[static_cast<std::size_t>(o)].next) {
            const Occurrence& occurrence = occurrences[static_cast<std::size_t>(o)];
            numbers = numbers || occurrence.kind == Kind::Number;
            texts = texts || occurrence.kind == Kind::Text;
            present.emplace_back(dayOf[static_cast<std::size_t>(occurrence.serial)],
                                 occurrence.replicate);
            ++rowCount;
        }
        if (texts && textCells > 0) {
            for (std::int32_t o = info.first; o >= 0;
                 o = occurrences[static_cast<std::size_t>(o)].next) {
                const Occurrence& occurrence = occurrences[static_cast<std::size_t>(o)];
                if (occurrence.kind != Kind::Text)
                    continue;
                const FileInfo& file = fileInfos[static_cast<std::size_t>(occurrence.serial)];
                const bool alone = rowCount == 1;
                if (!numbers && !(alone && file.holdsNumbers))
                    continue;
                CheckFinding finding = warning(
                    "text-value", alone ? QStringLiteral("The data cell holds text where the "
                                                         "workbook's other cells hold numbers.")
                                        : QStringLiteral("The data cell holds text where the other "
                                                         "replicates hold numbers."));
                finding.file = file.path;
                finding.sheet = QStringLiteral("data");
                finding.row = occurrence.row;
                finding.column = columns.data;
                finding.key = KeyTextOf(static_cast<int>(k));
                finding.replicate = occurrence.replicate;
                finding.value = textValues.value(textPlace(occurrence.serial, occurrence.row));
                addFileFinding(occurrence.serial, occurrence.row, std::move(finding));
            }
        }
        // A missing well: the key in some replicates of a day and not in others.
        std::sort(present.begin(), present.end());
        present.erase(std::unique(present.begin(), present.end()), present.end());
        for (std::size_t p = 0; p < present.size();) {
            const int day = present[p].first;
            std::size_t end = p;
            while (end < present.size() && present[end].first == day)
                ++end;
            const std::size_t have = end - p;
            if (day >= 0 && have < days[static_cast<std::size_t>(day)].size()) {
                std::set<int> haveNumbers;
                for (std::size_t q = p; q < end; ++q)
                    haveNumbers.insert(present[q].second);
                const Occurrence* example = nullptr;
                for (std::int32_t o = info.first; o >= 0;
                     o = occurrences[static_cast<std::size_t>(o)].next) {
                    const Occurrence& occurrence = occurrences[static_cast<std::size_t>(o)];
                    if (dayOf[static_cast<std::size_t>(occurrence.serial)] == day) {
                        example = &occurrence;
                        break;
                    }
                }
                const QString keyText = KeyTextOf(static_cast<int>(k));
                for (const auto& [replicate, serial] : days[static_cast<std::size_t>(day)]) {
                    if (haveNumbers.count(replicate))
                        continue;
                    CheckFinding finding = warning(
                        "missing-key",
                        QStringLiteral("The key %1 is in replicate(s) %2 of day %3 but not in "
                                       "this workbook (replicate %4).")
                            .arg(cutForMessage(keyText), numbersText(haveNumbers),
                                 dayNames[static_cast<std::size_t>(day)])
                            .arg(replicate));
                    finding.file = fileInfos[static_cast<std::size_t>(serial)].path;
                    finding.key = keyText;
                    finding.replicate = replicate;
                    finding.otherFile = fileInfos[static_cast<std::size_t>(example->serial)].path;
                    finding.otherRow = example->row;
                    addFileFinding(serial, INT_MAX - 1, std::move(finding));
                }
            }
            p = end;
        }
    }
}

void ScreenCheck::Impl::CheckOutputColumns()
{
    const int needed = static_cast<int>(columns.outputs.size() + replicates.size()) + kIdColumns;
    if (needed <= limits.columns || keys.empty())
        return;
    add(INT64_MAX, 0,
        error("output-full",
              QStringLiteral("The output sheet is full: with its %1 id columns it needs %2 "
                             "columns, but an %3 sheet holds at most %4")
                      .arg(kIdColumns)
                      .arg(thousands(needed), limits.format(), thousands(limits.columns)) +
                  (limits.xls && needed <= Worksheet::kMaxColumns
                       ? QStringLiteral("; save the output as .xlsx instead.")
                       : QStringLiteral("."))));
}

} // namespace pelgro
