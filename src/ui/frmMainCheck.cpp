// File > Check from the main window: the check of what a run would process, with the run's
// progress bar and Stop, and its findings in a dialog of their own.
#include "frmMain.h"

#include <QProgressBar>
#include <QThread>

#include "FileChooser.h"
#include "StatusLabel.h"
#include "app/FolderListing.h"
#include "app/settings/basSettings.h"
#include "engine/ScreenCheck.h"
#include "frmCheckFindings.h"
#include "frmTrap.h"

namespace pelgro {

namespace {

// The workbooks the check will read, for the progress bar.
int WorkbooksToCheck(const QString& folder, const QStringList& selected)
{
    if (!basSettings::IsFolderMode())
        return static_cast<int>(selected.size());
    int count = 0;
    try {
        for (const QString& subFolder : listSubFolders(folder))
            count += static_cast<int>(listFiles(subFolder).size());
    } catch (const AppError&) {
    }
    return count;
}

} // namespace

void frmMain::mnuCheck_Click()
{
    RunTrapped(QStringLiteral("frmMain.mnuCheck_Click"), [this] { MainCheck(); });
}

void frmMain::MainCheck()
{
    try {
        ValidateSelection();
        EnterRunState();
        lblMessages->setFullText(QStringLiteral("Checking..."));
        const QString folder = FileChooser_->Path();
        const QStringList selected = FileChooser_->SelFullPaths();
        prg->setMaximum(WorkbooksToCheck(folder, selected) + 2);
        prg->setValue(1);
        PaintChanges();
        check_ = std::make_unique<ScreenCheck>(this);
        check_->setJobs(QThread::idealThreadCount());
        CheckResult result = check_->Check(folder, selected);
        check_.reset();
        ReleaseRunProgress();
        prg->setValue(prg->maximum());
        LeaveRunState();
        lblMessages->setFullText(result.summary());
        auto* dialog = new frmCheckFindings(std::move(result), documentOpener_, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    } catch (...) {
        check_.reset();
        ReleaseRunProgress();
        RunTrapped(QStringLiteral("frmMain.MainCheck"), [] { throw; });
        LeaveRunState();
        lblMessages->setFullText(QStringLiteral("Ready"));
        prg->setValue(0);
    }
}

} // namespace pelgro
