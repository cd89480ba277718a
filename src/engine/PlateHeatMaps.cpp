#include "PlateHeatMaps.h"

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include "support/PooledThread.h"

#include "spreadsheet/Worksheet.h"
#include "support/OwnedTemporary.h"

namespace pelgro {

namespace {

HeatMapSvg::Well wellOf(const Value& value)
{
    HeatMapSvg::Well well;
    switch (replicateKindOf(value)) {
    case ReplicateKind::Number:
        well.kind = HeatMapSvg::Well::Kind::Number;
        well.number = value.number();
        break;
    case ReplicateKind::Missing:
        break;
    case ReplicateKind::Text:
        well.kind = HeatMapSvg::Well::Kind::Text;
        well.text = cellText(value);
        break;
    }
    return well;
}

} // namespace

QString safeFileName(const QString& name)
{
    QString safe;
    for (const QChar c : name) {
        const bool kept = (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('-') ||
                          c == QLatin1Char('_') || c == QLatin1Char('.');
        safe += kept ? c : QLatin1Char('_');
    }
    if (safe.isEmpty() || safe.startsWith(QLatin1Char('.')))
        safe.prepend(QLatin1Char('_'));
    return safe.left(100);
}

PlateHeatMaps::PlateHeatMaps(const Worksheet& output, int plateColumn, int wellColumn,
                             const std::vector<ReplicateQcSheets::ReplicateColumn>& replicates,
                             const ReplicateQcSheets* qc)
    : output_(output)
    , plateColumn_(plateColumn)
    , wellColumn_(wellColumn)
    , replicates_(replicates)
    , qc_(qc)
{
}

QString PlateHeatMaps::prepare(const RowFile& rowFile)
{
    QHash<QString, std::size_t> byName;
    QHash<qint64, int> rowOfWell; // plate index and well, to the row that has it
    const int lastRow = output_.lastUsedRow();
    for (int row = 2; row <= lastRow; ++row) {
        const QString wellText = cellText(output_.cell(row, wellColumn_));
        const std::optional<PlateWell> well = PlateWell::parse(wellText);
        const QString plateName = cellText(output_.cell(row, plateColumn_));
        if (!well)
            return QStringLiteral("The well id \"%1\" of plate \"%2\" fits no plate of 96, 384 "
                                  "or 1536 wells (A1 to H12, P24 or AF48), so the heat maps "
                                  "cannot place it.\r\n\r\nFilename: %3")
                .arg(wellText, plateName, rowFile(row));
        auto found = byName.constFind(plateName);
        if (found == byName.cend()) {
            found = byName.insert(plateName, plates_.size());
            plates_.push_back(Plate{plateName, 0, 0, {}, {}});
        }
        const qint64 place = (static_cast<qint64>(*found) << 16) | (well->row << 8) | well->column;
        if (const auto earlier = rowOfWell.constFind(place); earlier != rowOfWell.cend())
            return QStringLiteral("The well \"%1\" of plate \"%2\" is in two output rows (%3 and "
                                  "%4), so the heat maps cannot tell which to show; the key "
                                  "must tell the wells of a plate apart.\r\n\r\nFilename: %5")
                .arg(wellText, plateName)
                .arg(*earlier)
                .arg(row)
                .arg(rowFile(row));
        rowOfWell.insert(place, row);
        Plate& plate = plates_[*found];
        plate.maxRow = std::max(plate.maxRow, well->row);
        plate.maxColumn = std::max(plate.maxColumn, well->column);
        plate.wells.emplace_back(*well, row);
    }
    QSet<QString> taken;
    for (Plate& plate : plates_) {
        QString safe = safeFileName(plate.name);
        for (int n = 2; taken.contains(safe.toLower()); ++n)
            safe = safeFileName(plate.name) + QStringLiteral("~%1").arg(n);
        taken.insert(safe.toLower());
        buildMaps(plate, safe);
    }
    return QString();
}

void PlateHeatMaps::buildMaps(Plate& plate, const QString& safeName)
{
    const PlateFormat format = PlateFormat::fitting(plate.maxRow, plate.maxColumn);
    const auto indexOf = [&format](const PlateWell& well) {
        return static_cast<std::size_t>((well.row - 1) * format.columns + (well.column - 1));
    };
    const auto wellCount = static_cast<std::size_t>(format.rows * format.columns);
    for (const ReplicateQcSheets::ReplicateColumn& replicate : replicates_) {
        std::vector<HeatMapSvg::Well> wells(wellCount);
        for (const auto& [well, row] : plate.wells)
            wells[indexOf(well)] = wellOf(output_.cell(row, replicate.column));
        const QString caption =
            QStringLiteral("Plate %1, replicate %2").arg(plate.name, QString(replicate.letter));
        plate.maps.push_back(
            {safeName + QLatin1Char('-') + replicate.letter + QStringLiteral(".svg"), caption,
             HeatMapSvg(caption, format, std::move(wells))});
    }
    if (!qc_)
        return;
    std::vector<HeatMapSvg::Well> wells(wellCount);
    for (const auto& [well, row] : plate.wells) {
        const std::optional<double> cv = qc_->rowSummary(row).cvPercent;
        if (cv)
            wells[indexOf(well)] = {HeatMapSvg::Well::Kind::Number, *cv, QString(), true};
    }
    const QString caption = QStringLiteral("Plate %1, CV (%) of the replicates").arg(plate.name);
    plate.maps.push_back({safeName + QStringLiteral("-CV.svg"), caption,
                          HeatMapSvg(caption, format, std::move(wells))});
}

QString PlateHeatMaps::indexHtml() const
{
    QString html =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>Plate heat maps</title>\n<style>\n"
                       "body { font-family: sans-serif; margin: 16px; background: #ffffff; }\n"
                       "table { border-collapse: collapse; }\n"
                       "td { padding: 8px; vertical-align: top; }\n"
                       "figure { margin: 0; }\nimg { display: block; }\n"
                       "figcaption { font-size: 14px; margin-top: 4px; }\n"
                       "</style>\n</head>\n<body>\n<h1>Plate heat maps</h1>\n<table>\n");
    for (const Plate& plate : plates_) {
        html += QStringLiteral("<tr>\n");
        for (const Map& map : plate.maps)
            html += QStringLiteral("<td><figure><a href=\"%1\"><img src=\"%1\" alt=\"%2\"></a>"
                                   "<figcaption>%2</figcaption></figure></td>\n")
                        .arg(map.fileName.toHtmlEscaped(), map.caption.toHtmlEscaped());
        html += QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</table>\n</body>\n</html>\n");
}

namespace {

// Writes bytes to a new file at path; empty, or why not.
QString writeNewFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = errno;
            ::close(fd);
            return QString::fromLocal8Bit(std::strerror(error ? error : EIO));
        }
        done += n;
    }
#ifdef SYNC_FILE_RANGE_WRITE
    // A rename that replaces a file makes ext4 start writing the new data, one file at a
    // time under the folder's lock; started here, on the writing threads, it overlaps.
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    if (::close(fd) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return QString();
}

} // namespace

// A screen has thousands of maps: they are formed and written on threads, each to a
// temporary of its own beside its place, and renamed into place only once every one is
// whole, so a failure leaves the folder's earlier files as they were.
QString PlateHeatMaps::write(const QString& folder, int threads)
{
    if (!QDir().mkpath(folder))
        return QStringLiteral("The heat map folder \"%1\" cannot be created.").arg(folder);
    const QDir dir(folder);
    struct File {
        QString path;
        QString temporary;
        const Map* map;
        QString error;
    };
    std::vector<File> files;
    // Temporaries are named as the workbook's: "." + name + "." + this process's mark and six
    // random characters, so that a later run removes what a killed one left behind.
    removeStaleTemporaries(dir.absolutePath(), QStringLiteral("."));
    QString random;
    for (int i = 0; i < 6; ++i)
        random += QLatin1Char(
            "abcdefghijklmnopqrstuvwxyz0123456789"[QRandomGenerator::global()->bounded(36)]);
    const QString suffix = QLatin1Char('.') + ownedTemporaryMark() + random;
    auto place = [&](const QString& name, const Map* map) {
        files.push_back({dir.absoluteFilePath(name),
                         dir.absoluteFilePath(QLatin1Char('.') + name + suffix), map, QString()});
    };
    for (const Plate& plate : plates_) {
        for (const Map& map : plate.maps)
            place(map.fileName, &map);
    }
    place(QStringLiteral("index.html"), nullptr);
    const QByteArray index = indexHtml().toUtf8();
    forEachOnThreads(files.size(), std::max(1, threads), [&](std::size_t i) {
        File& file = files[i];
        file.error = writeNewFile(file.temporary, file.map ? file.map->image.svg() : index);
    });
    QString failure;
    for (const File& file : files) {
        if (failure.isEmpty() && !file.error.isEmpty())
            failure = QStringLiteral("The heat map file \"%1\" cannot be written: %2")
                          .arg(file.path, file.error);
    }
    for (File& file : files) {
        if (failure.isEmpty() && std::rename(QFile::encodeName(file.temporary).constData(),
                                             QFile::encodeName(file.path).constData()) == 0) {
            written_.append(file.path);
            continue;
        }
        if (failure.isEmpty())
            failure = QStringLiteral("The heat map file \"%1\" cannot be written: %2")
                          .arg(file.path, QString::fromLocal8Bit(std::strerror(errno)));
        QFile::remove(file.temporary);
    }
    return failure;
}

} // namespace pelgro
