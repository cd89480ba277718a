#pragma once

#include <functional>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QWidget>

class QGroupBox;
class QToolButton;

namespace pelgro {

class FileChooserDriveList;
class FileChooserFileList;
class FileChooserFolderList;
class FileChooserSplitter;

// A rectangle in twips (1/1440 inch, 15 twips per pixel), the unit of the chooser's layout.
struct TwipRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
};

// The program's folder and file picker: a drive list (the mounted volumes), a folder list
// (the current folder's ancestors and sub-folders), a file list with extended multiple
// selection, a button that browses the mounted network locations, and a bar that shares
// the width between the folder list and the file list.
//
// The current folder lives in the folder list and the selection in the file list; the
// control keeps no copy of either. Setters that the lists refuse raise AppError (76 for a
// folder that does not exist, 380 for a pattern no file name could follow) and leave the
// control as it was.
class FileChooser : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool MultiSelect READ MultiSelect WRITE SetMultiSelect)
    Q_PROPERTY(QString Pattern READ Pattern WRITE SetPattern)
    Q_PROPERTY(QString Path READ Path WRITE SetPath)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)

public:
    static constexpr int kTwipsPerPixel = 15;
    // The size of a new instance, in twips.
    static constexpr int kDesignWidth = 5865;
    static constexpr int kDesignHeight = 3945;

    // Asks for a folder below root; returns the chosen folder or an empty text when the
    // user cancelled. places are offered beside the folder tree.
    using FolderBrowser = std::function<QString(QWidget* owner, const QString& title,
                                                const QString& root, const QList<QUrl>& places)>;

    explicit FileChooser(QWidget* parent = nullptr);
    ~FileChooser() override;

    QString Caption() const;
    void SetCaption(const QString& caption);
    bool MultiSelect() const { return mbMultiSelect; }
    void SetMultiSelect(bool multiSelect);
    // Full paths (the file list's folder, "/", the name) and names of the selected files in
    // list order; empty lists when nothing is selected.
    QStringList SelFullPaths() const;
    QStringList SelFilenames() const;
    QString Pattern() const;
    void SetPattern(const QString& pattern);
    int Count() const;
    int SelCount() const;
    QString Path() const;
    void SetPath(const QString& path);
    bool Enabled() const;
    void SetEnabled(bool enabled);

    // The persisted properties "Caption", "Pattern", "Enabled" and "MultiSelect" (keys
    // compare ignoring case). Reading applies stored values and defaults through the
    // setters; writing leaves out a caption of "" and a pattern of "*.*".
    void ReadProperties(const QVariantMap& bag);
    QVariantMap WriteProperties() const;

    // The folder list's width D in twips, and the twip rectangles the last layout or drag
    // gave the constituent controls (positions inside the frame).
    int FolderListWidth() const { return folderListWidth_; }
    TwipRect GeometryOf(const QWidget* control) const;
    // True while the bar is being dragged.
    bool Dragging() const { return mlDragX != kNoDrag; }

    // The network button's folder dialog; the default is the desktop's folder dialog.
    void setFolderBrowser(FolderBrowser browser) { folderBrowser_ = std::move(browser); }
    // The mounted network locations the network button browses, first the one it opens in.
    static QStringList NetworkLocations();

    // The bar's width in twips: the designed 30, or the style's splitter grip where that is
    // wider, so that the bar can be taken hold of.
    int BarWidth() const;

signals:
    // The user double-clicked the file list.
    void DblClick();
    // A persisted property has a new value; the host saves it with its layout.
    void PropertyChanged(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class FileChooserSplitter;
    static constexpr int kNoDrag = 2147483647;

    void drvMain_Change();
    void dirMain_Change();
    void filMain_Click();
    void cmdNetWork_Click();
    QString BrowseNetworkShare();
    void UpdateFileListTooltip(const QPoint& position);
    void SetListTextColour(bool enabled);
    QString CurrentFolderOnDrive(const QString& drive) const;

    // Layout and bar drag, in twips (FileChooserLayout.cpp).
    void Layout();
    bool Place(QWidget* control, const TwipRect& rect);
    int InnerWidth() const;
    int InnerHeight() const;
    void MoveBar(int x);
    void Splitter_MouseDown(Qt::MouseButton button, int x);
    void Splitter_MouseMove(Qt::MouseButtons buttons, int x);
    void Splitter_MouseUp(int x);

    QGroupBox* fraMain;
    FileChooserDriveList* drvMain;
    FileChooserFolderList* dirMain;
    FileChooserFileList* filMain;
    QToolButton* cmdNetWork;
    FileChooserSplitter* Splitter;

    bool mbMultiSelect = true;
    int mlDragX = kNoDrag;
    int folderListWidth_ = 2160;
    QHash<const QWidget*, TwipRect> twips_;
    // The folder last shown on each drive, so that choosing a drive returns there.
    QHash<QString, QString> driveFolders_;
    FolderBrowser folderBrowser_;
};

} // namespace pelgro
