#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <QString>

namespace pelgro::biff {

// Decodes the 8-bit strings of an Excel 2.x-95 workbook, which are in the code page its
// CODEPAGE record names. Windows-1252 and Latin-1 are decoded here; every other Windows,
// DOS and Macintosh code page goes through the C library's iconv, which knows them all
// (Qt's own converters know only a few). A code page that neither knows decodes text of
// plain ASCII; any other text fails with a cause that names the code page, rather than
// becoming other characters. A byte the code page leaves undefined becomes U+FFFD.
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
        Converter,
        Unknown,
    };
    struct Converter;
    struct ConverterClose {
        void operator()(Converter* c) const;
    };

    QString convert(const std::uint8_t* bytes, std::size_t count);

    int codePage_;
    Kind kind_ = Kind::Windows1252;
    std::unique_ptr<Converter, ConverterClose> converter_;
};

} // namespace pelgro::biff
