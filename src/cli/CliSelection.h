#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "CliOptions.h"

namespace pelgro::cli {

// What a command works on once the options and the stored settings are combined.
struct Selection {
    QString folder;
    QStringList files;
};

// Writes the run's overrides into the (private) settings and resolves the folder and
// files: --folder DIR, --files FILE..., or the stored last folder and mode. Nothing, after
// saying why and with the settings untouched, when a relative path cannot be made absolute.
std::optional<Selection> applyOverrides(const CliOptions& options);

// The checks the window makes before a run; false after printing the message.
bool validateSelection(const Selection& selection);
bool validateOutputFile(bool replaceWithoutAsking);
// The same replace rules for a file the run writes beside its output (a CSV, the manifest).
bool validateExtraFile(const QString& path, bool replaceWithoutAsking);
// False, after saying so, when no key or no output column is chosen: the window's options
// never store an empty list, but a first run from the command line would otherwise stop at
// its first two rows with a "Duplicate key" of an empty key.
bool validateColumnLists();

} // namespace pelgro::cli
