#include "BiffStrings.h"

#include <algorithm>

#include <QtEndian>

#include "BiffBytes.h"
#include "BiffCodePage.h"
#include "BiffContinueReader.h"
#include "XlsErrors.h"

namespace pelgro::biff {

namespace {
constexpr std::uint8_t kHighByte = 0x01;
constexpr std::uint8_t kExtended = 0x04;
constexpr std::uint8_t kRich = 0x08;
} // namespace

QString readUnicodeString(BiffContinueReader& in, bool shortCount, bool withExtras)
{
    const std::size_t count = shortCount ? in.u8() : in.u16();
    const std::uint8_t options = in.u8();
    std::size_t runs = 0;
    std::size_t extended = 0;
    if (withExtras) {
        if (options & kRich)
            runs = in.u16();
        if (options & kExtended)
            extended = in.u32();
    }
    QString text = in.chars(count, (options & kHighByte) != 0);
    if (runs != 0 || extended != 0)
        in.skip(runs * 4 + extended);
    return text;
}

QString readByteString(const std::uint8_t*& p, const std::uint8_t* end, int countWidth,
                       BiffCodePage& codePage, std::size_t recordOffset)
{
    const auto fail = [recordOffset] {
        throwDamaged(QStringLiteral("a string in the record at offset %1 runs past its end")
                         .arg(recordOffset));
    };
    if (end - p < countWidth)
        fail();
    const std::size_t count = countWidth == 1 ? u8At(p) : u16At(p);
    p += countWidth;
    if (static_cast<std::size_t>(end - p) < count)
        fail();
    QString text = codePage.decode(p, count);
    p += count;
    return text;
}

QString readTruncatedUnicodeString(const std::uint8_t* p, const std::uint8_t* end)
{
    if (end - p < 3)
        return QString();
    const std::size_t count = u16At(p);
    const bool high = (p[2] & kHighByte) != 0;
    p += 3;
    const std::size_t n = std::min(count, static_cast<std::size_t>(end - p) / (high ? 2 : 1));
    if (!high)
        return QString::fromLatin1(reinterpret_cast<const char*>(p), static_cast<qsizetype>(n));
    QString text(static_cast<qsizetype>(n), Qt::Uninitialized);
    qFromLittleEndian<char16_t>(p, static_cast<qsizetype>(n), text.data());
    return text;
}

QString readTruncatedByteString(const std::uint8_t* p, const std::uint8_t* end,
                                BiffCodePage& codePage)
{
    if (end - p < 1)
        return QString();
    const std::size_t n = std::min<std::size_t>(u8At(p), static_cast<std::size_t>(end - p - 1));
    return codePage.decode(p + 1, n);
}

} // namespace pelgro::biff
