#pragma once

#include "FocusFramedList.h"
#include <QString>

namespace pelgro {

// The chooser's folder list: the current folder's ancestors from the root down, the
// current folder, then its sub-folders sorted by name ignoring case, each indented one
// level below its parent. Opening an entry (double-click, Enter) makes it the current
// folder; a single click only selects it.
class FileChooserFolderList : public FocusFramedList {
    Q_OBJECT
public:
    static constexpr int kPathRole = Qt::UserRole;
    static constexpr int kLevelRole = Qt::UserRole + 1;

    explicit FileChooserFolderList(QWidget* parent = nullptr);

    const QString& Folder() const { return folder_; }
    // Makes folder current and raises FolderChanged; AppError 76 when it is not a folder
    // that can be listed (nothing changes then).
    void SetFolder(const QString& folder);
    // The entry's full path.
    static QString EntryPath(const QListWidgetItem* item);

signals:
    void FolderChanged();
    void Clicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Fill();
    void OpenEntry(QListWidgetItem* item);
    QString folder_;
};

} // namespace pelgro
