#pragma once

#include <cstddef>
#include <functional>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace pelgro {

// Writes a CSV file (or any text file) as the run saves its workbook: into a temporary beside path,
// renamed over it once whole and on the disk, so a failure leaves an older file untouched. fill
// gets the writer and adds the lines; AppError 1004 names the file and the cause of a failure.
class CsvFileWriter {
public:
    // One line being formed: fields joined by commas, without the line end.
    class Line {
    public:
        explicit Line(QByteArray& out)
            : out_(out)
        {
        }
        void field(QStringView text);
        // A field already in CSV form (quoted where it must be), without its comma.
        void formedField(const QByteArray& formed);

    private:
        QByteArray& out_;
        bool started_ = false;
    };

    static void save(const QString& path, const std::function<void(CsvFileWriter&)>& fill);

    // Ends the line being formed; the fields are those appended since the last.
    void endLine();
    void field(QStringView text);
    void fields(const QStringList& texts);
    // Bytes as they are, for a file that is not CSV (the manifest).
    void raw(const QByteArray& bytes);
    // count lines, line i formed by format(i, line), on up to threads threads, written in
    // order; format must touch nothing but what it reads.
    void lines(std::size_t count, int threads,
               const std::function<void(std::size_t, Line&)>& format);

private:
    CsvFileWriter(QFile& file, const QString& path)
        : file_(file)
        , path_(path)
    {
    }
    void flush();

    QFile& file_;
    const QString& path_;
    QByteArray buffer_;
    bool lineStarted_ = false;
};

} // namespace pelgro
