#include "CheckFinding.h"

#include <algorithm>

namespace pelgro {

namespace {

QString counted(int n, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

QString oneLine(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text.simplified();
}

} // namespace

int CheckResult::errors() const
{
    return static_cast<int>(std::count_if(findings.begin(), findings.end(),
                                          [](const CheckFinding& f) { return f.isError(); }));
}

int CheckResult::warnings() const
{
    return static_cast<int>(findings.size()) - errors();
}

QString CheckResult::summary() const
{
    QString text = counted(errors(), "error", "errors") + QStringLiteral(", ") +
                   counted(warnings(), "warning", "warnings") + QStringLiteral(" in ") +
                   counted(workbooks, "workbook", "workbooks");
    if (subFolders >= 0)
        text += QStringLiteral(" (%1)").arg(counted(subFolders, "sub-folder", "sub-folders"));
    if (stopped)
        text += QStringLiteral(", stopped before the end");
    return text;
}

QString findingLine(const CheckFinding& finding)
{
    QString line = finding.severityText() + QStringLiteral(": ") + finding.kind;
    if (!finding.file.isEmpty()) {
        line += QStringLiteral(": ") + finding.file;
        if (finding.row > 0)
            line += QStringLiteral(", row %1").arg(finding.row);
    }
    if (!finding.otherFile.isEmpty()) {
        const bool same = finding.otherFile == finding.file;
        line += same ? QStringLiteral(" and") : QStringLiteral(" and ") + finding.otherFile;
        if (finding.otherRow > 0)
            line += QString::fromLatin1(same ? " row %1" : ", row %1").arg(finding.otherRow);
    }
    return line + QStringLiteral(": ") + oneLine(finding.detail);
}

} // namespace pelgro
