#include "UserPrompts.h"

namespace pelgro {

namespace {

class SilentPrompts final : public UserPrompts {
public:
    QString showMessageBox(const QString&, const QStringList& buttons, const QString&, int, int,
                           int) override
    {
        return buttons.isEmpty() ? QString() : buttons.first();
    }
    Answer standardMessageBox(const QString&, Icon, Buttons buttons, const QString&) override
    {
        return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Yes
                                                                            : Answer::Ok;
    }
    void processEvents() override {}
};

SilentPrompts silent;
UserPrompts* installed = &silent;

} // namespace

UserPrompts& userPrompts()
{
    return *installed;
}

void setUserPrompts(UserPrompts* prompts)
{
    installed = prompts ? prompts : &silent;
}

} // namespace pelgro
