#include "WorkbookHelpers.h"

#include "app/UserPrompts.h"
#include "app/services/basFuncs.h"
#include "app/services/basGeneral.h"
#include "app/services/basGlobals.h"
#include "app/DisplayPaths.h"
#include "app/MailSwitch.h"
#include "support/AppError.h"
#include "spreadsheet/SpreadsheetApp.h"
#include "spreadsheet/Workbook.h"

namespace pelgro::basFuncs {

void CheckSheetExists(const Workbook& workbook)
{
    try {
        GetDataSheet(workbook);
    } catch (const AppError& e) {
        if (e.number() == ErrorNumber::SubscriptOutOfRange) {
            const QString text = QStringLiteral("No \"data\" sheet found in file ") +
                                 displayFolderPath(workbook.path(), true) + workbook.name();
            basGeneral::ShowMessageBox(text, {QStringLiteral("OK")}, basGlobals::kAppTitle,
                                       MsgIcon::Error, MsgDefault::First, MsgSound::Beep);
            raiseCancelled();
        }
        if (e.number() == ErrorNumber::Cancelled)
            throw;
        ReportError(e, QStringLiteral("basFuncs.CheckSheetExists"), QString(),
                    {.show = true, .log = true, .mail = mailOnError()});
        raiseCancelled();
    }
}

std::int32_t GetLastRow(const Worksheet& sheet, std::int16_t column)
{
    std::int32_t row = sheet.lastUsedRow();
    while (row != 1 && sheet.countA(row, column) == 0)
        --row;
    return row;
}

std::int32_t GetHeaderRow(const Workbook& workbook)
{
    CheckSheetExists(workbook);
    const Worksheet& sheet = GetDataSheet(workbook);
    std::int32_t row = GetLastRow(sheet, 1);
    while (row >= 1) {
        const Value& cell = sheet.cell(row, 1);
        if (!cell.isBlank() && !cell.isNumericLike())
            break;
        --row;
    }
    return row;
}

void CloseExcel(std::unique_ptr<SpreadsheetApp>& app)
{
    if (!app)
        return;
    try {
        app->quit();
    } catch (...) {
    }
    app.reset();
}

} // namespace pelgro::basFuncs
