/*
 * Pins the string rules by which a relationship's target, the place of its relationships part and
 * its type are worked out, without opening a package.
 */
#include "spreadsheet/xlsx/OpcRelationships.h"

#include <gtest/gtest.h>

namespace pelgro::xlsx {
namespace {

TEST(OpcRelationships, TargetsResolveAgainstTheirSourcePart)
{
    EXPECT_EQ(resolveTarget("xl/workbook.xml", "worksheets/sheet1.xml"),
              "xl/worksheets/sheet1.xml");
    EXPECT_EQ(resolveTarget("xl/workbook.xml", "/xl/worksheets/sheet1.xml"),
              "xl/worksheets/sheet1.xml");
    // Dot segments fold away and %20 becomes a space.
    EXPECT_EQ(resolveTarget("xl/workbook.xml", "./sheets/../sheets/a%20b.xml"),
              "xl/sheets/a b.xml");
    // Only one folder lies above the source, so the two surplus steps up stop at the package root.
    EXPECT_EQ(resolveTarget("xl/workbook.xml", "../../../x.xml"), "x.xml");
    EXPECT_EQ(resolveTarget("", "xl/workbook.xml"), "xl/workbook.xml");
    // An escape without two hex digits stays as written: zz are none, and %4 has one.
    EXPECT_EQ(resolveTarget("xl/workbook.xml", "bad%zzname%4"), "xl/bad%zzname%4");
}

TEST(OpcRelationships, RelationshipsPartSitsBesideItsSource)
{
    EXPECT_EQ(relationshipsPartOf("xl/workbook.xml"), "xl/_rels/workbook.xml.rels");
    // The empty name stands for the package itself.
    EXPECT_EQ(relationshipsPartOf(""), "_rels/.rels");
    EXPECT_EQ(relationshipsPartOf("book.xml"), "_rels/book.xml.rels");
}

TEST(OpcRelationships, TypesMatchInEitherNamespace)
{
    const Relationship transitional{
        "rId1", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet",
        ""};
    const Relationship strict{
        "rId1", "http://purl.oclc.org/ooxml/officeDocument/relationships/worksheet", ""};
    const Relationship chart{
        "rId2", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet",
        ""};
    EXPECT_TRUE(hasRelationshipType(transitional, "worksheet"));
    EXPECT_TRUE(hasRelationshipType(strict, "worksheet"));
    EXPECT_FALSE(hasRelationshipType(chart, "worksheet"));
    // The name must be the whole last segment; chartsheet merely ends in sheet.
    EXPECT_FALSE(hasRelationshipType(chart, "sheet"));
}

} // namespace
} // namespace pelgro::xlsx
