#include "XlsxStyles.h"

#include <unordered_map>

#include "../NumberFormatDates.h"
#include "../WorkbookMemoryBudget.h"
#include "XlsxScalars.h"
#include "XmlPartParser.h"

namespace pelgro::xlsx {

namespace {

// A custom number format's node in the map, and the bucket pointers the map keeps for it
// (as many as twice the entries after a rehash, with the old array beside the new one).
constexpr std::uint64_t kNumberFormatEntryBytes = 32 + 3 * sizeof(void*);

class StylesHandler final : public XmlHandler {
public:
    StylesHandler(std::vector<bool>& dateXf, WorkbookMemoryBudget& memory)
        : dateXf_(dateXf)
        , memory_(memory)
    {
    }

    // Only the lists at the top of the part describe the cell formats: a numFmt of a
    // differential format (dxfs, for conditional formatting) or of an extension, and an xf
    // of the cell styles (cellStyleXfs), must not stand for them.
    void startElement(std::string_view name, const char** attributes) override
    {
        ++depth_;
        if (depth_ == kListDepth) {
            if (name == "numFmts")
                list_ = List::NumberFormats;
            else if (name == "cellXfs")
                list_ = List::CellFormats;
        } else if (depth_ == kListDepth + 1 && list_ == List::NumberFormats && name == "numFmt") {
            const char* id = findAttribute(attributes, "numFmtId");
            const char* code = findAttribute(attributes, "formatCode");
            if (id && code) {
                if (const auto n = parseIndex(id)) {
                    if (!customIsDate_.contains(*n))
                        memory_.charge(kNumberFormatEntryBytes);
                    customIsDate_[*n] = isDateFormatCode(QString::fromUtf8(code));
                }
            }
        } else if (depth_ == kListDepth + 1 && list_ == List::CellFormats && name == "xf") {
            const char* id = findAttribute(attributes, "numFmtId");
            memory_.roomForOneMore(xfFormats_);
            xfFormats_.push_back(id ? parseIndex(id).value_or(0) : 0);
        }
    }

    void endElement(std::string_view) override
    {
        if (depth_ == kListDepth)
            list_ = List::None;
        --depth_;
    }

    void characters(std::string_view) override {}

    // numFmts usually comes first, but nothing requires it; resolve once everything is read.
    void finish()
    {
        memory_.charge(xfFormats_.size() / 8 + 1);
        dateXf_.reserve(xfFormats_.size());
        for (long long id : xfFormats_) {
            const auto custom = customIsDate_.find(id);
            dateXf_.push_back(custom != customIsDate_.end()
                                  ? custom->second
                                  : id <= 1000 && isBuiltInDateFormat(static_cast<int>(id)));
        }
    }

private:
    std::vector<bool>& dateXf_;
    WorkbookMemoryBudget& memory_;
    std::unordered_map<long long, bool> customIsDate_;
    std::vector<long long> xfFormats_;
    // The root styleSheet is at depth 1, its lists at 2.
    static constexpr int kListDepth = 2;
    enum class List { None, NumberFormats, CellFormats };
    int depth_ = 0;
    List list_ = List::None;
};

} // namespace

XlsxStyles::XlsxStyles(ZipPackage& package, const std::string& partName,
                       WorkbookMemoryBudget& memory)
{
    StylesHandler handler(dateXf_, memory);
    parseXmlPart(package, partName, handler);
    handler.finish();
}

} // namespace pelgro::xlsx
