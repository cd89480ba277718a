/*
 * Fills a combo box with mounted volumes, keeping each mount point as the entry's data and a
 * readable label as its text. SetDrive and ShowDrive both reduce a path to its volume through
 * DriveOf and select the entry EnsureEntry finds or adds. The flag quiet_ decides whether a change
 * of index is passed on as DriveChanged.
 */
#include "FileChooserDriveList.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QStorageInfo>

namespace pelgro {

namespace {

QString EntryText(const QStorageInfo& volume)
{
    const QString root = volume.rootPath();
    const QString name = volume.name();
    return name.isEmpty() ? root : root + QStringLiteral("  [") + name + QLatin1Char(']');
}

} // namespace

FileChooserDriveList::FileChooserDriveList(QWidget* parent)
    : QComboBox(parent)
{
    Refresh();
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!quiet_)
            emit DriveChanged();
    });
}

QString FileChooserDriveList::Drive() const
{
    return currentData().toString();
}

void FileChooserDriveList::SetDrive(const QString& path)
{
    setCurrentIndex(EnsureEntry(DriveOf(path)));
}

void FileChooserDriveList::ShowDrive(const QString& path)
{
    quiet_ = true;
    setCurrentIndex(EnsureEntry(DriveOf(path)));
    quiet_ = false;
}

void FileChooserDriveList::Refresh()
{
    const QString current = Drive();
    QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    std::sort(volumes.begin(), volumes.end(), [](const QStorageInfo& a, const QStorageInfo& b) {
        return a.rootPath() < b.rootPath();
    });
    // Clearing and refilling move the current index several times; none of that is a change of
    // drive to report.
    quiet_ = true;
    clear();
    for (const QStorageInfo& volume : volumes) {
        if (volume.isValid() && findData(volume.rootPath()) < 0)
            addItem(EntryText(volume), volume.rootPath());
    }
    // A current drive that is no longer mounted is added back, so a refresh does not switch drives
    // silently.
    if (!current.isEmpty())
        setCurrentIndex(EnsureEntry(current));
    quiet_ = false;
}

QString FileChooserDriveList::DriveOf(const QString& path)
{
    QFileInfo info(QDir::cleanPath(path));
    // Climbs to the nearest existing folder, since a volume can't be looked up from a missing
    // path: "/media/x/new" is tried as "/media/x", then "/media". The root ends the climb.
    while (!info.exists() && !info.isRoot())
        info.setFile(info.absolutePath());
    const QStorageInfo volume(info.absoluteFilePath());
    return volume.isValid() ? volume.rootPath() : QDir::rootPath();
}

bool FileChooserDriveList::Available(const QString& drive)
{
    const QStorageInfo volume(drive);
    const QFileInfo root(drive);
    return volume.isValid() && volume.isReady() && root.isDir() && root.isReadable() &&
           root.isExecutable();
}

void FileChooserDriveList::showPopup()
{
    // Volumes come and go (a stick, a share); the list shows what is mounted now.
    Refresh();
    QComboBox::showPopup();
}

int FileChooserDriveList::EnsureEntry(const QString& drive)
{
    int index = findData(drive);
    if (index < 0) {
        // Adding to an empty combo box makes the new entry current, which would signal. The old
        // value is put back because ShowDrive and Refresh call this while already quiet.
        const bool wasQuiet = quiet_;
        quiet_ = true;
        addItem(drive, drive);
        quiet_ = wasQuiet;
        index = count() - 1;
    }
    return index;
}

} // namespace pelgro
