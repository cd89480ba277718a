#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "PlateWell.h"

namespace pelgro {

// One plate's map in one replicate (or of its CV) as an SVG image: a grid of wells in a
// colour-blind-safe sequential palette (viridis), scaled from the 2nd to the 98th percentile
// of the plate's numbers, with a legend that shows the values. Empty wells are grey, text
// wells grey with a cross; every well's value is its tooltip.
class HeatMapSvg {
public:
    struct Rgb {
        int red;
        int green;
        int blue;
        // "#rrggbb"
        QString name() const;
    };

    struct Well {
        enum class Kind {
            Empty,
            Number,
            Text,
        };
        Kind kind = Kind::Empty;
        double number = 0;
        QString text;         // a text well's value as the tooltip shows it
        bool percent = false; // a number the tooltip shows with "%"
    };

    // wells: format.rows × format.columns, row by row.
    HeatMapSvg(QString title, PlateFormat format, std::vector<Well> wells);

    // The image as UTF-8; the same bytes on every call.
    QByteArray svg() const;

    // The palette at t in 0..1 (clamped): a few stops of viridis, interpolated.
    static Rgb paletteAt(double t);
    static Rgb emptyColour() { return {0xbd, 0xbd, 0xbd}; }
    static Rgb crossColour() { return {0x30, 0x30, 0x30}; }
    // The side of a well in pixels, for a plate of format.
    static int wellSize(const PlateFormat& format);
    // Where the grid's top left corner is drawn.
    static constexpr int kGridLeft = 34;
    static constexpr int kGridTop = 44;

    // The scale's ends: the 2nd and 98th percentile of the numbers; empty without numbers.
    std::optional<std::pair<double, double>> scale() const { return scale_; }

private:
    void appendWell(QByteArray& out, int index, int size) const;
    void appendLegend(QByteArray& out, int x, int height) const;

    QString title_;
    PlateFormat format_;
    std::vector<Well> wells_;
    std::optional<std::pair<double, double>> scale_;
};

} // namespace pelgro
