#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "Worksheet.h"

namespace pelgro {

class SpreadsheetApp;
class WorkbookMemoryBudget;

// An in-memory workbook: named sheets in order, each a grid of Values.
class Workbook {
public:
    // A workbook that lives at folder/name (name with extension, folder without a
    // trailing separator); both empty for a new, unsaved workbook.
    Workbook(QString folder = QString(), QString name = QString());
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    const QString& name() const { return name_; }
    const QString& path() const { return folder_; }
    QString fullName() const;

    int worksheetCount() const { return static_cast<int>(sheets_.size()); }
    // By 1-based index; error 9 outside 1..worksheetCount().
    Worksheet& worksheet(int index);
    const Worksheet& worksheet(int index) const;
    // By name, ignoring case; error 9 when there is no such sheet.
    Worksheet& worksheet(const QString& name);
    const Worksheet& worksheet(const QString& name) const;
    // The sheet is appended; its name is not checked (readers keep what the file holds).
    Worksheet& addWorksheet(const QString& name);
    // Error 9 outside 1..worksheetCount(); a workbook keeps at least one sheet (error 1004).
    void deleteWorksheet(int index);
    int indexOf(const Worksheet* sheet) const;

    // Writes the workbook in the format its extension names (.xls BIFF8, anything else
    // .xlsx), replacing an existing file atomically; then the workbook lives at the path.
    // threads: how many processors the save may use; the file is the same for any number.
    void saveAs(const QString& path, int threads = 1);

    // Where the workbook lives: folder without a trailing separator, name with extension.
    void setLocation(QString folder, QString name);

    SpreadsheetApp* application() const { return app_; }

    // The budget that the growth of every sheet's cell storage is charged to, for a reader
    // while it fills the workbook (see WorkbookMemoryBudget); null, the default, charges
    // nothing. The budget must outlive the workbook or be unset first.
    void setMemoryBudget(WorkbookMemoryBudget* budget) { budget_ = budget; }
    WorkbookMemoryBudget* memoryBudget() const { return budget_; }

private:
    friend class SpreadsheetApp;

    QString folder_;
    QString name_;
    std::vector<std::unique_ptr<Worksheet>> sheets_;
    SpreadsheetApp* app_ = nullptr;
    WorkbookMemoryBudget* budget_ = nullptr;
};

} // namespace pelgro
