#pragma once

#include <memory>

#include <QAction>
#include <QCoreApplication>
#include <QStringList>

#include "MessageBoxAnswerer.h"
#include "WindowsTestSupport.h"
#include "testing/TestWorkbooks.h"
#include "ui/GuiPrompts.h"
#include "ui/frmMain.h"

namespace pelgro::testing {

// The main window as the program starts it, over this test's own settings, with real
// message boxes (answered by the answerer) and a document opener that only records.
class MainWindowTest : public WindowsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates and loads the window and shows it.
    void Start();

    template <typename W> W* Child(const char* name) const
    {
        W* widget = window->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void Click(const char* name) const;
    void Trigger(const char* action) const;
    // Selects files of the chooser's list as a user would: a click, then Ctrl+clicks.
    void SelectFiles(const QStringList& names) const;

    // A "data" sheet as the plate reader writes it: A1 the date text, row 2 the header
    // (Plate, Well, Compound ID, Delta OD), then one row per well of the plate.
    static SheetSpec PlateSheet(int plate, const QStringList& wells, double firstValue);
    // Stores the structure of PlateSheet: keys Plate and Well; outputs Plate, Well and
    // Compound ID; data Delta OD.
    static void StorePlateStructure();

    // The message boxes' prompts so far, and a failure text when one was unexpected.
    QStringList Seen() const { return answerer.seenTexts(); }
    void ExpectNoUnexpectedBoxes() const;

    GuiPrompts prompts;
    MessageBoxAnswerer answerer;
    std::unique_ptr<frmMain> window;
    QStringList opened;
};

} // namespace pelgro::testing
