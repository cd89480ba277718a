// The run's optional extras beside the output sheet: the replicate QC sheets and the plate
// heat maps, made from the finished output sheet before anything is saved.
#include "clsPELGROImpl.h"

#include <algorithm>

#include "app/DisplayPaths.h"
#include "app/services/basGeneral.h"
#include "app/services/basGlobals.h"
#include "spreadsheet/Workbook.h"
#include "PlateHeatMaps.h"
#include "ReplicateQcSheets.h"
#include "support/AppError.h"
#include "support/clsFileSys.h"

namespace pelgro {

namespace {

[[noreturn]] void refuse(const QString& text)
{
    basGeneral::ShowMessageBox(text, {QStringLiteral("OK")}, basGlobals::kAppTitle, MsgIcon::Error,
                               MsgDefault::First, MsgSound::Beep);
    raiseCancelled();
}

// A sheet name the workbook does not hold yet: base, or base with " (2)", " (3)" ….
QString freeSheetName(const Workbook& workbook, const QString& base)
{
    auto taken = [&workbook](const QString& name) {
        for (int i = 1; i <= workbook.worksheetCount(); ++i) {
            if (workbook.worksheet(i).name().compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    QString name = base;
    for (int n = 2; taken(name); ++n)
        name = base + QStringLiteral(" (%1)").arg(n);
    return name;
}

} // namespace

bool clsPELGRO::Impl::WantsHeatMaps() const
{
    return !extras.heatMapFolder.isEmpty();
}

// A named column is one of the output columns, by its own name or by the header the output
// gives it; without a name, the column whose header is the plate's (or well's) fixed name.
int clsPELGRO::Impl::ExtrasColumn(const QString& given, const QString& fixedHeader,
                                  const QString& what, bool required) const
{
    for (int k = 0; k < outputColumns.size(); ++k) {
        const QString header = mwsOutput->cell(1, k + 1).toText();
        const bool named = given.isEmpty()
                               ? header.compare(fixedHeader, Qt::CaseInsensitive) == 0
                               : outputColumns[k].compare(given, Qt::CaseInsensitive) == 0 ||
                                     header.compare(given, Qt::CaseInsensitive) == 0;
        if (named)
            return k + 1;
    }
    if (!given.isEmpty())
        refuse(QStringLiteral("The %1 column \"%2\" is not one of the output columns (%3).")
                   .arg(what, given, outputColumns.join(QStringLiteral(", "))));
    if (required)
        refuse(QStringLiteral("The heat maps need the %1 column, and no output column is written "
                              "as \"%2\". Please name the %1 column among the output columns (%3) "
                              "with --%1-column or in the Extras settings.")
                   .arg(what, fixedHeader, outputColumns.join(QStringLiteral(", "))));
    return 0;
}

void clsPELGRO::Impl::ResolveExtrasColumns()
{
    if (!extras.qcSheet && !WantsHeatMaps())
        return;
    plateOutputColumn = ExtrasColumn(extras.plateColumn, QStringLiteral("plate_96"),
                                     QStringLiteral("plate"), WantsHeatMaps());
    if (WantsHeatMaps())
        wellOutputColumn = ExtrasColumn(extras.wellColumn, QStringLiteral("well_96"),
                                        QStringLiteral("well"), true);
}

QString clsPELGRO::Impl::RowFileText(int row) const
{
    const auto index = static_cast<std::size_t>(row - 2);
    if (index >= rowSources.size())
        return QString();
    const QString& path = runFilePaths[rowSources[index]];
    const clsFileSys& fs = basGlobals::GetFileSys();
    return displayFolderPath(fs.GetFilePath(path, false), true) + fs.GetFileTitle(path, false);
}

void clsPELGRO::Impl::WriteExtras()
{
    if (!extras.qcSheet && !WantsHeatMaps())
        return;
    QStringList letters;
    for (const QString& letter : mdicRepColumns.keys())
        letters.append(letter);
    const ReplicateQcSheets qc(*mwsOutput, static_cast<int>(outputColumns.size()), letters,
                               plateOutputColumn, extras.cvThresholdPercent,
                               std::max(1, readAheadJobs));
    if (extras.qcSheet)
        qc.checkFits(outputLimits);
    std::optional<PlateHeatMaps> maps;
    if (WantsHeatMaps()) {
        maps.emplace(*mwsOutput, plateOutputColumn, wellOutputColumn, qc.replicateColumns(),
                     extras.qcSheet ? &qc : nullptr);
        if (const QString error = maps->prepare([this](int row) { return RowFileText(row); });
            !error.isEmpty())
            refuse(error);
    }
    if (extras.qcSheet) {
        qc.writeRowSheet(mwbOutput->addWorksheet(freeSheetName(*mwbOutput, QStringLiteral("QC"))));
        if (qc.hasPlateSheet())
            qc.writePlateSheet(
                mwbOutput->addWorksheet(freeSheetName(*mwbOutput, QStringLiteral("QC plates"))));
    }
    if (maps) {
        const QString error = maps->write(extras.heatMapFolder, std::max(1, readAheadJobs));
        writtenFiles = maps->writtenFiles();
        if (!error.isEmpty())
            refuse(error);
    }
}

} // namespace pelgro
