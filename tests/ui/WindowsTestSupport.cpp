#include "WindowsTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QWidget>

namespace pelgro::testing {

void WindowsTest::SetUp()
{
    hadConfigHome_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    savedConfigHome_ = qgetenv("XDG_CONFIG_HOME");
    config_ = std::make_unique<QTemporaryDir>();
    scratch_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(config_->isValid());
    ASSERT_TRUE(scratch_->isValid());
    qputenv("XDG_CONFIG_HOME", config_->path().toUtf8());
}

void WindowsTest::TearDown()
{
    setUserPrompts(nullptr);
    if (hadConfigHome_)
        qputenv("XDG_CONFIG_HOME", savedConfigHome_);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QString WindowsTest::Scratch(const QString& relative) const
{
    const QString path =
        relative.isEmpty() ? scratch_->path() : QDir(scratch_->path()).filePath(relative);
    return QDir::cleanPath(path);
}

void WindowsTest::Touch(const QStringList& relativePaths) const
{
    for (const QString& relative : relativePaths) {
        const QString path = Scratch(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    }
}

QString RecordingPrompts::showMessageBox(const QString& prompt, const QStringList& buttons,
                                         const QString&, int, int, int)
{
    texts.append(prompt);
    if (!answerCaption.isEmpty() && buttons.contains(answerCaption))
        return answerCaption;
    return buttons.isEmpty() ? QString() : buttons.first();
}

UserPrompts::Answer RecordingPrompts::standardMessageBox(const QString& text, Icon, Buttons,
                                                         const QString&)
{
    texts.append(text);
    return standardAnswer;
}

void RecordingPrompts::processEvents()
{
    QCoreApplication::processEvents();
}

void SendMouse(QWidget* widget, int type, const QPoint& local, int button, int buttons)
{
    QMouseEvent event(static_cast<QEvent::Type>(type), QPointF(local),
                      QPointF(widget->mapToGlobal(local)), static_cast<Qt::MouseButton>(button),
                      Qt::MouseButtons(buttons), Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace pelgro::testing
