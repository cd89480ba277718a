#include "BiffCodePage.h"

#include <array>
#include <cerrno>
#include <string>

#include <iconv.h>

#include "XlsErrors.h"

namespace pelgro::biff {

namespace {

// Windows-1252 where it differs from Latin-1; the five unassigned bytes keep their C1 code.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The names iconv knows the code pages by that CODEPAGE records give; the rest of the
// Windows and DOS pages are "CP" and their number.
const char* converterName(int codePage)
{
    switch (codePage) {
    case 10000: // Macintosh Roman
    case 32768: // the same, as Excel 2.x-4.0 for the Macintosh write it
        return "MACINTOSH";
    case 10007:
        return "MAC-CYRILLIC";
    case 10017:
        return "MACUKRAINIAN";
    case 10029:
        return "MAC-CENTRALEUROPE";
    case 10079:
        return "MAC-IS";
    case 20866:
        return "KOI8-R";
    case 21866:
        return "KOI8-U";
    case 65001:
        return "UTF-8";
    default:
        return nullptr;
    }
}

QByteArray converterNameOf(int codePage)
{
    if (const char* name = converterName(codePage))
        return name;
    if (codePage >= 28592 && codePage <= 28606) // ISO 8859-2 ... -16
        return "ISO-8859-" + QByteArray::number(codePage - 28590);
    // The DOS and Windows pages; 1200 and the others of 16 bits are handled by the caller.
    if ((codePage >= 437 && codePage <= 1258) || codePage == 1361)
        return "CP" + QByteArray::number(codePage);
    return QByteArray();
}

} // namespace

struct BiffCodePage::Converter {
    iconv_t cd;
};

void BiffCodePage::ConverterClose::operator()(Converter* c) const
{
    iconv_close(c->cd);
    delete c;
}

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
    const QByteArray name = converterNameOf(codePage);
    if (!name.isEmpty()) {
        const iconv_t cd = iconv_open("UTF-16LE", name.constData());
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            converter_.reset(new Converter{cd});
            kind_ = Kind::Converter;
            return;
        }
    }
    kind_ = Kind::Unknown;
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
    case Kind::Converter:
        return convert(bytes, count);
    case Kind::Unknown:
        for (std::size_t i = 0; i < count; ++i) {
            if (bytes[i] >= 0x80)
                throwCause(QStringLiteral("the workbook's text is in code page %1, which cannot "
                                          "be decoded; save it in Excel as .xls (Excel 97-2003) "
                                          "or .xlsx.")
                               .arg(codePage_));
        }
        return QString::fromLatin1(reinterpret_cast<const char*>(bytes), n);
    }
    return QString();
}

QString BiffCodePage::convert(const std::uint8_t* bytes, std::size_t count)
{
    // Each string starts without the shift state of the one before, and ends by taking
    // the character a converter may hold back to see whether a combining mark follows.
    const iconv_t cd = converter_->cd;
    constexpr auto kFailed = static_cast<std::size_t>(-1);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::u16string units(count + 4, u'\0');
    std::size_t used = 0;
    char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes));
    std::size_t inLeft = count;
    // One call of iconv: with input, converts it; without, gives what the state holds.
    const auto step = [&](bool withInput) {
        for (;;) {
            char* out = reinterpret_cast<char*>(units.data() + used);
            std::size_t outLeft = (units.size() - used) * 2;
            const std::size_t result = withInput ? iconv(cd, &in, &inLeft, &out, &outLeft)
                                                 : iconv(cd, nullptr, nullptr, &out, &outLeft);
            const int error = errno;
            used = units.size() - outLeft / 2;
            if (result != kFailed || error != E2BIG)
                return result != kFailed;
            units.resize(units.size() * 2);
        }
    };
    while (inLeft > 0) {
        if (step(true))
            break;
        // A byte the code page leaves undefined, or a double-byte character cut off at
        // the end.
        step(false);
        if (used == units.size())
            units.resize(units.size() * 2);
        units[used++] = u'\uFFFD';
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    step(false);
    return QString(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(used));
}

} // namespace pelgro::biff
