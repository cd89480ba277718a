#pragma once

#include <vector>

#include <QChar>
#include <QString>
#include <QStringList>

#include "ReplicateStats.h"

namespace pelgro {

class Worksheet;
struct SheetLimits;

// The replicate QC of a finished output sheet: a sheet "QC" with one row per output row (the
// output columns as the main sheet has them, then the replicate statistics) and, when the
// output has a plate column, a sheet "QC plates" with one row per plate and replicate. Every
// number is written as a number at full precision; undefined statistics stay empty.
class ReplicateQcSheets {
public:
    struct ReplicateColumn {
        int column; // 1-based, in the output sheet
        QChar letter;
    };

    // output: the main sheet with its header in row 1 and its rows below; outputColumnCount:
    // its leading output columns; letters: the run's replication letters; plateColumn: the
    // 1-based output column of the plate, 0 for none.
    // The statistics are computed on up to threads threads; the result is the same for any.
    ReplicateQcSheets(const Worksheet& output, int outputColumnCount, const QStringList& letters,
                      int plateColumn, double cvThresholdPercent, int threads = 1);

    // Error 1004 in the form of the output's full-sheet message when a QC sheet would not fit
    // a sheet of limits; called before anything is saved.
    void checkFits(const SheetLimits& limits) const;
    void writeRowSheet(Worksheet& qc) const;
    bool hasPlateSheet() const { return plateColumn_ > 0; }
    void writePlateSheet(Worksheet& plates) const;

    const std::vector<ReplicateColumn>& replicateColumns() const { return replicates_; }
    // The summary of output row (2 for the first row below the header).
    const ReplicateSummary& rowSummary(int row) const
    {
        return rows_[static_cast<std::size_t>(row - 2)];
    }
    int lastRow() const { return static_cast<int>(rows_.size()) + 1; }

    static const QStringList& rowStatisticsHeaders();
    static const QStringList& plateStatisticsHeaders();

private:
    struct PlateRows {
        int firstRow;
        std::vector<int> rows;
    };
    static constexpr std::size_t kBlockRows = 4096;
    void groupPlates();
    std::vector<Value> rowCells(int row) const;

    const Worksheet& output_;
    int outputColumnCount_;
    int plateColumn_;
    double threshold_;
    std::vector<ReplicateColumn> replicates_;
    int threads_;
    std::vector<ReplicateSummary> rows_;
    std::vector<PlateRows> plates_; // in the order they first appear, as the output's rows do
};

} // namespace pelgro
