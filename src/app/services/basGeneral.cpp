#include "basGeneral.h"

#include <QDir>
#include <QProcess>

#include "app/UserPrompts.h"

namespace pelgro::basGeneral {

void OpenDocument(const QString& path)
{
    // The desktop's own opener picks the associated program; its success is not ours to
    // judge, so the result is dropped.
#if defined(Q_OS_WIN)
    QProcess::startDetached(QStringLiteral("explorer.exe"), {QDir::toNativeSeparators(path)});
#elif defined(Q_OS_MACOS)
    QProcess::startDetached(QStringLiteral("open"), {path});
#else
    QProcess::startDetached(QStringLiteral("xdg-open"), {path});
#endif
}

QString ShowMessageBox(const QString& prompt, const QStringList& buttons, const QString& title,
                       int icon, int defaultButton, int sound)
{
    return userPrompts().showMessageBox(prompt, buttons, title, icon, defaultButton, sound);
}

} // namespace pelgro::basGeneral
