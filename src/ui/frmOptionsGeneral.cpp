// The general tab's handlers, and OK, which stores both tabs.
#include "frmOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include "ControlColours.h"
#include "app/UserPrompts.h"
#include "app/services/basGlobals.h"
#include "app/settings/basSettings.h"
#include "frmOptionsExtras.h"
#include "frmTrap.h"
#include "structure/clsStructure.h"
#include "support/AppError.h"
#include "support/clsArray.h"

namespace pelgro {

namespace {

clsArray ListTexts(const QListWidget* list)
{
    clsArray texts;
    for (int i = 0; i < list->count(); ++i)
        texts.Add(Value(list->item(i)->text()));
    return texts;
}

} // namespace

void frmOptions::cmdOK_Click()
{
    RunTrapped(QStringLiteral("frmStructure.cmdOK_Click"), [this] {
        SaveSettings();
        basSettings::SetLastPath(folder_);
        basSettings::SetLaunchOutputFile(chkLaunchOutputFile->isChecked() ? 1 : 0);
        basSettings::SetSendEmailOnError(chkErrMail->isChecked() ? 1 : 0);
        basSettings::SetErrorEmailAddress(txtEmailAddress->text());
        if (optOutputFileByFolder->isChecked()) {
            basSettings::SetOutputFileMethod(basSettings::kOutputByFolder);
            basSettings::SetOutputFile(txtFilename->text());
        } else if (optOutputFileByName->isChecked()) {
            basSettings::SetOutputFileMethod(basSettings::kOutputByConstantName);
            basSettings::SetOutputFilePath(txtOutputFile->text());
        }
        basSettings::SetAutoReplace(optAutoReplaceTrue->isChecked() ? 1 : 0);
        extrasTab->Store();
        accept();
    });
}

// Stores the output list, then the key list, then the data column. An empty list is an
// empty value, which the structure model refuses with error 13 before storing it; so an
// empty key list leaves the output list stored and everything after it unstored.
void frmOptions::SaveSettings()
{
    try {
        moStructure->SetOutputColsArray(ListTexts(lstOutputColumns).Items());
        moStructure->SetKeyColsArray(ListTexts(lstKeyColumns).Items());
        moStructure->SetDataColumn(cboDataCol->currentIndex() < 0 ? QString()
                                                                  : cboDataCol->currentText());
    } catch (const AppError& e) {
        if (e.number() == ErrorNumber::TypeMismatch) {
            userPrompts().standardMessageBox(
                QStringLiteral("Please select at least one column for key columns, and output "
                               "columns."),
                UserPrompts::Icon::None, UserPrompts::Buttons::Ok, basGlobals::kAppTitle);
            raiseCancelled();
        }
        if (!e.isCancelled())
            basFuncs::ReportError(e, QStringLiteral("frmStructure.SaveSettings"), QString(),
                                  {.show = true, .log = true, .mail = mailOnError()});
        raiseCancelled();
    } catch (const std::exception& e) {
        basFuncs::ReportError(e, QStringLiteral("frmStructure.SaveSettings"), QString(),
                              {.show = true, .log = true, .mail = mailOnError()});
        raiseCancelled();
    }
}

void frmOptions::chkErrMail_Click()
{
    RunTrapped(QStringLiteral("frmOptions.chkErrMail_Click"),
               [this] { EnableControl(txtEmailAddress, chkErrMail->isChecked()); });
}

void frmOptions::cmdBrowse_Click()
{
    RunTrapped(QStringLiteral("frmOptions.cmdBrowse_Click"), [this] {
        const QString initial = txtOutputFile->text();
        QString chosen = saveFileDialog_(
            this, QStringLiteral("Please choose the output file"), initial,
            {QStringLiteral("Excel Workbooks (*.xls)"), QStringLiteral("Excel Workbooks (*.xlsx)")},
            QStringLiteral("xls"));
        // A cancelled dialog gives back the name it started with.
        if (chosen.isEmpty())
            chosen = initial;
        if (!chosen.trimmed().isEmpty())
            txtOutputFile->setText(chosen.trimmed());
    });
}

void frmOptions::optOutputFileByFolder_Click()
{
    RunTrapped(QStringLiteral("frmOptions.optOutputFileByFolder_Click"), [this] {
        EnableControl(txtFilename, true);
        EnableControl(txtOutputFile, false);
        txtFilename->setText(basSettings::GetOutputFile());
    });
}

void frmOptions::optOutputFileByName_Click()
{
    RunTrapped(QStringLiteral("frmOptions.optOutputFileByName_Click"), [this] {
        EnableControl(txtFilename, false);
        EnableControl(txtOutputFile, true);
        txtOutputFile->setText(basSettings::GetOutputFilePath());
    });
}

} // namespace pelgro
