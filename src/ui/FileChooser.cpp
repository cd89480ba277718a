#include "FileChooser.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>

#include "FileChooserDriveList.h"
#include "FileChooserFileList.h"
#include "FileChooserFolderList.h"
#include "FileChooserSplitter.h"
#include "app/UserPrompts.h"
#include "app/services/basGlobals.h"
#include "support/AppError.h"

namespace pelgro {

namespace {

constexpr int kDeviceUnavailable = 68;

const QString kDefaultPattern = QStringLiteral("*.*");

// The persisted bag's value for key, compared ignoring case; def when absent.
QVariant BagValue(const QVariantMap& bag, const QString& key, const QVariant& def)
{
    for (auto it = bag.cbegin(); it != bag.cend(); ++it) {
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return def;
}

} // namespace

FileChooser::FileChooser(QWidget* parent)
    : QWidget(parent)
{
    fraMain = new QGroupBox(this);
    fraMain->setObjectName(QStringLiteral("fraMain"));
    drvMain = new FileChooserDriveList(fraMain);
    drvMain->setObjectName(QStringLiteral("drvMain"));
    dirMain = new FileChooserFolderList(fraMain);
    dirMain->setObjectName(QStringLiteral("dirMain"));
    filMain = new FileChooserFileList(fraMain);
    filMain->setObjectName(QStringLiteral("filMain"));
    cmdNetWork = new QToolButton(fraMain);
    cmdNetWork->setObjectName(QStringLiteral("cmdNetWork"));
    cmdNetWork->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    cmdNetWork->setIconSize(QSize(16, 16));
    cmdNetWork->setToolTip(QStringLiteral("Network Neighbourhood"));
    Splitter = new FileChooserSplitter(this, fraMain);
    Splitter->setObjectName(QStringLiteral("Splitter"));

    // Tab order: drive list, folder list, file list, then the network button.
    setTabOrder(drvMain, dirMain);
    setTabOrder(dirMain, filMain);
    setTabOrder(filMain, cmdNetWork);

    filMain->setMouseTracking(true);
    filMain->viewport()->setMouseTracking(true);
    filMain->viewport()->installEventFilter(this);

    connect(drvMain, &FileChooserDriveList::DriveChanged, this, &FileChooser::drvMain_Change);
    connect(dirMain, &FileChooserFolderList::FolderChanged, this, &FileChooser::dirMain_Change);
    connect(dirMain, &FileChooserFolderList::Clicked, this,
            [this] { filMain->SetFolder(dirMain->Folder()); });
    connect(filMain, &QListWidget::itemClicked, this, &FileChooser::filMain_Click);
    // The keys select too (Shift+arrow, Ctrl+A), and they must keep to one file as well.
    connect(filMain, &QListWidget::itemSelectionChanged, this, &FileChooser::filMain_Click);
    connect(filMain, &QListWidget::itemDoubleClicked, this, [this] { emit DblClick(); });
    connect(cmdNetWork, &QToolButton::clicked, this, &FileChooser::cmdNetWork_Click);

    // Initialise: no drag, the bar in front of the lists.
    mlDragX = kNoDrag;
    Splitter->raise();

    SetListTextColour(true);
    try {
        SetPath(QDir::currentPath());
    } catch (const AppError&) {
        SetPath(QDir::rootPath());
    }
    resize(kDesignWidth / kTwipsPerPixel, kDesignHeight / kTwipsPerPixel);
    Layout();
}

FileChooser::~FileChooser() = default;

QString FileChooser::Caption() const
{
    return fraMain->title();
}

void FileChooser::SetCaption(const QString& caption)
{
    fraMain->setTitle(caption);
    emit PropertyChanged(QStringLiteral("Caption"));
}

void FileChooser::SetMultiSelect(bool multiSelect)
{
    mbMultiSelect = multiSelect;
    emit PropertyChanged(QStringLiteral("MultiSelect"));
}

QStringList FileChooser::SelFilenames() const
{
    QStringList names;
    for (int i = 0; i < filMain->count(); ++i) {
        const QListWidgetItem* entry = filMain->item(i);
        if (entry->isSelected())
            names.append(entry->text());
    }
    return names;
}

QStringList FileChooser::SelFullPaths() const
{
    // The folder as the file list holds it: at the root, which already ends in the
    // separator, the join doubles it ("//a.xls"), which the file system reads as "/a.xls".
    QStringList paths = SelFilenames();
    for (QString& name : paths)
        name = filMain->Folder() + QLatin1Char('/') + name;
    return paths;
}

QString FileChooser::Pattern() const
{
    return filMain->Pattern();
}

void FileChooser::SetPattern(const QString& pattern)
{
    filMain->SetPattern(pattern);
    emit PropertyChanged(QStringLiteral("Pattern"));
}

int FileChooser::Count() const
{
    return filMain->count();
}

int FileChooser::SelCount() const
{
    int selected = 0;
    for (int i = 0; i < filMain->count(); ++i) {
        if (filMain->item(i)->isSelected())
            ++selected;
    }
    return selected;
}

QString FileChooser::Path() const
{
    return dirMain->Folder();
}

void FileChooser::SetPath(const QString& path)
{
    const QFileInfo target(path);
    if (path.isEmpty() || !target.isDir())
        throw AppError::standard(ErrorNumber::PathNotFound, QStringLiteral("FileChooser"));
    // The drive first: when it changes, its notification moves the folder list to that
    // drive's last folder, and the folder list then moves on to the path itself.
    drvMain->SetDrive(path);
    dirMain->SetFolder(path);
}

bool FileChooser::Enabled() const
{
    // The frame's own state, whatever the host's frames around the chooser are doing.
    return fraMain->isEnabledTo(this);
}

void FileChooser::SetEnabled(bool enabled)
{
    if (enabled == Enabled())
        return;
    fraMain->setEnabled(enabled);
    cmdNetWork->setEnabled(enabled);
    drvMain->setEnabled(enabled);
    dirMain->setEnabled(enabled);
    filMain->setEnabled(enabled);
    SetListTextColour(enabled);
    emit PropertyChanged(QStringLiteral("Enabled"));
}

void FileChooser::ReadProperties(const QVariantMap& bag)
{
    fraMain->setTitle(BagValue(bag, QStringLiteral("Caption"), QString()).toString());
    filMain->SetPattern(BagValue(bag, QStringLiteral("Pattern"), kDefaultPattern).toString());
    SetEnabled(BagValue(bag, QStringLiteral("Enabled"), true).toBool());
    SetMultiSelect(BagValue(bag, QStringLiteral("MultiSelect"), true).toBool());
}

QVariantMap FileChooser::WriteProperties() const
{
    QVariantMap bag;
    if (!Caption().isEmpty())
        bag.insert(QStringLiteral("Caption"), Caption());
    if (Pattern() != kDefaultPattern)
        bag.insert(QStringLiteral("Pattern"), Pattern());
    bag.insert(QStringLiteral("Enabled"), Enabled());
    bag.insert(QStringLiteral("MultiSelect"), MultiSelect());
    return bag;
}

void FileChooser::changeEvent(QEvent* event)
{
    // The host enables and disables the chooser as one of its controls (a frame's contents
    // around a run); that reaches the lists as the Enabled property would.
    if (event->type() == QEvent::EnabledChange && isEnabled() != Enabled())
        SetEnabled(isEnabled());
    QWidget::changeEvent(event);
}

bool FileChooser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == filMain->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const auto* move = static_cast<QMouseEvent*>(event);
            if (move->buttons() == Qt::NoButton)
                UpdateFileListTooltip(move->position().toPoint());
        } else if (event->type() == QEvent::ToolTip) {
            const auto* help = static_cast<QHelpEvent*>(event);
            if (filMain->toolTip().isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), filMain->toolTip(), filMain);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FileChooser::drvMain_Change()
{
    try {
        const QString drive = drvMain->Drive();
        if (!FileChooserDriveList::Available(drive))
            throw AppError(kDeviceUnavailable, QStringLiteral("FileChooser"),
                           QStringLiteral("Device unavailable"));
        dirMain->SetFolder(CurrentFolderOnDrive(drive));
    } catch (const AppError& e) {
        if (e.number() != kDeviceUnavailable)
            return;
        userPrompts().standardMessageBox(QStringLiteral("Drive not available."),
                                         UserPrompts::Icon::Critical, UserPrompts::Buttons::Ok,
                                         basGlobals::kAppTitle);
        // Back to the drive of the folder shown; its notification settles the folder list.
        drvMain->SetDrive(dirMain->Folder());
    }
}

void FileChooser::dirMain_Change()
{
    const QString folder = dirMain->Folder();
    // The folder list may have climbed out of its volume (to "/", say): the drive list
    // follows it without moving the folder list again.
    drvMain->ShowDrive(folder);
    driveFolders_.insert(drvMain->Drive(), folder);
    filMain->SetFolder(folder);
}

void FileChooser::filMain_Click()
{
    if (mbMultiSelect)
        return;
    QListWidgetItem* current = filMain->currentItem();
    for (int i = 0; i < filMain->count(); ++i) {
        QListWidgetItem* entry = filMain->item(i);
        if (entry != current)
            entry->setSelected(false);
    }
    // A Ctrl+click on the one selected file would otherwise leave none.
    if (current && !current->isSelected())
        current->setSelected(true);
}

void FileChooser::UpdateFileListTooltip(const QPoint& position)
{
    const QListWidgetItem* entry = filMain->itemAt(position);
    filMain->setToolTip(entry ? entry->text() : QString());
}

void FileChooser::SetListTextColour(bool enabled)
{
    const QColor colour =
        enabled ? QColor(0, 0, 0)
                : QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
    for (QWidget* list : {static_cast<QWidget*>(drvMain), static_cast<QWidget*>(dirMain),
                          static_cast<QWidget*>(filMain)}) {
        QPalette colours = list->palette();
        for (QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            colours.setColor(group, QPalette::Text, colour);
            colours.setColor(group, QPalette::ButtonText, colour);
        }
        list->setPalette(colours);
    }
}

QString FileChooser::CurrentFolderOnDrive(const QString& drive) const
{
    const QString remembered = driveFolders_.value(drive);
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        return remembered;
    return drive;
}

} // namespace pelgro
