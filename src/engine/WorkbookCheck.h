#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

namespace pelgro {

class Workbook;

// The run's columns as the check of a screen takes them.
struct CheckColumns {
    QStringList keys;
    QStringList outputs;
    QString data;

    bool uses(const char* derived) const;
    bool keysUse(const char* derived) const;
};

// One data row of a workbook, as far as it can be told without the other workbooks.
struct CheckedRow {
    enum class Kind : std::uint8_t { Empty, Number, Text, Other };

    QString folded; // the compare key, folded as the run compares keys
    QString exact;  // the compare key as it stands
    QString spaced; // folded with each value trimmed: keys that differ by spaces meet here
    Kind kind = Kind::Empty;
    QString text;                 // the data cell's text, for Kind::Text
    std::int32_t duplicateOf = 0; // an earlier row of the workbook with the same key
};

// What the check learns of one workbook by itself, by the functions the run uses on it.
// Works on a read-ahead worker: shows nothing and touches nothing shared.
struct WorkbookCheck {
    enum class Failure { None, NoDataSheet, Header };

    Failure failure = Failure::None;
    QString cause; // the description of a Failure::Header
    std::int32_t headerRow = 0;
    QString headerText; // the header row's names, joined by ", "
    int sheetIndex = 0;
    int sheetCount = 0;
    std::vector<std::int16_t> keyPositions;
    std::vector<std::int16_t> outputPositions;
    std::int16_t dataPosition = 0;
    std::optional<std::int16_t> replication;
    QString dayPart; // the second-to-last part of the name ("" when none)
    std::optional<std::int16_t> day;
    QString dayCause;            // why the day number cannot be read
    std::optional<QString> date; // A1 before its first space, when it has one
    std::int32_t firstRow = 0;
    std::vector<CheckedRow> rows;
    bool holdsNumbers = false; // some data cell is a number

    static WorkbookCheck of(const Workbook& workbook, const CheckColumns& columns);
};

// The replication number and day number of a file name, as the run reads them; nullopt
// where the run fails.
std::optional<std::int16_t> replicationOfName(const QString& fileName);
std::optional<std::int16_t> dayOfName(const QString& fileName, QString* cause = nullptr);

} // namespace pelgro
