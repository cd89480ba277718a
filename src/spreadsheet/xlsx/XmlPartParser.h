#pragma once

#include <string>
#include <string_view>

namespace pelgro::xlsx {

class ZipPackage;

// Receives the events of one XML part. Element and attribute names arrive without their
// namespace prefix ("x:c" as "c", "r:id" as "id"), as writers differ in the prefixes they
// choose. A handler may throw; the parse stops and the exception reaches the caller.
class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    // attributes: name, value, name, value ..., then null, as expat gives them.
    virtual void startElement(std::string_view name, const char** attributes) = 0;
    virtual void endElement(std::string_view name) = 0;
    // Text between tags, possibly in several pieces.
    virtual void characters(std::string_view text) = 0;

    // A handler that can go back to where it stood before the part began lets the part be
    // read by the fast scanner first: should the scanner give up midway, restart() undoes
    // what the events so far did, and expat reads the part again from its start.
    virtual bool canRestart() const { return false; }
    virtual void restart() {}
};

// The local part of a qualified name.
std::string_view localName(const char* qualifiedName);
// The value of the attribute with this local name, or null.
const char* findAttribute(const char** attributes, std::string_view name);

// Streams the part through the parser in chunks, so that no whole part is held in memory:
// the fast scanner for a handler that can restart, expat for everything the scanner gives
// up on and for the other handlers. Throws WorkbookFormatError for a missing part,
// malformed XML (with the line), a document type declaration (never found in a workbook,
// and the door to entity expansion), nesting deeper than kMaxXmlDepth or a tag longer than
// kMaxXmlTagBytes, as expat finds them.
void parseXmlPart(ZipPackage& package, const std::string& partName, XmlHandler& handler);

} // namespace pelgro::xlsx
