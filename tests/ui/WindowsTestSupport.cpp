/*
 * Support for tests that drive the program's windows. The fixture points the XDG folders at
 * temporary ones and puts the environment back afterwards. Prompts can be answered from a script
 * without showing a box, while real modal dialogs are handled by queued actions that a 10 ms timer
 * runs from inside the dialog's own event loop. Two helpers deliver mouse input to widgets.
 */
#include "WindowsTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QWidget>

namespace pelgro::testing {

void WindowsTest::SetUp()
{
    // Saved before the first assertion, because TearDown() runs even when SetUp() fails and must
    // have something to restore. Whether a variable was set is kept apart from its value, so that
    // an unset one is unset again and not left empty.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        savedEnvironment_.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
    config_ = std::make_unique<QTemporaryDir>();
    scratch_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(config_->isValid());
    ASSERT_TRUE(scratch_->isValid());
    qputenv("XDG_CONFIG_HOME", config_->path().toUtf8());
    qputenv("XDG_DATA_HOME", QDir(config_->path()).filePath(QStringLiteral("data")).toUtf8());
}

void WindowsTest::TearDown()
{
    // The test body has returned by now, so a prompts object local to it is gone and must not stay
    // registered for the next test.
    setUserPrompts(nullptr);
    for (const SavedVariable& saved : savedEnvironment_) {
        if (saved.wasSet)
            qputenv(saved.name, saved.value);
        else
            qunsetenv(saved.name);
    }
    savedEnvironment_.clear();
}

QString WindowsTest::Scratch(const QString& relative) const
{
    const QString path =
        relative.isEmpty() ? scratch_->path() : QDir(scratch_->path()).filePath(relative);
    // Works on the text alone: "a/../b" becomes "b" below the scratch folder, and the disk is not
    // touched.
    return QDir::cleanPath(path);
}

void WindowsTest::Touch(const QStringList& relativePaths) const
{
    for (const QString& relative : relativePaths) {
        const QString path = Scratch(relative);
        // QFile::open() does not create missing folders, so they are made first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    }
}

QString RecordingPrompts::showMessageBox(const QString& prompt, const QStringList& buttons,
                                         const QString&, int, int, int)
{
    texts.append(prompt);
    // A scripted caption that this box does not offer falls through to the first button.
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

ModalDriver::ModalDriver(const char* className)
    : className_(className)
{
    connect(&timer_, &QTimer::timeout, this, &ModalDriver::Poll);
    timer_.start(10);
}

void ModalDriver::onOpen(std::function<void(QDialog*)> action)
{
    queue_.push_back(std::move(action));
}

void ModalDriver::Poll()
{
    if (busy_ || queue_.empty())
        return;
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // last_ keeps a dialog that its action left open from using up a second item. It is a
    // QPointer, so it turns null when the dialog is destroyed, and a new dialog at the same
    // address is still served.
    if (!dialog || !dialog->isVisible() || !dialog->inherits(className_) || dialog == last_)
        return;
    busy_ = true;
    last_ = dialog;
    const auto action = std::move(queue_.front());
    queue_.pop_front();
    // Counted before the action runs, so served() already includes the dialog being handled.
    ++served_;
    action(dialog);
    busy_ = false;
}

void ClickButton(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    const bool indicator = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
    // An indicator sits at the left edge, so the click goes 6 pixels in, at half height.
    const QPoint at = indicator ? QPoint(6, button->height() / 2) : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
}

void SendMouse(QWidget* widget, int type, const QPoint& local, int button, int buttons)
{
    QMouseEvent event(static_cast<QEvent::Type>(type), QPointF(local),
                      QPointF(widget->mapToGlobal(local)), static_cast<Qt::MouseButton>(button),
                      Qt::MouseButtons(buttons), Qt::NoModifier);
    // sendEvent() delivers at once and does not take ownership, so the event can live on the
    // stack.
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace pelgro::testing
