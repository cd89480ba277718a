/*
 * Fills a list box with the names of one folder's files that pass a wildcard filter. SetPattern
 * turns the pattern text into one regular expression per part, and SetFolder stores the folder;
 * both then call Fill, which rebuilds the list from that shared state, so they can be called in
 * either order. Fill reads the folder afresh each time.
 */
#include "FileChooserFileList.h"

#include <algorithm>

#include <QDir>

#include "support/AppError.h"

namespace pelgro {

namespace {

constexpr int kInvalidPropertyValue = 380;

bool Refused(QChar c)
{
    return c == QLatin1Char('|') || c == QLatin1Char('<') || c == QLatin1Char('>') ||
           c == QLatin1Char('"') || c.unicode() < 0x20;
}

// "*" and "?" are the only wildcards; brackets and every other character stand for
// themselves, as in the desktop's file patterns.
QString WildcardExpression(const QString& pattern)
{
    // The anchors make the expression cover the whole name: "*.txt" becomes \A.*\.txt\z, which
    // takes "a.txt" but not "a.txt.bak".
    QString expression = QStringLiteral("\\A");
    for (QChar c : pattern) {
        if (c == QLatin1Char('*'))
            expression += QStringLiteral(".*");
        else if (c == QLatin1Char('?'))
            expression += QLatin1Char('.');
        else
            expression += QRegularExpression::escape(QString(c));
    }
    return expression + QStringLiteral("\\z");
}

} // namespace

FileChooserFileList::FileChooserFileList(QWidget* parent)
    : FocusFramedList(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
    SetPattern(QStringLiteral("*.*"));
}

void FileChooserFileList::SetFolder(const QString& folder)
{
    folder_ = folder;
    Fill();
}

void FileChooserFileList::SetPattern(const QString& pattern)
{
    // Checked before anything is stored, so a refused pattern leaves the old filter and list as
    // they were.
    if (std::any_of(pattern.begin(), pattern.end(), Refused))
        throw AppError(kInvalidPropertyValue, QStringLiteral("FileChooser"),
                       QStringLiteral("Invalid property value"));
    QVector<QRegularExpression> matchers;
    const QStringList parts = pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString part : parts) {
        part = part.trimmed();
        // Every file, as on the desktop the pattern comes from, whether it has a dot or not.
        if (part == QLatin1String("*.*"))
            part = QStringLiteral("*");
        matchers.append(QRegularExpression(WildcardExpression(part),
                                           QRegularExpression::CaseInsensitiveOption));
    }
    pattern_ = pattern;
    matchers_ = std::move(matchers);
    Fill();
}

bool FileChooserFileList::Matches(const QString& name) const
{
    // An empty pattern, or one of semicolons only, yields no expressions and lets every name
    // through.
    if (matchers_.isEmpty())
        return true;
    return std::any_of(matchers_.begin(), matchers_.end(),
                       [&name](const QRegularExpression& re) { return re.match(name).hasMatch(); });
}

void FileChooserFileList::Fill()
{
    clear();
    // QDir takes an empty path as the working directory, whose files would be listed otherwise.
    if (folder_.isEmpty())
        return;
    QStringList names;
    const QStringList all = QDir(folder_).entryList(QDir::Files);
    for (const QString& name : all) {
        if (Matches(name))
            names.append(name);
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        // "README" and "Readme" tie when case is ignored; the exact comparison then puts "README"
        // first, so the order does not depend on how the folder was read.
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    addItems(names);
}

} // namespace pelgro
