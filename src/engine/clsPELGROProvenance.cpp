// The run's tidy and wide CSV, the sheet of the sources and the provenance manifest, each
// written only when asked for.
#include "clsPELGROImpl.h"

#include <algorithm>
#include <utility>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include "support/PooledThread.h"
#include "app/settings/basSettings.h"
#include "spreadsheet/Workbook.h"
#include "spreadsheet/WorkbookFiles.h"
#include "CsvFileWriter.h"
#include "OutputWorkbookPath.h"
#include "support/AppError.h"
#include "support/CsvText.h"

namespace pelgro {

namespace {

// The day number of a file name as "day_num" reads it, or none where it reads none: the
// tidy CSV and the manifest give every file's, whether or not the run asked for it.
std::optional<int> dayNumberOf(const QString& path)
{
    const QStringList parts = QFileInfo(path).completeBaseName().split(QLatin1Char('-'));
    if (parts.size() < 2)
        return std::nullopt;
    const std::optional<double> number = parseNumber(parts[parts.size() - 2]);
    if (!number || *number != static_cast<double>(static_cast<std::int16_t>(*number)))
        return std::nullopt;
    return static_cast<int>(*number);
}

} // namespace

QStringList clsPELGRO::Impl::OutputTargets() const
{
    QStringList targets;
    if (!extras.noWorkbook)
        targets.append(configuredOutputWorkbookPath());
    if (!extras.longCsvPath.isEmpty())
        targets.append(extras.longCsvPath);
    if (!extras.wideCsvPath.isEmpty())
        targets.append(extras.wideCsvPath);
    if (extras.manifest)
        targets.append(manifestPathFor(extras, configuredOutputWorkbookPath()));
    return targets;
}

void clsPELGRO::Impl::NoteStoredRow(std::int32_t outputRow, std::int32_t row,
                                    std::int16_t replication, const Value& value)
{
    storedRows.push_back({outputRow, row, static_cast<int>(sources.size()), replication, value});
}

void clsPELGRO::Impl::NoteSource(const QString& path, std::int32_t keysBefore)
{
    if (!KeepsRows() && !HashesInputs())
        return;
    // The size and time are looked up once the run is over (LookUpFiles), off its way.
    SourceRecord source;
    source.path = QFileInfo(path).absoluteFilePath();
    source.sha256 = sourceSha256;
    source.replication = sourceReplication;
    source.day = dayNumberOf(path);
    source.headerRow = sourceFirstRow - 1;
    source.dataRows = sourceRowsRead;
    source.newKeys = mlNextRow - keysBefore;
    sources.push_back(std::move(source));
}

void clsPELGRO::Impl::NoteWrittenFile(const QString& path)
{
    outputFiles.append(path);
}

void clsPELGRO::Impl::AddSourcesSheet()
{
    if (!extras.sourcesSheet || !mwbOutput)
        return;
    // A processing folder named so has given the main sheet the name already.
    const QString name =
        mwsOutput->name().compare(QStringLiteral("Sources"), Qt::CaseInsensitive) == 0
            ? QStringLiteral("Sources (2)")
            : QStringLiteral("Sources");
    Worksheet& sheet = mwbOutput->addWorksheet(name);
    int column = 1;
    for (const char* header : {"path", "size", "modified", "sha256", "replication", "day",
                               "header_row", "data_rows", "new_keys"})
        sheet.setCell(1, column++, Value(header));
    int row = 2;
    for (const SourceRecord& source : sources) {
        sheet.setCell(row, 1, Value(source.path));
        sheet.setCell(row, 2, Value(static_cast<double>(source.size)));
        sheet.setCell(row, 3, Value(manifestTime(source.modified)));
        sheet.setCell(row, 4, Value(QString::fromLatin1(source.sha256)));
        sheet.setCell(row, 5, Value(source.replication));
        if (source.day)
            sheet.setCell(row, 6, Value(*source.day));
        sheet.setCell(row, 7, Value(source.headerRow));
        sheet.setCell(row, 8, Value(source.dataRows));
        sheet.setCell(row, 9, Value(source.newKeys));
        ++row;
    }
}

void clsPELGRO::Impl::WriteCsvFiles()
{
    if (!extras.wideCsvPath.isEmpty()) {
        WriteWideCsv();
        NoteWrittenFile(extras.wideCsvPath);
    }
    if (!extras.longCsvPath.isEmpty()) {
        WriteLongCsv();
        NoteWrittenFile(extras.longCsvPath);
    }
}

void clsPELGRO::Impl::WriteWideCsv()
{
    const int rows = mwsOutput->lastUsedRow();
    const int columns = mwsOutput->lastUsedColumn();
    const Worksheet& sheet = *mwsOutput;
    CsvFileWriter::save(extras.wideCsvPath, [&](CsvFileWriter& csv) {
        csv.lines(static_cast<std::size_t>(std::max(rows, 0)), std::max(1, readAheadJobs),
                  [&](std::size_t i, CsvFileWriter::Line& line) {
                      const int row = static_cast<int>(i) + 1;
                      for (int column = 1; column <= columns; ++column)
                          line.field(csvValueText(sheet.cell(row, column)));
                  });
    });
}

// The output columns of a key are formed once for all its input rows.
void clsPELGRO::Impl::WriteLongCsv()
{
    const int n = static_cast<int>(outputColumns.size());
    const int threads = std::max(1, readAheadJobs);
    const Worksheet& sheet = *mwsOutput;
    // Every key's row, also one whose cells are all empty, which the sheet does not count.
    const int lastRow = std::max({1, sheet.lastUsedRow(), mlNextRow - 1});
    std::vector<QByteArray> keyFields(static_cast<std::size_t>(lastRow + 1));
    forEachOnThreads(keyFields.size(), threads, [&](std::size_t row) {
        if (row < 2)
            return;
        QByteArray& out = keyFields[row];
        CsvFileWriter::Line line(out);
        for (int k = 1; k <= n; ++k)
            line.field(csvValueText(sheet.cell(static_cast<int>(row), k)));
    });
    std::vector<QByteArray> sourceFiles;
    for (const SourceRecord& source : sources) {
        QByteArray formed;
        appendCsvField(formed, source.path);
        sourceFiles.push_back(formed);
    }
    CsvFileWriter::save(extras.longCsvPath, [&](CsvFileWriter& csv) {
        for (int k = 1; k <= n; ++k)
            csv.field(csvValueText(sheet.cell(1, k)));
        csv.fields({QStringLiteral("replicate"), QStringLiteral("replication_num"),
                    QStringLiteral("day_num"), QStringLiteral("source_file"),
                    QStringLiteral("source_row"), QStringLiteral("value"),
                    QStringLiteral("value_num")});
        csv.endLine();
        csv.lines(storedRows.size(), threads, [&](std::size_t i, CsvFileWriter::Line& line) {
            const StoredRow& stored = storedRows[i];
            const auto row = static_cast<std::size_t>(stored.outputRow);
            if (n > 0)
                line.formedField(keyFields[row]);
            const auto source = static_cast<std::size_t>(stored.source);
            const SourceRecord& record = sources[source];
            line.field(QString(QChar(64 + stored.replication)));
            line.field(QString::number(stored.replication));
            line.field(record.day ? QString::number(*record.day) : QString());
            line.formedField(sourceFiles[source]);
            line.field(QString::number(stored.sourceRow));
            line.field(csvValueText(stored.value));
            const std::optional<double> number = csvNumberOf(stored.value);
            line.field(number ? csvNumberText(*number) : QString());
        });
    });
}

void clsPELGRO::Impl::LookUpFiles(std::vector<SourceRecord>& records)
{
    for (SourceRecord& record : records) {
        if (record.size >= 0)
            continue;
        const QFileInfo info(record.path);
        record.size = info.size();
        record.modified = info.lastModified().toUTC();
    }
}

RunManifest clsPELGRO::Impl::PrepareManifest(const QString& status, const QString& message)
{
    RunManifest manifest;
    manifest.status = status;
    manifest.message = message;
    manifest.started = runStarted;
    manifest.commandLine = extras.commandLine;
    QJsonObject settings;
    settings.insert(QStringLiteral("key_columns"), QJsonArray::fromStringList(keyColumns));
    settings.insert(QStringLiteral("output_columns"), QJsonArray::fromStringList(outputColumns));
    settings.insert(QStringLiteral("data_column"), dataColumn);
    settings.insert(QStringLiteral("mode"), basSettings::GetProcessMode());
    settings.insert(QStringLiteral("folder"), msFolder);
    settings.insert(QStringLiteral("output_method"), basSettings::GetOutputFileMethod());
    settings.insert(QStringLiteral("output_file"),
                    extras.noWorkbook ? QString() : configuredOutputWorkbookPath());
    settings.insert(QStringLiteral("long_csv"), extras.longCsvPath);
    settings.insert(QStringLiteral("wide_csv"), extras.wideCsvPath);
    settings.insert(QStringLiteral("sources_sheet"), extras.sourcesSheet);
    manifest.settings = settings;
    manifest.jobs = std::max(1, readAheadJobs);
    return manifest;
}

void clsPELGRO::Impl::SaveManifest(const RunManifest& manifest, const QByteArray& inputsText,
                                   const QStringList& written, const QString& path)
{
    RunManifest finished = manifest;
    for (const QString& file : written)
        finished.outputs.push_back(describeWrittenFile(file));
    finished.ended = QDateTime::currentDateTimeUtc();
    const QByteArray json = manifestJson(finished, inputsText);
    CsvFileWriter::save(path, [&](CsvFileWriter& file) { file.raw(json); });
}

void clsPELGRO::Impl::WriteManifest(const QString& status, const QString& message)
{
    // A record begun before the run failed gives way to this one.
    if (manifestWriter.joinable())
        manifestWriter.join();
    manifestFailure = nullptr;
    std::vector<SourceRecord> inputs = sources;
    LookUpFiles(inputs);
    SaveManifest(PrepareManifest(status, message), pelgro::manifestInputsText(inputs),
                 outputFiles + writtenFiles,
                 manifestPathFor(extras, configuredOutputWorkbookPath()));
}

// The inputs' look-ups and their part of the JSON take place while the run saves its output;
// the outputs' hashes and the rest once the files are written.
void clsPELGRO::Impl::BeginManifest()
{
    if (!extras.manifest)
        return;
    FinishManifest();
    manifestWriter = PooledThread([this, inputs = sources]() mutable {
        LookUpFiles(inputs);
        manifestInputsText = pelgro::manifestInputsText(inputs);
    });
}

void clsPELGRO::Impl::StartManifest(const QString& status, const QString& message)
{
    if (!extras.manifest)
        return;
    if (manifestWriter.joinable())
        manifestWriter.join();
    manifestFailure = nullptr;
    manifestWriter = PooledThread([this, manifest = PrepareManifest(status, message),
                                   written = outputFiles + writtenFiles,
                                   path = manifestPathFor(extras, configuredOutputWorkbookPath())] {
        try {
            SaveManifest(manifest, manifestInputsText, written, path);
        } catch (...) {
            manifestFailure = std::current_exception();
        }
    });
}

void clsPELGRO::Impl::FinishManifest()
{
    if (manifestWriter.joinable())
        manifestWriter.join();
    if (std::exception_ptr failure = std::exchange(manifestFailure, nullptr))
        std::rethrow_exception(failure);
}

} // namespace pelgro
