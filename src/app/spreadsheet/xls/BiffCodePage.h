#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include <QString>
#include <QStringDecoder>

namespace pelgro::biff {

// Decodes the 8-bit strings of a BIFF5/7 workbook, which are in the code page its CODEPAGE
// record names. Windows-1252 and Latin-1 are decoded here; other code pages go through
// QStringDecoder when Qt knows them, and fall back to Latin-1 when it does not.
// One decoder belongs to one read; it is not shared between threads.
class BiffCodePage {
public:
    explicit BiffCodePage(int codePage = 1252);

    int codePage() const { return codePage_; }
    QString decode(const std::uint8_t* bytes, std::size_t count);

private:
    enum class Kind {
        Latin1,
        Windows1252,
        Decoder,
    };

    int codePage_;
    Kind kind_ = Kind::Windows1252;
    std::optional<QStringDecoder> decoder_;
};

} // namespace pelgro::biff
