#include "frmOptionsExtras.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "frmTrap.h"

namespace pelgro {

namespace {

template <typename W> W* Named(QWidget* parent, const char* name)
{
    auto* widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QCheckBox* Box(QWidget* parent, const char* name, const QString& caption)
{
    auto* box = Named<QCheckBox>(parent, name);
    box->setText(caption);
    return box;
}

QString DesktopFolderDialog(QWidget* owner, const QString& initialFolder)
{
    return QFileDialog::getExistingDirectory(owner, QStringLiteral("Please choose the folder"),
                                             initialFolder);
}

// The lists' first entry, empty, stands for "the columns the output maps to plate_96 and
// well_96".
QString ChosenColumn(const QComboBox* combo)
{
    return combo->currentIndex() <= 0 ? QString() : combo->currentText();
}

} // namespace

frmOptionsExtras::frmOptionsExtras(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fraExtras"));
    auto* files = Named<QGroupBox>(this, "fraExtraFiles");
    files->setTitle(QStringLiteral("Beside the output file"));
    chkTidyCsv = Box(files, "chkTidyCsv", QStringLiteral("Write a tidy CSV"));
    chkWideCsv = Box(files, "chkWideCsv", QStringLiteral("Write a wide CSV"));
    chkManifest = Box(files, "chkManifest", QStringLiteral("Write a provenance manifest"));
    chkSourcesSheet = Box(files, "chkSourcesSheet", QStringLiteral("Add a Sources sheet"));
    auto* filesLayout = new QVBoxLayout(files);
    for (QCheckBox* box : {chkTidyCsv, chkWideCsv, chkManifest, chkSourcesSheet})
        filesLayout->addWidget(box);

    auto* quality = Named<QGroupBox>(this, "fraExtraQc");
    quality->setTitle(QStringLiteral("Replicate quality"));
    chkQcSheet = Box(quality, "chkQcSheet", QStringLiteral("Add a QC sheet"));
    spnCvThreshold = Named<QDoubleSpinBox>(quality, "spnCvThreshold");
    spnCvThreshold->setRange(0.0, 1000.0);
    spnCvThreshold->setDecimals(1);
    spnCvThreshold->setSuffix(QStringLiteral(" %"));
    chkHeatMaps = Box(quality, "chkHeatMaps", QStringLiteral("Write plate heat maps"));
    txtHeatMapFolder = Named<QLineEdit>(quality, "txtHeatMapFolder");
    cmdHeatMapBrowse = Named<QPushButton>(quality, "cmdHeatMapBrowse");
    cmdHeatMapBrowse->setText(QStringLiteral("Browse…"));
    cboPlateColumn = Named<QComboBox>(quality, "cboPlateColumn");
    cboWellColumn = Named<QComboBox>(quality, "cboWellColumn");
    auto* grid = new QGridLayout(quality);
    grid->addWidget(chkQcSheet, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("CV threshold:"), quality), 0, 1);
    grid->addWidget(spnCvThreshold, 0, 2);
    grid->addWidget(chkHeatMaps, 1, 0);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(txtHeatMapFolder);
    folderRow->addWidget(cmdHeatMapBrowse);
    grid->addLayout(folderRow, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Plate column:"), quality), 2, 0);
    grid->addWidget(cboPlateColumn, 2, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Well column:"), quality), 3, 0);
    grid->addWidget(cboWellColumn, 3, 1, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(files);
    layout->addWidget(quality);
    layout->addStretch();

    connect(cmdHeatMapBrowse, &QPushButton::clicked, this,
            &frmOptionsExtras::cmdHeatMapBrowse_Click);
    connect(chkQcSheet, &QCheckBox::toggled, this, &frmOptionsExtras::EnableDependents);
    connect(chkHeatMaps, &QCheckBox::toggled, this, &frmOptionsExtras::EnableDependents);
    folderDialog_ = &DesktopFolderDialog;
    EnableDependents();
}

void frmOptionsExtras::Load(const QStringList& columns)
{
    loaded_ = basSettings::GetExtrasChoices();
    chkTidyCsv->setChecked(loaded_.tidyCsv);
    chkWideCsv->setChecked(loaded_.wideCsv);
    chkManifest->setChecked(loaded_.manifest);
    chkSourcesSheet->setChecked(loaded_.sourcesSheet);
    chkQcSheet->setChecked(loaded_.qcSheet);
    spnCvThreshold->setValue(loaded_.cvThresholdPercent);
    chkHeatMaps->setChecked(loaded_.heatMaps);
    txtHeatMapFolder->setText(loaded_.heatMapFolder);
    FillColumns(cboPlateColumn, columns, loaded_.plateColumn,
                QStringLiteral("(the column written as plate_96)"));
    FillColumns(cboWellColumn, columns, loaded_.wellColumn,
                QStringLiteral("(the column written as well_96)"));
    // What the tab shows is what OK would store: a stored threshold the spin box rounds, or
    // a folder with spaces around it, is no change of the user's.
    loaded_ = Choices();
    EnableDependents();
}

basSettings::ExtrasChoices frmOptionsExtras::Choices() const
{
    basSettings::ExtrasChoices choices;
    choices.tidyCsv = chkTidyCsv->isChecked();
    choices.wideCsv = chkWideCsv->isChecked();
    choices.manifest = chkManifest->isChecked();
    choices.sourcesSheet = chkSourcesSheet->isChecked();
    choices.qcSheet = chkQcSheet->isChecked();
    choices.cvThresholdPercent = spnCvThreshold->value();
    choices.heatMaps = chkHeatMaps->isChecked();
    choices.heatMapFolder = txtHeatMapFolder->text().trimmed();
    choices.plateColumn = ChosenColumn(cboPlateColumn);
    choices.wellColumn = ChosenColumn(cboWellColumn);
    return choices;
}

void frmOptionsExtras::Store()
{
    const basSettings::ExtrasChoices choices = Choices();
    if (!(choices == loaded_))
        basSettings::SetExtrasChoices(choices);
}

void frmOptionsExtras::cmdHeatMapBrowse_Click()
{
    RunTrapped(QStringLiteral("frmOptions.cmdHeatMapBrowse_Click"), [this] {
        const QString chosen = folderDialog_(this, txtHeatMapFolder->text());
        if (!chosen.trimmed().isEmpty())
            txtHeatMapFolder->setText(chosen.trimmed());
    });
}

void frmOptionsExtras::EnableDependents()
{
    spnCvThreshold->setEnabled(chkQcSheet->isChecked());
    const bool maps = chkHeatMaps->isChecked();
    txtHeatMapFolder->setEnabled(maps);
    cmdHeatMapBrowse->setEnabled(maps);
}

// A stored column the sample lacks stays listed, so that OK does not drop it unseen. The first
// entry stands for no choice: the run then takes the default column that it names.
void frmOptionsExtras::FillColumns(QComboBox* combo, const QStringList& columns,
                                   const QString& chosen, const QString& byDefault)
{
    combo->clear();
    combo->addItem(byDefault);
    combo->addItems(columns);
    if (chosen.isEmpty()) {
        combo->setCurrentIndex(0);
        return;
    }
    int index = combo->findText(chosen, Qt::MatchExactly);
    if (index <= 0) {
        combo->addItem(chosen);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
}

} // namespace pelgro
