#pragma once

#include "app/UserPrompts.h"

namespace pelgro {

// While it lives, passes every prompt on to the prompts installed before it and keeps the
// text of the first message shown, so that the record of a run that failed can say why.
class FirstMessage final : public UserPrompts {
public:
    FirstMessage()
        : next_(userPrompts())
    {
        setUserPrompts(this);
    }
    ~FirstMessage() override { setUserPrompts(&next_); }
    FirstMessage(const FirstMessage&) = delete;
    FirstMessage& operator=(const FirstMessage&) = delete;

    const QString& text() const { return first_; }

    QString showMessageBox(const QString& prompt, const QStringList& buttons, const QString& title,
                           int icon, int defaultButton, int sound) override
    {
        keep(prompt);
        return next_.showMessageBox(prompt, buttons, title, icon, defaultButton, sound);
    }
    Answer standardMessageBox(const QString& text, Icon icon, Buttons buttons,
                              const QString& title) override
    {
        keep(text);
        return next_.standardMessageBox(text, icon, buttons, title);
    }
    void showErrorCause(const QString& cause, const QString& logFile,
                        const QString& logFailure) override
    {
        next_.showErrorCause(cause, logFile, logFailure);
    }
    void processEvents() override { next_.processEvents(); }

private:
    void keep(const QString& text)
    {
        if (first_.isEmpty())
            first_ = text;
    }

    UserPrompts& next_;
    QString first_;
};

} // namespace pelgro
