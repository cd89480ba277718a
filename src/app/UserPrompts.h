#pragma once

#include <QString>
#include <QStringList>

namespace pelgro {

// How the program reaches the person running it. The desktop program answers with real
// message boxes, the command-line front end with lines on stderr, tests with scripted
// answers. One instance is installed for the whole program (setUserPrompts).
class UserPrompts {
public:
    enum class Icon {
        None,
        Information,
        Exclamation,
        Question,
        Critical,
    };
    enum class Buttons {
        Ok,
        OkCancel,
        YesNo,
        YesNoCancel,
    };
    enum class Answer {
        Ok,
        Cancel,
        Yes,
        No,
    };

    virtual ~UserPrompts() = default;

    // The program's own message box: free button captions, an icon id (1-27), the 1-based
    // default button (0: the first), a sound number. Returns the chosen button's caption.
    virtual QString showMessageBox(const QString& prompt, const QStringList& buttons,
                                   const QString& title, int icon, int defaultButton,
                                   int sound) = 0;

    // The platform's standard message box; waits for the answer.
    virtual Answer standardMessageBox(const QString& text, Icon icon, Buttons buttons,
                                      const QString& title) = 0;

    // Follows the message of a reported error with its cause and the log it was written to
    // (empty when none is open), or, where logFailure is not empty, the log it could not be
    // written to and why. The window leaves all to the log; a command line has no window to
    // open the log from, so it prints them.
    virtual void showErrorCause(const QString& cause, const QString& logFile,
                                const QString& logFailure)
    {
        (void)cause;
        (void)logFile;
        (void)logFailure;
    }

    // Lets the event loop handle pending events once (a click on Stop, a repaint).
    virtual void processEvents() = 0;
};

// The installed instance; a silent one that answers the first button until one is set.
UserPrompts& userPrompts();
// Installs prompts (not owned; pass nullptr to go back to the silent one).
void setUserPrompts(UserPrompts* prompts);

} // namespace pelgro
