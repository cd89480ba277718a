// The network button: browse the network locations this desktop has mounted (the desktop's
// own shares under gvfs, and the usual mount folders) and move the chooser to a share.
#include "FileChooser.h"

#include <unistd.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "app/UserPrompts.h"
#include "app/services/basGlobals.h"
#include "support/AppError.h"

namespace pelgro {

namespace {

QString DesktopFolderBrowser(QWidget* owner, const QString& title, const QString& root,
                             const QList<QUrl>& places)
{
    QFileDialog dialog(owner, title, root);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // Our own dialog, so that the mounted locations can be offered beside the tree.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setSidebarUrls(places);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

bool IsMountFolder(const QString& path, const QStringList& locations)
{
    const QString clean = QDir::cleanPath(path);
    for (const QString& location : locations) {
        if (QDir::cleanPath(location) == clean)
            return true;
    }
    return false;
}

} // namespace

QStringList FileChooser::NetworkLocations()
{
    const QStringList candidates{
        QStringLiteral("/run/user/%1/gvfs").arg(getuid()),
        QStringLiteral("/media"),
        QStringLiteral("/mnt"),
        QStringLiteral("/net"),
    };
    QStringList found;
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isDir())
            found.append(candidate);
    }
    return found;
}

// The chosen share's folder, or an empty text when the user cancelled, chose one of the
// mount folders themselves (a place, not a share) or no network location is mounted.
QString FileChooser::BrowseNetworkShare()
{
    const QStringList locations = NetworkLocations();
    if (locations.isEmpty())
        return QString();
    QList<QUrl> places;
    for (const QString& location : locations)
        places.append(QUrl::fromLocalFile(location));
    const FolderBrowser browse = folderBrowser_ ? folderBrowser_ : DesktopFolderBrowser;
    const QString chosen = browse(this, QStringLiteral("Select a network computer or share."),
                                  locations.constFirst(), places);
    if (chosen.trimmed().isEmpty() || IsMountFolder(chosen, locations))
        return QString();
    return QDir::cleanPath(chosen);
}

void FileChooser::cmdNetWork_Click()
{
    for (;;) {
        const QString share = BrowseNetworkShare();
        if (!share.isEmpty() && !(share.size() > 2 && share.at(2) == QLatin1Char(' '))) {
            try {
                SetPath(share);
            } catch (const AppError&) {
                // The share went away between the dialog and now.
                userPrompts().standardMessageBox(QStringLiteral("Drive not available."),
                                                 UserPrompts::Icon::Critical,
                                                 UserPrompts::Buttons::Ok, basGlobals::kAppTitle);
            }
            return;
        }
        // A question with Retry and Cancel, which the program's prompts do not offer.
        QMessageBox box(QMessageBox::NoIcon, basGlobals::kAppTitle,
                        QStringLiteral("Did not select specific drive."),
                        QMessageBox::Retry | QMessageBox::Cancel, this);
        if (box.exec() != QMessageBox::Retry)
            return;
    }
}

} // namespace pelgro
