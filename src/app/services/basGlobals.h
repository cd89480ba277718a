#pragma once

#include <QString>

namespace pelgro {
class clsAppLog;
class clsFileSys;
} // namespace pelgro

// Shared single instances and fixed locations.
namespace pelgro::basGlobals {

// "PELGRO": the caption of every message box, the mail subject, the settings' name.
inline const QString kAppTitle = QStringLiteral("PELGRO");

clsAppLog& AppLog();
clsFileSys& GetFileSys();

// The folder of the running executable, without a trailing separator.
QString ProgramFolder();
// "<program folder>/Help/pelgro.html"; for an installed program (IsInstalled), the page in
// its data folder (<prefix>/share/pelgro/help/pelgro.html beside <prefix>/bin).
QString HelpPagePath();
// True when the program runs from an installation: no help page beside it, one in the
// installed data folder. Such a program folder is the system's, not the user's.
bool IsInstalled();

} // namespace pelgro::basGlobals
