// Takes the pictures of the windows for the documentation: the main window idle and during
// a run, the three tabs of the options dialog, and a message box, on a copy of a screen folder.
//
//     pelgro-screenshots OUTPUT_FOLDER SCREEN_FOLDER
//
// It stores its own settings, so run it with a scratch XDG_CONFIG_HOME (scripts/
// screenshots.sh does); the output workbook goes to the folder "output" beside the screen
// folder; nothing is opened on the desktop.
#include <cstdio>
#include <vector>
#include <functional>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QFileInfo>
#include <QTimer>

#include "app/UserPrompts.h"
#include "app/settings/basSettings.h"
#include "ui/GuiPrompts.h"
#include "ui/frmMain.h"
#include "ui/frmOptions.h"

namespace {

using namespace pelgro;

QString gOutput;

void Save(QWidget* widget, const QString& name)
{
    // During a run the status line and the bar hold their paints until the next display
    // frame; the picture shows them as they stand now, as the screen does a frame later.
    std::vector<QWidget*> held;
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        if (!child->updatesEnabled()) {
            held.push_back(child);
            child->setUpdatesEnabled(true);
        }
    }
    const QString path = QDir(gOutput).filePath(name);
    if (!widget->grab().save(path))
        std::fprintf(stderr, "pelgro-screenshots: could not write %s\n", qPrintable(path));
    for (QWidget* child : held)
        child->setUpdatesEnabled(false);
}

QAbstractButton* FindButton(QWidget* box, const QString& caption)
{
    const auto buttons = box->findChildren<QAbstractButton*>();
    for (QAbstractButton* button : buttons) {
        QString text = button->text();
        if (button->isVisible() && text.remove(QLatin1Char('&')) == caption)
            return button;
    }
    return nullptr;
}

bool HasButton(QWidget* box, const QString& caption)
{
    return FindButton(box, caption) != nullptr;
}

bool Click(QWidget* box, const QString& caption)
{
    QAbstractButton* button = FindButton(box, caption);
    if (button)
        button->click();
    return button != nullptr;
}

// Runs the real prompts, and during the run photographs the window and asks for a stop
// once the second workbook is under way.
class ScreenshotPrompts final : public UserPrompts {
public:
    explicit ScreenshotPrompts(frmMain* window)
        : window_(window)
    {
    }

    QString showMessageBox(const QString& prompt, const QStringList& buttons, const QString& title,
                           int icon, int defaultButton, int sound) override
    {
        return real_.showMessageBox(prompt, buttons, title, icon, defaultButton, sound);
    }
    Answer standardMessageBox(const QString& text, Icon icon, Buttons buttons,
                              const QString& title) override
    {
        return real_.standardMessageBox(text, icon, buttons, title);
    }
    void processEvents() override
    {
        real_.processEvents();
        if (++turns_ == 2) {
            Save(window_, QStringLiteral("main-running.png"));
            window_->findChild<QPushButton*>(QStringLiteral("cmdProcess"))->click();
        }
    }

private:
    GuiPrompts real_;
    frmMain* window_;
    int turns_ = 0;
};

// Serves the modal windows that open while the script waits in a nested event loop.
class ModalServer : public QObject {
public:
    ModalServer()
    {
        connect(&timer_, &QTimer::timeout, this, &ModalServer::Poll);
        timer_.start(50);
    }

private:
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == last_)
            return;
        last_ = modal;
        if (auto* options = qobject_cast<frmOptions*>(modal)) {
            auto* tabs = options->findChild<QTabWidget*>(QStringLiteral("tabOptions"));
            Save(options, QStringLiteral("options-general.png"));
            tabs->setCurrentIndex(1);
            QApplication::processEvents();
            Save(options, QStringLiteral("options-structure.png"));
            tabs->setCurrentIndex(2);
            QApplication::processEvents();
            Save(options, QStringLiteral("options-extras.png"));
            options->reject();
            return;
        }
        // The stop question is the box worth a picture: two captions, an icon.
        if (HasButton(modal, QStringLiteral("Continue"))) {
            Save(modal, QStringLiteral("message-box.png"));
            Click(modal, QStringLiteral("Continue"));
            return;
        }
        if (!Click(modal, QStringLiteral("OK")))
            Click(modal, QStringLiteral("Cancel"));
    }

    QTimer timer_;
    QPointer<QWidget> last_;
};

void StoreSettings(const QString& screen, const QString& outputFolder)
{
    using namespace basSettings;
    const QString separator = QStringLiteral("<-- -->");
    SetLastPath(screen);
    SetProcessMode(kFolderMode);
    SetOutputFileMethod(kOutputByConstantName);
    SetOutputFilePath(QDir(outputFolder).filePath(QStringLiteral("screen-output.xls")));
    SetAutoReplace(1);
    SetLaunchOutputFile(0);
    SetSendEmailOnError(0);
    SaveSetting(kFileStructureSection, QStringLiteral("Keys Columns"),
                QStringLiteral("Cell Plate #") + separator + QStringLiteral("Cell Plate Wells ##"));
    SaveSetting(kFileStructureSection, QStringLiteral("Output Columns"),
                QStringList{QStringLiteral("Cell Plate #"), QStringLiteral("Cell Plate Wells ##"),
                            QStringLiteral("Compound ID"), QStringLiteral("Compound #"),
                            QStringLiteral("Conc (uM)")}
                    .join(separator));
    SaveSetting(kFileStructureSection, QStringLiteral("Data Column"), QStringLiteral("Delta OD"));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: pelgro-screenshots OUTPUT_FOLDER SCREEN_FOLDER\n");
        return 2;
    }
    gOutput = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(gOutput);
    // The output goes beside the screen, where the pictures show a readable path.
    const QDir screen(QString::fromLocal8Bit(argv[2]));
    const QString outputFolder =
        QFileInfo(screen.absolutePath()).absolutePath() + QStringLiteral("/output");
    QDir().mkpath(outputFolder);
    StoreSettings(screen.absolutePath(), outputFolder);

    frmMain window;
    ScreenshotPrompts prompts(&window);
    setUserPrompts(&prompts);
    window.setDocumentOpener([](const QString&) {});
    if (!window.Form_Load())
        return 1;
    window.show();

    ModalServer server;
    QTimer::singleShot(500, &window, [&window] {
        Save(&window, QStringLiteral("main-idle.png"));
        window.findChild<QAction*>(QStringLiteral("mnuOptions"))->trigger();
        window.findChild<QPushButton*>(QStringLiteral("cmdProcess"))->click();
        QApplication::quit();
    });
    const int code = QApplication::exec();
    setUserPrompts(nullptr);
    return code;
}
