#pragma once

#include <QComboBox>
#include <QString>

namespace pelgro {

// The chooser's drive list: one entry per mounted volume, by its mount point. Changing the
// current drive, by the user or through SetDrive, raises DriveChanged.
class FileChooserDriveList : public QComboBox {
    Q_OBJECT
public:
    explicit FileChooserDriveList(QWidget* parent = nullptr);

    // The mount point of the current entry.
    QString Drive() const;
    // Makes the volume that holds path current (adding it when the list lacks it).
    void SetDrive(const QString& path);
    // The same without raising DriveChanged, for following the folder list.
    void ShowDrive(const QString& path);
    // Re-reads the mounted volumes, keeping the current drive.
    void Refresh();

    // The mount point of the volume that holds path (or its nearest existing ancestor).
    static QString DriveOf(const QString& path);
    // True when the volume can be read now.
    static bool Available(const QString& drive);

signals:
    void DriveChanged();

protected:
    void showPopup() override;

private:
    int EnsureEntry(const QString& drive);
    bool quiet_ = false;
};

} // namespace pelgro
