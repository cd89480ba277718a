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
// "<program folder>/Help/pelgro.html".
QString HelpPagePath();

} // namespace pelgro::basGlobals
