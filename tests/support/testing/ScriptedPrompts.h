#pragma once

#include <functional>
#include <vector>

#include "app/UserPrompts.h"

namespace pelgro::testing {

// A UserPrompts that records every message and answers from a script: each message box is
// answered with the next scripted caption, or its first button when the script is empty.
// Installs itself for its lifetime.
class ScriptedPrompts final : public UserPrompts {
public:
    struct Shown {
        QString prompt;
        QStringList buttons;
        int icon = 0;
        int defaultButton = 0;
        int sound = 0;
        bool standard = false;
    };

    ScriptedPrompts();
    ~ScriptedPrompts() override;

    QString showMessageBox(const QString& prompt, const QStringList& buttons, const QString& title,
                           int icon, int defaultButton, int sound) override;
    Answer standardMessageBox(const QString& text, Icon icon, Buttons buttons,
                              const QString& title) override;
    void processEvents() override;

    std::vector<QString> answers;          // captions, used in order
    std::function<void()> onProcessEvents; // runs at every event-loop turn
    std::vector<Shown> shown;
    QStringList titles;
    int eventTurns = 0;
};

} // namespace pelgro::testing
