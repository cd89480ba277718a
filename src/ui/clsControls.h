#pragma once

#include <QList>
#include <QString>

#include "support/Value.h"

class QWidget;

namespace pelgro {

// Helpers for windows built from standard widgets: filling and selecting lists, reading and
// setting which option button of a frame is selected, enabling a frame's contents.
//
// How widgets stand for the controls of a window:
// - The window's controls, in window order: every descendant widget of the frame's
//   top-level window, depth first, each parent before its children, children in their
//   parent's child order (creation order, unless raise()/lower()/reparenting changed it).
//   The frame operations walk this list from its end to its start.
// - A control belongs to a frame only when its parentWidget() is the frame itself; widgets
//   nested deeper (inside a frame within the frame) are not touched.
// - "Value": checked state of a checkable button (option buttons, check boxes); any other
//   widget has no value and is skipped where a value is read.
// - "Caption": text() of a button or label, title() of a group box; other widgets have
//   none. "Name": objectName(). "Tag": the dynamic property "Tag" as text ("" when unset).
//
// Selection modes: 1 position (see each operation for how it counts), 2 Name, 3 Caption,
// 4 Tag. Mode 5 (the control itself) is served by GetSelectedOptionControl and
// SetSelectedOptionControl, since a Value carries no widget.
//
// Stateless; the program shares one instance (GetControlsHelper).
class clsControls {
public:
    // Adds each element of texts (an array value; an empty value or an empty array adds
    // nothing) that is not empty text to a QListWidget or QComboBox. When itemData is a
    // non-empty array, each added entry gets the element with the same index as its item
    // data (Qt::UserRole, a whole number). Throws AppError 438 for another widget, 13 for
    // texts or item data that are not arrays or item data that are not numbers, 9 when
    // item data are shorter than the texts.
    void ArrayToList(QWidget* list, const Value& texts = Value(),
                     const Value& itemData = Value()) const;

    // Clears an editable combo box's text, then selects the first entry whose text equals
    // text exactly; with itemData, every entry whose item data equal it in turn, so the
    // last stays selected. Always true. Throws AppError 438 for a widget that is no list.
    bool SelectInList(QWidget* list, const QString& text, const Value& itemData = Value()) const;

    // The selected option button of the frame, by mode; empty when none is selected or for
    // an unknown mode. Mode 1 counts, from the end of the window order, the frame's
    // controls that have a value, the selected one included.
    Value GetSelectedOption(QWidget* frame, int mode) const;
    QWidget* GetSelectedOptionControl(QWidget* frame) const;

    // Selects (checks) the first control of the frame, from the end of the window order,
    // that matches value by mode, and returns true; false when none matches. Text
    // comparisons are exact. Mode 1: the value is a position in the whole window's order
    // from its end, counting every control outside the frame too; a value that is no
    // number ends the walk with true, as a failed comparison always has. Controls that
    // lack the compared property, or a value to set, are skipped without being counted.
    // A control that was not checked before emits toggled(true) and clicked(true).
    bool SetSelectedOption(const Value& value, QWidget* frame, int mode) const;
    bool SetSelectedOptionControl(QWidget* option, QWidget* frame) const;

    // Enables or disables every control of the frame (labels too); controls within a
    // frame inside the frame keep their own state.
    void EnableFrame(QWidget* frame, bool enabled) const;

private:
    static QList<QWidget*> WindowControls(QWidget* frame);
    static bool IsInContainer(QWidget* control, QWidget* frame);
};

// The shared instance.
clsControls& GetControlsHelper();

} // namespace pelgro
