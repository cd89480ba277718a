#pragma once

#include <bit>
#include <cstdint>

#include <QtEndian>

namespace pelgro::biff {

// Little-endian fields of a record body; the caller has checked that the bytes are there.
inline std::uint8_t u8At(const std::uint8_t* p)
{
    return *p;
}

inline std::uint16_t u16At(const std::uint8_t* p)
{
    return qFromLittleEndian<quint16>(p);
}

inline std::uint32_t u32At(const std::uint8_t* p)
{
    return qFromLittleEndian<quint32>(p);
}

inline double f64At(const std::uint8_t* p)
{
    return std::bit_cast<double>(qFromLittleEndian<quint64>(p));
}

// An RK number: a 30-bit integer or the top 30 bits of a double, optionally divided by 100.
inline double rkValue(std::uint32_t rk)
{
    double value;
    if (rk & 0x02u)
        value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    else
        value = std::bit_cast<double>(static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32);
    return (rk & 0x01u) ? value / 100.0 : value;
}

} // namespace pelgro::biff
