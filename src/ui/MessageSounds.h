#pragma once

#include <QString>

namespace pelgro {

// The numbered sounds of the message box. Code 1 is the plain beep; 2 to 9 are desktop
// event sounds, named after the sound theme's names (2 "complete", 3 "dialog-error",
// 4 "dialog-warning", 5 "dialog-information", 6 "dialog-question", 7 "dialog-warning",
// 8 "window-close", 9 "window-new"); 10 and above ask for a sound with an empty name,
// which plays nothing; 0 and below are silent.
//
// Named sounds go to canberra-gtk-play when it is on PATH, started detached so that the
// caller never waits for the sound; without it they are silent. Tests derive from this
// class and override Beep and PlayNamed to see what was asked for.
class MessageSounds {
public:
    virtual ~MessageSounds() = default;

    // The sound theme name of a code; empty for codes without one.
    static QString SoundName(int code);

    void Play(int code);

protected:
    virtual void Beep();
    virtual void PlayNamed(const QString& name);
};

// The installed player; the desktop one until another is set.
MessageSounds& messageSounds();
// Installs a player (not owned; nullptr goes back to the desktop one).
void setMessageSounds(MessageSounds* sounds);

} // namespace pelgro
