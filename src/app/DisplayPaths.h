#pragma once

#include <QString>

namespace pelgro {

// The display forms of paths for messages, falling back to the path as it is when the
// folder has gone (a share dropped during a run must not turn a report into a crash).
QString displayFolderPath(const QString& folder, bool addSeparator);
QString displayFilePath(const QString& path);

} // namespace pelgro
