/*
 * Prints the program's messages to stderr and answers its questions at once, so a run never waits
 * for input. The other methods print through printDetail, directly or by way of printMessage,
 * which keeps the handling of line breaks and of the progress line in one place.
 */
#include "CliPrompts.h"

#include <cstdio>

#include "ProgressLine.h"

namespace pelgro::cli {

void CliPrompts::printMessage(const QString& text)
{
    // Marked as the usage errors are, so that a script's log tells whose message it is.
    printDetail(QStringLiteral("pelgro-cli: ") + text);
}

void CliPrompts::printDetail(const QString& text)
{
    // Clears the progress line before the message is written to the terminal.
    ProgressLine::instance().clear();
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The text is passed as an argument to "%s", so a percent sign in a file name is printed and
    // not read as a format.
    std::fprintf(stderr, "%s\n", plain.toLocal8Bit().constData());
    std::fflush(stderr);
}

QString CliPrompts::showMessageBox(const QString& prompt, const QStringList& buttons,
                                   const QString&, int, int defaultButton, int)
{
    printMessage(prompt);
    if (buttons.isEmpty())
        return QString();
    // defaultButton counts from 1: with "Yes", "No" and 2 the answer is "No". A number out of
    // range, 0 included, gives the first button.
    const qsizetype index =
        defaultButton >= 1 && defaultButton <= buttons.size() ? defaultButton - 1 : 0;
    return buttons[index];
}

UserPrompts::Answer CliPrompts::standardMessageBox(const QString& text, Icon, Buttons buttons,
                                                   const QString&)
{
    printMessage(text);
    return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Yes : Answer::Ok;
}

void CliPrompts::showErrorCause(const QString& cause, const QString& logFile,
                                const QString& logFailure)
{
    if (!cause.isEmpty())
        printDetail(QStringLiteral("Cause: ") + cause);
    // Without a log file there is nothing to point to, so a logFailure is not shown either.
    if (logFile.isEmpty())
        return;
    if (logFailure.isEmpty())
        printDetail(QStringLiteral("Log: ") + logFile);
    else
        printDetail(QStringLiteral("Log: could not write to %1: %2").arg(logFile, logFailure));
}

} // namespace pelgro::cli
