#include "PlateHeatMaps.h"

#include <algorithm>

#include <QDir>
#include <QHash>
#include <QSaveFile>
#include <QSet>

#include "app/spreadsheet/Worksheet.h"

namespace pelgro {

namespace {

HeatMapSvg::Well wellOf(const Value& value)
{
    HeatMapSvg::Well well;
    switch (replicateKindOf(value)) {
    case ReplicateKind::Number:
        well.kind = HeatMapSvg::Well::Kind::Number;
        well.number = value.number();
        well.text = numberToText(value.number());
        break;
    case ReplicateKind::Missing:
        break;
    case ReplicateKind::Text:
        well.kind = HeatMapSvg::Well::Kind::Text;
        well.text = value.isArray() ? QString() : value.toText();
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
    QHash<QString, int> rowOfWell; // plate and well, of the row that has it
    const int lastRow = output_.lastUsedRow();
    for (int row = 2; row <= lastRow; ++row) {
        const QString plateName = output_.cell(row, plateColumn_).toText();
        const Value& wellCell = output_.cell(row, wellColumn_);
        const QString wellText = wellCell.isArray() ? QString() : wellCell.toText();
        const std::optional<PlateWell> well = PlateWell::parse(wellText);
        if (!well)
            return QStringLiteral("The well id \"%1\" of plate \"%2\" fits no plate of 96, 384 "
                                  "or 1536 wells (A1 to H12, P24 or AF48), so the heat maps "
                                  "cannot place it.\r\n\r\nFilename: %3")
                .arg(wellText, plateName, rowFile(row));
        const QString place = plateName + QChar(0) + well->name();
        if (const auto earlier = rowOfWell.constFind(place); earlier != rowOfWell.cend())
            return QStringLiteral("The well \"%1\" of plate \"%2\" is in two output rows (%3 and "
                                  "%4), so the heat maps cannot tell which to show; the key "
                                  "must tell the wells of a plate apart.\r\n\r\nFilename: %5")
                .arg(wellText, plateName)
                .arg(*earlier)
                .arg(row)
                .arg(rowFile(row));
        rowOfWell.insert(place, row);
        auto found = byName.constFind(plateName);
        if (found == byName.cend()) {
            found = byName.insert(plateName, plates_.size());
            plates_.push_back(Plate{plateName, 0, 0, {}, {}});
        }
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
            wells[indexOf(well)] = {HeatMapSvg::Well::Kind::Number, *cv,
                                    numberToText(*cv) + QStringLiteral("%")};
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

QString PlateHeatMaps::write(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return QStringLiteral("The heat map folder \"%1\" cannot be created.").arg(folder);
    const QDir dir(folder);
    auto put = [this, &dir](const QString& name, const QString& text) {
        const QString path = dir.absoluteFilePath(name);
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
            return QStringLiteral("The heat map file \"%1\" cannot be written: %2")
                .arg(path, file.errorString());
        written_.append(path);
        return QString();
    };
    for (const Plate& plate : plates_) {
        for (const Map& map : plate.maps) {
            if (const QString error = put(map.fileName, map.image.svg()); !error.isEmpty())
                return error;
        }
    }
    return put(QStringLiteral("index.html"), indexHtml());
}

} // namespace pelgro
