#include "FuzzInput.h"

#include <cstring>

namespace pelgro::fuzz {

std::uint8_t FuzzInput::byte()
{
    return atEnd() ? 0 : data_[pos_++];
}

std::uint16_t FuzzInput::u16()
{
    const std::uint16_t low = byte();
    return static_cast<std::uint16_t>(low | (byte() << 8));
}

std::uint32_t FuzzInput::u24()
{
    const std::uint32_t low = u16();
    return low | (static_cast<std::uint32_t>(byte()) << 16);
}

std::uint32_t FuzzInput::u32()
{
    const std::uint32_t low = u16();
    return low | (static_cast<std::uint32_t>(u16()) << 16);
}

double FuzzInput::rawDouble()
{
    std::uint8_t raw[8];
    for (std::uint8_t& b : raw)
        b = byte();
    double value;
    std::memcpy(&value, raw, sizeof value);
    return value;
}

QByteArray FuzzInput::bytes(std::size_t max)
{
    const std::size_t n = max < remaining() ? max : remaining();
    QByteArray result(reinterpret_cast<const char*>(data_ + pos_), static_cast<qsizetype>(n));
    pos_ += n;
    return result;
}

QString FuzzInput::text(int maxLength)
{
    // Pieces that escaping code treats specially: line ends, runs of spaces, and text that
    // already looks like an OOXML character escape.
    static const char* const kPieces[] = {" ",  "  ",   "\t",      "\r",
                                          "\n", "\r\n", "_x000D_", "_x005F_"};
    const int length = maxLength > 0 ? static_cast<int>(byte()) % (maxLength + 1) : 0;
    QString result;
    while (result.size() < length && !atEnd()) {
        const std::uint8_t kind = byte();
        char32_t cp;
        switch (kind >> 5) {
        case 0:
            cp = kind & 0x1F; // C0 controls, NUL included
            break;
        case 1:
            result.append(QLatin1String(kPieces[kind & 7]));
            continue;
        case 2:
        case 3:
            cp = static_cast<char32_t>(0x20 + (kind & 0x3F)); // digits, capitals, "<>&"...
            break;
        case 4:
            cp = static_cast<char32_t>(0x60 + (kind & 0x1F)); // small letters, "{|}~", DEL
            break;
        case 5:
            cp = static_cast<char32_t>(0x80 + byte()); // C1 controls and Latin-1
            break;
        case 6:
            cp = u16();
            if (cp >= 0xD800 && cp <= 0xDFFF)
                cp = 0xFFFD;
            break;
        default:
            cp = 0x10000 + u24() % 0x100000; // astral planes
            break;
        }
        result.append(QString::fromUcs4(&cp, 1));
    }
    return result;
}

} // namespace pelgro::fuzz
