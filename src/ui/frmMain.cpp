#include "frmMain.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QShortcutEvent>
#include <QTimer>

#include "DialogOwner.h"
#include "FileChooser.h"
#include "OptionGroup.h"
#include "StatusLabel.h"
#include "app/errors/clsAppLog.h"
#include "app/services/basFuncs.h"
#include "app/services/basGeneral.h"
#include "app/services/basGlobals.h"
#include "app/settings/basSettings.h"
#include "clsControls.h"
#include "engine/ScreenCheck.h"
#include "engine/clsPELGRO.h"
#include "frmOptions.h"
#include "frmTrap.h"
#include "support/AppError.h"

namespace pelgro {

namespace {

// A twip is 1/1440 inch, so 15 of them make one pixel at 96 dots per inch; the client area of 5655
// by 6810 becomes 377 by 454 pixels.
constexpr int kTwipsPerPixel = 15;
// The designed client area, in twips.
constexpr int kClientWidth = 5655;
constexpr int kClientHeight = 6810;

int Pixels(int twips)
{
    return qRound(static_cast<double>(twips) / kTwipsPerPixel);
}

// Places a control by its designed twips. A caption that the desktop's font makes wider or
// taller than designed gets the room it needs, as far as its container allows.
template <typename W>
W* Place(W* control, int left, int top, int width, int height, bool fitText = false)
{
    // With fitText the caption must be set and the container placed beforehand, since both sizes
    // are read here. For optFolders the container is 252 pixels wide and the left edge 5, so the
    // room is 245: a hint of 230 widens the designed 196 to 230, a hint of 300 stops at 245. The
    // width never falls below the designed one.
    int w = Pixels(width);
    int h = Pixels(height);
    if (fitText) {
        const QSize hint = control->sizeHint();
        const QWidget* container = control->parentWidget();
        const int room = container->width() - Pixels(left) - 2;
        w = std::max(w, std::min(hint.width(), room));
        h = std::max(h, hint.height());
    }
    control->setGeometry(Pixels(left), Pixels(top), w, h);
    return control;
}

// The parent owns the new widget and deletes it with itself.
template <typename W> W* Named(QWidget* parent, const char* name)
{
    auto* widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    // The design's small dialog font: the captions fit the designed twips.
    QFont small = font();
    small.setPointSizeF(std::min(small.pointSizeF(), 8.0));
    setFont(small);
    documentOpener_ = &basGeneral::OpenDocument;
    BuildMenus();
    BuildControls();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(300);
    connect(Timer1, &QTimer::timeout, this, &frmMain::Timer1_Timer);
    Timer1->start();

    progressPaint_ = new QTimer(this);
    progressPaint_->setSingleShot(true);
    connect(progressPaint_, &QTimer::timeout, this, &frmMain::PaintRunProgress);

    // "Output File by Folder" puts the output into the folder the chooser shows.
    basSettings::SetChooserFolderProvider(
        [this] { return FileChooser_ ? FileChooser_->Path() : QString(); });
    ResizeToDesign();
    DialogOwner::SetMainWindow(this);
}

void frmMain::ResizeToDesign()
{
    // A main window's size includes its menu bar, so the bar's height is added to the client area.
    // The menus must exist by now.
    resize(Pixels(kClientWidth), Pixels(kClientHeight) + menuBar()->sizeHint().height());
}

frmMain::~frmMain()
{
    // The provider captured this window, so it is removed before the window is gone; a later call
    // would otherwise use a dangling pointer.
    basSettings::SetChooserFolderProvider({});
}

void frmMain::BuildMenus()
{
    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuRun = mnuFile->addAction(QStringLiteral("&Run"));
    mnuRun->setObjectName(QStringLiteral("mnuRun"));
    mnuCheck = mnuFile->addAction(QStringLiteral("&Check"));
    mnuCheck->setObjectName(QStringLiteral("mnuCheck"));
    mnuFile->addSeparator()->setObjectName(QStringLiteral("mnuSeparator2"));
    mnuOptions = mnuFile->addAction(QStringLiteral("&Options..."));
    mnuOptions->setObjectName(QStringLiteral("mnuOptions"));
    mnuRegistry = mnuFile->addAction(QStringLiteral("&Delete &Registry Settings"));
    mnuRegistry->setObjectName(QStringLiteral("mnuRegistry"));
    mnuFile->addSeparator()->setObjectName(QStringLiteral("mnuSeparator"));
    mnuExit = mnuFile->addAction(QStringLiteral("E&xit"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpHelp = mnuHelp->addAction(QStringLiteral("&Help"));
    mnuHelpHelp->setObjectName(QStringLiteral("mnuHelpHelp"));

    connect(mnuRun, &QAction::triggered, this,
            [this] { cmdProcess_Click(QStringLiteral("frmMain.mnuRun_Click")); });
    connect(mnuCheck, &QAction::triggered, this, &frmMain::mnuCheck_Click);
    connect(mnuOptions, &QAction::triggered, this, &frmMain::mnuOptions_Click);
    connect(mnuRegistry, &QAction::triggered, this, &frmMain::mnuRegistry_Click);
    connect(mnuExit, &QAction::triggered, this,
            [this] { RunTrapped(QStringLiteral("frmMain.mnuExit_Click"), [this] { close(); }); });
    connect(mnuHelpHelp, &QAction::triggered, this, &frmMain::mnuHelpHelp_Click);
}

// The controls as designed. A reload builds them afresh, as a newly loaded window has them.
void frmMain::BuildControls()
{
    auto* client = new QWidget;
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(Pixels(kClientWidth), Pixels(kClientHeight));

    fraMain = Place(Named<QGroupBox>(client, "fraMain"), 75, 45, 5475, 4980);
    asdf = Named<QLabel>(fraMain, "asdf");
    asdf->setText(QStringLiteral("Choose Files To Process:"));
    Place(asdf, 180, 240, 3150, 270, true);
    FileChooser_ = Place(Named<FileChooser>(fraMain, "FileChooser"), 90, 435, 5295, 3210);
    // As the window's layout stores it: several files at once, enabled, no caption.
    FileChooser_->ReadProperties(
        {{QStringLiteral("MultiSelect"), true}, {QStringLiteral("Enabled"), true}});
    lblFilePattern = Named<QLabel>(fraMain, "lblFilePattern");
    lblFilePattern->setText(QStringLiteral("Filename Pattern:"));
    Place(lblFilePattern, 180, 4005, 1455, 240, true);
    txtPattern = Place(Named<QLineEdit>(fraMain, "txtPattern"), 180, 4245, 1215, 285);

    fraCurrentMode = Place(Named<QGroupBox>(fraMain, "fraCurrentMode"), 1590, 3660, 3780, 1215);
    optFolders = Named<QRadioButton>(fraCurrentMode, "optFolders");
    optFolders->setText(basSettings::kFolderMode);
    Place(optFolders, 75, 135, 2940, 285, true);
    lblFolder = Place(Named<QLabel>(fraCurrentMode, "lblFolder"), 345, 450, 3330, 255);
    // Folder and file names may hold what looks like markup; they are shown as they are.
    lblFolder->setTextFormat(Qt::PlainText);
    optFiles = Named<QRadioButton>(fraCurrentMode, "optFiles");
    optFiles->setText(basSettings::kFilesMode);
    Place(optFiles, 75, 900, 2505, 270, true);
    MakeOptionGroup(fraCurrentMode, {optFolders, optFiles});

    cmdProcess = Named<QPushButton>(client, "cmdProcess");
    cmdProcess->setText(QStringLiteral("&Run!"));
    Place(cmdProcess, 1980, 5415, 1695, 495);
    Shape = Place(Named<QFrame>(client, "Shape"), 60, 6240, 5520, 495);
    Shape->setFrameShape(QFrame::Box);
    lblMessages = Place(Named<StatusLabel>(client, "lblMessages"), 135, 6285, 5400, 255);
    prg = Place(Named<QProgressBar>(client, "prg"), 105, 6510, 5445, 195);
    prg->setRange(0, 100);
    prg->setTextVisible(false);

    // Alt+R clicks at once rather than after the button's 100 ms pressed look: a run of a
    // small screen takes less than that.
    cmdProcess->installEventFilter(this);
    connect(cmdProcess, &QPushButton::clicked, this,
            [this] { cmdProcess_Click(QStringLiteral("frmMain.cmdProcess_Click")); });
    connect(optFiles, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optFiles_Click();
    });
    connect(optFolders, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optFolders_Click();
    });
    connect(txtPattern, &QLineEdit::textChanged, this, &frmMain::txtPattern_Change);
    connect(FileChooser_, &FileChooser::DblClick, this, &frmMain::FileChooser_DblClick);

    delete takeCentralWidget();
    setCentralWidget(client);
}

bool frmMain::Form_Load()
{
    // A missing folder (the last path, the log's parent) is passed over and the load goes
    // on; anything else ends it.
    const auto step = [](auto&& body) {
        try {
            body();
        } catch (const AppError& e) {
            if (e.number() != ErrorNumber::PathNotFound)
                throw;
        }
    };
    try {
        step([this] { recordedSize_ = size(); });
        // The log opens first, so that a failure of any later step (a damaged settings file,
        // say) is in it, as the message about it says.
        step([] {
            basGlobals::AppLog().SetLogFile(basFuncs::GetAppErrFolder() +
                                            QStringLiteral("PELGRO.LOG"));
        });
        step([this] {
            cmdProcess->setText(QStringLiteral("&Run!"));
            setWindowTitle(basGlobals::kAppTitle + QLatin1Char(' ') +
                           QStringLiteral(PELGRO_VERSION_STRING));
        });
        step([this] { FileChooser_->SetPath(basSettings::GetLastPath()); });
        step([this] {
            FileChooser_->SetPattern(QStringLiteral("*.xls"));
            txtPattern->setText(QStringLiteral("*.xls"));
        });
        step([this] {
            lblMessages->setFullText(QStringLiteral("Ready"));
            prg->setValue(0);
        });
        step([this] {
            optFolders->setText(basSettings::kFolderMode);
            optFiles->setText(basSettings::kFilesMode);
        });
        step([this] {
            GetControlsHelper().SetSelectedOption(Value(basSettings::GetProcessMode()),
                                                  fraCurrentMode, 3);
        });
        return true;
    } catch (...) {
        RunTrapped(
            QStringLiteral("frmMain.Form_Load"), [] { throw; },
            QStringLiteral("An error occurred while loading.\r\n\r\n"
                           "The Error has been written to a log file."));
        Form_Unload();
        return false;
    }
}

// Puts a restored or dragged window back to its recorded size. The resize() may bring another
// resize event, which ends there because the sizes then agree.
void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    RunTrapped(QStringLiteral("frmMain.Form_Resize"), [this] {
        // Only minimising and maximising change the window's size for good.
        if (recordedSize_.isValid() &&
            !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) &&
            size() != recordedSize_)
            resize(recordedSize_);
    });
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cmdProcess && event->type() == QEvent::Shortcut &&
        !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
        cmdProcess->setFocus(Qt::ShortcutFocusReason);
        // Out of the shortcut's dispatch, as the button's own delayed click is.
        QTimer::singleShot(0, cmdProcess, &QPushButton::click);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // The engine must finish its call before it can be released.
    if ((moPELGRO && moPELGRO->Running()) || counting_ || check_) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

// The unload: every step runs whatever the ones before did; only the first failure shows.
void frmMain::Form_Unload()
{
    bool shown = false;
    const auto step = [&shown](auto&& body) {
        try {
            body();
        } catch (...) {
            try {
                throw;
            } catch (const AppError& e) {
                basFuncs::ReportError(e, QStringLiteral("frmMain.Form_Unload"),
                                      QStringLiteral("Errors during Unload.\r\n\r\n"
                                                     "The Error has been written to a log file."),
                                      {.show = !shown, .log = true, .mail = mailOnError()});
            } catch (...) {
                basFuncs::ReportCurrentError(QStringLiteral("frmMain.Form_Unload"),
                                             QStringLiteral("Errors during Unload.\r\n\r\n"
                                                            "The Error has been written to a log "
                                                            "file."),
                                             {.show = !shown, .log = true, .mail = mailOnError()});
            }
            shown = true;
        }
    };
    step([this] {
        if (options_)
            options_->reject();
    });
    step([] { basGlobals::AppLog().CloseFile(); });
    step([this] { moPELGRO.reset(); });
}

} // namespace pelgro
