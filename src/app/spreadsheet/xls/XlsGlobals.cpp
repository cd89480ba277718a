#include "XlsGlobals.h"

#include <algorithm>
#include <utility>

#include "BiffBytes.h"
#include "BiffCodePage.h"
#include "BiffContinueReader.h"
#include "BiffRecordIds.h"
#include "BiffStream.h"
#include "BiffStrings.h"
#include "XlsErrors.h"
#include "XlsNumberFormats.h"

namespace pelgro::biff {

namespace {

// A declared count is believed this far at most; a table that really holds more grows.
constexpr std::size_t kMostReservedEntries = std::size_t(1) << 20;

// Bytes of a BIFF5 string whose code page may not be known yet when its record is read.
struct RawText {
    const std::uint8_t* p;
    const std::uint8_t* end;
    std::size_t recordOffset;
};

class GlobalsReader {
public:
    GlobalsReader(BiffStream& stream, bool isWorkbookStream, BiffCodePage& codePage,
                  WorkbookMemoryBudget& memory)
        : stream_(stream)
        , isWorkbookStream_(isWorkbookStream)
        , codePage_(codePage)
    {
        g_.sharedStrings = SharedStringTable(&memory);
    }

    XlsGlobals read();

private:
    void readBof();
    void readRecord(const BiffRecord& r);
    void readFormat(const BiffRecord& r);
    void readBoundSheet(const BiffRecord& r);
    void readSst(const BiffRecord& r);
    void finish();
    static void requireLength(const BiffRecord& r, std::size_t length);

    BiffStream& stream_;
    bool isWorkbookStream_;
    BiffCodePage& codePage_;
    int codePageNumber_ = 1252;
    XlsGlobals g_;
    std::vector<std::uint16_t> xfFormats_;
    std::vector<std::pair<std::uint16_t, QString>> formats_;
    std::vector<std::pair<std::uint16_t, RawText>> rawFormats_;
    std::vector<std::pair<std::uint32_t, RawText>> rawSheets_;
};

void GlobalsReader::requireLength(const BiffRecord& r, std::size_t length)
{
    if (r.length < length)
        throwDamaged(QStringLiteral("the record at offset %1 is too short").arg(r.offset));
}

void GlobalsReader::readBof()
{
    BiffRecord r;
    if (!stream_.next(r))
        throwDamaged(QStringLiteral("the workbook stream is empty"));
    if (r.id == RecordId::Bof2 || r.id == RecordId::Bof3 || r.id == RecordId::Bof4)
        throwCause(QStringLiteral("the workbook is in an Excel 2.x to 4.x format, which cannot be "
                                  "read; save it in Excel as .xls (Excel 97-2003) or .xlsx."));
    if (r.id != RecordId::Bof)
        throwDamaged(QStringLiteral("the workbook stream does not start with a BOF record"));
    requireLength(r, 4);
    const std::uint16_t version = u16At(r.body);
    if (u16At(r.body + 2) != SubstreamType::Globals)
        throwCause(QStringLiteral("the workbook is in a single-sheet format older than Excel 5, "
                                  "which cannot be read; save it in Excel as .xlsx."));
    if (version == kBiff8Version)
        g_.biff8 = true;
    else if (version == kBiff5Version)
        g_.biff8 = false;
    else
        g_.biff8 = isWorkbookStream_;
}

void GlobalsReader::readFormat(const BiffRecord& r)
{
    requireLength(r, 3);
    const std::uint16_t index = u16At(r.body);
    if (g_.biff8) {
        BiffContinueReader in(stream_, r, 2);
        formats_.emplace_back(index, readUnicodeString(in, false, false));
    } else {
        rawFormats_.emplace_back(index, RawText{r.body + 2, r.body + r.length, r.offset});
    }
}

void GlobalsReader::readBoundSheet(const BiffRecord& r)
{
    requireLength(r, 7);
    const std::uint32_t offset = u32At(r.body);
    const std::uint8_t type = r.body[5];
    if (type != 0)
        return; // a chart, Excel 4 macro or VBA module sheet
    if (g_.biff8) {
        BiffContinueReader in(stream_, r, 6);
        g_.sheets.push_back({readUnicodeString(in, true, false), offset});
    } else {
        rawSheets_.emplace_back(offset, RawText{r.body + 6, r.body + r.length, r.offset});
    }
}

void GlobalsReader::readSst(const BiffRecord& r)
{
    requireLength(r, 8);
    const std::uint32_t unique = u32At(r.body + 4);
    // Every string takes at least three bytes, so the count cannot ask for more than that.
    const std::size_t room = (stream_.size() - r.offset) / 3;
    g_.sharedStrings.reserve(std::min<std::size_t>({unique, room, kMostReservedEntries}));
    BiffContinueReader in(stream_, r, 8);
    for (std::uint32_t i = 0; i < unique && !in.atEnd(); ++i)
        g_.sharedStrings.append(readUnicodeString(in, false, true));
}

void GlobalsReader::readRecord(const BiffRecord& r)
{
    switch (r.id) {
    case RecordId::FilePass:
        throwPasswordProtected();
    case RecordId::CodePage:
        requireLength(r, 2);
        codePageNumber_ = u16At(r.body);
        break;
    case RecordId::DateMode:
        requireLength(r, 2);
        g_.date1904 = u16At(r.body) == 1;
        break;
    case RecordId::Format:
        readFormat(r);
        break;
    case RecordId::Xf:
        requireLength(r, 4);
        xfFormats_.push_back(u16At(r.body + 2));
        break;
    case RecordId::BoundSheet:
        readBoundSheet(r);
        break;
    case RecordId::Sst:
        if (g_.biff8)
            readSst(r);
        break;
    case RecordId::Bof:
        throwDamaged(QStringLiteral("the workbook globals end without an EOF record"));
    default:
        break;
    }
}

void GlobalsReader::finish()
{
    if (!g_.biff8) {
        codePage_ = BiffCodePage(codePageNumber_);
        for (auto& [index, raw] : rawFormats_) {
            const std::uint8_t* p = raw.p;
            formats_.emplace_back(index,
                                  readByteString(p, raw.end, 1, codePage_, raw.recordOffset));
        }
        for (auto& [offset, raw] : rawSheets_) {
            const std::uint8_t* p = raw.p;
            g_.sheets.push_back(
                {readByteString(p, raw.end, 1, codePage_, raw.recordOffset), offset});
        }
    }

    // Classify each FORMAT record once; after a stable sort the last record for an index
    // (the one that program would have used) is the last of its run.
    std::vector<std::pair<std::uint16_t, bool>> dateFormats;
    dateFormats.reserve(formats_.size());
    for (const auto& [index, code] : formats_)
        dateFormats.emplace_back(index, isDateFormatCode(code));
    std::stable_sort(dateFormats.begin(), dateFormats.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto isDateFormat = [&dateFormats](std::uint16_t format) {
        if (isStandardFormatIndex(format))
            return isBuiltInDateFormat(format);
        auto it =
            std::upper_bound(dateFormats.begin(), dateFormats.end(), format,
                             [](std::uint16_t f, const auto& entry) { return f < entry.first; });
        return it != dateFormats.begin() && (it - 1)->first == format && (it - 1)->second;
    };

    g_.dateXfs.resize(xfFormats_.size());
    for (std::size_t i = 0; i < xfFormats_.size(); ++i)
        g_.dateXfs[i] = isDateFormat(xfFormats_[i]) ? 1 : 0;
}

XlsGlobals GlobalsReader::read()
{
    readBof();
    BiffRecord r;
    while (stream_.next(r)) {
        if (r.id == RecordId::Eof) {
            finish();
            return std::move(g_);
        }
        readRecord(r);
    }
    throwDamaged(QStringLiteral("the workbook globals end without an EOF record"));
}

} // namespace

XlsGlobals readXlsGlobals(BiffStream& stream, bool isWorkbookStream, BiffCodePage& codePage,
                          WorkbookMemoryBudget& memory)
{
    return GlobalsReader(stream, isWorkbookStream, codePage, memory).read();
}

} // namespace pelgro::biff
