#include "BiffContinueReader.h"

#include <algorithm>

#include <QtEndian>

#include "BiffRecordIds.h"
#include "XlsErrors.h"

namespace pelgro::biff {

BiffContinueReader::BiffContinueReader(const BiffStream& stream, const BiffRecord& record,
                                       std::size_t start)
    : stream_(stream)
    , p_(record.body + std::min<std::size_t>(start, record.length))
    , end_(record.body + record.length)
    , next_(record.end())
    , recordAt_(record.offset)
{
}

bool BiffContinueReader::advance()
{
    BiffRecord record;
    do {
        if (!stream_.recordAt(next_, record) || record.id != RecordId::Continue)
            return false;
        p_ = record.body;
        end_ = record.body + record.length;
        next_ = record.end();
    } while (p_ == end_);
    return true;
}

void BiffContinueReader::runOut() const
{
    throwDamaged(
        QStringLiteral("the data of the record at offset %1 runs past its end").arg(recordAt_));
}

bool BiffContinueReader::atEnd()
{
    return p_ == end_ && !advance();
}

std::uint8_t BiffContinueReader::u8()
{
    if (p_ == end_ && !advance())
        runOut();
    return *p_++;
}

std::uint16_t BiffContinueReader::u16()
{
    if (end_ - p_ >= 2) {
        const std::uint16_t v = qFromLittleEndian<quint16>(p_);
        p_ += 2;
        return v;
    }
    const std::uint16_t lo = u8();
    return static_cast<std::uint16_t>(lo | (u8() << 8));
}

std::uint32_t BiffContinueReader::u32()
{
    if (end_ - p_ >= 4) {
        const std::uint32_t v = qFromLittleEndian<quint32>(p_);
        p_ += 4;
        return v;
    }
    const std::uint32_t lo = u16();
    return lo | (static_cast<std::uint32_t>(u16()) << 16);
}

void BiffContinueReader::skip(std::size_t count)
{
    while (count > 0) {
        if (p_ == end_ && !advance())
            runOut();
        const std::size_t n = std::min<std::size_t>(count, static_cast<std::size_t>(end_ - p_));
        p_ += n;
        count -= n;
    }
}

QString BiffContinueReader::chars(std::size_t count, bool highByte)
{
    const std::size_t width = highByte ? 2 : 1;
    const auto available = [this] { return static_cast<std::size_t>(end_ - p_); };
    // The common case: the whole string lies in one record.
    if (count * width <= available()) {
        QString s;
        if (highByte) {
            s.resize(static_cast<qsizetype>(count));
            qFromLittleEndian<char16_t>(p_, static_cast<qsizetype>(count), s.data());
        } else {
            s = QString::fromLatin1(reinterpret_cast<const char*>(p_),
                                    static_cast<qsizetype>(count));
        }
        p_ += count * width;
        return s;
    }

    QString s;
    s.reserve(static_cast<qsizetype>(count));
    std::size_t left = count;
    bool high = highByte;
    while (left > 0) {
        if (p_ == end_ || (high && available() < 2)) {
            if (!advance())
                runOut();
            high = (*p_++ & 0x01) != 0;
            continue;
        }
        const std::size_t n = std::min(left, available() / (high ? 2 : 1));
        if (high) {
            const qsizetype at = s.size();
            s.resize(at + static_cast<qsizetype>(n));
            qFromLittleEndian<char16_t>(p_, static_cast<qsizetype>(n), s.data() + at);
        } else {
            s.append(QLatin1String(reinterpret_cast<const char*>(p_), static_cast<qsizetype>(n)));
        }
        p_ += n * (high ? 2 : 1);
        left -= n;
    }
    return s;
}

} // namespace pelgro::biff
