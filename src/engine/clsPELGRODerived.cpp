// Values of the reserved columns "Date", "Filename" and "day_num", and the replication
// number, all taken from the workbook itself rather than from a sheet column.
#include "clsPELGROImpl.h"

#include <algorithm>

#include "app/services/basGeneral.h"
#include "app/services/basGlobals.h"
#include "spreadsheet/Workbook.h"
#include "RunMessages.h"
#include "structure/clsStructure.h"
#include "support/AppError.h"
#include "support/clsFileSys.h"

namespace pelgro {

namespace {

bool isReserved(const QString& name, const char* reserved)
{
    return name.compare(QLatin1String(reserved), Qt::CaseInsensitive) == 0;
}

QStringList fileNameParts(const QString& fileName)
{
    return basGlobals::GetFileSys().DropExtention(fileName).split(QLatin1Char('-'));
}

// A day or replication number is written in digits: "1e1" is no 10 here, as a number
// conversion would read it.
std::int16_t fileNameNumber(const QString& part)
{
    if (std::any_of(part.cbegin(), part.cend(), [](QChar c) { return c.isLetter(); }))
        throw AppError::standard(ErrorNumber::TypeMismatch);
    return toInt16(Value(part));
}

// What is wrong with the day number part of a file name, in words a user can act on; the
// number's standard description ("Type mismatch", "Overflow") names neither.
QString dayNumberCause(int number, const QString& part, const QString& fileName)
{
    const QString where =
        QStringLiteral("The day number is the second-to-last part of the file name, between "
                       "hyphens: in \"%1\" ")
            .arg(fileName);
    if (number == ErrorNumber::Overflow)
        return where + QStringLiteral("it is %1, but a day number may be at most 32767.")
                           .arg(trimSpaces(part));
    const QString what = trimSpaces(part).isEmpty()
                             ? QStringLiteral("that part is empty")
                             : QStringLiteral("that is \"%1\", which is not a number").arg(part);
    return where + what +
           QStringLiteral(". Please name the files \"<XXX>-<X>-<REPLICATION-NUM>.xls\".");
}

} // namespace

// A workbook read ahead comes with these positions, found by the worker with the same
// functions on the same header row; the structure's own list of this workbook's columns is
// then not rebuilt here, as the run reads nothing of it but these positions.
void clsPELGRO::Impl::LocateColumns()
{
    if (sourcePrepared) {
        keyPositions = sourcePrepared->keyPositions;
        outputPositions = sourcePrepared->outputPositions;
        dataPosition = sourcePrepared->dataPosition;
        return;
    }
    moStructure->RefreshAvailableCols(*mwbSource);
    keyPositions.clear();
    for (const QString& name : keyColumns)
        keyPositions.push_back(moStructure->AvailableColPosition(name));
    outputPositions.clear();
    for (const QString& name : outputColumns)
        outputPositions.push_back(moStructure->AvailableColPosition(name));
    dataPosition = moStructure->AvailableColPosition(dataColumn);
}

QString clsPELGRO::Impl::GetColumnValue(const QString& name, std::int16_t position,
                                        std::int32_t row)
{
    return GetColumnCell(name, position, row).toText();
}

// position is the name's column in this workbook's header, looked up once per workbook.
Value clsPELGRO::Impl::GetColumnCell(const QString& name, std::int16_t position, std::int32_t row)
{
    if (position > 0)
        return mwsSource->cell(row, position);
    if (isReserved(name, "Date"))
        return Value(GetDateFromA1(*mwsSource));
    if (isReserved(name, "Filename"))
        return Value(mwbSource->fullName());
    if (isReserved(name, "day_num"))
        return Value(static_cast<int>(GetDayNum()));
    // A column this workbook lacks: its text is empty, and its output cell stays blank.
    return Value();
}

QString clsPELGRO::Impl::GetDateFromA1(const Worksheet& sheet)
{
    if (sourceDate)
        return *sourceDate;
    const QString text = sheet.cell(1, 1).toText();
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    if (space < 0) {
        basGeneral::ShowMessageBox(dateFromA1Message(SourceFileText()), {QStringLiteral("OK")},
                                   basGlobals::kAppTitle, MsgIcon::Error, MsgDefault::First,
                                   MsgSound::Beep);
        raiseCancelled();
    }
    sourceDate = text.left(space);
    return *sourceDate;
}

std::int16_t clsPELGRO::Impl::GetDayNum()
{
    if (sourceDayNum)
        return *sourceDayNum;
    const QStringList parts = fileNameParts(mwbSource->name());
    if (parts.size() < 2)
        throw AppError(
            ErrorNumber::SubscriptOutOfRange, QStringLiteral("clsPELGRO"),
            QStringLiteral("The file name \"%1\" holds no day number.").arg(mwbSource->name()));
    const QString& part = parts[parts.size() - 2];
    try {
        sourceDayNum = fileNameNumber(part);
    } catch (const AppError& e) {
        throw AppError(e.number(), QStringLiteral("clsPELGRO"),
                       dayNumberCause(e.number(), part, mwbSource->name()));
    }
    return *sourceDayNum;
}

std::int16_t clsPELGRO::Impl::GetReplicationNum(const QString& fileName)
{
    try {
        const QStringList parts = fileNameParts(fileName);
        const std::int16_t replication = fileNameNumber(parts.last());
        // A number below 1 has no column of its own: it would land on an output column.
        if (replication < 1)
            throw AppError::standard(ErrorNumber::Overflow);
        return replication;
    } catch (const AppError&) {
        basGeneral::ShowMessageBox(replicationNumberMessage(SourceFileText()),
                                   {QStringLiteral("OK")}, basGlobals::kAppTitle, MsgIcon::Error,
                                   MsgDefault::First, MsgSound::Beep);
        raiseCancelled();
    }
}

} // namespace pelgro
