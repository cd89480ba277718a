// pelgro-icons OUTPUT_FOLDER SIZE...: paints the application icon, a microplate with a few
// measured wells, as OUTPUT_FOLDER/<SIZE>x<SIZE>/apps/pelgro.png for the icon theme. Each size
// is painted on its own grid, so that the small ones stay sharp.
#include <algorithm>
#include <cstdio>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

namespace {

QImage paintIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal margin = size / 16.0;
    const QRectF plate(margin, size * 0.18, size - 2 * margin, size * 0.64);
    QPainterPath outline;
    outline.addRoundedRect(plate, size / 10.0, size / 10.0);
    painter.fillPath(outline, QColor(0x37, 0x47, 0x4f));
    // Fewer wells on a small icon: a well narrower than two pixels is noise.
    const int columns = size >= 48 ? 6 : 4;
    const int rows = size >= 48 ? 4 : 3;
    const QRectF inner = plate.adjusted(size / 12.0, size / 12.0, -size / 12.0, -size / 12.0);
    const qreal pitchX = inner.width() / columns;
    const qreal pitchY = inner.height() / rows;
    const qreal radius = 0.36 * std::min(pitchX, pitchY);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QPointF centre(inner.left() + (column + 0.5) * pitchX,
                                 inner.top() + (row + 0.5) * pitchY);
            // A diagonal of measured wells, darker the higher the value.
            const int value = (row + column) % 3;
            const QColor well = value == 0   ? QColor(0x66, 0xbb, 0x6a)
                                : value == 1 ? QColor(0x2e, 0x7d, 0x32)
                                             : QColor(0xec, 0xef, 0xf1);
            painter.setPen(Qt::NoPen);
            painter.setBrush(well);
            painter.drawEllipse(centre, radius, radius);
        }
    }
    painter.end();
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: pelgro-icons OUTPUT_FOLDER SIZE...\n", stderr);
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const int size = QString::fromLatin1(argv[i]).toInt();
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(output).arg(size);
        if (size < 8 || !QDir().mkpath(folder) ||
            !paintIcon(size).save(folder + QStringLiteral("/pelgro.png"), "PNG")) {
            std::fprintf(stderr, "pelgro-icons: cannot write the %s-pixel icon to %s\n", argv[i],
                         argv[1]);
            return 1;
        }
    }
    return 0;
}
