#include "XlsxStyles.h"

#include <unordered_map>

#include "../NumberFormatDates.h"
#include "XlsxScalars.h"
#include "XmlPartParser.h"

namespace pelgro::xlsx {

namespace {

class StylesHandler final : public XmlHandler {
public:
    explicit StylesHandler(std::vector<bool>& dateXf)
        : dateXf_(dateXf)
    {
    }

    void startElement(std::string_view name, const char** attributes) override
    {
        ++depth_;
        if (name == "numFmt") {
            const char* id = findAttribute(attributes, "numFmtId");
            const char* code = findAttribute(attributes, "formatCode");
            if (id && code) {
                if (const auto n = parseIndex(id))
                    customIsDate_[*n] = isDateFormatCode(QString::fromUtf8(code));
            }
        } else if (name == "cellXfs") {
            cellXfsDepth_ = depth_;
        } else if (name == "xf" && cellXfsDepth_ > 0 && depth_ == cellXfsDepth_ + 1) {
            const char* id = findAttribute(attributes, "numFmtId");
            xfFormats_.push_back(id ? parseIndex(id).value_or(0) : 0);
        }
    }

    void endElement(std::string_view name) override
    {
        if (name == "cellXfs" && depth_ == cellXfsDepth_)
            cellXfsDepth_ = 0;
        --depth_;
    }

    void characters(std::string_view) override {}

    // numFmts usually comes first, but nothing requires it; resolve once everything is read.
    void finish()
    {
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
    std::unordered_map<long long, bool> customIsDate_;
    std::vector<long long> xfFormats_;
    int depth_ = 0;
    int cellXfsDepth_ = 0;
};

} // namespace

XlsxStyles::XlsxStyles(ZipPackage& package, const std::string& partName)
{
    StylesHandler handler(dateXf_);
    parseXmlPart(package, partName, handler);
    handler.finish();
}

} // namespace pelgro::xlsx
