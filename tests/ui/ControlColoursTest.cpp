/*
 * Checks that disabling a control paints its background in the desktop's window colour and that
 * enabling it brings back the desktop's base colour, for a line edit and for a list; a null
 * control has to be accepted quietly.
 */
#include "ui/ControlColours.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

namespace pelgro {
namespace {

template <typename W> void expectColours()
{
    W control;
    const QPalette desktop = QApplication::palette(&control);
    // With a theme that gives both roles one colour, the comparisons below could not tell grey
    // from normal, so the helper stops here.
    ASSERT_NE(desktop.color(QPalette::Active, QPalette::Base),
              desktop.color(QPalette::Active, QPalette::Window));

    EnableControl(&control, false);
    EXPECT_FALSE(control.isEnabled());
    EXPECT_EQ(control.palette().color(QPalette::Disabled, QPalette::Base),
              desktop.color(QPalette::Active, QPalette::Window));
    EXPECT_EQ(control.palette().color(QPalette::Active, QPalette::Base),
              desktop.color(QPalette::Active, QPalette::Window));

    basFuncs::EnableControl(&control, true);
    EXPECT_TRUE(control.isEnabled());
    EXPECT_EQ(control.palette().color(QPalette::Active, QPalette::Base),
              desktop.color(QPalette::Active, QPalette::Base));
}

TEST(EnableControl, GreysTheBackgroundAndDisablesAndBack)
{
    expectColours<QLineEdit>();
    expectColours<QListWidget>();
}

TEST(EnableControl, IgnoresANullControl)
{
    EnableControl(nullptr, false);
}

} // namespace
} // namespace pelgro
