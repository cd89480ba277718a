#pragma once

#include <functional>

#include <QString>
#include <QStringList>
#include <QWidget>

#include "app/settings/ExtrasSettings.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;

namespace pelgro {

// The options dialog's tab "&Extras": the run's optional outputs beside the workbook (tidy
// and wide CSV, provenance manifest, sheets of sources and QC, plate heat maps). It shows the
// choices stored in the settings section "Extras" and stores them only when OK stores the
// dialog, and only when they changed, so that a dialog confirmed without touching them leaves
// the settings file as it was.
class frmOptionsExtras : public QWidget {
    Q_OBJECT
public:
    // Returns the chosen folder, or an empty text when the user cancelled.
    using FolderDialog = std::function<QString(QWidget* owner, const QString& initialFolder)>;

    explicit frmOptionsExtras(QWidget* parent = nullptr);

    // Fills the tab from the stored choices; columns (the sample's, as the data column's list
    // has them) fill the plate and well column lists. Fails as the settings fail.
    void Load(const QStringList& columns);
    // The choices as the tab shows them.
    basSettings::ExtrasChoices Choices() const;
    // Stores the choices when they differ from those loaded.
    void Store();

    // Replaceable so that tests never open a real dialog.
    void setFolderDialog(FolderDialog dialog) { folderDialog_ = std::move(dialog); }

private:
    void cmdHeatMapBrowse_Click();
    void EnableDependents();
    static void FillColumns(QComboBox* combo, const QStringList& columns, const QString& chosen,
                            const QString& byDefault);

    QCheckBox* chkTidyCsv;
    QCheckBox* chkWideCsv;
    QCheckBox* chkManifest;
    QCheckBox* chkSourcesSheet;
    QCheckBox* chkQcSheet;
    QDoubleSpinBox* spnCvThreshold;
    QCheckBox* chkHeatMaps;
    QLineEdit* txtHeatMapFolder;
    QPushButton* cmdHeatMapBrowse;
    QComboBox* cboPlateColumn;
    QComboBox* cboWellColumn;

    basSettings::ExtrasChoices loaded_;
    FolderDialog folderDialog_;
};

} // namespace pelgro
