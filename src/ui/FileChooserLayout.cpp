// The chooser's layout and the drag of its bar. Everything is reckoned in twips, as the
// design was; widgets get whole pixels only when a rectangle is applied, edge by edge, so
// that the bar's right edge and the file list's left edge stay on the same pixel.
#include "FileChooser.h"

#include <algorithm>
#include <limits>

#include <QGroupBox>
#include <QResizeEvent>
#include <QStyle>
#include <QToolButton>

#include "FileChooserDriveList.h"
#include "FileChooserFileList.h"
#include "FileChooserFolderList.h"
#include "FileChooserSplitter.h"

namespace pelgro {

namespace {

// Designed values the layout keeps.
constexpr int kDriveLeft = 135;
constexpr int kNetWidth = 270;
constexpr int kNetHeight = 285;
constexpr int kDesignedBarWidth = 30;
constexpr int kTop = 205;
constexpr int kFolderTop = 770;
constexpr int kFolderLeft = 134;
// The drag's limits: the bar never left of this, the file list never narrower than this.
constexpr int kBarMinLeft = 1320;
constexpr int kFileListMinWidth = 800;
constexpr int kWidthClamp = 60;
// A dragged bar is this much shorter than the file list.
constexpr int kDragShortening = 120;

int Pixels(int twips)
{
    return qRound(static_cast<double>(twips) / FileChooser::kTwipsPerPixel);
}

bool FitsInt16(int value)
{
    return value >= std::numeric_limits<std::int16_t>::min() &&
           value <= std::numeric_limits<std::int16_t>::max();
}

} // namespace

void FileChooser::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout();
}

int FileChooser::BarWidth() const
{
    const int grip = style()->pixelMetric(QStyle::PM_SplitterWidth, nullptr, this);
    return std::max(kDesignedBarWidth, grip * kTwipsPerPixel);
}

int FileChooser::InnerWidth() const
{
    return width() * kTwipsPerPixel;
}

int FileChooser::InnerHeight() const
{
    return height() * kTwipsPerPixel;
}

TwipRect FileChooser::GeometryOf(const QWidget* control) const
{
    const auto it = twips_.constFind(control);
    if (it != twips_.cend())
        return *it;
    const QRect g = control->geometry();
    return {g.x() * kTwipsPerPixel, g.y() * kTwipsPerPixel, g.width() * kTwipsPerPixel,
            g.height() * kTwipsPerPixel};
}

// Applies a rectangle; one that a control cannot take (a negative size, a value beyond a
// 16-bit integer) is refused and the control keeps its place.
bool FileChooser::Place(QWidget* control, const TwipRect& rect)
{
    if (rect.width < 0 || rect.height < 0)
        return false;
    for (int value : {rect.left, rect.top, rect.width, rect.height}) {
        if (!FitsInt16(value))
            return false;
    }
    twips_.insert(control, rect);
    const int x0 = Pixels(rect.left);
    const int y0 = Pixels(rect.top);
    control->setGeometry(x0, y0, Pixels(rect.right()) - x0, Pixels(rect.bottom()) - y0);
    return true;
}

void FileChooser::Layout()
{
    const int W = InnerWidth();
    const int H = InnerHeight();
    const int D = folderListWidth_;
    fraMain->setGeometry(0, 0, width(), height());

    const int a = H - 905;
    const int b = H - 340;
    const int c = kDriveLeft + D + BarWidth() - 1;
    const int d = W - c - 135;

    Place(dirMain, {kFolderLeft, kFolderTop, D, a});
    Place(filMain, {c, kTop, d + 1, b});

    // The folder list's bottom ends 10 above the file list's.
    TwipRect folder = GeometryOf(dirMain);
    const int e = GeometryOf(filMain).bottom();
    const int f = folder.bottom();
    folder.top = folder.top + (e - f) - 10;
    Place(dirMain, folder);

    const int driveHeight = drvMain->sizeHint().height() * kTwipsPerPixel;
    TwipRect drive = GeometryOf(drvMain);
    Place(drvMain, {kDriveLeft, kTop, drive.width, driveHeight});
    TwipRect net = GeometryOf(cmdNetWork);
    Place(cmdNetWork, {net.left, kTop, kNetWidth, kNetHeight});

    Place(Splitter, {kDriveLeft + D - 1, kTop, BarWidth(), b});

    drive = GeometryOf(drvMain);
    drive.width = D - (kNetWidth + 60);
    Place(drvMain, drive);
    net = GeometryOf(cmdNetWork);
    net.left = D - kNetWidth / 2 - 20;
    Place(cmdNetWork, net);
}

// During a drag the bar follows the pointer with its left edge.
void FileChooser::MoveBar(int x)
{
    TwipRect bar = GeometryOf(Splitter);
    bar.left += x;
    bar.top = kTop;
    bar.width = BarWidth();
    // A control too short for the bar leaves it without height rather than refusing it.
    bar.height = std::max(0, InnerHeight() - 340 - kDragShortening);
    Place(Splitter, bar);
}

void FileChooser::Splitter_MouseDown(Qt::MouseButton button, int x)
{
    if (button == Qt::LeftButton) {
        Splitter->SetDragColour(true);
        TwipRect bar = GeometryOf(Splitter);
        bar.height = std::max(0, InnerHeight() - 340 - kDragShortening);
        Place(Splitter, bar);
        mlDragX = x;
        return;
    }
    // Any other button ends a drag as its release would.
    if (Dragging())
        Splitter_MouseUp(x);
    mlDragX = kNoDrag;
}

void FileChooser::Splitter_MouseMove(Qt::MouseButtons buttons, int x)
{
    Splitter->setCursor(Qt::SizeHorCursor);
    if ((buttons & Qt::LeftButton) && Dragging() && x != mlDragX) {
        MoveBar(x);
        mlDragX = x;
    }
}

void FileChooser::Splitter_MouseUp(int x)
{
    TwipRect bar = GeometryOf(Splitter);
    if (bar.left < kBarMinLeft)
        bar.left = kBarMinLeft;
    // Applied after the left limit and winning over it: the file list keeps its minimum.
    const int fileRight = GeometryOf(filMain).right();
    if (fileRight - (bar.left + BarWidth()) < kFileListMinWidth)
        bar.left = fileRight - kFileListMinWidth - BarWidth();
    Place(Splitter, bar);
    if (!Dragging())
        return;
    if (x != mlDragX)
        MoveBar(x);
    mlDragX = kNoDrag;
    Splitter->SetDragColour(false);

    const int left = GeometryOf(Splitter).left;
    const int W = InnerWidth();
    if (left > kWidthClamp && left < W - kWidthClamp)
        folderListWidth_ = left - GeometryOf(dirMain).left;
    else if (left <= kWidthClamp)
        folderListWidth_ = kWidthClamp;
    else
        folderListWidth_ = W - kWidthClamp;
    Splitter->unsetCursor();
    Layout();
}

} // namespace pelgro
