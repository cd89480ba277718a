#pragma once

#include <functional>
#include <memory>

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace pelgro {

class clsStructure;
class frmOptionsExtras;

// The options dialog: the general options (where the output workbook goes, replacing it,
// opening it after a run, mailing errors) and the file structure (key, output and data
// columns) chosen among the columns of a real sample workbook. Nothing is stored until OK
// succeeds; closing the dialog any other way discards every change. Each opening builds a
// fresh structure model and starts from the stored settings.
//
// Frames that form a control array share their objectName and carry their index in the
// dynamic property "Index" (fraOptions 0 and 1, fraMain 0, 1 and 2).
class frmOptions : public QDialog {
    Q_OBJECT
public:
    // The output file's save dialog: returns the chosen path, or an empty text when the
    // user cancelled. filters are name filters, the first one the default.
    using SaveFileDialog =
        std::function<QString(QWidget* owner, const QString& title, const QString& initialName,
                              const QStringList& filters, const QString& defaultSuffix)>;
    using DocumentOpener = std::function<void(const QString& path)>;

    explicit frmOptions(QWidget* parent = nullptr);
    ~frmOptions() override;

    // Fills both tabs from the settings and a new structure model of folder (folder mode)
    // or files (files mode), warns when the saved structure does not fit the sample, and
    // shows the dialog modally over owner; returns when it has been closed. Failures while
    // filling reach the caller (AppError 17 when the structure model has already told the
    // user) and the dialog is then not shown.
    void ShowOptions(const QString& folder, const QStringList& files, QWidget* owner);

    // Replaceable so that tests never open a real dialog or document.
    void setSaveFileDialog(SaveFileDialog dialog) { saveFileDialog_ = std::move(dialog); }
    void setDocumentOpener(DocumentOpener opener) { documentOpener_ = std::move(opener); }

    static QString DesktopSaveFileDialog(QWidget* owner, const QString& title,
                                         const QString& initialName, const QStringList& filters,
                                         const QString& defaultSuffix);

protected:
    void done(int result) override;
    // A click on the sample file's caption or its frame.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildGeneralTab(QWidget* page);
    void BuildStructureTab(QWidget* page);

    // General tab (frmOptionsGeneral.cpp).
    void cmdOK_Click();
    void SaveSettings();
    void chkErrMail_Click();
    void cmdBrowse_Click();
    void optOutputFileByFolder_Click();
    void optOutputFileByName_Click();

    // Structure tab (frmOptionsStructure.cpp).
    void LoadStructureLists();
    void cmdSampleFile_Click();
    static void CopySelectedItem(QListWidget* source, QListWidget* target);
    static void RemoveSelectedItem(QListWidget* list);

    QPushButton* cmdOK;
    QTabWidget* tabOptions;

    QGroupBox* fraOptions0;
    QLineEdit* txtEmailAddress;
    QCheckBox* chkErrMail;
    QFrame* fraMain0;
    QFrame* fraMain2;
    QRadioButton* optAutoReplaceFalse;
    QRadioButton* optAutoReplaceTrue;
    QLineEdit* txtFilename;
    QRadioButton* optOutputFileByFolder;
    QRadioButton* optOutputFileByName;
    QToolButton* cmdBrowse;
    QLineEdit* txtOutputFile;
    QCheckBox* chkLaunchOutputFile;

    QFrame* fraMain1;
    QListWidget* lstAvailableCols;
    QListWidget* lstOutputColumns;
    QListWidget* lstKeyColumns;
    QPushButton* cmdToOutput;
    QPushButton* cmdFromOutput;
    QPushButton* cmdToKeys;
    QPushButton* cmdFromKeys;
    QComboBox* cboDataCol;
    QToolButton* cmdSampleFile;
    QGroupBox* fraOptions1;

    frmOptionsExtras* extrasTab; // the tab "&Extras" (frmOptionsExtras.cpp)

    std::unique_ptr<clsStructure> moStructure;
    // The chooser's folder at opening; the dialog is modal, so it is still the chooser's.
    QString folder_;
    SaveFileDialog saveFileDialog_;
    DocumentOpener documentOpener_;
};

} // namespace pelgro
