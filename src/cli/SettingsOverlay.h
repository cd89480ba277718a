#pragma once

#include <memory>

#include <QString>

class QTemporaryDir;

namespace pelgro::cli {

// Gives this process a private copy of the user's settings, so that the options of one
// command-line run change nothing that the desktop program or the next run sees.
class SettingsOverlay {
public:
    SettingsOverlay();
    ~SettingsOverlay();
    // Copies the user's settings file into a private folder and points this process at it.
    // False (with *error set) when the copy cannot be made.
    bool activate(QString* error);
    // The text with the private copy's path replaced by the user's own settings file, so a
    // report names the file the user can find and mend.
    QString userFacing(const QString& text) const;

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString userFile_;
    QString copyFile_;
    QByteArray previous_;
    bool hadPrevious_ = false;
};

} // namespace pelgro::cli
