#include "support/clsArray.h"

#include <gtest/gtest.h>

#include "support/AppError.h"
#include "testing/ErrorNumberOf.h"

using namespace pelgro;
using pelgro::testing::errorNumberOf;

TEST(clsArray, NewListIsEmpty)
{
    clsArray list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.Items().isEmpty());
    EXPECT_FALSE(list.Exists(Value("x")));
    EXPECT_EQ(list.GetPos(Value("x")), -1);
    EXPECT_EQ(list.Remove(Value("x")), 0);
}

TEST(clsArray, DefaultModeKeepsDuplicatesAndIgnoresCase)
{
    clsArray list;
    list.Add(Value("Well"));
    list.Add(Value("WELL"));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_TRUE(list.Exists(Value("well")));
    EXPECT_EQ(list.GetPos(Value("WELL")), 0);
    EXPECT_EQ(list.Remove(Value("well")), 2);
    EXPECT_TRUE(list.IsEmpty());
}

TEST(clsArray, RemoveKeepsOrderOfTheRest)
{
    clsArray list;
    list.Add({Value("a"), Value("b"), Value("c")});
    EXPECT_EQ(list.GetPos(Value("c")), 2);
    EXPECT_EQ(list.Remove(Value("b")), 1);
    EXPECT_EQ(list.GetPos(Value("a")), 0);
    EXPECT_EQ(list.GetPos(Value("c")), 1);
}

TEST(clsArray, RemoveThatCannotCompareKeepsTheList)
{
    clsArray list;
    list.Add({Value("x"), Value("y"), Value("z")});
    EXPECT_EQ(errorNumberOf([&] { list.Remove(Value::array({Value("q")})); }), 13);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetPos(Value("z")), 2);
}

TEST(clsArray, CheckedModesRefuseDuplicatesWith457AndNoSource)
{
    clsArray binary;
    binary.SetCompareMode(0);
    binary.Add({Value("Well"), Value("WELL")});
    AppError e(0, {}, {});
    EXPECT_EQ(errorNumberOf([&] { binary.Add(Value("Well")); }, &e), 457);
    EXPECT_TRUE(e.source().isEmpty());
    EXPECT_FALSE(e.description().contains(QStringLiteral("Error in proc")));

    clsArray text;
    text.SetCompareMode(1);
    text.Add(Value("Well"));
    EXPECT_EQ(errorNumberOf([&] { text.Add(Value("WELL")); }), 457);

    clsArray partial;
    partial.SetCompareMode(1);
    EXPECT_EQ(errorNumberOf([&] { partial.Add({Value("x"), Value("y"), Value("x")}); }), 457);
    EXPECT_EQ(partial.Count(), 2);
}

TEST(clsArray, NumberEqualsItsText)
{
    clsArray list;
    list.Add(Value("1"));
    EXPECT_TRUE(list.Exists(Value(1)));
}

TEST(clsArray, ItemsIsACopyAndAddArrayAppendsInOrder)
{
    clsArray list;
    list.AddArray(Value::array({Value("p"), Value("q"), Value("r")}));
    Value items = list.Items();
    ASSERT_EQ(items.items().size(), 3u);
    EXPECT_EQ(items.items()[2].toText(), QStringLiteral("r"));
    items = Value();
    EXPECT_EQ(list.Count(), 3);
}

TEST(clsArray, ItemNotFoundBehindTheSwitch)
{
    clsArray list;
    list.RaiseNotFound(true);
    AppError e(0, {}, {});
    EXPECT_EQ(errorNumberOf([&] { list.Remove(Value("x")); }, &e), 5);
    EXPECT_EQ(e.source(), QStringLiteral("clsArray"));
    EXPECT_EQ(e.description(), QStringLiteral("Item not found"));
    list.Add(Value("a"));
    EXPECT_EQ(errorNumberOf([&] { list.Remove(Value("x")); }), 5);
    EXPECT_EQ(list.Count(), 1);
}

TEST(clsArray, TrappedErrorsStackProcedurePrefixes)
{
    clsArray list;
    list.SetCompareMode(1);
    list.Add(Value("a"));
    AppError e(0, {}, {});
    // An array has no text form: the comparison inside Exists fails, Add passes it on.
    EXPECT_EQ(errorNumberOf([&] { list.Add(Value::array({Value(1)})); }, &e), 13);
    EXPECT_EQ(e.description(), QStringLiteral("Error in proc ADD of class: clsArray\r\n"
                                              "Error in proc EXISTS of class: clsArray\r\n"
                                              "Type mismatch"));
    EXPECT_EQ(errorNumberOf([&] { list.AddArray(Value("not an array")); }, &e), 13);
    EXPECT_TRUE(e.description().startsWith(
        QStringLiteral("Error in proc ADDARRAY of class: clsArray\r\n")));
}
