#include "CheckReport.h"

#include <QFileInfo>
#include <QSaveFile>

#include "spreadsheet/Workbook.h"
#include "spreadsheet/WorkbookFiles.h"
#include "spreadsheet/Worksheet.h"
#include "support/AppError.h"

namespace pelgro {

namespace {

QString suffixOf(const QString& path)
{
    return QFileInfo(path).suffix().toLower();
}

QString number(std::int32_t n)
{
    return n > 0 ? QString::number(n) : QString();
}

QString csvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString csvLine(const QStringList& fields)
{
    QStringList quoted;
    for (const QString& field : fields)
        quoted.append(csvField(field));
    return quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

[[noreturn]] void raiseNotWritten(const QString& path, const QString& cause)
{
    throw AppError(ErrorNumber::WorkbookError, QStringLiteral("CheckReport"),
                   QStringLiteral("The report \"%1\" could not be written: %2").arg(path, cause));
}

void writeCsv(const QString& path, const CheckResult& result)
{
    QString text = csvLine(checkReportHeader());
    for (const CheckFinding& finding : result.findings)
        text += csvLine(checkReportRow(finding));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        raiseNotWritten(path, file.errorString());
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit())
        raiseNotWritten(path, file.errorString());
}

void writeXlsx(const QString& path, const CheckResult& result)
{
    const QFileInfo info(path);
    Workbook workbook(info.absolutePath(), info.fileName());
    Worksheet& sheet = workbook.addWorksheet(QStringLiteral("Findings"));
    const auto writeRow = [&sheet](int row, const QStringList& fields) {
        for (qsizetype c = 0; c < fields.size(); ++c) {
            if (!fields[c].isEmpty())
                sheet.setCell(row, static_cast<int>(c) + 1, Value(fields[c]));
        }
    };
    writeRow(1, checkReportHeader());
    int row = 2;
    for (const CheckFinding& finding : result.findings) {
        if (row > Worksheet::kMaxRows)
            raiseNotWritten(path, QStringLiteral("the findings do not fit one sheet"));
        writeRow(row++, checkReportRow(finding));
    }
    saveWorkbookFile(workbook, path);
}

} // namespace

QStringList checkReportHeader()
{
    return {QStringLiteral("severity"), QStringLiteral("kind"),       QStringLiteral("file"),
            QStringLiteral("sheet"),    QStringLiteral("row"),        QStringLiteral("column"),
            QStringLiteral("key"),      QStringLiteral("replicate"),  QStringLiteral("value"),
            QStringLiteral("detail"),   QStringLiteral("other file"), QStringLiteral("other row")};
}

QStringList checkReportRow(const CheckFinding& finding)
{
    return {finding.severityText(), finding.kind,   finding.file,      finding.sheet,
            number(finding.row),    finding.column, finding.key,       number(finding.replicate),
            finding.value,          finding.detail, finding.otherFile, number(finding.otherRow)};
}

QString checkReportRefusal(const QString& path)
{
    const QString suffix = suffixOf(path);
    if (suffix == QLatin1String("csv") || suffix == QLatin1String("xlsx"))
        return QString();
    return QStringLiteral("the report \"%1\" must be a .csv or an .xlsx file").arg(path);
}

void writeCheckReport(const QString& path, const CheckResult& result)
{
    if (const QString refusal = checkReportRefusal(path); !refusal.isEmpty())
        throw AppError(ErrorNumber::WorkbookError, QStringLiteral("CheckReport"), refusal);
    if (suffixOf(path) == QLatin1String("csv"))
        writeCsv(path, result);
    else
        writeXlsx(path, result);
}

} // namespace pelgro
