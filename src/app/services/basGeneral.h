#pragma once

#include <QString>
#include <QStringList>

#include "MessageBoxCodes.h"

namespace pelgro::basGeneral {

// Asks the desktop to open the file with its associated program and returns at once. When
// the desktop's opener fails (on Linux: xdg-open cannot be started or ends with an error,
// as when no program is registered for the file), a message that names the file says so,
// from the event loop.
void OpenDocument(const QString& path);

// The program's own message box through the installed UserPrompts: returns the caption of
// the chosen button.
QString ShowMessageBox(const QString& prompt, const QStringList& buttons, const QString& title,
                       MsgIcon icon, MsgDefault defaultButton, MsgSound sound);

} // namespace pelgro::basGeneral
