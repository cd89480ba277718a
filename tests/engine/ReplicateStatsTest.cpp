// The replicate statistics against Python's statistics module, computed by /usr/bin/python3
// on the same doubles, to 1e-12 relative.
#include "engine/ReplicateStats.h"

#include <cmath>
#include <optional>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

using namespace pelgro;

namespace {

struct Case {
    const char* name;
    std::vector<Value> cells; // lettered A, B, C … in order
    const char* flags;        // at a threshold of 20
};

std::vector<Case> cases()
{
    return {
        {"one_two_eight_tenths", {1.0, 1.2, 0.8}, ""},
        {"near_1e15_tiny_spread", {1e15 + 1, 1e15 + 2, 1e15 + 4}, ""},
        {"near_1e15_eighths", {1e15, 1e15 + 0.125, 1e15 + 0.25, 1e15 + 0.5}, ""},
        {"one_value", {5.0}, "n<2"},
        {"none", {}, "n<2"},
        {"text_and_empty",
         {1.5, Value(QStringLiteral("n/a")), Value(), 2.5, Value(QStringLiteral("  "))},
         "CV>20 text:B missing:CE"},
        {"mean_of_zero", {-1.0, 1.0}, "mean=0"},
        {"all_zero", {0.0, 0.0, 0.0}, "mean=0"},
        {"negative_mean", {-2.0, -2.2, -1.8}, ""},
        {"wide_spread", {0.001, 1000.0, 3.5, 42.0, 7.25}, "CV>20"},
        {"only_text", {Value(QStringLiteral("x")), Value::boolean(true)}, "n<2 text:AB"},
        {"tiny_values", {1e-300, 2e-300, 3e-300}, "CV>20"},
    };
}

std::vector<double> numbersOf(const Case& c)
{
    std::vector<double> numbers;
    for (const Value& v : c.cells) {
        if (v.isNumber())
            numbers.push_back(v.number());
    }
    return numbers;
}

// What the statistics module says for every case.
QJsonArray pythonExpectations()
{
    QJsonArray input;
    for (const Case& c : cases()) {
        QJsonArray numbers;
        for (const double x : numbersOf(c))
            numbers.append(x);
        input.append(QJsonObject{{QStringLiteral("numbers"), numbers}});
    }
    QProcess python;
    python.start(QStringLiteral(PELGRO_TEST_PYTHON),
                 {QStringLiteral(PELGRO_TEST_DIR "/replicate_stats_expected.py")});
    python.write(QJsonDocument(input).toJson(QJsonDocument::Compact));
    python.closeWriteChannel();
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

void expectClose(const std::optional<double>& actual, const QJsonValue& expected, const char* what)
{
    SCOPED_TRACE(what);
    if (expected.isNull()) {
        EXPECT_FALSE(actual.has_value()) << *actual;
        return;
    }
    ASSERT_TRUE(actual.has_value());
    const double e = expected.toDouble();
    if (e == 0.0)
        EXPECT_EQ(*actual, 0.0);
    else
        EXPECT_LE(std::fabs(*actual - e) / std::fabs(e), 1e-12) << *actual << " vs " << e;
}

std::vector<ReplicateCell> lettered(const Case& c)
{
    std::vector<ReplicateCell> cells;
    for (std::size_t i = 0; i < c.cells.size(); ++i)
        cells.push_back({QChar(static_cast<char16_t>(u'A' + i)), &c.cells[i]});
    return cells;
}

} // namespace

TEST(ReplicateStats, RowSummariesMatchPythonsStatistics)
{
    const QJsonArray expected = pythonExpectations();
    const std::vector<Case> all = cases();
    ASSERT_EQ(expected.size(), static_cast<qsizetype>(all.size()));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Case& c = all[i];
        SCOPED_TRACE(c.name);
        const QJsonObject e = expected[static_cast<qsizetype>(i)].toObject();
        const ReplicateSummary s = summarizeReplicates(lettered(c), 20.0);
        EXPECT_EQ(s.n, static_cast<int>(numbersOf(c).size()));
        expectClose(s.mean, e[QStringLiteral("mean")], "mean");
        expectClose(s.sd, e[QStringLiteral("sd")], "sd");
        expectClose(s.cvPercent, e[QStringLiteral("cv")], "cv");
        expectClose(s.min, e[QStringLiteral("min")], "min");
        expectClose(s.max, e[QStringLiteral("max")], "max");
        EXPECT_EQ(s.flags.toStdString(), c.flags);
    }
}

TEST(ReplicateStats, PlateSummariesMatchPythonsMedians)
{
    const QJsonArray expected = pythonExpectations();
    const std::vector<Case> all = cases();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Case& c = all[i];
        SCOPED_TRACE(c.name);
        const QJsonObject e = expected[static_cast<qsizetype>(i)].toObject();
        std::vector<const Value*> cells;
        for (const Value& v : c.cells)
            cells.push_back(&v);
        const PlateSummary s = summarizePlate(cells, QLatin1Char('B'), 20.0);
        EXPECT_EQ(s.wells, static_cast<int>(c.cells.size()));
        expectClose(s.median, e[QStringLiteral("median")], "median");
        expectClose(s.mad, e[QStringLiteral("mad")], "mad");
        std::optional<double> robust;
        if (!e[QStringLiteral("median")].isNull() && e[QStringLiteral("median")].toDouble() != 0)
            robust = 1.4826 * e[QStringLiteral("mad")].toDouble() /
                     std::fabs(e[QStringLiteral("median")].toDouble()) * 100;
        expectClose(s.robustCvPercent, robust ? QJsonValue(*robust) : QJsonValue(QJsonValue::Null),
                    "robust cv");
    }
}

TEST(ReplicateStats, TheFlagCarriesTheThresholdAsGiven)
{
    const std::vector<Value> values = {1.0, 1.2, 0.8};
    std::vector<ReplicateCell> cells;
    for (std::size_t i = 0; i < values.size(); ++i)
        cells.push_back({QChar(static_cast<char16_t>(u'A' + i)), &values[i]});
    EXPECT_EQ(summarizeReplicates(cells, 12.5).flags, QStringLiteral("CV>12.5"));
    EXPECT_EQ(summarizeReplicates(cells, 25).flags, QString());
}
