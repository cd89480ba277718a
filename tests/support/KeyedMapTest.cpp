#include "support/KeyedMap.h"

#include <gtest/gtest.h>

using namespace pelgro;

TEST(KeyedMap, KeepsInsertionOrderAndRefusesEqualKeys)
{
    KeyedMap<int> map(KeyCompare::Text);
    map.add(QStringLiteral("b"), 1);
    map.add(QStringLiteral("A"), 2);
    EXPECT_EQ(map.keys(), (std::vector<QString>{QStringLiteral("b"), QStringLiteral("A")}));
    EXPECT_TRUE(map.exists(QStringLiteral("a")));
    EXPECT_EQ(map.item(QStringLiteral("a")), 2);
    try {
        map.add(QStringLiteral("B"), 3);
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 457);
    }
    EXPECT_EQ(map.count(), 2);
    map.removeAll();
    EXPECT_EQ(map.count(), 0);
}

TEST(KeyedMap, BinaryModeIsCaseSensitiveAndModeIsFixedOnceFilled)
{
    KeyedMap<int> map;
    map.add(QStringLiteral("Well"), 1);
    map.add(QStringLiteral("well"), 2);
    EXPECT_EQ(map.count(), 2);
    EXPECT_FALSE(map.exists(QStringLiteral("WELL")));
    EXPECT_EQ(map.find(QStringLiteral("WELL")), nullptr);
    EXPECT_THROW(map.setCompareMode(KeyCompare::Text), AppError);
}

TEST(KeyedMap, TextModeFoldsAsciiAndUnicodeAlike)
{
    EXPECT_EQ(foldCase(QStringLiteral("Plate=1;Well=A01;")), QStringLiteral("plate=1;well=a01;"));
    EXPECT_EQ(foldCase(QStringLiteral("already folded")), QStringLiteral("already folded"));
    KeyedMap<int> map(KeyCompare::Text);
    map.add(QStringLiteral("Ärger=Ä1;"), 1);
    EXPECT_TRUE(map.exists(QStringLiteral("ärger=ä1;")));
    EXPECT_TRUE(map.existsFolded(map.fold(QStringLiteral("ÄRGER=Ä1;"))));
    EXPECT_FALSE(map.exists(QStringLiteral("Ärger=Ä1; ")));
}

TEST(KeyedMap, EntriesStayFoundWhileTheIndexGrows)
{
    KeyedMap<int> map(KeyCompare::Text);
    for (int i = 0; i < 5000; ++i)
        map.add(QStringLiteral("Key%1").arg(i), i);
    for (int i = 0; i < 5000; ++i) {
        const QString key = QStringLiteral("KEY%1").arg(i);
        ASSERT_EQ(map.item(key), i);
        EXPECT_TRUE(map.existsFolded(map.fold(key)));
        EXPECT_THROW(map.add(key, -1), AppError);
    }
    EXPECT_EQ(map.count(), 5000);
    EXPECT_EQ(map.keys()[4999], QStringLiteral("Key4999"));
}
