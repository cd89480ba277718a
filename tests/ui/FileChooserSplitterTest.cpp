/*
 * Checks how FileChooser lays out its two lists around the splitter bar and how dragging that bar
 * changes the folder list's width. The fixture shows a chooser and finds its parts by object name.
 * Tests then size it in twips, send mouse events directly to the bar and compare the resulting
 * geometry, again in twips. Mouse positions are pixels relative to the bar itself, so expected
 * shifts are multiplied by kTwips. Events are processed after each resize, before any geometry is
 * read.
 */
#include "ui/FileChooser.h"

#include <algorithm>

#include <QCoreApplication>
#include <QEvent>
#include <QPalette>
#include <QStyle>
#include <QWidget>

#include "WindowsTestSupport.h"

namespace pelgro {
namespace {

using testing::SendMouse;

constexpr int kTwips = FileChooser::kTwipsPerPixel;

class FileChooserSplitterTest : public testing::WindowsTest {
protected:
    void SetUp() override
    {
        WindowsTest::SetUp();
        chooser = std::make_unique<FileChooser>();
        chooser->show();
        QCoreApplication::processEvents();
        bar = chooser->findChild<QWidget*>(QStringLiteral("Splitter"));
        files = chooser->findChild<QWidget*>(QStringLiteral("filMain"));
        folders = chooser->findChild<QWidget*>(QStringLiteral("dirMain"));
        drives = chooser->findChild<QWidget*>(QStringLiteral("drvMain"));
        network = chooser->findChild<QWidget*>(QStringLiteral("cmdNetWork"));
        ASSERT_TRUE(bar && files && folders && drives && network);
    }

    void SizeTwips(int width, int height)
    {
        // The division drops any remainder, so sizes should be whole pixels: at 15 twips to a
        // pixel, 5865 by 3945 gives 391 by 263.
        chooser->resize(width / kTwips, height / kTwips);
        QCoreApplication::processEvents();
    }

    // Presses the left button on the bar, drags the pointer to x pixels of the chooser
    // (moving in steps, as a hand would) and releases it there.
    void DragTo(int chooserX)
    {
        const int y = 5;
        SendMouse(bar, QEvent::MouseButtonPress, {0, y}, Qt::LeftButton, Qt::LeftButton);
        const int start = bar->x();
        const int step = chooserX > start ? 7 : -7;
        // The bar follows the pointer, so its current x is subtracted anew for each event to keep
        // the pointer on the intended chooser position. From 152 to 100, for instance, the loop
        // sends 152, 145 and so on down to 103.
        for (int x = start; (step > 0 ? x < chooserX : x > chooserX); x += step)
            SendMouse(bar, QEvent::MouseMove, {x - bar->x(), y}, Qt::NoButton, Qt::LeftButton);
        // The steps of 7 seldom end on the target, so this last move puts the pointer exactly
        // there before the release.
        SendMouse(bar, QEvent::MouseMove, {chooserX - bar->x(), y}, Qt::NoButton, Qt::LeftButton);
        SendMouse(bar, QEvent::MouseButtonRelease, {chooserX - bar->x(), y}, Qt::LeftButton,
                  Qt::NoButton);
    }

    TwipRect Geo(const QWidget* w) const { return chooser->GeometryOf(w); }

    std::unique_ptr<FileChooser> chooser;
    // These widgets belong to chooser. Once chooser is replaced, the pointers are stale until they
    // are looked up again.
    QWidget* bar = nullptr;
    QWidget* files = nullptr;
    QWidget* folders = nullptr;
    QWidget* drives = nullptr;
    QWidget* network = nullptr;
};

TEST_F(FileChooserSplitterTest, DesignedSizeGivesTheDesignedArrangement)
{
    SizeTwips(5865, 3945);
    EXPECT_EQ(chooser->FolderListWidth(), 2160);
    EXPECT_EQ(Geo(folders).left, 134);
    // The left margin of 134 plus the folder width of 2160 gives 2294, where the bar begins.
    EXPECT_EQ(Geo(folders).right(), 2294);
    EXPECT_EQ(Geo(bar).left, 2294);
    // The designed 30, or the style's grip where that is wider.
    const int grip =
        chooser->style()->pixelMetric(QStyle::PM_SplitterWidth, nullptr, chooser.get());
    EXPECT_EQ(chooser->BarWidth(), std::max(30, grip * 15));
    EXPECT_GE(bar->width(), grip);
    EXPECT_EQ(Geo(bar).right(), 2294 + chooser->BarWidth());
    EXPECT_EQ(Geo(files).left, 2294 + chooser->BarWidth());
    // The right margin is 134 as well: 5865 - 134 = 5731.
    EXPECT_EQ(Geo(files).right(), 5731);
    EXPECT_EQ(Geo(files).top, 205);
    EXPECT_EQ(Geo(files).bottom(), 3810);
    EXPECT_EQ(Geo(folders).bottom(), Geo(files).bottom() - 10);
    EXPECT_EQ(Geo(drives).left, 135);
    EXPECT_EQ(Geo(drives).right(), 1965);
    EXPECT_EQ(Geo(network).left, 2005);
    EXPECT_EQ(Geo(network).right(), 2275);
    // The pixels follow the twips edge by edge: the file list starts where the bar ends.
    EXPECT_EQ(bar->geometry().right() + 1, files->geometry().left());
}

TEST_F(FileChooserSplitterTest, DragLimitsKeepBothListsUsable)
{
    struct Case {
        const char* name;
        int width;
        int dragToX;
        int barLeft;
        int folderWidth;
        bool filesLaidOut;
    };
    // Far left stops the bar at 1320; far right leaves the file list 800 wide; in a control
    // narrower than the bar's left limit the folder width is clamped 60 short of the right
    // edge (the file list, with no room left, keeps its place).
    const int barWidth = FileChooser().BarWidth();
    // Only dragToX is in pixels; the rest is in twips. Far left: the bar stops at 1320, leaving
    // 1320 - 134 = 1186 for the folders. Far right, with a bar of 30: the bar starts at 5865 - 134
    // - 800 - 30 = 4901 and the folders get 4767. Narrow: the folders get 900 - 60 = 840 and the
    // bar starts at 135 + 840 - 1 = 974, beyond the control's own right edge.
    const Case cases[] = {
        {"far left", 5865, -40, 1320, 1186, true},
        {"far right", 5865, 2000, 5865 - 134 - 800 - barWidth, 5865 - 134 - 800 - barWidth - 134,
         true},
        {"narrow", 900, -40, 135 + (900 - 60) - 1, 900 - 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new chooser for each case keeps one drag from setting the start of the next. Only the
        // parts this test uses are looked up again.
        chooser = std::make_unique<FileChooser>();
        chooser->show();
        bar = chooser->findChild<QWidget*>(QStringLiteral("Splitter"));
        files = chooser->findChild<QWidget*>(QStringLiteral("filMain"));
        folders = chooser->findChild<QWidget*>(QStringLiteral("dirMain"));
        SizeTwips(c.width, 3945);
        DragTo(c.dragToX);
        EXPECT_EQ(chooser->FolderListWidth(), c.folderWidth);
        EXPECT_EQ(Geo(bar).left, c.barLeft);
        if (c.filesLaidOut) {
            EXPECT_EQ(Geo(bar).right(), Geo(files).left);
        }
        EXPECT_FALSE(chooser->Dragging());
    }

    chooser = std::make_unique<FileChooser>();
    files = chooser->findChild<QWidget*>(QStringLiteral("filMain"));
    bar = chooser->findChild<QWidget*>(QStringLiteral("Splitter"));
    chooser->show();
    SizeTwips(5865, 3945);
    // The far right case once more, now measuring the file list itself: it runs from the bar's end
    // to 5731, which leaves exactly 800.
    DragTo(2000);
    EXPECT_EQ(Geo(files).width, 800);
}

TEST_F(FileChooserSplitterTest, PressAndReleaseWithoutMovingKeepsTheWidth)
{
    SizeTwips(5865, 3945);
    // The button goes down one pixel inside the bar, so this also shows that the grab offset is
    // not mistaken for movement.
    SendMouse(bar, QEvent::MouseButtonPress, {1, 5}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(bar, QEvent::MouseButtonRelease, {1, 5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(chooser->FolderListWidth(), 2160);
    EXPECT_EQ(Geo(bar).left, 2294);
    EXPECT_EQ(Geo(bar).height, Geo(files).height);
}

TEST_F(FileChooserSplitterTest, DraggedBarIsCyanAndShorter)
{
    SizeTwips(5865, 3945);
    const QColor buttonFace = bar->palette().color(QPalette::Button);
    SendMouse(bar, QEvent::MouseButtonPress, {0, 5}, Qt::LeftButton, Qt::LeftButton);
    // Ten pixels left of the grab point. The bar moves at once, to 2294 - 10 * kTwips, while the
    // folder list keeps its 2160 until the release.
    SendMouse(bar, QEvent::MouseMove, {-10, 5}, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(chooser->Dragging());
    EXPECT_EQ(bar->palette().color(QPalette::Window), QColor(0, 255, 255));
    EXPECT_EQ(Geo(bar).height, Geo(files).height - 120);
    EXPECT_EQ(Geo(bar).left, 2294 - 10 * kTwips);
    EXPECT_EQ(chooser->FolderListWidth(), 2160);

    // The bar has already moved under the pointer, so releasing at its own x of 0 adds no further
    // shift.
    SendMouse(bar, QEvent::MouseButtonRelease, {0, 5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(bar->palette().color(QPalette::Window), buttonFace);
    EXPECT_EQ(Geo(bar).height, Geo(files).height);
    EXPECT_EQ(chooser->FolderListWidth(), 2160 - 10 * kTwips);
}

TEST_F(FileChooserSplitterTest, ResizingKeepsTheFolderWidthAndStretchesTheFileList)
{
    SizeTwips(5865, 3945);
    // Moves away from the designed width first; otherwise a resize that reset the width to its
    // default would go unnoticed.
    DragTo(bar->x() + 20);
    const int width = chooser->FolderListWidth();
    SizeTwips(7500, 5250);
    EXPECT_EQ(chooser->FolderListWidth(), width);
    // The margins of 134 on the right and 135 at the bottom hold at the new size, so the file list
    // takes up all the growth.
    EXPECT_EQ(Geo(files).right(), 7500 - 134);
    EXPECT_EQ(Geo(files).bottom(), 5250 - 135);
    EXPECT_EQ(Geo(folders).bottom(), Geo(files).bottom() - 10);
    EXPECT_EQ(Geo(folders).width, width);
}

TEST_F(FileChooserSplitterTest, RightButtonEndsADragAtOnce)
{
    SizeTwips(5865, 3945);
    SendMouse(bar, QEvent::MouseButtonPress, {0, 5}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(bar, QEvent::MouseMove, {-20, 5}, Qt::NoButton, Qt::LeftButton);
    // The right button goes down while the left is still held. That ends the drag where the bar
    // stands, and the 20 pixels moved so far are applied to the folder width.
    SendMouse(bar, QEvent::MouseButtonPress, {0, 5}, Qt::RightButton,
              Qt::LeftButton | Qt::RightButton);
    EXPECT_FALSE(chooser->Dragging());
    EXPECT_EQ(chooser->FolderListWidth(), 2160 - 20 * kTwips);
    const int width = chooser->FolderListWidth();
    // Moving on with the left button still held no longer drags.
    SendMouse(bar, QEvent::MouseMove, {-30, 5}, Qt::NoButton, Qt::LeftButton);
    SendMouse(bar, QEvent::MouseButtonRelease, {-30, 5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(chooser->FolderListWidth(), width);
}

} // namespace
} // namespace pelgro
