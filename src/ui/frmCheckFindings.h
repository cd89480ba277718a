#pragma once

#include <functional>

#include <QDialog>
#include <QString>

#include "engine/CheckFinding.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace pelgro {

// The findings of a check of a screen: a table that sorts by any column, the summary, a
// button that saves them as a report, and a double-click that opens the workbook of a
// finding in its associated program.
class frmCheckFindings : public QDialog {
    Q_OBJECT
public:
    using DocumentOpener = std::function<void(const QString& path)>;
    // Where to save the report; empty when the user cancelled.
    using ReportChooser = std::function<QString()>;

    frmCheckFindings(CheckResult result, DocumentOpener opener, QWidget* parent = nullptr);

    // The save dialog by default; tests give a path instead.
    void setReportChooser(ReportChooser chooser) { reportChooser_ = std::move(chooser); }

    const CheckResult& Result() const { return result_; }

private:
    void FillTable();
    void cmdSaveReport_Click();
    void tblFindings_DoubleClick(int row);

    CheckResult result_;
    DocumentOpener opener_;
    ReportChooser reportChooser_;
    QTableWidget* tblFindings = nullptr;
    QLabel* lblSummary = nullptr;
    QPushButton* cmdSaveReport = nullptr;
    QPushButton* cmdClose = nullptr;
};

} // namespace pelgro
