#include "XlsxSharedStrings.h"

#include <algorithm>

#include "../SharedStringTable.h"
#include "../WorkbookMemoryBudget.h"
#include "XlsxScalars.h"
#include "XlsxText.h"
#include "XmlPartParser.h"
#include "ZipPackage.h"

namespace pelgro::xlsx {

namespace {

// A declared count is believed this far at most; a table that really holds more grows.
constexpr std::uint64_t kMostReservedEntries = std::uint64_t{1} << 20;

class SharedStringsHandler final : public XmlHandler {
public:
    SharedStringsHandler(SharedStringTable& out, std::uint64_t partBytes)
        : out_(out)
        , partBytes_(partBytes)
        , startedEmpty_(out.empty())
        , memory_(out.budget())
    {
    }
    ~SharedStringsHandler() override
    {
        if (memory_) {
            memory_->giveBack(item_);
            memory_->giveBack(run_);
        }
    }
    SharedStringsHandler(const SharedStringsHandler&) = delete;
    SharedStringsHandler& operator=(const SharedStringsHandler&) = delete;

    bool canRestart() const override { return startedEmpty_; }

    void restart() override
    {
        out_.clear();
        item_.clear();
        run_.clear();
        phonetic_ = 0;
        inItem_ = false;
        inText_ = false;
        inRun_ = false;
        preserve_ = false;
        tablePreserve_ = false;
        itemPreserve_ = false;
        runPreserve_ = false;
    }

    void startElement(std::string_view name, const char** attributes) override
    {
        if (name == "si") {
            inItem_ = true;
            itemPreserve_ = keepsSpace(findAttribute(attributes, "space"), tablePreserve_);
            item_.clear();
        } else if (name == "rPh") {
            ++phonetic_;
        } else if (name == "r" && inItem_) {
            inRun_ = true;
            runPreserve_ = keepsSpace(findAttribute(attributes, "space"), itemPreserve_);
        } else if (name == "t" && inItem_ && phonetic_ == 0) {
            inText_ = true;
            preserve_ = keepsSpace(findAttribute(attributes, "space"),
                                   inRun_ ? runPreserve_ : itemPreserve_);
            run_.clear();
        } else if (name == "sst") {
            tablePreserve_ = keepsSpace(findAttribute(attributes, "space"), false);
            // Trust the declared count only as far as the part could hold that many items.
            if (const char* count = findAttribute(attributes, "uniqueCount")) {
                const auto n = parseIndex(count).value_or(0);
                out_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(
                    {static_cast<std::uint64_t>(n), partBytes_ / 8, kMostReservedEntries})));
            }
        }
    }

    void endElement(std::string_view name) override
    {
        if (name == "t" && inText_) {
            inText_ = false;
            if (memory_)
                memory_->roomForMore(item_, run_.size());
            appendTextRun(item_, run_, preserve_);
        } else if (name == "rPh") {
            --phonetic_;
        } else if (name == "r") {
            inRun_ = false;
        } else if (name == "si" && inItem_) {
            inItem_ = false;
            out_.append(cellText(item_));
        }
    }

    void characters(std::string_view text) override
    {
        if (!inText_)
            return;
        // An entry's text is gathered whole, so one of a gigabyte is refused as it grows.
        if (memory_)
            memory_->roomForMore(run_, text.size());
        run_.append(text);
    }

private:
    SharedStringTable& out_;
    std::uint64_t partBytes_;
    bool startedEmpty_;
    WorkbookMemoryBudget* memory_;
    // Where the events have got to; restart() sets each of these back.
    std::string item_;
    std::string run_;
    int phonetic_ = 0;
    bool inItem_ = false;
    bool inText_ = false;
    bool inRun_ = false;
    // xml:space as the table, the item and the run around a <t> set it.
    bool preserve_ = false;
    bool tablePreserve_ = false;
    bool itemPreserve_ = false;
    bool runPreserve_ = false;
};

} // namespace

void readSharedStrings(ZipPackage& package, const std::string& partName, SharedStringTable& out)
{
    SharedStringsHandler handler(out, package.declaredSize(partName));
    parseXmlPart(package, partName, handler);
}

} // namespace pelgro::xlsx
