// The main window's handlers outside a run: the mode options, the pattern, the folder
// label's timer, the chooser's double-click and the menus.
#include "frmMain.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "FileChooser.h"
#include "app/UserPrompts.h"
#include "app/services/basFuncs.h"
#include "app/services/basGlobals.h"
#include "app/settings/basSettings.h"
#include "clsControls.h"
#include "frmOptions.h"
#include "frmTrap.h"
#include "support/AppError.h"

namespace pelgro {

namespace {

constexpr int kCaptionMode = 3;

UserPrompts::Answer Notice(const QString& text, UserPrompts::Icon icon = UserPrompts::Icon::None,
                           UserPrompts::Buttons buttons = UserPrompts::Buttons::Ok)
{
    return userPrompts().standardMessageBox(text, icon, buttons, basGlobals::kAppTitle);
}

} // namespace

void frmMain::optFiles_Click()
{
    RunTrapped(QStringLiteral("frmMain.optFiles_Click"), [this] {
        basSettings::SetProcessMode(
            GetControlsHelper().GetSelectedOption(fraCurrentMode, kCaptionMode).toText());
        FileChooser_->SetPattern(txtPattern->text());
    });
}

void frmMain::optFolders_Click()
{
    RunTrapped(QStringLiteral("frmMain.optFolders_Click"), [this] {
        basSettings::SetProcessMode(
            GetControlsHelper().GetSelectedOption(fraCurrentMode, kCaptionMode).toText());
        FileChooser_->SetPattern(kFoldersOnlyPattern);
    });
}

// Whatever the mode: a pattern typed in folder mode replaces the one that hides the files.
void frmMain::txtPattern_Change()
{
    const QString text = txtPattern->text();
    try {
        FileChooser_->SetPattern(text.isEmpty() ? QStringLiteral("*") : text);
    } catch (...) {
        Notice(QStringLiteral("Please insert a valid filename pattern. (Example: *.xls)"));
        txtPattern->setText(QStringLiteral("*.xls"));
    }
}

void frmMain::Timer1_Timer()
{
    try {
        lblFolder->setText(QLatin1Char(' ') +
                           basFuncs::ShortenFolderPath(FileChooser_->Path(), true));
    } catch (...) {
        // The label keeps its text until the folder can be shown again.
    }
}

void frmMain::FileChooser_DblClick()
{
    RunTrapped(QStringLiteral("frmMain.FileChooser_DblClick"), [this] {
        const auto answer = Notice(QStringLiteral("Open this File?"), UserPrompts::Icon::None,
                                   UserPrompts::Buttons::OkCancel);
        if (answer != UserPrompts::Answer::Ok || FileChooser_->Count() < 1)
            return;
        const QStringList selected = FileChooser_->SelFullPaths();
        if (selected.isEmpty())
            throw AppError::standard(ErrorNumber::SubscriptOutOfRange);
        documentOpener_(selected.constFirst());
    });
}

void frmMain::mnuOptions_Click()
{
    RunTrapped(QStringLiteral("frmMain.mnuOptions_Click"), [this] {
        ValidateSelection();
        frmOptions dialog(this);
        options_ = &dialog;
        if (optionsSetup_)
            optionsSetup_(dialog);
        try {
            dialog.ShowOptions(FileChooser_->Path(), FileChooser_->SelFullPaths(), this);
        } catch (...) {
            options_ = nullptr;
            throw;
        }
        options_ = nullptr;
    });
}

void frmMain::mnuRegistry_Click()
{
    RunTrapped(QStringLiteral("frmMain.mnuRegistry_Click"), [this] {
        const auto answer = Notice(
            QStringLiteral("This will delete all registry settings and reload the program. ") +
                QStringLiteral("Are you sure you want to proceed?"),
            UserPrompts::Icon::Critical, UserPrompts::Buttons::OkCancel);
        if (answer != UserPrompts::Answer::Ok)
            return;
        basSettings::DeleteAllSettings();
        Reload();
    });
}

void frmMain::mnuHelpHelp_Click()
{
    documentOpener_(basGlobals::HelpPagePath());
}

// Unloads the window and loads it afresh, so that every setting takes its default again.
void frmMain::Reload()
{
    Form_Unload();
    hide();
    // A window loaded afresh starts at its designed size, not maximised.
    setWindowState(Qt::WindowNoState);
    ResizeToDesign();
    BuildControls();
    if (!Form_Load()) {
        close();
        return;
    }
    show();
}

} // namespace pelgro
