/*
 * Reduces replicate cells to counts, centre, spread, extremes and a flag string, once for a row
 * and once for a plate. Both summaries first sort their cells by kind, so that only numbers reach
 * the statistics while text and missing cells end up in counts or flags. An undefined statistic
 * travels as an empty optional through the helpers, and a flag that does not apply travels as an
 * empty string until the join drops it. The functions share no mutable state; each result depends
 * on its arguments alone.
 */
#include "ReplicateStats.h"

#include <algorithm>
#include <cmath>

#include <QStringList>

namespace pelgro {

namespace {

// The factor that makes a normal distribution's MAD estimate its standard deviation.
constexpr double kMadToSd = 1.4826;

struct Range {
    std::optional<double> min;
    std::optional<double> max;
};

// The empty case must return first: minmax_element would give end iterators, which may not be
// dereferenced.
Range rangeOf(const std::vector<double>& values)
{
    if (values.empty())
        return {};
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    return {*lo, *hi};
}

// The CV in percent, or empty (with zero set) when the centre is 0.
std::optional<double> cvPercent(const std::optional<double>& spread,
                                const std::optional<double>& centre, bool& zero)
{
    // Set before the spread is looked at, so a single value of 0 is still reported as a zero
    // centre although it has no SD.
    zero = centre && *centre == 0.0;
    if (!spread || !centre || zero)
        return std::nullopt;
    // The absolute value keeps the CV positive for a negative centre: spread 5 around -50 gives
    // 10.
    return *spread / std::fabs(*centre) * 100.0;
}

QString letters(const QString& prefix, const QString& which)
{
    return which.isEmpty() ? QString() : prefix + which;
}

QString joinFlags(const QStringList& flags)
{
    QStringList kept;
    for (const QString& flag : flags) {
        if (!flag.isEmpty())
            kept.append(flag);
    }
    return kept.join(QLatin1Char(' '));
}

} // namespace

// For 1000001, 1000002, 1000003 the shifted sum is 0 + 1 + 2 = 3, the mean 1000001 + 3 / 3 =
// 1000002, the squares add up to 2 and the SD is sqrt(2 / 2) = 1.
MeanAndSd meanAndSampleSd(const std::vector<double>& values)
{
    MeanAndSd result;
    if (values.empty())
        return result;
    const long double origin = values.front();
    long double shifted = 0;
    for (const double x : values)
        shifted += static_cast<long double>(x) - origin;
    const auto n = static_cast<long double>(values.size());
    const long double mean = origin + shifted / n;
    result.mean = static_cast<double>(mean);
    if (values.size() < 2)
        return result;
    long double squares = 0;
    long double residue = 0;
    for (const double x : values) {
        const long double d = static_cast<long double>(x) - mean;
        squares += d * d;
        residue += d;
    }
    // With an exact mean the deviations would sum to 0; what they do sum to shows how far the mean
    // is off.
    squares -= residue * residue / n;
    // Rounding may leave the corrected sum just below 0, which would make the root NaN. The early
    // return above keeps n - 1 from being 0.
    result.sd = static_cast<double>(std::sqrt(std::max(squares, 0.0L) / (n - 1)));
    return result;
}

// Takes a copy because it sorts; the caller's values keep their order.
std::optional<double> medianOf(std::vector<double> values)
{
    if (values.empty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    if (values.size() % 2 == 1)
        return values[mid];
    return (values[mid - 1] + values[mid]) / 2.0;
}

// For 10, 20, 30, 40 and p = 0.25 the position is 0.75, so the result is 10 + (20 - 10) * 0.75 =
// 17.5. An empty vector would wrap size() - 1 around.
double quantileOfSorted(const std::vector<double>& sorted, double p)
{
    const double position = p * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(position));
    // At p = 1 below is already the last index, and the cap keeps above inside the vector.
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    const double fraction = position - static_cast<double>(below);
    return sorted[below] + (sorted[above] - sorted[below]) * fraction;
}

ReplicateKind replicateKindOf(const Value& value)
{
    if (value.isNumber())
        return ReplicateKind::Number;
    if (value.isBlank())
        return ReplicateKind::Missing;
    return ReplicateKind::Text;
}

QString cellText(const Value& value)
{
    if (value.isArray())
        return QString();
    QString text;
    value.appendText(text);
    return text;
}

QString thresholdText(double cvThresholdPercent)
{
    return numberToText(cvThresholdPercent);
}

ReplicateSummary summarizeReplicates(const std::vector<ReplicateCell>& cells,
                                     double cvThresholdPercent)
{
    ReplicateSummary s;
    std::vector<double> numbers;
    QString textLetters;
    QString missingLetters;
    for (const ReplicateCell& cell : cells) {
        switch (replicateKindOf(*cell.value)) {
        case ReplicateKind::Number:
            numbers.push_back(cell.value->number());
            break;
        case ReplicateKind::Missing:
            ++s.nMissing;
            missingLetters += cell.letter;
            break;
        case ReplicateKind::Text:
            ++s.nText;
            textLetters += cell.letter;
            break;
        }
    }
    s.n = static_cast<int>(numbers.size());
    const MeanAndSd moments = meanAndSampleSd(numbers);
    s.mean = moments.mean;
    s.sd = moments.sd;
    bool zero = false;
    s.cvPercent = cvPercent(s.sd, s.mean, zero);
    const Range range = rangeOf(numbers);
    s.min = range.min;
    s.max = range.max;
    // Strictly greater: a CV equal to the threshold is not flagged, nor is an undefined one.
    const bool high = s.cvPercent && *s.cvPercent > cvThresholdPercent;
    // The list order is the order in the flag string. A = 10, B = 14 and text in C at threshold 20
    // give a CV of about 23.6 and the flags "CV>20 text:C".
    s.flags = joinFlags(
        {high ? QStringLiteral("CV>") + thresholdText(cvThresholdPercent) : QString(),
         s.n < 2 ? QStringLiteral("n<2") : QString(), letters(QStringLiteral("text:"), textLetters),
         letters(QStringLiteral("missing:"), missingLetters),
         zero ? QStringLiteral("mean=0") : QString()});
    return s;
}

PlateSummary summarizePlate(const std::vector<const Value*>& cells, QChar letter,
                            double cvThresholdPercent)
{
    PlateSummary s;
    std::vector<double> numbers;
    // Booleans suffice here, since all cells belong to one replicate and its letter is written
    // once however many wells are affected.
    bool text = false;
    bool missing = false;
    for (const Value* cell : cells) {
        switch (replicateKindOf(*cell)) {
        case ReplicateKind::Number:
            numbers.push_back(cell->number());
            break;
        case ReplicateKind::Missing:
            missing = true;
            break;
        case ReplicateKind::Text:
            text = true;
            break;
        }
    }
    s.wells = static_cast<int>(cells.size());
    s.numericWells = static_cast<int>(numbers.size());
    s.median = medianOf(numbers);
    if (s.median) {
        std::vector<double> deviations;
        deviations.reserve(numbers.size());
        for (const double x : numbers)
            deviations.push_back(std::fabs(x - *s.median));
        // A single number has a MAD of 0, so unless it is 0 its robust CV is 0 rather than empty,
        // beside the "n<2" flag.
        s.mad = medianOf(std::move(deviations));
    }
    bool zero = false;
    // For 8, 10, 13 the median is 10, the deviations 2, 0, 3 have median 2, and 1.4826 * 2 / 10
    // gives a robust CV of 29.652.
    const std::optional<double> scaled =
        s.mad ? std::optional<double>(kMadToSd * *s.mad) : std::nullopt;
    s.robustCvPercent = cvPercent(scaled, s.median, zero);
    const Range range = rangeOf(numbers);
    s.min = range.min;
    s.max = range.max;
    const bool high = s.robustCvPercent && *s.robustCvPercent > cvThresholdPercent;
    const QString which(letter);
    s.flags =
        joinFlags({high ? QStringLiteral("CV>") + thresholdText(cvThresholdPercent) : QString(),
                   s.numericWells < 2 ? QStringLiteral("n<2") : QString(),
                   text ? QStringLiteral("text:") + which : QString(),
                   missing ? QStringLiteral("missing:") + which : QString(),
                   zero ? QStringLiteral("median=0") : QString()});
    return s;
}

} // namespace pelgro
