#include "HeatMapSvg.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "ReplicateStats.h"
#include "support/Value.h"

namespace pelgro {

namespace {

// Viridis at nine evenly spaced points; between them the colour is interpolated linearly.
constexpr std::array<std::array<int, 3>, 9> kViridis = {{
    {0x44, 0x01, 0x54},
    {0x47, 0x2d, 0x7b},
    {0x3b, 0x52, 0x8b},
    {0x2c, 0x72, 0x8e},
    {0x21, 0x91, 0x8c},
    {0x28, 0xae, 0x80},
    {0x5e, 0xc9, 0x62},
    {0xad, 0xdc, 0x30},
    {0xfd, 0xe7, 0x25},
}};

QString hex(const HeatMapSvg::Rgb& colour)
{
    return colour.name();
}

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

QString legendNumber(double value)
{
    return QString::number(value, 'g', 4);
}

void appendInt(QByteArray& out, int n)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, static_cast<qsizetype>(end - digits));
}

void appendHex(QByteArray& out, const HeatMapSvg::Rgb& colour)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    out += '#';
    for (const int channel : {colour.red, colour.green, colour.blue}) {
        out += kDigits[(channel >> 4) & 0xf];
        out += kDigits[channel & 0xf];
    }
}

QString rowLetters(int row)
{
    return PlateWell{row, 1}.name().chopped(2);
}

} // namespace

QString HeatMapSvg::Rgb::name() const
{
    return QStringLiteral("#%1%2%3")
        .arg(red, 2, 16, QLatin1Char('0'))
        .arg(green, 2, 16, QLatin1Char('0'))
        .arg(blue, 2, 16, QLatin1Char('0'));
}

HeatMapSvg::HeatMapSvg(QString title, PlateFormat format, std::vector<Well> wells)
    : title_(std::move(title))
    , format_(format)
    , wells_(std::move(wells))
{
    std::vector<double> numbers;
    for (const Well& well : wells_) {
        if (well.kind == Well::Kind::Number && std::isfinite(well.number))
            numbers.push_back(well.number);
    }
    if (numbers.empty())
        return;
    std::sort(numbers.begin(), numbers.end());
    scale_ = std::make_pair(quantileOfSorted(numbers, 0.02), quantileOfSorted(numbers, 0.98));
}

HeatMapSvg::Rgb HeatMapSvg::paletteAt(double t)
{
    const double clamped = std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 0.5;
    const double position = clamped * static_cast<double>(kViridis.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(position));
    const std::size_t above = std::min(below + 1, kViridis.size() - 1);
    const double f = position - static_cast<double>(below);
    auto channel = [&](std::size_t c) {
        return static_cast<int>(
            std::lround(kViridis[below][c] + (kViridis[above][c] - kViridis[below][c]) * f));
    };
    return {channel(0), channel(1), channel(2)};
}

int HeatMapSvg::wellSize(const PlateFormat& format)
{
    switch (format.wells) {
    case 96:
        return 36;
    case 384:
        return 22;
    default:
        return 13;
    }
}

// A map is written for every plate and replicate of a screen, thousands of them, each with
// hundreds of elements: they are formed by appending bytes, without a temporary per number.
void HeatMapSvg::appendWell(QByteArray& out, int index, int size) const
{
    const Well& well = wells_[static_cast<std::size_t>(index)];
    const int row = index / format_.columns + 1;
    const int column = index % format_.columns + 1;
    const int x = kGridLeft + (column - 1) * size;
    const int y = kGridTop + (row - 1) * size;
    Rgb fill = emptyColour();
    if (well.kind == Well::Kind::Number && scale_) {
        const auto [lo, hi] = *scale_;
        fill = paletteAt(hi > lo ? (well.number - lo) / (hi - lo) : 0.5);
    }
    out += "<rect x=\"";
    appendInt(out, x);
    out += "\" y=\"";
    appendInt(out, y);
    out += "\" width=\"";
    appendInt(out, size);
    out += "\" height=\"";
    appendInt(out, size);
    out += "\" fill=\"";
    appendHex(out, fill);
    out += "\"><title>";
    out += PlateWell{row, column}.name().toLatin1();
    if (well.kind == Well::Kind::Empty)
        out += ": empty";
    else if (well.kind == Well::Kind::Number)
        out += ": " + numberToText(well.number).toLatin1() + (well.percent ? "%" : "");
    else
        out += ": " + escaped(well.text).toUtf8();
    out += "</title></rect>";
    if (well.kind == Well::Kind::Text) {
        // The cross lets the pointer through to its well, whose tooltip shows the text.
        const int a = std::max(2, size / 5);
        out += "<path d=\"M";
        appendInt(out, x + a);
        out += ' ';
        appendInt(out, y + a);
        out += 'L';
        appendInt(out, x + size - a);
        out += ' ';
        appendInt(out, y + size - a);
        out += 'M';
        appendInt(out, x + size - a);
        out += ' ';
        appendInt(out, y + a);
        out += 'L';
        appendInt(out, x + a);
        out += ' ';
        appendInt(out, y + size - a);
        out += "\" stroke=\"" + hex(crossColour()).toLatin1() +
               "\" stroke-width=\"2\" pointer-events=\"none\"/>";
    }
    out += '\n';
}

void HeatMapSvg::appendLegend(QByteArray& out, int x, int height) const
{
    out += "<defs><linearGradient id=\"scale\" x1=\"0\" y1=\"1\" x2=\"0\" y2=\"0\">";
    for (std::size_t i = 0; i < kViridis.size(); ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(kViridis.size() - 1);
        out += QStringLiteral("<stop offset=\"%1\" stop-color=\"%2\"/>")
                   .arg(t)
                   .arg(hex(paletteAt(t)))
                   .toLatin1();
    }
    out += "</linearGradient></defs>\n";
    if (!scale_) {
        out += QStringLiteral("<text x=\"%1\" y=\"%2\" font-size=\"12\">no numbers</text>\n")
                   .arg(x)
                   .arg(kGridTop + 12)
                   .toLatin1();
        return;
    }
    out += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"16\" height=\"%3\" "
                          "fill=\"url(#scale)\"/>\n")
               .arg(x)
               .arg(kGridTop)
               .arg(height)
               .toLatin1();
    const auto [lo, hi] = *scale_;
    constexpr int kTicks = 5;
    for (int k = 0; k < kTicks; ++k) {
        const double f = static_cast<double>(k) / (kTicks - 1);
        const int y = kGridTop + height - static_cast<int>(std::lround(f * height));
        out += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\" stroke=\"#000000\"/>"
                              "<text x=\"%4\" y=\"%5\" font-size=\"11\">%6</text>\n")
                   .arg(x + 16)
                   .arg(y)
                   .arg(x + 20)
                   .arg(x + 23)
                   .arg(y + 4)
                   .arg(escaped(legendNumber(lo + (hi - lo) * f)))
                   .toUtf8();
    }
}

QByteArray HeatMapSvg::svg() const
{
    const int size = wellSize(format_);
    const int gridWidth = size * format_.columns;
    const int gridHeight = size * format_.rows;
    const int legendX = kGridLeft + gridWidth + 14;
    const int width = legendX + 90;
    const int height = kGridTop + gridHeight + 30;
    const int font = std::min(12, size - 4);
    QByteArray out;
    out.reserve(format_.rows * format_.columns * 120 + 4096);
    out += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" "
                          "height=\"%2\" viewBox=\"0 0 %1 %2\" font-family=\"sans-serif\">\n")
               .arg(width)
               .arg(height)
               .toLatin1();
    out +=
        QStringLiteral("<title>%1</title>\n<rect width=\"100%\" height=\"100%\" "
                       "fill=\"#ffffff\"/>\n<text x=\"%2\" y=\"18\" font-size=\"14\">%1</text>\n")
            .arg(escaped(title_))
            .arg(kGridLeft)
            .toUtf8();
    for (int column = 1; column <= format_.columns; ++column) {
        out += "<text x=\"";
        appendInt(out, kGridLeft + (column - 1) * size + size / 2);
        out += "\" y=\"";
        appendInt(out, kGridTop - 4);
        out += "\" font-size=\"";
        appendInt(out, font);
        out += "\" text-anchor=\"middle\">";
        appendInt(out, column);
        out += "</text>\n";
    }
    for (int row = 1; row <= format_.rows; ++row) {
        out += "<text x=\"";
        appendInt(out, kGridLeft - 4);
        out += "\" y=\"";
        appendInt(out, kGridTop + (row - 1) * size + size / 2 + font / 3);
        out += "\" font-size=\"";
        appendInt(out, font);
        out += "\" text-anchor=\"end\">";
        out += rowLetters(row).toLatin1();
        out += "</text>\n";
    }
    out += "<g stroke=\"#ffffff\">\n";
    for (int i = 0; i < format_.rows * format_.columns; ++i)
        appendWell(out, i, size);
    out += "</g>\n";
    appendLegend(out, legendX, gridHeight);
    out += QStringLiteral("<text x=\"%1\" y=\"%2\" font-size=\"11\">grey: empty; "
                          "grey with a cross: text</text>\n</svg>\n")
               .arg(kGridLeft)
               .arg(kGridTop + gridHeight + 20)
               .toLatin1();
    return out;
}

} // namespace pelgro
