#include "basGlobals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "app/errors/clsAppLog.h"
#include "support/clsFileSys.h"

namespace pelgro::basGlobals {

clsAppLog& AppLog()
{
    static clsAppLog log;
    return log;
}

clsFileSys& GetFileSys()
{
    static clsFileSys fileSys;
    return fileSys;
}

QString ProgramFolder()
{
    QString folder;
    if (QCoreApplication::instance())
        folder = QCoreApplication::applicationDirPath();
    else
        // Tests and early start-up have no application object; the kernel still knows
        // which executable runs.
        folder = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).path();
    return QDir::toNativeSeparators(folder);
}

namespace {

QString besideHelpPage()
{
    const QChar sep = QDir::separator();
    return ProgramFolder() + sep + QStringLiteral("Help") + sep + QStringLiteral("pelgro.html");
}

// Where an installed program's help page lies, found from the program folder so that the
// whole installation may be moved.
QString installedHelpPage()
{
    return QDir::toNativeSeparators(QDir::cleanPath(ProgramFolder() + QLatin1Char('/') +
                                                    QStringLiteral(PELGRO_INSTALLED_HELP_FOLDER) +
                                                    QStringLiteral("/pelgro.html")));
}

} // namespace

QString HelpPagePath()
{
    return IsInstalled() ? installedHelpPage() : besideHelpPage();
}

bool IsInstalled()
{
    return !QFileInfo::exists(besideHelpPage()) && QFileInfo::exists(installedHelpPage());
}

} // namespace pelgro::basGlobals
