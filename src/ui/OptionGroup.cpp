#include "OptionGroup.h"

#include <QButtonGroup>
#include <QRadioButton>

namespace pelgro {

QButtonGroup* MakeOptionGroup(QWidget* frame, std::initializer_list<QRadioButton*> buttons)
{
    auto* group = new QButtonGroup(frame);
    group->setExclusive(true);
    for (QRadioButton* button : buttons)
        group->addButton(button);
    return group;
}

} // namespace pelgro
