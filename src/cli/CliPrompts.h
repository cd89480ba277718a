#pragma once

#include "app/UserPrompts.h"

namespace pelgro::cli {

// Answers the program's questions on the command line: every message is printed to stderr
// with its exact text (line breaks as newlines). Nothing is asked interactively: a message
// box is answered with its default button, a standard question with OK/Yes.
class CliPrompts final : public UserPrompts {
public:
    QString showMessageBox(const QString& prompt, const QStringList& buttons, const QString& title,
                           int icon, int defaultButton, int sound) override;
    Answer standardMessageBox(const QString& text, Icon icon, Buttons buttons,
                              const QString& title) override;
    void showErrorCause(const QString& cause, const QString& logFile,
                        const QString& logFailure) override;
    void processEvents() override {}

    // Prints one message as the user would read it, "pelgro-cli: " before its first line.
    static void printMessage(const QString& text);
    // Prints a line that belongs to the message before it (its cause, its log, a hint),
    // as it stands.
    static void printDetail(const QString& text);
};

} // namespace pelgro::cli
