// The structure tab: the column lists and the moves between them.
#include "frmOptions.h"

#include <QComboBox>
#include <QListWidget>

#include "frmTrap.h"
#include "structure/clsStructure.h"

namespace pelgro {

void frmOptions::LoadStructureLists()
{
    cboDataCol->clear();
    lstAvailableCols->clear();
    const QStringList available = moStructure->AvailableColsArray();
    cboDataCol->addItems(available);
    lstAvailableCols->addItems(available);
    // A filled drop-down selects its first entry by itself; the data column decides.
    cboDataCol->setCurrentIndex(-1);

    lstOutputColumns->clear();
    lstOutputColumns->addItems(moStructure->OutputColsArray());
    lstKeyColumns->clear();
    lstKeyColumns->addItems(moStructure->KeyColsArray());

    const QString dataColumn = moStructure->DataColumn();
    for (int i = 0; i < cboDataCol->count(); ++i) {
        if (cboDataCol->itemText(i) == dataColumn) {
            cboDataCol->setCurrentIndex(i);
            break;
        }
    }
}

void frmOptions::cmdSampleFile_Click()
{
    RunTrapped(QStringLiteral("frmStructure.cmdSampleFile_Click"), [this] {
        if (moStructure)
            documentOpener_(moStructure->SampleFileUsed(false));
    });
}

// Copies the source's selected entry into the target once: before the target's selected
// entry, or at its end when nothing is selected there. Both selections stay as they were.
// Once means ignoring case, as the stored lists are read: a name there twice would make
// them unreadable, and this dialog with them.
void frmOptions::CopySelectedItem(QListWidget* source, QListWidget* target)
{
    const QList<QListWidgetItem*> chosen = source->selectedItems();
    if (chosen.isEmpty())
        return;
    const QString text = chosen.constFirst()->text();
    for (int i = 0; i < target->count(); ++i) {
        if (target->item(i)->text().compare(text, Qt::CaseInsensitive) == 0)
            return;
    }
    const QList<QListWidgetItem*> before = target->selectedItems();
    if (before.isEmpty())
        target->addItem(text);
    else
        target->insertItem(target->row(before.constFirst()), text);
}

// Removes the selected entry and selects the one that followed it, or the new last entry.
void frmOptions::RemoveSelectedItem(QListWidget* list)
{
    const QList<QListWidgetItem*> chosen = list->selectedItems();
    if (chosen.isEmpty())
        return;
    const int index = list->row(chosen.constFirst());
    delete list->takeItem(index);
    list->clearSelection();
    if (list->count() == 0)
        return;
    list->setCurrentRow(index >= list->count() ? list->count() - 1 : index);
}

} // namespace pelgro
