#include "WorkbookCheck.h"

#include <algorithm>

#include "spreadsheet/Workbook.h"
#include "structure/WorkbookHelpers.h"
#include "spreadsheet/Worksheet.h"
#include "RowKeyText.h"
#include "structure/clsStructure.h"
#include "support/AppError.h"
#include "support/KeyedMap.h"
#include "support/Value.h"

namespace pelgro {

namespace {

bool isName(const QString& name, const char* reserved)
{
    return name.compare(QLatin1String(reserved), Qt::CaseInsensitive) == 0;
}

QStringList nameParts(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? fileName : fileName.left(dot)).split(QLatin1Char('-'));
}

// As the run: digits only, in the signed 16-bit range; nullopt otherwise.
std::optional<std::int16_t> nameNumber(const QString& part, int* error = nullptr)
{
    if (std::any_of(part.cbegin(), part.cend(), [](QChar c) { return c.isLetter(); })) {
        if (error)
            *error = ErrorNumber::TypeMismatch;
        return std::nullopt;
    }
    try {
        return toInt16(Value(part));
    } catch (const AppError& e) {
        if (error)
            *error = e.number();
        return std::nullopt;
    }
}

CheckedRows::Kind kindOf(const Value& cell)
{
    if (cell.isBlank())
        return CheckedRows::Kind::Empty;
    if (cell.isNumber())
        return CheckedRows::Kind::Number;
    if (cell.isText() || cell.isError())
        return CheckedRows::Kind::Text;
    return CheckedRows::Kind::Other;
}

QString headerNames(const Worksheet& sheet, std::int32_t row)
{
    QStringList names;
    for (int column = 1; column <= Worksheet::kMaxColumns; ++column) {
        const QString name = sheet.cell(row, column).toText();
        if (trimSpaces(name).isEmpty())
            break;
        names.append(name);
    }
    return names.join(QStringLiteral(", "));
}

} // namespace

bool CheckColumns::uses(const char* derived) const
{
    const auto named = [derived](const QString& name) { return isName(name, derived); };
    return keysUse(derived) || std::any_of(outputs.cbegin(), outputs.cend(), named);
}

bool CheckColumns::keysUse(const char* derived) const
{
    return std::any_of(keys.cbegin(), keys.cend(),
                       [derived](const QString& name) { return isName(name, derived); });
}

QString keyTextOf(QStringView compareKey, const QStringList& names)
{
    QStringList values;
    QString value;
    if (!compareKey.isEmpty() && compareKey.front() == kCompareKeyMark) {
        for (qsizetype i = 1; i < compareKey.size(); ++i) {
            const QChar c = compareKey[i];
            if (c == QChar(kCompareKeyMark) && i + 1 < compareKey.size()) {
                value.append(compareKey[++i]);
            } else if (c == QLatin1Char(';')) {
                values.append(value);
                value.clear();
            } else {
                value.append(c);
            }
        }
    } else {
        for (const QChar c : compareKey) {
            if (c == QLatin1Char(';')) {
                values.append(value);
                value.clear();
            } else {
                value.append(c);
            }
        }
    }
    QString text;
    for (qsizetype k = 0; k < names.size(); ++k)
        text += names[k] + QLatin1Char('=') + (k < values.size() ? values[k] : QString()) +
                QLatin1Char(';');
    return text;
}

std::optional<std::int16_t> replicationOfName(const QString& fileName)
{
    const std::optional<std::int16_t> number = nameNumber(nameParts(fileName).last());
    if (!number || *number < 1)
        return std::nullopt;
    return number;
}

std::optional<std::int16_t> dayOfName(const QString& fileName, QString* cause)
{
    const QStringList parts = nameParts(fileName);
    if (parts.size() < 2) {
        if (cause)
            *cause = QStringLiteral("The file name \"%1\" holds no day number.").arg(fileName);
        return std::nullopt;
    }
    const QString& part = parts[parts.size() - 2];
    int error = 0;
    const std::optional<std::int16_t> day = nameNumber(part, &error);
    if (!day && cause)
        *cause = error == ErrorNumber::Overflow
                     ? QStringLiteral("The day number of \"%1\" is %2, but a day number may be at "
                                      "most 32767.")
                           .arg(fileName, trimSpaces(part))
                     : QStringLiteral("The day number of \"%1\" (the second-to-last part of the "
                                      "name, between hyphens) is \"%2\", which is not a number.")
                           .arg(fileName, part);
    return day;
}

WorkbookCheck WorkbookCheck::of(const Workbook& workbook, const CheckColumns& columns)
{
    WorkbookCheck check;
    const Worksheet* sheet = nullptr;
    try {
        sheet = &basFuncs::GetDataSheet(workbook);
    } catch (const AppError&) {
        check.failure = Failure::NoDataSheet;
        return check;
    }
    check.sheetIndex = sheet->index();
    check.sheetCount = workbook.worksheetCount();
    clsStructure structure;
    try {
        structure.RefreshAvailableCols(workbook);
        check.headerRow = basFuncs::GetHeaderRow(workbook);
    } catch (const AppError& e) {
        check.failure = Failure::Header;
        check.cause = e.description();
        return check;
    }
    check.headerText = headerNames(*sheet, check.headerRow);
    for (const QString& name : columns.keys)
        check.keyPositions.push_back(structure.AvailableColPosition(name));
    for (const QString& name : columns.outputs)
        check.outputPositions.push_back(structure.AvailableColPosition(name));
    check.dataPosition = structure.AvailableColPosition(columns.data);
    check.replication = replicationOfName(workbook.name());
    const QStringList parts = nameParts(workbook.name());
    check.dayPart = parts.size() >= 2 ? parts[parts.size() - 2] : QString();
    check.day = dayOfName(workbook.name(), &check.dayCause);
    const QString a1 = sheet->cell(1, 1).toText();
    if (const qsizetype space = a1.indexOf(QLatin1Char(' ')); space >= 0)
        check.date = a1.left(space);
    check.firstRow = check.headerRow + 1;

    const QString fullName = workbook.fullName();
    const QString dayText = check.day ? QString::number(*check.day) : QString();
    const QString dateText = check.date.value_or(QString());
    const DerivedKeyValue derived = [&](const QString& name, std::int16_t) {
        if (isName(name, "Date"))
            return dateText;
        if (isName(name, "Filename"))
            return fullName;
        if (isName(name, "day_num"))
            return dayText;
        return QString();
    };
    const std::vector<std::int16_t>& positions = check.keyPositions;
    const bool sheetColumns =
        std::all_of(positions.begin(), positions.end(), [](std::int16_t p) { return p > 0; });
    CheckedRows& rows = check.rows;
    const auto expected =
        static_cast<std::size_t>(std::max(0, sheet->storedRowCount() - check.firstRow + 1));
    rows.keys.reserve(expected);
    rows.chars.resize(expected * 32 + 2 * kPlainCompareKeyRoom);
    std::size_t used = 0;
    const auto room = [&rows, &used](std::size_t length) {
        if (rows.chars.size() < used + length)
            rows.chars.resize(2 * rows.chars.size() + length);
    };
    const auto append = [&rows, &used, &room](QStringView text) {
        room(static_cast<std::size_t>(text.size()));
        std::copy_n(text.utf16(), text.size(), rows.chars.data() + used);
        used += static_cast<std::size_t>(text.size());
    };
    for (std::int32_t row = check.firstRow;
         row <= Worksheet::kMaxRows && !sheet->cell(row, 1).isBlank(); ++row) {
        CheckedRows::Key key;
        // The key as it stands, then folded.
        key.exact = static_cast<qsizetype>(used);
        room(kPlainCompareKeyRoom);
        char16_t* end = sheetColumns ? writePlainCompareKey(rows.chars.data() + used, *sheet, row,
                                                            positions, false)
                                     : nullptr;
        if (end) {
            used = static_cast<std::size_t>(end - rows.chars.data());
        } else {
            QString general;
            appendCompareKey(general, *sheet, row, columns.keys, positions, &derived);
            append(general);
        }
        key.exactLength = static_cast<qsizetype>(used) - key.exact;
        bool plain = true;
        bool spaced = false;
        for (qsizetype i = 0; i < key.exactLength; ++i) {
            const char16_t c = rows.chars[static_cast<std::size_t>(key.exact + i)];
            plain = plain && c < 0x80;
            spaced = spaced || c == u' ';
        }
        key.folded = static_cast<qsizetype>(used);
        if (plain) {
            room(static_cast<std::size_t>(key.exactLength));
            for (qsizetype i = 0; i < key.exactLength; ++i) {
                const char16_t c = rows.chars[static_cast<std::size_t>(key.exact + i)];
                rows.chars[used++] = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
            }
        } else {
            const QString exact =
                QStringView(rows.chars.data() + key.exact, key.exactLength).toString();
            append(foldKey(KeyCompare::Text, exact));
        }
        key.foldedLength = static_cast<qsizetype>(used) - key.folded;
        key.hash = hashFoldedKey(rows.folded(key));
        const auto index = static_cast<std::int32_t>(rows.keys.size());
        if (spaced) {
            QString trimmed;
            for (qsizetype k = 0; k < columns.keys.size(); ++k) {
                const std::int16_t position = positions[static_cast<std::size_t>(k)];
                const QString value = position > 0 ? sheet->cell(row, position).toText()
                                                   : derived(columns.keys[k], position);
                trimmed.append(trimSpaces(value)).append(QLatin1Char(';'));
            }
            rows.trimmed.emplace_back(index, foldKey(KeyCompare::Text, trimmed));
        }
        if (check.dataPosition > 0) {
            const Value& cell = sheet->cell(row, check.dataPosition);
            key.kind = kindOf(cell);
            if (key.kind == CheckedRows::Kind::Text)
                rows.texts.emplace_back(index, cell.toText());
            check.holdsNumbers = check.holdsNumbers || key.kind == CheckedRows::Kind::Number;
        }
        rows.keys.push_back(key);
    }
    rows.chars.resize(used);
    return check;
}

} // namespace pelgro
