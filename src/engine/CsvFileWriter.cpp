#include "CsvFileWriter.h"

#include <cstring>

#include <algorithm>
#include <atomic>
#include <vector>

#include "support/PooledThread.h"
#include "spreadsheet/WorkbookFiles.h"
#include "support/AppError.h"
#include "support/CsvText.h"
#include "support/DiskSync.h"

namespace pelgro {

namespace {

constexpr qsizetype kFlushSize = 1 << 20;

[[noreturn]] void failCsv(const QString& path, const QString& cause)
{
    throw AppError(ErrorNumber::WorkbookError, QStringLiteral("CsvFileWriter"),
                   QStringLiteral("Cannot save the file \"%1\": %2").arg(path, cause));
}

} // namespace

void CsvFileWriter::save(const QString& path, const std::function<void(CsvFileWriter&)>& fill)
{
    saveFileThroughTemporary(path, QStringLiteral("file"), false, [&](const QString& tempPath) {
        QFile file(tempPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            failCsv(path, file.errorString() + QLatin1Char('.'));
        CsvFileWriter writer(file, path);
        fill(writer);
        writer.flush();
        if (!file.flush())
            failCsv(path, file.errorString() + QLatin1Char('.'));
        if (const int error = syncToDisk(file.handle()))
            failCsv(path, QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char('.'));
        file.close();
        if (file.error() != QFileDevice::NoError)
            failCsv(path, file.errorString() + QLatin1Char('.'));
    });
}

void CsvFileWriter::field(QStringView text)
{
    if (lineStarted_)
        buffer_ += ',';
    lineStarted_ = true;
    appendCsvField(buffer_, text);
}

void CsvFileWriter::fields(const QStringList& texts)
{
    for (const QString& text : texts)
        field(text);
}

void CsvFileWriter::Line::field(QStringView text)
{
    if (started_)
        out_ += ',';
    started_ = true;
    appendCsvField(out_, text);
}

void CsvFileWriter::Line::formedField(const QByteArray& formed)
{
    if (started_)
        out_ += ',';
    started_ = true;
    out_ += formed;
}

// Lines are formed in pieces of kPieceLines, a round of pieces at a time, so that what waits
// to be written stays bounded however many lines there are.
void CsvFileWriter::lines(std::size_t count, int threads,
                          const std::function<void(std::size_t, Line&)>& format)
{
    constexpr std::size_t kPieceLines = 4096;
    const std::size_t pieces = (count + kPieceLines - 1) / kPieceLines;
    const auto round = static_cast<std::size_t>(std::max(1, threads)) * 4;
    std::vector<QByteArray> formed(std::min(pieces, round));
    for (std::size_t first = 0; first < pieces; first += round) {
        const std::size_t inRound = std::min(round, pieces - first);
        std::atomic<bool> failed{false};
        forEachOnThreads(inRound, threads, [&](std::size_t k) {
            QByteArray& out = formed[k];
            out.clear();
            try {
                const std::size_t begin = (first + k) * kPieceLines;
                const std::size_t end = std::min(count, begin + kPieceLines);
                for (std::size_t i = begin; i < end; ++i) {
                    Line line(out);
                    format(i, line);
                    out += '\n';
                }
            } catch (...) {
                failed = true;
            }
        });
        if (failed)
            failCsv(path_, QStringLiteral("there is not enough memory to form its lines."));
        for (std::size_t k = 0; k < inRound; ++k)
            raw(formed[k]);
    }
}

void CsvFileWriter::raw(const QByteArray& bytes)
{
    buffer_ += bytes;
    if (buffer_.size() >= kFlushSize)
        flush();
}

void CsvFileWriter::endLine()
{
    buffer_ += '\n';
    lineStarted_ = false;
    if (buffer_.size() >= kFlushSize)
        flush();
}

void CsvFileWriter::flush()
{
    if (buffer_.isEmpty())
        return;
    if (file_.write(buffer_) != buffer_.size())
        failCsv(path_, file_.errorString() + QLatin1Char('.'));
    buffer_.clear();
}

} // namespace pelgro
