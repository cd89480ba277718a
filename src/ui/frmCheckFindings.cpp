#include "frmCheckFindings.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/UserPrompts.h"
#include "app/services/basGlobals.h"
#include "engine/CheckReport.h"
#include "support/AppError.h"

namespace pelgro {

namespace {

// The columns holding numbers sort as numbers; an empty one stays empty.
bool isNumberColumn(int column)
{
    return column == 4 || column == 7 || column == 11;
}

// The finding a table row shows, whatever the sorting.
constexpr int kFindingRole = Qt::UserRole + 1;

} // namespace

frmCheckFindings::frmCheckFindings(CheckResult result, DocumentOpener opener, QWidget* parent)
    : QDialog(parent)
    , result_(std::move(result))
    , opener_(std::move(opener))
{
    setObjectName(QStringLiteral("frmCheckFindings"));
    setWindowTitle(QStringLiteral("Check - ") + basGlobals::kAppTitle);
    reportChooser_ = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Save Report"), QString(),
                                            QStringLiteral("CSV (*.csv);;Excel workbook (*.xlsx)"));
    };

    lblSummary = new QLabel(result_.summary(), this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    tblFindings = new QTableWidget(this);
    tblFindings->setObjectName(QStringLiteral("tblFindings"));
    tblFindings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblFindings->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblFindings->verticalHeader()->setVisible(false);
    cmdSaveReport = new QPushButton(QStringLiteral("Save Report\u2026"), this);
    cmdSaveReport->setObjectName(QStringLiteral("cmdSaveReport"));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblSummary, 1);
    buttons->addWidget(cmdSaveReport);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tblFindings, 1);
    layout->addLayout(buttons);
    resize(900, 480);

    FillTable();
    connect(cmdSaveReport, &QPushButton::clicked, this, &frmCheckFindings::cmdSaveReport_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(tblFindings, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { tblFindings_DoubleClick(row); });
}

void frmCheckFindings::FillTable()
{
    const QStringList header = checkReportHeader();
    tblFindings->setColumnCount(static_cast<int>(header.size()));
    tblFindings->setHorizontalHeaderLabels(header);
    tblFindings->setRowCount(static_cast<int>(result_.findings.size()));
    for (int row = 0; row < static_cast<int>(result_.findings.size()); ++row) {
        const CheckFinding& finding = result_.findings[static_cast<std::size_t>(row)];
        const QStringList fields = checkReportRow(finding);
        for (int column = 0; column < static_cast<int>(fields.size()); ++column) {
            auto* item = new QTableWidgetItem;
            QString text = fields[column];
            text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            if (isNumberColumn(column) && !text.isEmpty())
                item->setData(Qt::DisplayRole, text.toInt());
            else
                item->setData(Qt::DisplayRole, text);
            item->setData(kFindingRole, row);
            if (column == 9)
                item->setToolTip(fields[column]);
            tblFindings->setItem(row, column, item);
        }
    }
    tblFindings->resizeColumnsToContents();
    tblFindings->setSortingEnabled(true);
    // The order of the run until the user sorts.
    tblFindings->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

void frmCheckFindings::cmdSaveReport_Click()
{
    const QString path = reportChooser_();
    if (path.isEmpty())
        return;
    try {
        writeCheckReport(path, result_);
    } catch (const AppError& e) {
        userPrompts().standardMessageBox(e.description(), UserPrompts::Icon::Exclamation,
                                         UserPrompts::Buttons::Ok, basGlobals::kAppTitle);
    }
}

void frmCheckFindings::tblFindings_DoubleClick(int row)
{
    const QTableWidgetItem* item = tblFindings->item(row, 0);
    if (!item || !opener_)
        return;
    const auto index = static_cast<std::size_t>(item->data(kFindingRole).toInt());
    if (index >= result_.findings.size())
        return;
    const QString& file = result_.findings[index].file;
    if (!file.isEmpty())
        opener_(file);
}

} // namespace pelgro
