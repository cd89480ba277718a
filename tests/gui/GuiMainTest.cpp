// pelgro's start before any window: what it answers without a display.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Started {
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString out;
    QString err;
};

// env holds the variables to set; the display variables not named there are removed.
Started start(const QStringList& arguments, const QStringList& env)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    for (const QString& pair : env)
        environment.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    QProcess gui;
    gui.setProcessEnvironment(environment);
    gui.start(QStringLiteral(PELGRO_GUI_PATH), arguments);
    EXPECT_TRUE(gui.waitForFinished(60000));
    return {gui.exitCode(), gui.exitStatus(), QString::fromUtf8(gui.readAllStandardOutput()),
            QString::fromUtf8(gui.readAllStandardError())};
}

} // namespace

TEST(GuiMain, HelpVersionAndAMissingDisplayNeedNoWindowSystem)
{
    const QString noDisplay = QStringLiteral(
        "pelgro: no display can be opened (%1); run it on a desktop, or use pelgro-cli\n");
    struct Case {
        QStringList arguments;
        QStringList env;
        int exitCode;
        QString outBegins;
        QString err;
    };
    for (const Case& c : {
             Case{{QStringLiteral("--help")}, {}, 0, QStringLiteral("Usage: pelgro "), QString()},
             Case{{QStringLiteral("--version")},
                  {QStringLiteral("DISPLAY=:99")},
                  0,
                  QStringLiteral("pelgro 1."),
                  QString()},
             Case{{},
                  {},
                  1,
                  QString(),
                  noDisplay.arg(QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set"))},
             // A display that is named but not there: the window system's own reason.
             Case{{},
                  {QStringLiteral("DISPLAY=/nonexistent/x11-socket:0")},
                  1,
                  QString(),
                  noDisplay.arg(
                      QStringLiteral("could not connect to display /nonexistent/x11-socket:0"))},
         }) {
        SCOPED_TRACE((c.arguments + c.env).join(QLatin1Char(' ')).toStdString());
        const Started s = start(c.arguments, c.env);
        EXPECT_EQ(s.status, QProcess::NormalExit);
        EXPECT_EQ(s.exitCode, c.exitCode);
        EXPECT_TRUE(s.out.startsWith(c.outBegins)) << s.out.toStdString();
        EXPECT_EQ(s.err, c.err);
    }
}

// The desktop entry opens workbooks with pelgro: the window starts at the workbook's folder
// in selected-files mode.
TEST(GuiMain, AWorkbookGivenOpensTheWindowAtItsFolderInFilesMode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("screen"))));
    const QString workbook = dir.filePath(QStringLiteral("screen/ABC-1-1.xls"));
    QFile file(workbook);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    QProcess gui;
    gui.setProcessEnvironment(environment);
    gui.start(QStringLiteral(PELGRO_GUI_PATH), {workbook});
    ASSERT_TRUE(gui.waitForStarted());
    // The window stays open; the settings it starts from are what this checks.
    QFile ini(dir.filePath(QStringLiteral("config/PELGRO/PELGRO.ini")));
    const QByteArray lastPath =
        "Last%20Path=" + QFile::encodeName(dir.filePath(QStringLiteral("screen")));
    QByteArray settings;
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired() && !settings.contains(lastPath)) {
        gui.waitForFinished(50);
        if (ini.open(QIODevice::ReadOnly)) {
            settings = ini.readAll();
            ini.close();
        }
    }
    gui.kill();
    gui.waitForFinished();
    EXPECT_TRUE(settings.contains(lastPath)) << settings.toStdString();
    EXPECT_TRUE(settings.contains("=Process the selected files.")) << settings.toStdString();
}
