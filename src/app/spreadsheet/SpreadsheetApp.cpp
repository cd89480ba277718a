#include "SpreadsheetApp.h"

#include <algorithm>

#include "support/AppError.h"
#include "Workbook.h"
#include "WorkbookFiles.h"

namespace pelgro {

SpreadsheetApp::~SpreadsheetApp() = default;

Workbook* SpreadsheetApp::open(const QString& path)
{
    return adopt(readWorkbookFile(path));
}

Workbook* SpreadsheetApp::adopt(std::unique_ptr<Workbook> workbook)
{
    if (quit_)
        throw AppError(ErrorNumber::WorkbookError, QStringLiteral("SpreadsheetApp"),
                       QStringLiteral("The spreadsheet application has already quit."));
    workbook->app_ = this;
    open_.push_back(std::move(workbook));
    return open_.back().get();
}

Workbook* SpreadsheetApp::add()
{
    auto workbook = std::make_unique<Workbook>();
    workbook->addWorksheet(QStringLiteral("Sheet1"));
    return adopt(std::move(workbook));
}

std::vector<Workbook*> SpreadsheetApp::workbooks() const
{
    std::vector<Workbook*> result;
    for (const auto& wb : open_)
        result.push_back(wb.get());
    return result;
}

void SpreadsheetApp::close(Workbook* workbook)
{
    auto it = std::find_if(open_.begin(), open_.end(),
                           [workbook](const auto& wb) { return wb.get() == workbook; });
    if (it != open_.end())
        open_.erase(it);
}

void SpreadsheetApp::quit()
{
    open_.clear();
    quit_ = true;
}

} // namespace pelgro
