#pragma once

#include <memory>
#include <vector>

#include <QString>

namespace pelgro {

class Workbook;

// An application instance that owns the workbooks open in it. Nothing here ever prompts:
// the display flags exist so callers can set them as they would on a real application.
// Workbook pointers handed out stay valid until that workbook is closed or the
// application quits.
class SpreadsheetApp {
public:
    SpreadsheetApp() = default;
    ~SpreadsheetApp();
    SpreadsheetApp(const SpreadsheetApp&) = delete;
    SpreadsheetApp& operator=(const SpreadsheetApp&) = delete;

    void setVisible(bool on) { visible_ = on; }
    void setScreenUpdating(bool on) { screenUpdating_ = on; }
    void setDisplayAlerts(bool on) { displayAlerts_ = on; }
    bool visible() const { return visible_; }

    // Opens the workbook file at path (read only: the file is never changed).
    // Fails as readWorkbookFile does.
    Workbook* open(const QString& path);
    // Takes a workbook already read into memory, as if it had been opened.
    Workbook* adopt(std::unique_ptr<Workbook> workbook);
    // A new, unsaved workbook with one sheet "Sheet1".
    Workbook* add();
    std::vector<Workbook*> workbooks() const;
    // Closes the workbook without saving; does nothing for a workbook not open here.
    void close(Workbook* workbook);
    // Closes every workbook without saving and ends the instance.
    void quit();
    bool hasQuit() const { return quit_; }

    // For a process that ends when its run does, as the command line does: workbooks closed
    // from then on are left for the system to take back at exit rather than freed, which for
    // a run's output of tens of thousands of rows takes as long as a tenth of the run. They
    // stay reachable, so leak checkers do not count them.
    static void leaveClosedWorkbooksToExit();

private:
    void release(std::unique_ptr<Workbook> workbook);

    std::vector<std::unique_ptr<Workbook>> open_;
    bool visible_ = false;
    bool screenUpdating_ = false;
    bool displayAlerts_ = false;
    bool quit_ = false;
};

} // namespace pelgro
