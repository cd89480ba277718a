#include "BiffCodePage.h"

#include <array>

namespace pelgro::biff {

namespace {

// Windows-1252 where it differs from Latin-1; the five unassigned bytes keep their C1 code.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The names Qt (through ICU) knows the Windows and DOS code pages by.
const char* codecName(int codePage)
{
    switch (codePage) {
    case 437:
        return "IBM437";
    case 737:
        return "IBM737";
    case 775:
        return "IBM775";
    case 850:
        return "IBM850";
    case 852:
        return "IBM852";
    case 855:
        return "IBM855";
    case 857:
        return "IBM857";
    case 860:
        return "IBM860";
    case 861:
        return "IBM861";
    case 862:
        return "IBM862";
    case 863:
        return "IBM863";
    case 864:
        return "IBM864";
    case 865:
        return "IBM865";
    case 866:
        return "IBM866";
    case 869:
        return "IBM869";
    case 874:
        return "windows-874";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 1250:
        return "windows-1250";
    case 1251:
        return "windows-1251";
    case 1253:
        return "windows-1253";
    case 1254:
        return "windows-1254";
    case 1255:
        return "windows-1255";
    case 1256:
        return "windows-1256";
    case 1257:
        return "windows-1257";
    case 1258:
        return "windows-1258";
    case 1361:
        return "Johab";
    case 10000:
    case 32768:
        return "macintosh";
    default:
        return nullptr;
    }
}

} // namespace

BiffCodePage::BiffCodePage(int codePage)
    : codePage_(codePage)
{
    switch (codePage) {
    case 1252:
    case 32769: // "ANSI Latin I" of BIFF2-era writers
    case 1200:  // Unicode; BIFF5 text is still 8-bit, so take it as Windows-1252
        kind_ = Kind::Windows1252;
        return;
    case 367:   // US-ASCII
    case 28591: // ISO-8859-1
        kind_ = Kind::Latin1;
        return;
    default:
        break;
    }
    if (const char* name = codecName(codePage)) {
        // Stateless, so that a multi-byte character cut off at the end of one string
        // cannot spill into the next.
        decoder_.emplace(name, QStringConverter::Flag::Stateless);
        if (decoder_->isValid()) {
            kind_ = Kind::Decoder;
            return;
        }
        decoder_.reset();
    }
    kind_ = Kind::Latin1;
}

QString BiffCodePage::decode(const std::uint8_t* bytes, std::size_t count)
{
    const auto n = static_cast<qsizetype>(count);
    switch (kind_) {
    case Kind::Latin1:
        return QString::fromLatin1(reinterpret_cast<const char*>(bytes), n);
    case Kind::Windows1252: {
        QString s(n, Qt::Uninitialized);
        char16_t* out = reinterpret_cast<char16_t*>(s.data());
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t b = bytes[i];
            out[i] = (b >= 0x80 && b < 0xA0) ? kWindows1252High[b - 0x80] : char16_t(b);
        }
        return s;
    }
    case Kind::Decoder:
        return decoder_->decode(QByteArrayView(reinterpret_cast<const char*>(bytes), n));
    }
    return QString();
}

} // namespace pelgro::biff
