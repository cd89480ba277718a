#include "KeyedMap.h"

#include <cstdint>
#include <cstring>

namespace pelgro {

QString foldCase(const QString& text)
{
    const QChar* chars = text.constData();
    const qsizetype n = text.size();
    bool upper = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = chars[i].unicode();
        if (c >= 0x80)
            return text.toCaseFolded();
        upper = upper || (c >= u'A' && c <= u'Z');
    }
    if (!upper)
        return text;
    QString folded(n, Qt::Uninitialized);
    QChar* out = folded.data();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = chars[i].unicode();
        out[i] = QChar(c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c);
    }
    return folded;
}

// One pass that folds plain ASCII as it copies, four characters at a time, and notes whether
// anything changed or lies outside ASCII; only text outside ASCII, which the Unicode tables
// must fold, is redone.
bool appendFoldedTail(QString& chars, qsizetype from)
{
    const qsizetype end = chars.size();
    const qsizetype length = end - from;
    chars.resize(end + length);
    char16_t* text = reinterpret_cast<char16_t*>(chars.data());
    const char16_t* in = text + from;
    char16_t* out = text + end;
    // Per 16-bit lane of a character below 0x80: adding 0x3F sets bit 7 from 'A' on, adding
    // 0x25 from past 'Z' on; no lane carries into the next.
    constexpr std::uint64_t kLanes = 0x0001000100010001ULL;
    std::uint64_t changed = 0;
    std::uint64_t wide = 0;
    qsizetype i = 0;
    for (; i + 4 <= length; i += 4) {
        std::uint64_t four;
        std::memcpy(&four, in + i, sizeof four);
        wide |= four;
        const std::uint64_t low = four & (0x7F * kLanes);
        const std::uint64_t upper = (low + 0x3F * kLanes) & ~(low + 0x25 * kLanes) & (0x80 * kLanes);
        changed |= upper;
        four |= upper >> 2;
        std::memcpy(out + i, &four, sizeof four);
    }
    for (; i < length; ++i) {
        const char16_t c = in[i];
        const unsigned upper = static_cast<unsigned>(c - u'A') < 26u;
        changed |= upper;
        wide |= c;
        out[i] = static_cast<char16_t>(c + (upper << 5));
    }
    if ((wide & ~(0x7F * kLanes)) != 0) {
        chars.resize(end);
        chars.append(chars.sliced(from, length).toCaseFolded());
        return false;
    }
    if (!changed) {
        chars.resize(end);
        return true;
    }
    return false;
}

} // namespace pelgro
