#include "FileChooserFolderList.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

#include "support/AppError.h"

namespace pelgro {

namespace {

constexpr int kIndentPixels = 10;

// Draws each entry shifted right by its level, as a folder tree would.
class IndentDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem shifted(option);
        shifted.rect.setLeft(option.rect.left() + Indent(index));
        QStyledItemDelegate::paint(painter, shifted, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.rwidth() += Indent(index);
        return size;
    }

private:
    static int Indent(const QModelIndex& index)
    {
        return index.data(FileChooserFolderList::kLevelRole).toInt() * kIndentPixels;
    }
};

QStringList Ancestors(const QString& folder)
{
    QStringList chain;
    QDir dir(folder);
    chain.prepend(dir.absolutePath());
    while (dir.cdUp())
        chain.prepend(dir.absolutePath());
    return chain;
}

QString EntryName(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name;
}

} // namespace

FileChooserFolderList::FileChooserFolderList(QWidget* parent)
    : FocusFramedList(parent)
{
    setItemDelegate(new IndentDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemDoubleClicked, this, &FileChooserFolderList::OpenEntry);
    connect(this, &QListWidget::itemClicked, this, [this] { emit Clicked(); });
}

void FileChooserFolderList::SetFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir() || !info.isExecutable())
        throw AppError::standard(ErrorNumber::PathNotFound, QStringLiteral("FileChooser"));
    folder_ = QDir::cleanPath(info.absoluteFilePath());
    Fill();
    emit FolderChanged();
}

QString FileChooserFolderList::EntryPath(const QListWidgetItem* item)
{
    return item ? item->data(kPathRole).toString() : QString();
}

void FileChooserFolderList::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        OpenEntry(currentItem());
        return;
    }
    QListWidget::keyPressEvent(event);
}

void FileChooserFolderList::Fill()
{
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QStringList chain = Ancestors(folder_);
    int level = 0;
    for (const QString& path : chain) {
        auto* item = new QListWidgetItem(open, EntryName(path), this);
        item->setData(kPathRole, path);
        item->setData(kLevelRole, level++);
    }
    const int currentRow = count() - 1;

    QStringList names = QDir(folder_).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    const QDir dir(folder_);
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(closed, name, this);
        item->setData(kPathRole, QDir::cleanPath(dir.filePath(name)));
        item->setData(kLevelRole, level);
    }
    setCurrentRow(currentRow);
    scrollToItem(item(currentRow), QAbstractItemView::PositionAtTop);
}

void FileChooserFolderList::OpenEntry(QListWidgetItem* item)
{
    const QString path = EntryPath(item);
    if (path.isEmpty() || path == folder_)
        return;
    try {
        SetFolder(path);
    } catch (const AppError&) {
        // The folder has gone since the list was filled: show what is there now.
        try {
            SetFolder(folder_);
        } catch (const AppError&) {
        }
    }
}

} // namespace pelgro
