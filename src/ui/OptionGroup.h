#pragma once

#include <initializer_list>

class QButtonGroup;
class QRadioButton;
class QWidget;

namespace pelgro {

// Makes the option buttons of one frame clear each other, and only each other. Qt's own
// grouping of option buttons spans every nested child of one parent, so a frame inside a
// frame would otherwise share its buttons with the outer one. The group belongs to frame;
// none of the buttons is selected by this.
QButtonGroup* MakeOptionGroup(QWidget* frame, std::initializer_list<QRadioButton*> buttons);

} // namespace pelgro
