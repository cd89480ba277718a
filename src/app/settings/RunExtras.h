#pragma once

#include <QString>
#include <QStringList>

namespace pelgro {

// The run's optional extras beside the output workbook: a replicate QC sheet, plate heat
// maps, tidy and wide CSV files, a provenance manifest and a sheet of the sources. Every one
// is off by default, and a run with all of them off writes exactly what it wrote before they
// existed. The command line fills this from its options; the window from the "Extras"
// section of the settings (ExtrasSettings.h), with the CSV paths placed beside the output.
struct RunExtras {
    // A second sheet "QC" with each output row's replicate statistics.
    bool qcSheet = false;
    // Flags a row whose coefficient of variation exceeds this many percent.
    double cvThresholdPercent = 20.0;

    // One SVG per plate and replicate, and an index.html, in this folder; empty: none.
    QString heatMapFolder;
    // The columns that hold the plate and the well; empty: the ones the output maps to
    // "plate_96" and "well_96".
    QString plateColumn;
    QString wellColumn;

    // One row per stored input row; empty: none.
    QString longCsvPath;
    // The main sheet, cell for cell; empty: none.
    QString wideCsvPath;
    // Skips the output workbook (the CSV files then stand in its place).
    bool noWorkbook = false;

    // "<output>.manifest.json" beside the output.
    bool manifest = false;
    // A sheet "Sources" with one row per input workbook.
    bool sourcesSheet = false;

    // The command line that started the run, for the manifest; empty for the window.
    QStringList commandLine;

    bool any() const
    {
        return qcSheet || !heatMapFolder.isEmpty() || !longCsvPath.isEmpty() ||
               !wideCsvPath.isEmpty() || noWorkbook || manifest || sourcesSheet;
    }
};

} // namespace pelgro
