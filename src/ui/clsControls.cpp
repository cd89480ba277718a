/*
 * Fills and selects entries of list widgets, and reads, sets or enables the direct children of a
 * frame. The frame operations take a fresh list of the window's widgets from WindowControls, walk
 * it backwards and filter it with IsInContainer, so their results depend on the order of the
 * widget tree. valueButton decides which widgets can be checked, and select() does the checking
 * for both setters. The list operations reach either kind of list through ListAccess and report
 * misuse by throwing AppError.
 */
#include "clsControls.h"

#include <cmath>
#include <limits>
#include <optional>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QVariant>
#include <QWidget>

#include "support/AppError.h"

namespace pelgro {

namespace {

// A control's "Value": only checkable buttons have one.
QAbstractButton* valueButton(QWidget* control)
{
    auto* button = qobject_cast<QAbstractButton*>(control);
    return button && button->isCheckable() ? button : nullptr;
}

// No caption (nullopt) is kept apart from an empty one: SetSelectedOption passes over the first
// but can match empty text with the second.
std::optional<QString> caption(QWidget* control)
{
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* group = qobject_cast<QGroupBox*>(control))
        return group->title();
    return std::nullopt;
}

// An unset property reads as an invalid QVariant, which converts to empty text, so untagged
// controls match an empty value in mode 4.
QString tag(QWidget* control)
{
    return control->property("Tag").toString();
}

// Setting an option's value to true runs its click behaviour, as a click by the user does.
void select(QAbstractButton* option)
{
    // An option that is already checked emits nothing, so its handlers do not run again.
    if (option->isChecked())
        return;
    option->setChecked(true);
    // setChecked() emits toggled() but not clicked(), so the click is signalled by hand.
    emit option->clicked(true);
}

bool isMissing(const Value& v)
{
    return v.isEmpty() || (v.isArray() && v.items().empty());
}

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4. An
// empty value is refused whatever number it converts to.
int toItemData(const Value& v)
{
    const std::optional<double> number = v.toNumber();
    if (!number || v.isEmpty())
        throw AppError::standard(ErrorNumber::TypeMismatch);
    const double rounded = std::nearbyint(*number);
    // Tested before the cast, since converting a double outside int's range is undefined.
    // 2147483647.4 rounds down and passes; 2147483647.5 rounds up and overflows.
    if (rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max())
        throw AppError::standard(ErrorNumber::Overflow);
    return static_cast<int>(rounded);
}

// After construction exactly one pointer is set, so the methods test list alone and otherwise use
// combo. Indexes are not checked here; callers keep them from 0 to count() - 1.
struct ListAccess {
    QListWidget* list = nullptr;
    QComboBox* combo = nullptr;

    explicit ListAccess(QWidget* widget)
        : list(qobject_cast<QListWidget*>(widget))
        , combo(qobject_cast<QComboBox*>(widget))
    {
        if (!list && !combo)
            throw AppError::standard(ErrorNumber::NoSuchProperty);
    }
    int count() const { return list ? list->count() : combo->count(); }
    QString text(int i) const { return list ? list->item(i)->text() : combo->itemText(i); }
    QVariant data(int i) const
    {
        return list ? list->item(i)->data(Qt::UserRole) : combo->itemData(i);
    }
    void add(const QString& text) const
    {
        // Constructing the item with the list as parent inserts it and makes the list its owner.
        if (list)
            new QListWidgetItem(text, list);
        else
            combo->addItem(text);
    }
    void setData(int i, const QVariant& data) const
    {
        if (list)
            list->item(i)->setData(Qt::UserRole, data);
        else
            combo->setItemData(i, data);
    }
    void select(int i) const
    {
        if (list)
            list->setCurrentRow(i);
        else
            combo->setCurrentIndex(i);
    }
};

} // namespace

QList<QWidget*> clsControls::WindowControls(QWidget* frame)
{
    return frame->window()->findChildren<QWidget*>();
}

bool clsControls::IsInContainer(QWidget* control, QWidget* frame)
{
    return control && control->parentWidget() == frame;
}

void clsControls::ArrayToList(QWidget* list, const Value& texts, const Value& itemData) const
{
    if (isMissing(texts))
        return;
    const bool withData = !isMissing(itemData);
    // Both arrays are checked before the loop, so a wrong kind of argument leaves the list
    // untouched.
    if (!texts.isArray() || (withData && !itemData.isArray()))
        throw AppError::standard(ErrorNumber::TypeMismatch);
    const std::vector<Value>& items = texts.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const QString text = items[i].toText();
        // Skipped before the widget is examined, so an array of nothing but empty texts throws
        // nothing, whatever the widget is.
        if (text.isEmpty())
            continue;
        // The entry is added before its item data is set, so a short item-data array fails
        // with that entry already in the list.
        const ListAccess access(list);
        access.add(text);
        if (withData) {
            if (i >= itemData.items().size())
                throw AppError::standard(ErrorNumber::SubscriptOutOfRange);
            // The new entry is the last one, while i indexes the source arrays. Texts "A", "", "B"
            // with data 1, 2, 3 put "B" at index 1 of an empty list, with data 3.
            access.setData(access.count() - 1, toItemData(itemData.items()[i]));
        }
    }
}

bool clsControls::SelectInList(QWidget* list, const QString& text, const Value& itemData) const
{
    const ListAccess access(list);
    // Cleared first so that an editable box shows no stale text when no entry matches.
    if (access.combo && access.combo->isEditable())
        access.combo->setEditText(QString());
    if (itemData.isEmpty()) {
        for (int i = 0; i < access.count(); ++i) {
            if (access.text(i) == text) {
                access.select(i);
                break;
            }
        }
        return true;
    }
    const std::optional<double> wanted = itemData.toNumber();
    for (int i = 0; i < access.count(); ++i) {
        // An entry given no item data has 0, as a new entry has.
        const QVariant data = access.data(i);
        // There is no break: with data 5, 7, 5 and 5 wanted, index 0 and then index 2 are
        // selected. Item data that are no number match nothing.
        if (wanted && (data.isValid() ? data.toDouble() : 0.0) == *wanted)
            access.select(i);
    }
    return true;
}

QWidget* clsControls::GetSelectedOptionControl(QWidget* frame) const
{
    if (!frame)
        return nullptr;
    const QList<QWidget*> controls = WindowControls(frame);
    // Walking backwards means that among several checked boxes the last in window order is
    // returned.
    for (qsizetype i = controls.size() - 1; i >= 0; --i) {
        QAbstractButton* option =
            IsInContainer(controls[i], frame) ? valueButton(controls[i]) : nullptr;
        if (option && option->isChecked())
            return option;
    }
    return nullptr;
}

Value clsControls::GetSelectedOption(QWidget* frame, int mode) const
{
    if (!frame)
        return {};
    const QList<QWidget*> controls = WindowControls(frame);
    // Starts at 1 so that the selected control counts itself. With options A, B, C in window order
    // and B checked, C raises the count to 2 and B ends the walk there.
    int counter = 1;
    QWidget* selected = nullptr;
    for (qsizetype i = controls.size() - 1; i >= 0 && !selected; --i) {
        if (!IsInContainer(controls[i], frame))
            continue;
        QAbstractButton* option = valueButton(controls[i]);
        if (!option)
            continue; // no value: neither a candidate nor counted
        if (option->isChecked())
            selected = option;
        else
            ++counter;
    }
    if (!selected)
        return {};
    switch (mode) {
    case 1:
        return Value(counter);
    case 2:
        return Value(selected->objectName());
    case 3:
        return Value(caption(selected).value_or(QString()));
    case 4:
        return Value(tag(selected));
    default:
        return {};
    }
}

bool clsControls::SetSelectedOption(const Value& value, QWidget* frame, int mode) const
{
    if (!frame || value.isArray())
        return false;
    const QString text = value.toText();
    // Parsed once for mode 1 and compared as a double, so 2.5 matches no position.
    const std::optional<double> position = parseNumber(text);
    const QList<QWidget*> controls = WindowControls(frame);
    int counter = 1;
    for (qsizetype i = controls.size() - 1; i >= 0; --i) {
        QWidget* control = controls[i];
        if (IsInContainer(control, frame)) {
            bool match = false;
            switch (mode) {
            case 1:
                // Comparing the count with text that is no number is a type mismatch,
                // which ends the walk with the result still true.
                if (!position)
                    return true;
                match = counter == *position;
                break;
            case 2:
                match = control->objectName() == text;
                break;
            case 3: {
                const std::optional<QString> own = caption(control);
                if (!own)
                    continue;
                match = *own == text;
                break;
            }
            case 4:
                match = tag(control) == text;
                break;
            default:
                break;
            }
            if (match) {
                QAbstractButton* option = valueButton(control);
                // The jump also bypasses the count. If position 3 falls on a label, the next
                // control is tried as 3 too; if that one lies outside the frame, the count moves
                // to 4 and nothing matches.
                if (!option)
                    continue;
                select(option);
                return true;
            }
        }
        ++counter;
    }
    return false;
}

// True means the option is checked now, even if it already was. An option that is not a direct
// child of the frame, or has no value, gives false.
bool clsControls::SetSelectedOptionControl(QWidget* option, QWidget* frame) const
{
    if (!frame || !option)
        return false;
    const QList<QWidget*> controls = WindowControls(frame);
    for (qsizetype i = controls.size() - 1; i >= 0; --i) {
        if (controls[i] != option || !IsInContainer(option, frame))
            continue;
        if (QAbstractButton* button = valueButton(option)) {
            select(button);
            return true;
        }
    }
    return false;
}

void clsControls::EnableFrame(QWidget* frame, bool enabled) const
{
    if (!frame)
        return;
    const QList<QWidget*> controls = WindowControls(frame);
    for (qsizetype i = controls.size() - 1; i >= 0; --i)
        if (IsInContainer(controls[i], frame))
            controls[i]->setEnabled(enabled);
}

clsControls& GetControlsHelper()
{
    // Created on the first call and kept until the program ends, so callers may hold the
    // reference.
    static clsControls shared;
    return shared;
}

} // namespace pelgro
