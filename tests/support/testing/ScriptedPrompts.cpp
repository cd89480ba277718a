#include "ScriptedPrompts.h"

namespace pelgro::testing {

ScriptedPrompts::ScriptedPrompts()
{
    setUserPrompts(this);
}

ScriptedPrompts::~ScriptedPrompts()
{
    setUserPrompts(nullptr);
}

QString ScriptedPrompts::showMessageBox(const QString& prompt, const QStringList& buttons,
                                        const QString& title, int icon, int defaultButton,
                                        int sound)
{
    shown.push_back({prompt, buttons, icon, defaultButton, sound, false});
    titles.append(title);
    if (!answers.empty()) {
        QString answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    return buttons.isEmpty() ? QString() : buttons.first();
}

UserPrompts::Answer ScriptedPrompts::standardMessageBox(const QString& text, Icon, Buttons buttons,
                                                        const QString& title)
{
    shown.push_back({text, {}, 0, 0, 0, true});
    titles.append(title);
    return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Yes : Answer::Ok;
}

void ScriptedPrompts::processEvents()
{
    ++eventTurns;
    if (onProcessEvents)
        onProcessEvents();
}

} // namespace pelgro::testing
