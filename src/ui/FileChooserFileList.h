#pragma once

#include "FocusFramedList.h"
#include <QRegularExpression>
#include <QString>
#include <QVector>

namespace pelgro {

// The chooser's file list: the files of one folder whose names match the pattern, sorted by
// name ignoring case, with extended multiple selection (click, Shift+click, Ctrl+click).
class FileChooserFileList : public FocusFramedList {
    Q_OBJECT
public:
    explicit FileChooserFileList(QWidget* parent = nullptr);

    const QString& Folder() const { return folder_; }
    // Lists the folder's files; a folder that cannot be read gives an empty list.
    void SetFolder(const QString& folder);
    const QString& Pattern() const { return pattern_; }
    // One or more wildcard patterns separated by ";" ("*" any run, "?" one character,
    // compared ignoring case; "*.*" is every file). AppError 380 for a pattern holding a
    // character no file name may carry here (| < > " or a control character).
    void SetPattern(const QString& pattern);
    // True when the pattern matches the name.
    bool Matches(const QString& name) const;

private:
    void Fill();
    QString folder_;
    QString pattern_;
    QVector<QRegularExpression> matchers_;
};

} // namespace pelgro
