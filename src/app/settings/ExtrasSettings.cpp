/*
 * Carries the choices of run extras between the settings store and a run. Loading reads each key
 * as text, treats an empty text as the default and throws on a flag or percentage it can't accept.
 * Saving compares each choice with a default-constructed ExtrasChoices and then writes, removes or
 * leaves the key. RunExtrasFor doesn't touch the store: it turns choices already in hand into the
 * options of one run, deriving the CSV paths from the output path.
 */
#include "ExtrasSettings.h"

#include <cmath>
#include <optional>

#include <QDir>
#include <QFileInfo>

#include "app/settings/basSettings.h"
#include "support/AppError.h"
#include "support/OutsideText.h"
#include "support/Value.h"

namespace pelgro::basSettings {

namespace {

const QString kSource = QStringLiteral("basSettings");

const QString kAddQcSheet = QStringLiteral("Add QC Sheet");
const QString kCvThreshold = QStringLiteral("CV Threshold");
const QString kWriteHeatMaps = QStringLiteral("Write Heat Maps");
const QString kHeatMapFolder = QStringLiteral("Heat Map Folder");
const QString kPlateColumn = QStringLiteral("Plate Column");
const QString kWellColumn = QStringLiteral("Well Column");
const QString kWriteTidyCsv = QStringLiteral("Write Tidy CSV");
const QString kWriteWideCsv = QStringLiteral("Write Wide CSV");
const QString kWriteManifest = QStringLiteral("Write Manifest");
const QString kAddSourcesSheet = QStringLiteral("Add Sources Sheet");

// DeleteExtrasSettings walks this list, so a new key must be added here as well, or it would
// survive the deletion.
const QString* const kAllKeys[] = {
    &kAddQcSheet, &kCvThreshold,  &kWriteHeatMaps, &kHeatMapFolder, &kPlateColumn,
    &kWellColumn, &kWriteTidyCsv, &kWriteWideCsv,  &kWriteManifest, &kAddSourcesSheet,
};

// Absent keys read as an empty text, which every getter below takes as its default.
QString stored(const QString& key)
{
    return GetSetting(kExtrasSection, key, QString());
}

// One arg call fills all five places in a single pass, so a stored text that itself holds "%1" is
// shown as it stands.
[[noreturn]] void refuse(const QString& key, const QString& text, const QString& problem)
{
    throw AppError(ErrorNumber::TypeMismatch, kSource,
                   QStringLiteral("The setting \"%1\" (section \"%2\") in the settings file "
                                  "\"%3\" holds \"%4\", which %5.")
                       .arg(key, kExtrasSection, SettingsFilePath(), cutForMessage(text), problem));
}

// Only the exact texts "0" and "1" pass; "true" or " 1" throws.
bool storedFlag(const QString& key)
{
    const QString text = stored(key);
    if (text.isEmpty() || text == QLatin1String("0"))
        return false;
    if (text == QLatin1String("1"))
        return true;
    refuse(key, text, QStringLiteral("is neither 0 nor 1"));
}

double storedPercent(const QString& key, double defaultValue)
{
    const QString text = stored(key);
    if (text.isEmpty())
        return defaultValue;
    const std::optional<double> number = parseNumber(text);
    // NaN compares false with 0 and would slip past the sign test, hence the isfinite test. 0
    // itself is accepted.
    if (!number || !std::isfinite(*number) || *number < 0)
        refuse(key, text, QStringLiteral("is not a percentage of 0 or more"));
    return *number;
}

// Writes the key while the value differs from its default; removes it once it is back.
void keep(const QString& key, const QString& value, const QString& defaultValue)
{
    if (value != defaultValue) {
        // The comparison is by text: a stored "15.0" is rewritten as "15" when the choice is 15,
        // while an equal text causes no write.
        if (stored(key) != value)
            SaveSetting(kExtrasSection, key, value);
    } else if (!stored(key).isEmpty()) {
        DeleteSetting(kExtrasSection, key);
    }
}

// Must give the spellings storedFlag accepts, or the next load would throw.
QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QString besideOutput(const QString& outputPath, const QString& suffix)
{
    // Only the last suffix is dropped: "/out/run.v2.xlsx" with ".long.csv" gives
    // "/out/run.v2.long.csv".
    const QFileInfo output(outputPath);
    return output.dir().filePath(output.completeBaseName() + suffix);
}

} // namespace

ExtrasChoices GetExtrasChoices()
{
    ExtrasChoices c;
    c.qcSheet = storedFlag(kAddQcSheet);
    // The default comes from the struct's own initializer, so 20.0 is stated in one place.
    c.cvThresholdPercent = storedPercent(kCvThreshold, c.cvThresholdPercent);
    c.heatMaps = storedFlag(kWriteHeatMaps);
    c.heatMapFolder = stored(kHeatMapFolder);
    c.plateColumn = stored(kPlateColumn);
    c.wellColumn = stored(kWellColumn);
    c.tidyCsv = storedFlag(kWriteTidyCsv);
    c.wideCsv = storedFlag(kWriteWideCsv);
    c.manifest = storedFlag(kWriteManifest);
    c.sourcesSheet = storedFlag(kAddSourcesSheet);
    return c;
}

void SetExtrasChoices(const ExtrasChoices& c)
{
    const ExtrasChoices d;
    keep(kAddQcSheet, flagText(c.qcSheet), flagText(d.qcSheet));
    // 17 significant digits bring any double back unchanged: 12.5 is stored as "12.5", 0.1 as
    // "0.10000000000000001".
    keep(kCvThreshold, QString::number(c.cvThresholdPercent, 'g', 17),
         QString::number(d.cvThresholdPercent, 'g', 17));
    keep(kWriteHeatMaps, flagText(c.heatMaps), flagText(d.heatMaps));
    keep(kHeatMapFolder, c.heatMapFolder, d.heatMapFolder);
    keep(kPlateColumn, c.plateColumn, d.plateColumn);
    keep(kWellColumn, c.wellColumn, d.wellColumn);
    keep(kWriteTidyCsv, flagText(c.tidyCsv), flagText(d.tidyCsv));
    keep(kWriteWideCsv, flagText(c.wideCsv), flagText(d.wideCsv));
    keep(kWriteManifest, flagText(c.manifest), flagText(d.manifest));
    keep(kAddSourcesSheet, flagText(c.sourcesSheet), flagText(d.sourcesSheet));
}

bool DeleteExtrasSettings()
{
    bool deleted = true;
    for (const QString* key : kAllKeys) {
        // Caught per key, so that one failure doesn't keep the remaining keys from being deleted.
        try {
            DeleteSetting(kExtrasSection, *key);
        } catch (const AppError& e) {
            // InvalidCall is how an absent key shows itself here, and it leaves the result true.
            if (e.number() != ErrorNumber::InvalidCall)
                deleted = false;
        } catch (...) {
            deleted = false;
        }
    }
    return deleted;
}

RunExtras RunExtrasFor(const ExtrasChoices& c, const QString& outputPath)
{
    RunExtras extras;
    extras.qcSheet = c.qcSheet;
    extras.cvThresholdPercent = c.cvThresholdPercent;
    // The folder is passed on only while heat maps are chosen; a remembered folder alone doesn't
    // reach the run.
    if (c.heatMaps)
        extras.heatMapFolder = c.heatMapFolder;
    extras.plateColumn = c.plateColumn;
    extras.wellColumn = c.wellColumn;
    if (c.tidyCsv)
        extras.longCsvPath = besideOutput(outputPath, QStringLiteral(".long.csv"));
    if (c.wideCsv)
        extras.wideCsvPath = besideOutput(outputPath, QStringLiteral(".wide.csv"));
    extras.manifest = c.manifest;
    extras.sourcesSheet = c.sourcesSheet;
    return extras;
}

} // namespace pelgro::basSettings
