#include "WorkbookCheck.h"

#include <algorithm>

#include <QHash>

#include "app/spreadsheet/Workbook.h"
#include "app/spreadsheet/WorkbookHelpers.h"
#include "app/spreadsheet/Worksheet.h"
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

CheckedRow::Kind kindOf(const Value& cell)
{
    if (cell.isBlank())
        return CheckedRow::Kind::Empty;
    if (cell.isNumber())
        return CheckedRow::Kind::Number;
    if (cell.isText() || cell.isError())
        return CheckedRow::Kind::Text;
    return CheckedRow::Kind::Other;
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
    // Each key column's value trimmed, so that keys that differ only by spaces meet.
    std::vector<std::int16_t> positions = check.keyPositions;
    QHash<QString, std::int32_t> seen;
    for (std::int32_t row = check.firstRow;
         row <= Worksheet::kMaxRows && !sheet->cell(row, 1).isBlank(); ++row) {
        CheckedRow checked;
        appendCompareKey(checked.exact, *sheet, row, columns.keys, positions, &derived);
        checked.folded = foldKey(KeyCompare::Text, checked.exact);
        QString spaced;
        for (qsizetype k = 0; k < columns.keys.size(); ++k) {
            const std::int16_t position = positions[static_cast<std::size_t>(k)];
            const QString value = position > 0 ? sheet->cell(row, position).toText()
                                               : derived(columns.keys[k], position);
            spaced.append(trimSpaces(value)).append(QChar(kCompareKeyMark));
        }
        checked.spaced = foldKey(KeyCompare::Text, spaced);
        if (check.dataPosition > 0) {
            const Value& cell = sheet->cell(row, check.dataPosition);
            checked.kind = kindOf(cell);
            if (checked.kind == CheckedRow::Kind::Text)
                checked.text = cell.toText();
            check.holdsNumbers = check.holdsNumbers || checked.kind == CheckedRow::Kind::Number;
        }
        if (const auto it = seen.constFind(checked.folded); it != seen.cend())
            checked.duplicateOf = it.value();
        else
            seen.insert(checked.folded, row);
        check.rows.push_back(std::move(checked));
    }
    return check;
}

} // namespace pelgro
