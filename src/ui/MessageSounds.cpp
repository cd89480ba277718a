#include "MessageSounds.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace pelgro {

namespace {

MessageSounds desktopSounds;
MessageSounds* installed = &desktopSounds;

} // namespace

QString MessageSounds::SoundName(int code)
{
    // The codes once stood for Windows sound aliases; these are their nearest theme names:
    // BuildComplete, BuildError, BuildWarning, SystemAsterisk, SystemQuestion,
    // SystemExclamation, Close, Open.
    switch (code) {
    case 2:
        return QStringLiteral("complete");
    case 3:
        return QStringLiteral("dialog-error");
    case 4:
        return QStringLiteral("dialog-warning");
    case 5:
        return QStringLiteral("dialog-information");
    case 6:
        return QStringLiteral("dialog-question");
    case 7:
        return QStringLiteral("dialog-warning");
    case 8:
        return QStringLiteral("window-close");
    case 9:
        return QStringLiteral("window-new");
    default:
        return {};
    }
}

void MessageSounds::Play(int code)
{
    if (code == 1)
        Beep();
    else if (code > 1)
        PlayNamed(SoundName(code));
}

void MessageSounds::Beep()
{
    QApplication::beep();
}

void MessageSounds::PlayNamed(const QString& name)
{
    if (name.isEmpty())
        return;
    const QString player = QStandardPaths::findExecutable(QStringLiteral("canberra-gtk-play"));
    if (player.isEmpty())
        return;
    QProcess::startDetached(player, {QStringLiteral("-i"), name});
}

MessageSounds& messageSounds()
{
    return *installed;
}

void setMessageSounds(MessageSounds* sounds)
{
    installed = sounds ? sounds : &desktopSounds;
}

} // namespace pelgro
