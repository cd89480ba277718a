#include "SpreadsheetApp.h"

#include <algorithm>

#include "support/AppError.h"
#include "Workbook.h"
#include "WorkbookFiles.h"

namespace pelgro {

namespace {

bool leaveToExit = false;

// Never destroyed: what it holds is the system's to take back.
std::vector<std::unique_ptr<Workbook>>& leftToExit()
{
    static auto* left = new std::vector<std::unique_ptr<Workbook>>();
    return *left;
}

} // namespace

SpreadsheetApp::~SpreadsheetApp()
{
    for (std::unique_ptr<Workbook>& workbook : open_)
        release(std::move(workbook));
}

void SpreadsheetApp::leaveClosedWorkbooksToExit()
{
    leaveToExit = true;
}

void SpreadsheetApp::release(std::unique_ptr<Workbook> workbook)
{
    if (!leaveToExit || !workbook)
        return;
    workbook->app_ = nullptr;
    leftToExit().push_back(std::move(workbook));
}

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
    if (it != open_.end()) {
        release(std::move(*it));
        open_.erase(it);
    }
}

void SpreadsheetApp::quit()
{
    for (std::unique_ptr<Workbook>& workbook : open_)
        release(std::move(workbook));
    open_.clear();
    quit_ = true;
}

} // namespace pelgro
