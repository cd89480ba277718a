#pragma once

#include <cstddef>
#include <cstdint>

#include <QString>

namespace pelgro::biff {

class BiffCodePage;
class BiffContinueReader;

// A BIFF8 string: character count (8-bit when shortCount, else 16-bit), option byte and
// characters, which may go on in CONTINUE records. withExtras reads the rich-text runs and
// phonetic block that strings of the shared string table may carry, and skips them.
QString readUnicodeString(BiffContinueReader& in, bool shortCount, bool withExtras);

// A BIFF5/7 string at p: a byte count (countWidth 1 or 2 bytes) and the bytes in the
// workbook's code page. p moves past it; a string that runs past end fails as damaged,
// naming the record at recordOffset.
QString readByteString(const std::uint8_t*& p, const std::uint8_t* end, int countWidth,
                       BiffCodePage& codePage, std::size_t recordOffset);

// The same two kinds of string (a 16-bit count for BIFF8, an 8-bit count before) where the
// record may end before the string does: the characters up to the end of the record, and
// empty text when even the count or the option byte is missing. Only for the short forms
// writers are known to produce, such as number format codes cut by a byte.
QString readTruncatedUnicodeString(const std::uint8_t* p, const std::uint8_t* end);
QString readTruncatedByteString(const std::uint8_t* p, const std::uint8_t* end,
                                BiffCodePage& codePage);

} // namespace pelgro::biff
