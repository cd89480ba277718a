#pragma once

#include <ostream>
#include <stdexcept>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include "app/UserPrompts.h"

// Lets GoogleTest print QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toUtf8().toStdString() << '"';
}

namespace pelgro::servicestest {

// A UserPrompts double that records every standard message box (and the cause that follows
// it) and answers OK; it can be told to throw from the message box, as a broken desktop might.
class RecordingPrompts final : public UserPrompts {
public:
    struct Shown {
        QString text;
        Icon icon;
        Buttons buttons;
        QString title;
    };

    QString showMessageBox(const QString& prompt, const QStringList& buttons, const QString&, int,
                           int, int) override
    {
        ownBoxes.push_back(prompt);
        return buttons.isEmpty() ? QString() : buttons.first();
    }
    Answer standardMessageBox(const QString& text, Icon icon, Buttons buttons,
                              const QString& title) override
    {
        shown.push_back({text, icon, buttons, title});
        if (throwOnShow)
            throw std::runtime_error("no desktop");
        return Answer::Ok;
    }
    void showErrorCause(const QString& cause, const QString& logFile,
                        const QString& logFailure) override
    {
        causes.push_back({cause, logFile, logFailure});
    }
    void processEvents() override {}

    struct Cause {
        QString cause;
        QString logFile;
        QString logFailure;
    };
    std::vector<Shown> shown;
    std::vector<Cause> causes;
    std::vector<QString> ownBoxes;
    bool throwOnShow = false;
};

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace pelgro::servicestest
