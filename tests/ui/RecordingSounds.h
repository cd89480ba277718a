#pragma once

#include <QString>
#include <QStringList>

#include "ui/MessageSounds.h"

namespace pelgro {

// Records the sounds asked for instead of playing them, while it is installed: "<beep>"
// for the beep, the theme name for a named sound.
class RecordingSounds final : public MessageSounds {
public:
    RecordingSounds() { setMessageSounds(this); }
    ~RecordingSounds() override { setMessageSounds(nullptr); }
    RecordingSounds(const RecordingSounds&) = delete;
    RecordingSounds& operator=(const RecordingSounds&) = delete;

    QStringList asked;

protected:
    void Beep() override { asked << QStringLiteral("<beep>"); }
    void PlayNamed(const QString& name) override { asked << name; }
};

} // namespace pelgro
