#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include "HeatMapSvg.h"
#include "ReplicateQcSheets.h"

namespace pelgro {

class Worksheet;

// The plate heat maps of a finished output sheet: one SVG per plate and replicate
// ("<plate>-<letter>.svg", the plate's name made safe for file names), one of each plate's
// replicate CVs ("<plate>-CV.svg") when the QC is known, and an index.html that shows them in
// a grid with their captions. prepare() checks and lays out everything before write() puts a
// single file down, so bad well ids leave the folder as it was.
class PlateHeatMaps {
public:
    // The workbook a row of the output came from, as messages name it.
    using RowFile = std::function<QString(int row)>;

    // plateColumn, wellColumn: 1-based output columns; qc: the replicate QC, or nullptr.
    PlateHeatMaps(const Worksheet& output, int plateColumn, int wellColumn,
                  const std::vector<ReplicateQcSheets::ReplicateColumn>& replicates,
                  const ReplicateQcSheets* qc);

    // Empty when every row has a well that fits a plate and no plate has a well twice;
    // otherwise the message that names the well and its file.
    QString prepare(const RowFile& rowFile);
    // Writes the images and index.html into folder (made when missing) on up to threads
    // threads, each atomically (a temporary renamed into place once all are whole). Empty
    // when all were written, else the message; the files put in place so far are in
    // writtenFiles() either way.
    QString write(const QString& folder, int threads = 1);
    // Full paths of the files written, in the order written, index.html last.
    const QStringList& writtenFiles() const { return written_; }

private:
    struct Map {
        QString fileName;
        QString caption;
        HeatMapSvg image;
    };
    struct Plate {
        QString name;
        int maxRow = 0;
        int maxColumn = 0;
        std::vector<std::pair<PlateWell, int>> wells; // the well and its output row
        std::vector<Map> maps;
    };
    void buildMaps(Plate& plate, const QString& safeName);
    QString indexHtml() const;

    const Worksheet& output_;
    int plateColumn_;
    int wellColumn_;
    std::vector<ReplicateQcSheets::ReplicateColumn> replicates_;
    const ReplicateQcSheets* qc_;
    std::vector<Plate> plates_;
    QStringList written_;
};

// A file name of name's characters that any file system takes: letters, digits, '.', '-'
// and '_' stay, anything else becomes '_', a leading '.' too; never empty.
QString safeFileName(const QString& name);

} // namespace pelgro
