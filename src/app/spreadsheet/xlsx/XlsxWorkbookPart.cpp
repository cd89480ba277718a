#include "XlsxWorkbookPart.h"

#include "../WorkbookFormatError.h"
#include "XlsxScalars.h"
#include "XmlPartParser.h"

namespace pelgro::xlsx {

namespace {

class WorkbookHandler final : public XmlHandler {
public:
    explicit WorkbookHandler(WorkbookPart& out)
        : out_(out)
    {
    }

    void startElement(std::string_view name, const char** attributes) override
    {
        if (name == "workbookPr") {
            const char* date1904 = findAttribute(attributes, "date1904");
            out_.date1904 = date1904 && parseXmlBoolean(date1904).value_or(false);
        } else if (name == "sheet") {
            const char* sheetName = findAttribute(attributes, "name");
            const char* id = findAttribute(attributes, "id");
            if (!sheetName || !id)
                throw WorkbookFormatError(QStringLiteral(
                    "the workbook part lists a sheet without a name or relationship id."));
            out_.sheets.push_back({QString::fromUtf8(sheetName), id});
        }
    }
    void endElement(std::string_view) override {}
    void characters(std::string_view) override {}

private:
    WorkbookPart& out_;
};

} // namespace

WorkbookPart readWorkbookPart(ZipPackage& package, const std::string& partName)
{
    WorkbookPart part;
    WorkbookHandler handler(part);
    parseXmlPart(package, partName, handler);
    return part;
}

} // namespace pelgro::xlsx
