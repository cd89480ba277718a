// Draws the message box's 27 pictures and writes them as PNG files plus the resource list
// that the build compiles in. Run it again after changing a picture:
//   pelgro_msgbox_icon_painter <src/ui/icons>
// Every picture is drawn in a 32 x 32 unit space and scaled to the target size, so the
// 16-pixel images are the same drawing; strokes stay at least 2 units wide for that reason.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTextStream>

namespace {

const QColor kOutline(0x20, 0x20, 0x20);
const QColor kYellow(0xFF, 0xD8, 0x00);
const QColor kRed(0xD0, 0x10, 0x10);
const QColor kGreen(0x10, 0x9A, 0x20);
const QColor kBlue(0x10, 0x50, 0xC8);
const QColor kMagenta(0xD0, 0x20, 0xC0);
const QColor kGrey(0x90, 0x90, 0x98);
const QColor kWhite(0xFF, 0xFF, 0xFF);

QPen outline(double width = 1.5, const QColor& colour = kOutline)
{
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// A bold glyph centred on (cx, cy), size units high and at most maxWidth wide, filled as a
// path so that it scales like the rest.
void glyph(QPainter& p, const QString& text, double cx, double cy, double size,
           const QColor& colour, double maxWidth = 32)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(100);
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF box = path.boundingRect();
    const double scale = std::min(size / box.height(), maxWidth / box.width());
    p.save();
    p.translate(cx, cy);
    p.scale(scale, scale);
    p.translate(-box.center());
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
    p.restore();
}

void disc(QPainter& p, const QColor& fill)
{
    p.setPen(outline());
    p.setBrush(fill);
    p.drawEllipse(QRectF(2, 2, 28, 28));
}

void roadSign(QPainter& p, double angle)
{
    p.setPen(outline(2));
    p.setBrush(kYellow);
    p.drawPolygon(QPolygonF({{16, 1.5}, {30.5, 16}, {16, 30.5}, {1.5, 16}}));
    // The arrow is drawn pointing down and turned into place.
    p.save();
    p.translate(16, 16);
    p.rotate(angle);
    p.setPen(Qt::NoPen);
    p.setBrush(kOutline);
    p.drawRect(QRectF(-2, -9, 4, 10));
    p.drawPolygon(QPolygonF({{-6.5, 0}, {6.5, 0}, {0, 9}}));
    p.restore();
}

void books(QPainter& p)
{
    const QColor colours[] = {kRed, kGreen, kBlue};
    for (int i = 0; i < 3; ++i) {
        const double top = 20 - i * 8.0;
        const double left = 3 + (i % 2) * 2.0;
        p.setPen(outline());
        p.setBrush(colours[i]);
        p.drawRect(QRectF(left, top, 24, 7));
        p.setBrush(kWhite);
        p.drawRect(QRectF(left + 19, top + 1.5, 4, 4)); // the pages at the spine's far end
    }
}

void checkMark(QPainter& p)
{
    QPen pen = outline(6, kGreen);
    p.setPen(pen);
    p.drawPolyline(QPolygonF({{5, 17}, {13, 25}, {27, 7}}));
}

void alarmClock(QPainter& p)
{
    p.setPen(outline());
    p.setBrush(kRed);
    p.drawEllipse(QRectF(2, 3, 9, 9)); // bells
    p.drawEllipse(QRectF(21, 3, 9, 9));
    p.setPen(outline(2.5));
    p.drawLine(QPointF(8, 27), QPointF(5, 31)); // feet
    p.drawLine(QPointF(24, 27), QPointF(27, 31));
    p.setPen(outline());
    p.setBrush(kRed);
    p.drawEllipse(QRectF(4, 6, 24, 24));
    p.setBrush(kWhite);
    p.drawEllipse(QRectF(7.5, 9.5, 17, 17));
    p.setPen(outline(2));
    p.drawLine(QPointF(16, 18), QPointF(16, 12));
    p.drawLine(QPointF(16, 18), QPointF(20.5, 20));
}

void redCross(QPainter& p)
{
    disc(p, kRed);
    p.setPen(outline(4.5, kWhite));
    p.drawLine(QPointF(10.5, 10.5), QPointF(21.5, 21.5));
    p.drawLine(QPointF(21.5, 10.5), QPointF(10.5, 21.5));
}

void stopSign(QPainter& p)
{
    QPolygonF octagon;
    for (int i = 0; i < 8; ++i) {
        const double a = (22.5 + 45.0 * i) * M_PI / 180.0;
        octagon << QPointF(16 + 15 * std::cos(a), 16 + 15 * std::sin(a));
    }
    p.setPen(outline());
    p.setBrush(kRed);
    p.drawPolygon(octagon);
    p.setPen(outline(1.5, kWhite));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(
        QTransform().translate(16, 16).scale(0.82, 0.82).translate(-16, -16).map(octagon));
    glyph(p, QStringLiteral("STOP"), 16, 16, 7, kWhite, 20);
}

void floppy(QPainter& p)
{
    p.setPen(outline());
    p.setBrush(QColor(0x28, 0x38, 0x80));
    p.drawPolygon(QPolygonF({{3, 3}, {26, 3}, {29, 6}, {29, 29}, {3, 29}}));
    p.setBrush(QColor(0xC8, 0xC8, 0xD0));
    p.drawRect(QRectF(9, 3, 14, 9)); // shutter
    p.setBrush(kOutline);
    p.drawRect(QRectF(18, 5, 3, 5));
    p.setBrush(kWhite);
    p.drawRect(QRectF(7, 16, 18, 13)); // label
    p.setPen(outline(1, kGrey));
    p.drawLine(QPointF(9, 20), QPointF(23, 20));
    p.drawLine(QPointF(9, 24), QPointF(23, 24));
}

void warningTriangle(QPainter& p)
{
    p.setPen(outline(2));
    p.setBrush(kYellow);
    p.drawPolygon(QPolygonF({{16, 2}, {30.5, 29}, {1.5, 29}}));
    glyph(p, QStringLiteral("!"), 16, 19, 15, kOutline);
}

void bubble(QPainter& p, const QString& mark, const QColor& markColour)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(2, 3, 28, 20), 7, 7);
    QPainterPath tail;
    tail.addPolygon(QPolygonF({{8, 20}, {15, 20}, {6, 30}}));
    tail.closeSubpath();
    p.setPen(outline());
    p.setBrush(kWhite);
    p.drawPath(path.united(tail));
    glyph(p, mark, 16, 13, 13, markColour);
}

void face(QPainter& p, bool smiling)
{
    disc(p, kYellow);
    p.setPen(Qt::NoPen);
    p.setBrush(kOutline);
    p.drawEllipse(QRectF(9.5, 9.5, 4, 5));
    p.drawEllipse(QRectF(18.5, 9.5, 4, 5));
    p.setPen(outline(2.2));
    p.setBrush(Qt::NoBrush);
    if (smiling)
        p.drawArc(QRectF(8, 9, 16, 15), 200 * 16, 140 * 16);
    else
        p.drawArc(QRectF(8, 19, 16, 12), 30 * 16, 120 * 16);
}

void key(QPainter& p)
{
    const QColor gold(0xE0, 0xB0, 0x20);
    p.setPen(outline());
    p.setBrush(gold);
    QPainterPath shape;
    shape.addEllipse(QRectF(2, 9, 14, 14));
    shape.addRect(QRectF(14, 14, 16, 4));
    shape.addRect(QRectF(24, 18, 3, 5)); // teeth
    shape.addRect(QRectF(19, 18, 3, 4));
    shape = shape.simplified();
    QPainterPath hole;
    hole.addEllipse(QRectF(5.5, 13.5, 5, 5));
    p.drawPath(shape.subtracted(hole));
}

void envelope(QPainter& p)
{
    p.setPen(outline());
    p.setBrush(kWhite);
    p.drawRect(QRectF(2, 7, 28, 19));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{2, 7}, {16, 19}, {30, 7}}));
    p.drawLine(QPointF(2, 26), QPointF(12, 16));
    p.drawLine(QPointF(30, 26), QPointF(20, 16));
}

void notepad(QPainter& p)
{
    p.setPen(outline());
    p.setBrush(QColor(0xFF, 0xFA, 0xC8));
    p.drawRect(QRectF(5, 4, 22, 26));
    p.setPen(outline(1, kBlue));
    for (double y = 12; y < 29; y += 4)
        p.drawLine(QPointF(8, y), QPointF(24, y));
    p.setPen(outline(1.5, kGrey));
    p.setBrush(Qt::NoBrush);
    for (double x = 8; x < 26; x += 4.5)
        p.drawEllipse(QRectF(x, 2, 2.5, 4)); // spiral binding
}

void pencil(QPainter& p)
{
    p.save();
    p.translate(16, 16);
    p.rotate(-45);
    p.setPen(outline());
    p.setBrush(kYellow);
    p.drawRect(QRectF(-10, -3.5, 18, 7));
    p.setBrush(QColor(0xF0, 0x90, 0xA0));
    p.drawRect(QRectF(-14, -3.5, 4, 7)); // eraser
    p.setBrush(QColor(0xF0, 0xD0, 0xA0));
    p.drawPolygon(QPolygonF({{8, -3.5}, {15, 0}, {8, 3.5}}));
    p.setBrush(kOutline);
    p.drawPolygon(QPolygonF({{12.5, -1.2}, {15, 0}, {12.5, 1.2}}));
    p.restore();
}

void markDisc(QPainter& p, const QColor& fill, const QString& mark, const QColor& markColour)
{
    disc(p, fill);
    glyph(p, mark, 16, 16, 17, markColour);
}

void recyclingBin(QPainter& p)
{
    p.setPen(outline());
    p.setBrush(kGreen);
    p.drawPolygon(QPolygonF({{6, 8}, {26, 8}, {24, 30}, {8, 30}}));
    p.drawRect(QRectF(4, 4, 24, 4));
    // Three chasing arrows, reduced to a triangle of arrow heads.
    p.setPen(outline(1.8, kWhite));
    p.setBrush(Qt::NoBrush);
    const QPolygonF tri({{16, 12}, {22, 24}, {10, 24}});
    p.drawPolygon(tri);
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    p.drawPolygon(QPolygonF({{19, 15}, {21.5, 20}, {17, 19}}));
    p.drawPolygon(QPolygonF({{15, 22}, {18.5, 26}, {18.5, 22}}));
    p.drawPolygon(QPolygonF({{11, 20}, {10, 15.5}, {14, 17}}));
}

void trafficLight(QPainter& p)
{
    p.setPen(outline());
    p.setBrush(QColor(0x30, 0x30, 0x30));
    p.drawRoundedRect(QRectF(9, 1.5, 14, 29), 3, 3);
    const QColor lamps[] = {kRed, kYellow, QColor(0x20, 0xD0, 0x30)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(lamps[i]);
        p.drawEllipse(QRectF(12, 3.5 + i * 9.0, 8, 8));
    }
}

void wasteBin(QPainter& p)
{
    p.setPen(outline());
    p.setBrush(kGrey);
    p.drawPolygon(QPolygonF({{7, 9}, {25, 9}, {23, 30}, {9, 30}}));
    p.drawRect(QRectF(4, 5, 24, 4));
    p.drawRect(QRectF(12, 2, 8, 3));
    p.setPen(outline(1.5, QColor(0x50, 0x50, 0x58)));
    for (double x = 12; x < 21; x += 4)
        p.drawLine(QPointF(x, 12), QPointF(x, 27));
}

void wrench(QPainter& p)
{
    p.save();
    p.translate(16, 16);
    p.rotate(45);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(-3, -4, 6, 19), 2, 2); // handle
    shape.addEllipse(QRectF(-7.5, -15, 15, 15));       // head
    QPainterPath jaw;
    jaw.addRect(QRectF(-3, -16, 6, 8));
    p.setPen(outline());
    p.setBrush(QColor(0xB0, 0xB4, 0xC0));
    p.drawPath(shape.simplified().subtracted(jaw));
    p.restore();
}

using Drawing = std::function<void(QPainter&)>;

// The pictures by id, in id order.
const Drawing kDrawings[] = {
    [](QPainter& p) { roadSign(p, 0); },
    [](QPainter& p) { roadSign(p, 90); },
    [](QPainter& p) { roadSign(p, -90); },
    [](QPainter& p) { roadSign(p, 180); },
    books,
    checkMark,
    alarmClock,
    redCross,
    stopSign,
    floppy,
    warningTriangle,
    [](QPainter& p) { markDisc(p, kYellow, QStringLiteral("!"), kOutline); },
    [](QPainter& p) { face(p, true); },
    [](QPainter& p) { face(p, false); },
    [](QPainter& p) { bubble(p, QStringLiteral("i"), kBlue); },
    [](QPainter& p) { markDisc(p, kMagenta, QStringLiteral("i"), QColor(0x40, 0xFF, 0x40)); },
    [](QPainter& p) { markDisc(p, kBlue, QStringLiteral("i"), kWhite); },
    key,
    envelope,
    notepad,
    pencil,
    [](QPainter& p) { bubble(p, QStringLiteral("?"), kBlue); },
    [](QPainter& p) { markDisc(p, kGreen, QStringLiteral("?"), kWhite); },
    recyclingBin,
    trafficLight,
    wasteBin,
    wrench,
};

QImage render(const Drawing& draw, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32.0, size / 32.0);
    draw(painter);
    return image;
}

QString fileName(int id, int size)
{
    return QStringLiteral("%1-%2.png").arg(id, 2, 10, QLatin1Char('0')).arg(size);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QFile qrc(out.filePath(QStringLiteral("msgbox_icons.qrc")));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(qrc.fileName()));
        return 1;
    }
    QTextStream list(&qrc);
    list << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/pelgro/msgbox\">\n";
    int id = 1;
    for (const Drawing& draw : kDrawings) {
        for (int size : {32, 16}) {
            const QString name = fileName(id, size);
            if (!render(draw, size).save(out.filePath(name))) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
                return 1;
            }
            list << "  <file>" << name << "</file>\n";
        }
        ++id;
    }
    list << "</qresource>\n</RCC>\n";
    return 0;
}
