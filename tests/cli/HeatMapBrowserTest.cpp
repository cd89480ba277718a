// The heat-map page as a real browser shows it: headless Chromium takes a screenshot of
// index.html, and the wells of a known plate must have their colours at their places.
#include <unistd.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "CliFixture.h"
#include "testing/TestWorkbooks.h"

using namespace pelgro::testing;

namespace {

bool near(QRgb pixel, QRgb want, int tolerance)
{
    return std::abs(qRed(pixel) - qRed(want)) <= tolerance &&
           std::abs(qGreen(pixel) - qGreen(want)) <= tolerance &&
           std::abs(qBlue(pixel) - qBlue(want)) <= tolerance;
}

// The first (or last) pixel of the colour, in reading order.
std::optional<QPoint> findColour(const QImage& image, QRgb want, bool last)
{
    std::optional<QPoint> found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!near(image.pixel(x, y), want, 2))
                continue;
            if (!last)
                return QPoint(x, y);
            found = QPoint(x, y);
        }
    }
    return found;
}

class HeatMapBrowser : public CliFixture {};

} // namespace

// Plate 7 of 96 wells, one replicate: A01 holds the least value and H12 the greatest (both
// beyond the 2nd and 98th percentiles, so they take the palette's ends), B02 is empty and
// C03 holds text.
TEST_F(HeatMapBrowser, ChromiumShowsTheWellsInTheirColours)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        GTEST_SKIP() << "no Chromium installed (apt-get install chromium): the heat-map page "
                        "is not checked in a browser";
    std::vector<std::vector<QJsonValue>> rows = {
        {QStringLiteral("12/05/2002 10:31:08")},
        {QStringLiteral("Plate"), QStringLiteral("Well"), QStringLiteral("Delta OD")}};
    for (int r = 0; r < 8; ++r) {
        for (int c = 1; c <= 12; ++c) {
            const QString well = QString(QChar(static_cast<char16_t>(u'A' + r))) +
                                 QStringLiteral("%1").arg(c, 2, 10, QLatin1Char('0'));
            const int n = r * 12 + c;
            if (well == QLatin1String("B02"))
                continue;
            QJsonValue value = n == 1 ? -100.0 : n == 96 ? 1000.0 : static_cast<double>(n);
            if (well == QLatin1String("C03"))
                value = QStringLiteral("n/a");
            rows.push_back({7, well, value});
        }
    }
    writeWorkbooks({{path(QStringLiteral("screen/day1/P-1-1.xls")),
                     {SheetSpec{QStringLiteral("data"), rows}}}});
    const CliResult r =
        run(runArguments({QStringLiteral("--folder"), path(QStringLiteral("screen"))}) +
            QStringList{QStringLiteral("--heatmaps"), path(QStringLiteral("maps")),
                        QStringLiteral("--plate-column"), QStringLiteral("Plate"),
                        QStringLiteral("--well-column"), QStringLiteral("Well")});
    ASSERT_TRUE(endedWith(r, 0)) << r.err.toStdString();

    QStringList args = {QStringLiteral("--headless"),
                        QStringLiteral("--disable-gpu"),
                        QStringLiteral("--hide-scrollbars"),
                        QStringLiteral("--force-device-scale-factor=1"),
                        QStringLiteral("--user-data-dir=") + path(QStringLiteral("chromium")),
                        QStringLiteral("--screenshot=") + path(QStringLiteral("shot.png")),
                        QStringLiteral("--window-size=900,700")};
    if (::geteuid() == 0)
        args.append(QStringLiteral("--no-sandbox"));
    args.append(QStringLiteral("file://") + path(QStringLiteral("maps/index.html")));
    QProcess browser;
    browser.start(chromium, args);
    if (!browser.waitForFinished(90000)) {
        browser.kill();
        browser.waitForFinished();
        FAIL() << "Chromium took longer than 90 s";
    }
    const QImage shot(path(QStringLiteral("shot.png")));
    ASSERT_FALSE(shot.isNull()) << browser.readAllStandardError().toStdString();

    const int well = 36; // the side of a 96-plate's well
    const std::optional<QPoint> low = findColour(shot, qRgb(0x44, 0x01, 0x54), false);
    const std::optional<QPoint> high = findColour(shot, qRgb(0xfd, 0xe7, 0x25), true);
    ASSERT_TRUE(low && high) << "the palette's ends are not on the page";
    // The first pixel of A01's colour is its top left; the last of H12's, its bottom right.
    const QPoint span = *high - *low;
    EXPECT_NEAR(span.x(), 11 * well + well - 3, 3);
    EXPECT_NEAR(span.y(), 7 * well + well - 3, 3);
    const QPoint a01 = *low + QPoint(well / 2 - 1, well / 2 - 1);
    EXPECT_TRUE(near(shot.pixel(a01), qRgb(0x44, 0x01, 0x54), 2));
    EXPECT_TRUE(near(shot.pixel(a01 + QPoint(well, well)), qRgb(0xbd, 0xbd, 0xbd), 2))
        << "B02 is not grey";
    const QRgb c03 = shot.pixel(a01 + QPoint(2 * well, 2 * well));
    EXPECT_LT(qGray(c03), 0x80) << "C03 has no cross at its centre";
    EXPECT_TRUE(near(shot.pixel(a01 + QPoint(2 * well + 6, 2 * well)), qRgb(0xbd, 0xbd, 0xbd), 2))
        << "C03 is not grey beside its cross";
    // A well in the middle of the scale is neither end nor grey.
    const QRgb d06 = shot.pixel(a01 + QPoint(5 * well, 3 * well));
    EXPECT_FALSE(near(d06, qRgb(0xbd, 0xbd, 0xbd), 8));
    EXPECT_FALSE(near(d06, qRgb(0x44, 0x01, 0x54), 8));
}
