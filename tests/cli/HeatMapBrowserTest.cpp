// The heat-map page as a real browser shows it: headless Chromium takes a screenshot of
// index.html, and the wells of a known plate must have their colours at their places.
#include <algorithm>
#include <functional>
#include <vector>

#include <unistd.h>

#include <QDir>
#include <QFile>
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

class HeatMapBrowser : public CliFixture {
protected:
    // A screenshot of page by headless Chromium, with a profile of its own; null when it
    // failed (the reason in failure).
    QImage screenshot(const QString& chromium, const QString& page, const QString& size,
                      QString& failure)
    {
        const QString shotPath = path(QStringLiteral("shot.png"));
        QFile::remove(shotPath);
        QStringList args = {QStringLiteral("--headless"),
                            QStringLiteral("--disable-gpu"),
                            QStringLiteral("--hide-scrollbars"),
                            QStringLiteral("--force-device-scale-factor=1"),
                            QStringLiteral("--user-data-dir=") + path(QStringLiteral("chromium")),
                            QStringLiteral("--screenshot=") + shotPath,
                            QStringLiteral("--window-size=") + size};
        // Chromium's sandbox refuses to run as root.
        if (::geteuid() == 0)
            args.append(QStringLiteral("--no-sandbox"));
        args.append(QStringLiteral("file://") + page);
        QProcess browser;
        browser.start(chromium, args);
        if (!browser.waitForFinished(90000)) {
            browser.kill();
            browser.waitForFinished();
            failure = QStringLiteral("Chromium took longer than 90 s");
            return QImage();
        }
        const QImage image(shotPath);
        if (image.isNull())
            failure = QString::fromLocal8Bit(browser.readAllStandardError());
        return image;
    }

    static QString chromium() { return QStandardPaths::findExecutable(QStringLiteral("chromium")); }
};

constexpr const char* kNoChromium = "no Chromium installed (apt-get install chromium): the "
                                    "heat-map page is not checked in a browser";

} // namespace

// Plate 7 of 96 wells, one replicate: A01 holds the least value and H12 the greatest (both
// beyond the 2nd and 98th percentiles, so they take the palette's ends), B02 is empty and
// C03 holds text.
TEST_F(HeatMapBrowser, ChromiumShowsTheWellsInTheirColours)
{
    const QString browser = chromium();
    if (browser.isEmpty())
        GTEST_SKIP() << kNoChromium;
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

    QString failure;
    const QImage shot = screenshot(browser, path(QStringLiteral("maps/index.html")),
                                   QStringLiteral("900,700"), failure);
    ASSERT_FALSE(shot.isNull()) << failure.toStdString();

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

// The example screen's page: every plate's three replicates and CV map are drawn, as the
// wells' colours across the page show.
TEST_F(HeatMapBrowser, ChromiumShowsTheExampleScreensPage)
{
    const QString browser = chromium();
    if (browser.isEmpty())
        GTEST_SKIP() << kNoChromium;
    const CliResult r = run({QStringLiteral("run"),
                             QStringLiteral("--folder"),
                             QStringLiteral(PELGRO_SOURCE_DIR_PATH "/examples/screen"),
                             QStringLiteral("--key"),
                             QStringLiteral("Cell Plate #"),
                             QStringLiteral("--key"),
                             QStringLiteral("Cell Plate Wells ##"),
                             QStringLiteral("--output-column"),
                             QStringLiteral("Cell Plate #"),
                             QStringLiteral("--output-column"),
                             QStringLiteral("Cell Plate Wells ##"),
                             QStringLiteral("--data-column"),
                             QStringLiteral("Delta OD"),
                             QStringLiteral("--output"),
                             outputPath(),
                             QStringLiteral("--yes"),
                             QStringLiteral("--quiet"),
                             QStringLiteral("--qc"),
                             QStringLiteral("--heatmaps"),
                             path(QStringLiteral("maps"))});
    ASSERT_TRUE(endedWith(r, 0)) << r.err.toStdString();
    QString failure;
    const QImage shot = screenshot(browser, path(QStringLiteral("maps/index.html")),
                                   QStringLiteral("2400,2600"), failure);
    ASSERT_FALSE(shot.isNull()) << failure.toStdString();
    // The maps stand in a grid: one row per plate, four maps (three replicates and the CV)
    // in each. Down the first map's middle, each plate's wells are one long coloured run;
    // across the middle of a row of wells of each, each map's wells are one.
    const auto coloured = [&shot](int x, int y) {
        const QRgb p = shot.pixel(x, y);
        return std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) >
               60;
    };
    const auto runs = [](int length, const std::function<bool(int)>& on, int least) {
        std::vector<int> middles;
        for (int i = 0, start = -1; i <= length; ++i) {
            // The wells' white borders, two pixels at most, do not end a run.
            const bool lit = i < length && (on(i) || (i + 2 < length && (on(i + 1) || on(i + 2))));
            if (lit && start < 0)
                start = i;
            if (!lit && start >= 0) {
                if (i - start >= least)
                    middles.push_back((start + i) / 2);
                start = -1;
            }
        }
        return middles;
    };
    const std::vector<int> plates = runs(
        shot.height(), [&](int y) { return coloured(200, y); }, 8 * 36 - 12);
    EXPECT_EQ(plates.size(), 6u) << "not every plate is on the page";
    int drawn = 0;
    for (const int y : plates)
        drawn += static_cast<int>(
            runs(
                shot.width(), [&](int x) { return coloured(x, y + 18); }, 12 * 36 - 12)
                .size());
    EXPECT_EQ(drawn, 24) << "not every plate's four maps are on the page";
}
