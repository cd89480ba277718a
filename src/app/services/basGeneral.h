#pragma once

#include <QString>
#include <QStringList>

namespace pelgro::basGeneral {

// Asks the desktop to open the file with its associated program; the result is not
// examined and nothing is reported when it fails.
void OpenDocument(const QString& path);

// The program's own message box through the installed UserPrompts: returns the caption of
// the chosen button.
QString ShowMessageBox(const QString& prompt, const QStringList& buttons, const QString& title,
                       int icon, int defaultButton, int sound);

} // namespace pelgro::basGeneral
