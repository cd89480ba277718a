#include "frmOptions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "ControlColours.h"
#include "DialogOwner.h"
#include "ModalRecall.h"
#include "OptionGroup.h"
#include "frmOptionsExtras.h"
#include "frmTrap.h"
#include "app/services/basGeneral.h"
#include "app/services/basGlobals.h"
#include "app/settings/basSettings.h"
#include "structure/clsStructure.h"

namespace pelgro {

namespace {

template <typename W, typename Parent> W* Named(Parent* parent, const char* name)
{
    auto* widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A member of a control array: the shared name and its index.
template <typename W> W* Indexed(QWidget* parent, const char* name, int index)
{
    W* widget = Named<W>(parent, name);
    widget->setProperty("Index", index);
    return widget;
}

QToolButton* PictureButton(QWidget* parent, const char* name, QStyle::StandardPixmap picture)
{
    auto* button = Named<QToolButton>(parent, name);
    button->setIcon(parent->style()->standardIcon(picture));
    button->setIconSize(QSize(16, 16));
    return button;
}

QLabel* Caption(QWidget* parent, const char* name, const QString& text)
{
    auto* label = Named<QLabel>(parent, name);
    label->setText(text);
    return label;
}

} // namespace

frmOptions::frmOptions(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOptions"));
    setModal(true);
    // Load: the caption; the frames of the fraMain array have no border.
    setWindowTitle(basGlobals::kAppTitle + QStringLiteral(" - Options"));

    tabOptions = Named<QTabWidget>(this, "tabOptions");
    auto* general = new QWidget;
    auto* structure = new QWidget;
    tabOptions->addTab(general, QStringLiteral("&General Options"));
    tabOptions->addTab(structure, QStringLiteral("&Structure Options"));
    BuildGeneralTab(general);
    BuildStructureTab(structure);
    extrasTab = new frmOptionsExtras;
    tabOptions->addTab(extrasTab, QStringLiteral("&Extras"));

    cmdOK = Named<QPushButton>(this, "cmdOK");
    cmdOK->setText(QStringLiteral("OK"));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdOK->setMinimumWidth(90);
    connect(cmdOK, &QPushButton::clicked, this, &frmOptions::cmdOK_Click);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabOptions);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    layout->addLayout(buttons);

    for (QFrame* frame : {fraMain0, fraMain1, fraMain2})
        frame->setFrameShape(QFrame::NoFrame);
    saveFileDialog_ = &frmOptions::DesktopSaveFileDialog;
    documentOpener_ = &basGeneral::OpenDocument;
    resize(560, 430);
}

frmOptions::~frmOptions() = default;

void frmOptions::BuildGeneralTab(QWidget* page)
{
    fraOptions0 = Indexed<QGroupBox>(page, "fraOptions", 0);
    fraMain0 = Indexed<QFrame>(fraOptions0, "fraMain", 0);
    fraMain2 = Indexed<QFrame>(fraMain0, "fraMain", 2);

    optAutoReplaceFalse = Named<QRadioButton>(fraMain2, "optAutoReplaceFalse");
    optAutoReplaceFalse->setText(QStringLiteral("Ask me before replacing output files."));
    optAutoReplaceTrue = Named<QRadioButton>(fraMain2, "optAutoReplaceTrue");
    optAutoReplaceTrue->setText(
        QStringLiteral("Automatically replace output files if they exist."));
    MakeOptionGroup(fraMain2, {optAutoReplaceFalse, optAutoReplaceTrue});
    auto* replace = new QVBoxLayout(fraMain2);
    replace->setContentsMargins(0, 6, 0, 6);
    replace->addWidget(optAutoReplaceFalse);
    replace->addWidget(optAutoReplaceTrue);

    optOutputFileByFolder = Named<QRadioButton>(fraMain0, "optOutputFileByFolder");
    optOutputFileByFolder->setText(
        QStringLiteral("Always output to current process folder, with this name:"));
    txtFilename = Named<QLineEdit>(fraMain0, "txtFilename");
    optOutputFileByName = Named<QRadioButton>(fraMain0, "optOutputFileByName");
    optOutputFileByName->setText(QStringLiteral("Output to this file:"));
    txtOutputFile = Named<QLineEdit>(fraMain0, "txtOutputFile");
    cmdBrowse = PictureButton(fraMain0, "cmdBrowse", QStyle::SP_DirOpenIcon);
    MakeOptionGroup(fraMain0, {optOutputFileByFolder, optOutputFileByName});
    chkLaunchOutputFile = Named<QCheckBox>(fraMain0, "chkLaunchOutputFile");
    chkLaunchOutputFile->setText(QStringLiteral("Launch output file at end of process."));

    auto* output = new QGridLayout(fraMain0);
    output->setContentsMargins(0, 0, 0, 0);
    output->setColumnMinimumWidth(0, 20);
    output->addWidget(optOutputFileByFolder, 0, 0, 1, 3);
    output->addWidget(txtFilename, 1, 1, 1, 1);
    output->addWidget(optOutputFileByName, 2, 0, 1, 3);
    output->addWidget(txtOutputFile, 3, 1);
    output->addWidget(cmdBrowse, 3, 2);
    output->addWidget(fraMain2, 4, 0, 1, 3);
    output->addWidget(chkLaunchOutputFile, 5, 0, 1, 3);
    output->setColumnStretch(1, 1);

    chkErrMail = Named<QCheckBox>(fraOptions0, "chkErrMail");
    chkErrMail->setText(QStringLiteral("On Error, email this person:"));
    txtEmailAddress = Named<QLineEdit>(fraOptions0, "txtEmailAddress");

    auto* options = new QGridLayout(fraOptions0);
    options->setColumnMinimumWidth(0, 20);
    options->addWidget(fraMain0, 0, 0, 1, 2);
    options->addWidget(chkErrMail, 1, 0, 1, 2);
    options->addWidget(txtEmailAddress, 2, 1);
    options->setRowStretch(3, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(fraOptions0);

    connect(optOutputFileByFolder, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optOutputFileByFolder_Click();
    });
    connect(optOutputFileByName, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optOutputFileByName_Click();
    });
    connect(chkErrMail, &QCheckBox::toggled, this, &frmOptions::chkErrMail_Click);
    connect(cmdBrowse, &QToolButton::clicked, this, &frmOptions::cmdBrowse_Click);
}

void frmOptions::BuildStructureTab(QWidget* page)
{
    fraMain1 = Indexed<QFrame>(page, "fraMain", 1);
    lstAvailableCols = Named<QListWidget>(fraMain1, "lstAvailableCols");
    lstOutputColumns = Named<QListWidget>(fraMain1, "lstOutputColumns");
    lstKeyColumns = Named<QListWidget>(fraMain1, "lstKeyColumns");
    for (QListWidget* list : {lstAvailableCols, lstOutputColumns, lstKeyColumns})
        list->setSelectionMode(QAbstractItemView::SingleSelection);
    cmdToOutput = Named<QPushButton>(fraMain1, "cmdToOutput");
    cmdFromOutput = Named<QPushButton>(fraMain1, "cmdFromOutput");
    cmdToKeys = Named<QPushButton>(fraMain1, "cmdToKeys");
    cmdFromKeys = Named<QPushButton>(fraMain1, "cmdFromKeys");
    for (QPushButton* to : {cmdToOutput, cmdToKeys})
        to->setText(QStringLiteral("-->"));
    for (QPushButton* from : {cmdFromOutput, cmdFromKeys})
        from->setText(QStringLiteral("<--"));
    for (QPushButton* button : {cmdToOutput, cmdFromOutput, cmdToKeys, cmdFromKeys}) {
        button->setAutoDefault(false);
        button->setFixedWidth(48);
    }
    cboDataCol = Named<QComboBox>(fraMain1, "cboDataCol");
    cboDataCol->setEditable(false);

    auto* grid = new QGridLayout(fraMain1);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(Caption(fraMain1, "lblAvailableCols", QStringLiteral("Available Columns:")), 0,
                    0);
    grid->addWidget(lstAvailableCols, 1, 0, 3, 1);
    grid->addWidget(
        Caption(fraMain1, "lblOutputColumns", QStringLiteral("Columns for the output file:")), 0,
        2);
    grid->addWidget(lstOutputColumns, 1, 2);
    grid->addWidget(
        Caption(fraMain1, "lblKeyColumns", QStringLiteral("Columns that comprise the key:")), 2, 2);
    grid->addWidget(lstKeyColumns, 3, 2);
    auto* toOutput = new QVBoxLayout;
    toOutput->addStretch();
    toOutput->addWidget(cmdToOutput);
    toOutput->addWidget(cmdFromOutput);
    toOutput->addStretch();
    grid->addLayout(toOutput, 1, 1);
    auto* toKeys = new QVBoxLayout;
    toKeys->addStretch();
    toKeys->addWidget(cmdToKeys);
    toKeys->addWidget(cmdFromKeys);
    toKeys->addStretch();
    grid->addLayout(toKeys, 3, 1);
    auto* dataRow = new QHBoxLayout;
    dataRow->addWidget(Caption(fraMain1, "lblDataCol", QStringLiteral("Data Column:")));
    dataRow->addWidget(cboDataCol, 1);
    grid->addLayout(dataRow, 4, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    cmdSampleFile = PictureButton(page, "cmdSampleFile", QStyle::SP_FileIcon);
    fraOptions1 = Indexed<QGroupBox>(page, "fraOptions", 1);
    auto* sampleFrame = new QHBoxLayout(fraOptions1);
    sampleFrame->setContentsMargins(8, 2, 8, 2);
    QLabel* sampleCaption =
        Caption(fraOptions1, "lblSampleFile", QStringLiteral("Launch Sample File -->"));
    sampleFrame->addWidget(sampleCaption);
    // The framed caption looks like a button, so it acts as the picture button beside it.
    for (QWidget* part :
         {static_cast<QWidget*>(fraOptions1), static_cast<QWidget*>(sampleCaption)}) {
        part->setCursor(Qt::PointingHandCursor);
        part->installEventFilter(this);
    }
    auto* sample = new QHBoxLayout;
    sample->addStretch();
    sample->addWidget(fraOptions1);
    sample->addWidget(cmdSampleFile);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(fraMain1, 1);
    layout->addLayout(sample);

    connect(cmdToKeys, &QPushButton::clicked, this, [this] {
        RunTrapped(QStringLiteral("frmStructure.cmdToKeys_Click"),
                   [this] { CopySelectedItem(lstAvailableCols, lstKeyColumns); });
    });
    connect(cmdToOutput, &QPushButton::clicked, this, [this] {
        RunTrapped(QStringLiteral("frmStructure.cmdToOutput_Click"),
                   [this] { CopySelectedItem(lstAvailableCols, lstOutputColumns); });
    });
    connect(cmdFromKeys, &QPushButton::clicked, this, [this] {
        RunTrapped(QStringLiteral("frmStructure.cmdFromKeys_Click"),
                   [this] { RemoveSelectedItem(lstKeyColumns); });
    });
    connect(cmdFromOutput, &QPushButton::clicked, this, [this] {
        RunTrapped(QStringLiteral("frmStructure.cmdFromOutput_Click"),
                   [this] { RemoveSelectedItem(lstOutputColumns); });
    });
    connect(cmdSampleFile, &QToolButton::clicked, this, &frmOptions::cmdSampleFile_Click);
}

void frmOptions::ShowOptions(const QString& folder, const QStringList& files, QWidget* owner)
{
    folder_ = folder;
    const QString method = basSettings::GetOutputFileMethod();
    if (method == basSettings::kOutputByConstantName)
        optOutputFileByName->setChecked(true);
    else if (method == basSettings::kOutputByFolder)
        optOutputFileByFolder->setChecked(true);

    if (basSettings::GetAutoReplace() != 0)
        optAutoReplaceTrue->setChecked(true);
    else
        optAutoReplaceFalse->setChecked(true);

    txtOutputFile->setText(basSettings::GetOutputFilePath());
    txtFilename->setText(basSettings::GetOutputFile());
    chkLaunchOutputFile->setChecked(basSettings::GetLaunchOutputFile() == 1);

    chkErrMail->setChecked(basSettings::GetSendEmailOnError() != 0);
    txtEmailAddress->setText(basSettings::GetErrorEmailAddress());
    EnableControl(txtEmailAddress, basSettings::GetSendEmailOnError() != 0);

    moStructure = std::make_unique<clsStructure>();
    moStructure->Constructor(folder, files, nullptr);
    LoadStructureLists();
    extrasTab->Load(moStructure->AvailableColsArray());

    if (moStructure->Discrepancy()) {
        basGeneral::ShowMessageBox(
            QStringLiteral("File format does not correspond to last settings saved. ") +
                QStringLiteral("Please make sure the ") +
                QStringLiteral("settings are as desired.") +
                QStringLiteral("\r\n\r\nFile used for format check:\r\n\r\n") +
                moStructure->SampleFileUsed(true),
            {QStringLiteral("OK")}, basGlobals::kAppTitle, MsgIcon::Information, MsgDefault::First,
            MsgSound::Beep);
    }
    cmdSampleFile->setToolTip(moStructure->SampleFileUsed(true));

    DialogOwner::Attach(this, owner);
    const ModalRecall recall(this, owner);
    exec();
}

bool frmOptions::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        (watched == fraOptions1 || watched->parent() == fraOptions1) &&
        static_cast<QWidget*>(watched)->rect().contains(
            static_cast<QMouseEvent*>(event)->position().toPoint())) {
        cmdSampleFile->click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmOptions::done(int result)
{
    // Unload: the structure model of this opening goes; nothing is stored here.
    moStructure.reset();
    QDialog::done(result);
}

QString frmOptions::DesktopSaveFileDialog(QWidget* owner, const QString& title,
                                          const QString& initialName, const QStringList& filters,
                                          const QString& defaultSuffix)
{
    QFileDialog dialog(owner, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(defaultSuffix);
    const QFileInfo initial(initialName);
    if (!initialName.isEmpty() && initial.absoluteDir().exists())
        dialog.setDirectory(initial.absolutePath());
    dialog.selectFile(initial.fileName());
    // The suffix follows the chosen filter: "out" becomes out.xlsx under the .xlsx filter.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& f) {
        dialog.setDefaultSuffix(f.contains(QLatin1String("xlsx")) ? QStringLiteral("xlsx")
                                                                  : QStringLiteral("xls"));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace pelgro
