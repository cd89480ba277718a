#include "TestWorkbooks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include "spreadsheet/Workbook.h"
#include "spreadsheet/WorkbookFiles.h"

namespace pelgro::testing {

QJsonValue dateCell(const QString& isoDate)
{
    return QJsonObject{{QStringLiteral("date"), isoDate}};
}

QJsonValue errorCell(const QString& errorText)
{
    return QJsonObject{{QStringLiteral("error"), errorText}};
}

void writeWorkbooks(const std::vector<WorkbookSpec>& workbooks)
{
    QJsonArray list;
    for (const WorkbookSpec& wb : workbooks) {
        QJsonArray sheets;
        for (const SheetSpec& sheet : wb.sheets) {
            QJsonArray rows;
            for (const auto& row : sheet.rows) {
                QJsonArray cells;
                for (const QJsonValue& cell : row)
                    cells.append(cell);
                rows.append(cells);
            }
            sheets.append(
                QJsonObject{{QStringLiteral("name"), sheet.name}, {QStringLiteral("rows"), rows}});
        }
        list.append(
            QJsonObject{{QStringLiteral("path"), wb.path}, {QStringLiteral("sheets"), sheets}});
    }
    QTemporaryFile json;
    ASSERT_TRUE(json.open());
    json.write(QJsonDocument(list).toJson(QJsonDocument::Compact));
    json.flush();
    QProcess writer;
    writer.start(QStringLiteral(PELGRO_TEST_PYTHON),
                 {QStringLiteral(PELGRO_TEST_SUPPORT_DIR "/write_workbooks.py"), json.fileName()});
    ASSERT_TRUE(writer.waitForFinished(60000));
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
}

std::vector<std::vector<QString>> readSheetTexts(const QString& path, const QString& sheetName)
{
    const std::unique_ptr<Workbook> wb = readWorkbookFile(path);
    const Worksheet& sheet = sheetName.isEmpty() ? wb->worksheet(1) : wb->worksheet(sheetName);
    std::vector<std::vector<QString>> rows;
    for (int r = 1; r <= sheet.storedRowCount(); ++r) {
        std::vector<QString> row;
        for (const Value& v : sheet.rowCells(r))
            row.push_back(v.toText());
        while (!row.empty() && row.back().isEmpty())
            row.pop_back();
        rows.push_back(row);
    }
    while (!rows.empty() && rows.back().empty())
        rows.pop_back();
    return rows;
}

} // namespace pelgro::testing
