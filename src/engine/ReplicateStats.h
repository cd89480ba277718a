#pragma once

#include <optional>
#include <vector>

#include <QChar>
#include <QString>

#include "support/Value.h"

namespace pelgro {

// Mean and sample standard deviation of values, stable for large values with a tiny spread:
// deviations are taken from the first value (exact for close values), summed in extended
// precision, and the second pass corrects the sum of squares by the rounding left in the
// mean. Empty optionals where they are undefined (no value; fewer than two for the SD).
struct MeanAndSd {
    std::optional<double> mean;
    std::optional<double> sd;
};
MeanAndSd meanAndSampleSd(const std::vector<double>& values);

// The median of values (the mean of the middle two for an even count); empty for none.
std::optional<double> medianOf(std::vector<double> values);

// The p-th quantile (0..1) of sorted values by linear interpolation between the closest
// ranks; sorted must not be empty.
double quantileOfSorted(const std::vector<double>& sorted, double p);

// How one output row's replicate cells count: numbers are values, empty cells and text of
// only spaces are missing, anything else (text, dates, booleans, error values) is text.
enum class ReplicateKind {
    Number,
    Missing,
    Text,
};
ReplicateKind replicateKindOf(const Value& value);

// One replicate cell of a row, under its replication letter.
struct ReplicateCell {
    QChar letter;
    const Value* value;
};

// The replicate QC of one output row. flags: space-separated, in this order: "CV>T" (T the
// threshold as given) when the CV exceeds it, "n<2", "text:" and "missing:" followed by the
// letters concerned, "mean=0" (the CV is then left empty).
struct ReplicateSummary {
    int n = 0;
    int nMissing = 0;
    int nText = 0;
    std::optional<double> mean;
    std::optional<double> sd;
    std::optional<double> cvPercent;
    std::optional<double> min;
    std::optional<double> max;
    QString flags;
};
ReplicateSummary summarizeReplicates(const std::vector<ReplicateCell>& cells,
                                     double cvThresholdPercent);

// The QC of one plate in one replicate, over its wells' cells: the median, the median
// absolute deviation from it (unscaled) and the robust CV, 1.4826 × MAD / |median| in percent
// (a normal distribution's SD for MAD). Flags as summarizeReplicates gives them, the robust
// CV standing for the CV and "median=0" for "mean=0".
struct PlateSummary {
    int wells = 0;
    int numericWells = 0;
    std::optional<double> median;
    std::optional<double> mad;
    std::optional<double> robustCvPercent;
    std::optional<double> min;
    std::optional<double> max;
    QString flags;
};
PlateSummary summarizePlate(const std::vector<const Value*>& cells, QChar letter,
                            double cvThresholdPercent);

// A cell's text form (Value::toText) by the quick way for whole numbers, which plate ids
// mostly are; arrays have none and give empty text.
QString cellText(const Value& value);

// The threshold as the flags write it: "20", "12.5".
QString thresholdText(double cvThresholdPercent);

} // namespace pelgro
