#include "XlsxWorkbookPart.h"

#include "../WorkbookFormatError.h"
#include "../WorkbookMemoryBudget.h"
#include "XlsxScalars.h"
#include "XmlPartParser.h"

namespace pelgro::xlsx {

namespace {

class WorkbookHandler final : public XmlHandler {
public:
    WorkbookHandler(WorkbookPart& out, WorkbookMemoryBudget& memory)
        : out_(out)
        , memory_(memory)
    {
    }

    // Only the elements at the top of the part count: Excel 2010 and later repeat
    // workbookPr in their extensions (x14:workbookPr, x15:workbookPr, inside extLst)
    // without date1904, which must not turn a 1904 workbook back into the 1900 system.
    void startElement(std::string_view name, const char** attributes) override
    {
        ++depth_;
        if (depth_ == kTopDepth) {
            inSheets_ = name == "sheets";
            if (name == "workbookPr") {
                const char* date1904 = findAttribute(attributes, "date1904");
                out_.date1904 = date1904 && parseXmlBoolean(date1904).value_or(false);
            }
        } else if (depth_ == kTopDepth + 1 && inSheets_ && name == "sheet") {
            const char* sheetName = findAttribute(attributes, "name");
            if (!sheetName)
                throw WorkbookFormatError(
                    QStringLiteral("the workbook part lists a sheet without a name."));
            const char* id = findAttribute(attributes, "id");
            WorkbookPart::Sheet sheet{QString::fromUtf8(sheetName), id ? id : "", id != nullptr};
            memory_.charge(WorkbookMemoryBudget::textBytes(sheet.name.size()) +
                           WorkbookMemoryBudget::byteStringBytes(sheet.relationshipId.size()));
            memory_.roomForOneMore(out_.sheets);
            out_.sheets.push_back(std::move(sheet));
        }
    }
    void endElement(std::string_view) override
    {
        if (depth_ == kTopDepth)
            inSheets_ = false;
        --depth_;
    }
    void characters(std::string_view) override {}

private:
    // The root workbook is at depth 1, workbookPr and sheets at 2.
    static constexpr int kTopDepth = 2;
    WorkbookPart& out_;
    WorkbookMemoryBudget& memory_;
    int depth_ = 0;
    bool inSheets_ = false;
};

} // namespace

WorkbookPart readWorkbookPart(ZipPackage& package, const std::string& partName,
                              WorkbookMemoryBudget& memory)
{
    WorkbookPart part;
    WorkbookHandler handler(part, memory);
    parseXmlPart(package, partName, handler);
    return part;
}

} // namespace pelgro::xlsx
