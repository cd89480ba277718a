#include "XlsGlobalsWriter.h"

#include "BiffRecordIds.h"
#include "BiffSharedStrings.h"
#include "BiffWriter.h"

namespace pelgro::biff {

namespace {

constexpr std::uint16_t kDateFormat = 164;
constexpr std::uint16_t kDateTimeFormat = 165;
// Five plain fonts, as Excel writes them: indexes 0-3 and 5 (BIFF skips font index 4).
constexpr int kFontCount = 5;
constexpr int kStyleXfCount = 15;

void writeWriteAccess(BiffWriter& out)
{
    // A fixed 112-byte record: the user name, padded with spaces.
    out.begin(RecordId::WriteAccess);
    out.unicodeString(QStringLiteral("PELGRO"), false);
    while (out.bodySize() < 112)
        out.u8(' ');
    out.end();
}

void writeFont(BiffWriter& out)
{
    out.begin(RecordId::Font);
    out.u16(200);    // 10 pt, in twentieths
    out.u16(0);      // no italic, strike-out ...
    out.u16(0x7FFF); // automatic colour
    out.u16(400);    // normal weight
    out.u16(0);      // no super/subscript
    out.u8(0);       // no underline
    out.u8(2);       // Swiss family
    out.u8(0);       // ANSI character set
    out.u8(0);
    out.unicodeString(QStringLiteral("Arial"), true);
    out.end();
}

void writeFormat(BiffWriter& out, std::uint16_t index, const QString& code)
{
    out.begin(RecordId::Format);
    out.u16(index);
    out.unicodeString(code, false);
    out.end();
}

void writeXf(BiffWriter& out, std::uint16_t format, bool style, std::uint8_t usedAttributes)
{
    out.begin(RecordId::Xf);
    out.u16(0); // font
    out.u16(format);
    out.u16(style ? 0xFFF5 : 0x0001); // locked; a style XF has no parent (0xFFF)
    out.u8(0x20);                     // general alignment, bottom
    out.u8(0);                        // no rotation
    out.u8(0);                        // no indent
    out.u8(usedAttributes);
    out.u32(0); // no borders
    out.u32(0);
    out.u16(0x20C0); // no fill: automatic pattern colours
    out.end();
}

void writeXfs(BiffWriter& out)
{
    writeXf(out, 0, true, 0x00); // Normal
    for (int i = 1; i < kStyleXfCount; ++i)
        writeXf(out, 0, true, 0xF4);
    writeXf(out, 0, false, 0x00);               // CellXf::General
    writeXf(out, kDateFormat, false, 0x04);     // CellXf::Date: its own number format
    writeXf(out, kDateTimeFormat, false, 0x04); // CellXf::DateTime
}

void writeWindow1(BiffWriter& out)
{
    out.begin(RecordId::Window1);
    out.u16(0); // position
    out.u16(0);
    out.u16(0x3A5C); // size in twips
    out.u16(0x2328);
    out.u16(0x0038); // horizontal and vertical scroll bars, sheet tabs
    out.u16(0);      // active sheet
    out.u16(0);      // first visible tab
    out.u16(1);      // selected sheets
    out.u16(600);    // tab bar width ratio
    out.end();
}

} // namespace

void writeBiff8Bof(BiffWriter& out, std::uint16_t type)
{
    out.begin(RecordId::Bof);
    out.u16(kBiff8Version);
    out.u16(type);
    out.u16(0x0DBB); // build and year of the Excel 97 format
    out.u16(0x07CC);
    out.u32(0);      // file history
    out.u32(0x0006); // lowest BIFF version that can read the file
    out.end();
}

std::vector<std::size_t> writeXlsGlobals(BiffWriter& out, const std::vector<QString>& sheetNames,
                                         const BiffSharedStrings& strings)
{
    writeBiff8Bof(out, SubstreamType::Globals);
    out.record(RecordId::InterfaceHdr, {1200});
    out.record(RecordId::Mms, {0});
    out.record(RecordId::InterfaceEnd, {});
    writeWriteAccess(out);
    out.record(RecordId::CodePage, {1200});
    out.record(RecordId::Dsf, {0});
    out.begin(RecordId::TabId);
    for (std::size_t i = 0; i < sheetNames.size(); ++i)
        out.u16(static_cast<std::uint16_t>(i + 1));
    out.end();
    out.record(RecordId::FnGroupCount, {14});
    out.record(RecordId::WindowProtect, {0});
    out.record(RecordId::Protect, {0});
    out.record(RecordId::Password, {0});
    out.record(RecordId::Prot4Rev, {0});
    out.record(RecordId::Prot4RevPass, {0});
    writeWindow1(out);
    out.record(RecordId::Backup, {0});
    out.record(RecordId::HideObj, {0});
    out.record(RecordId::DateMode, {0});
    out.record(RecordId::Precision, {1});
    out.record(RecordId::RefreshAll, {0});
    out.record(RecordId::BookBool, {0});
    for (int i = 0; i < kFontCount; ++i)
        writeFont(out);
    writeFormat(out, kDateFormat, QStringLiteral("dd/mm/yyyy"));
    writeFormat(out, kDateTimeFormat, QStringLiteral("dd/mm/yyyy hh:mm:ss"));
    writeXfs(out);
    out.begin(RecordId::Style);
    out.u16(0x8000); // built-in style on XF 0
    out.u8(0);       // Normal
    out.u8(0xFF);
    out.end();
    out.record(RecordId::UsesElfs, {0});

    std::vector<std::size_t> positions;
    positions.reserve(sheetNames.size());
    for (const QString& name : sheetNames) {
        out.begin(RecordId::BoundSheet);
        positions.push_back(out.size());
        out.u32(0); // filled in by the caller
        out.u8(0);  // visible
        out.u8(0);  // worksheet
        out.unicodeString(name, true);
        out.end();
    }
    out.record(RecordId::Country, {1, 1});
    strings.write(out);
    out.record(RecordId::Eof, {});
    return positions;
}

} // namespace pelgro::biff
