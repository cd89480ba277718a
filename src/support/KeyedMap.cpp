#include "KeyedMap.h"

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

// One pass that folds plain ASCII as it copies, and notes whether anything changed or lies
// outside ASCII; only text outside ASCII, which the Unicode tables must fold, is redone.
bool appendFoldedTail(QString& chars, qsizetype from)
{
    const qsizetype end = chars.size();
    const qsizetype length = end - from;
    chars.resize(end + length);
    char16_t* text = reinterpret_cast<char16_t*>(chars.data());
    unsigned changed = 0;
    unsigned wide = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = text[from + i];
        const unsigned upper = static_cast<unsigned>(c - u'A') < 26u;
        changed |= upper;
        wide |= c;
        text[end + i] = static_cast<char16_t>(c + (upper << 5));
    }
    if (wide >= 0x80) {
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
