#pragma once

#include <QString>

#include "app/settings/RunExtras.h"

// The window's choices of run extras, in the settings section "Extras". A key is written only
// while its choice differs from the default, and removed when it is back at the default, so
// that settings which never chose an extra stay exactly as they were. Failures of the store
// raise AppError as every other setting does (error 75; error 13 or 6 for a stored flag or
// number that is not one, naming the key).
namespace pelgro::basSettings {

inline const QString kExtrasSection = QStringLiteral("Extras");

struct ExtrasChoices {
    bool qcSheet = false;
    double cvThresholdPercent = 20.0;
    bool heatMaps = false;
    QString heatMapFolder;
    QString plateColumn;
    QString wellColumn;
    bool tidyCsv = false;
    bool wideCsv = false;
    bool manifest = false;
    bool sourcesSheet = false;

    bool operator==(const ExtrasChoices&) const = default;
};

ExtrasChoices GetExtrasChoices();
void SetExtrasChoices(const ExtrasChoices& choices);
// Removes every key of the section; true when all went (absent keys are no failure).
bool DeleteExtrasSettings();

// The run's extras for an output workbook at outputPath: the CSV files lie beside it, named
// after it ("<name>.long.csv", "<name>.wide.csv").
RunExtras RunExtrasFor(const ExtrasChoices& choices, const QString& outputPath);

} // namespace pelgro::basSettings
