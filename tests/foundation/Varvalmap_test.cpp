/*
 * Tests the simple variant value and the sorted key-value map built on it. Each constructor is
 * checked for the type code it records and the text form it stores: integers plain, doubles with
 * four decimals, booleans as words. Further tests check that an unset value yields the caller's
 * default while an empty string does not, how reads convert between types, and that non-finite
 * doubles read back as zero. The map test checks key order, that unset values still count as
 * present, replacement, erasing, and that assignment replaces the target's old contents.
 */
#include "Varvalmap.h"
#include "Ztutils_mini.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

namespace {

TEST(ZtSimpleVariant, SettersWriteTheirTextForms)
{
    // Each row pairs a value with its expected type code and text. In these rows the code is 2 for
    // int construction, 4 for double, 5 for bool and 1 for string.
    struct Case {
        ZtSimpleVariantT value;
        int type;
        const char* text;
    };
    // Doubles are rounded to four decimals: 0.123456 becomes "0.1235", and 0.00004 becomes
    // "0.0000".
    const Case cases[] = {
        {ZtSimpleVariantT(0), 2, "0"},
        {ZtSimpleVariantT(-5), 2, "-5"},
        {ZtSimpleVariantT(2000), 2, "2000"},
        {ZtSimpleVariantT(50.0), 4, "50.0000"},
        {ZtSimpleVariantT(0.5), 4, "0.5000"},
        {ZtSimpleVariantT(-1.25), 4, "-1.2500"},
        {ZtSimpleVariantT(0.00004), 4, "0.0000"},
        {ZtSimpleVariantT(0.123456), 4, "0.1235"},
        {ZtSimpleVariantT(true), 5, "true"},
        {ZtSimpleVariantT(false), 5, "false"},
        {ZtSimpleVariantT(std::string("abc")), 1, "abc"},
        // A literal is a string, not a pointer that decays to bool.
        {ZtSimpleVariantT("true"), 1, "true"},
        {ZtSimpleVariantT(""), 1, ""},
    };
    for (const Case& c : cases) {
        // The expected text is streamed as the failure message, so a failing row can be told apart
        // from the others.
        EXPECT_EQ(c.value.Type(), c.type) << c.text;
        EXPECT_EQ(c.value.Text(), c.text);
    }
}

TEST(ZtSimpleVariant, UnsetGivesDefaultsButEmptyTextDoesNot)
{
    ZtSimpleVariantT unset;
    EXPECT_TRUE(unset.IsUnset());
    EXPECT_EQ(unset.GetInt(7), 7);
    EXPECT_EQ(unset.GetDouble(2.5), 2.5);
    EXPECT_TRUE(unset.GetBool(true));
    EXPECT_EQ(unset.GetString("d"), "d");

    // An empty string is a set value, so each getter parses it and returns 0, false or "" instead
    // of the default.
    ZtSimpleVariantT empty("");
    EXPECT_EQ(empty.GetInt(7), 0);
    EXPECT_EQ(empty.GetDouble(2.5), 0.0);
    EXPECT_FALSE(empty.GetBool(true));
    EXPECT_EQ(empty.GetString("d"), "");
}

TEST(ZtSimpleVariant, CrossTypeReading)
{
    EXPECT_EQ(ZtSimpleVariantT(50.0).GetInt(-1), 50);
    EXPECT_EQ(ZtSimpleVariantT(7).GetDouble(-1), 7.0);
    // A bool does not convert to a number: true reads as 0 and 0.0, not 1.
    EXPECT_EQ(ZtSimpleVariantT(true).GetInt(-1), 0);
    EXPECT_EQ(ZtSimpleVariantT(true).GetDouble(-1), 0.0);
    EXPECT_EQ(ZtSimpleVariantT("101").GetDouble(0), 101.0);
}

TEST(ZtSimpleVariant, NonFiniteDoublesReadBackAsZero)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(ZtSimpleVariantT(inf).GetDouble(5), 0.0);
    EXPECT_EQ(ZtSimpleVariantT(std::numeric_limits<double>::quiet_NaN()).GetDouble(5), 0.0);
    // The largest double still gets its full fixed-point text.
    const ZtSimpleVariantT big(std::numeric_limits<double>::max());
    // The largest double has 309 integer digits; the point and four decimals bring the text to 314
    // characters.
    EXPECT_EQ(big.Text().size(), 309u + 5u);
    EXPECT_EQ(big.GetDouble(0), std::numeric_limits<double>::max());
}

TEST(VarValmap, OrderPresenceReplaceErase)
{
    VarValmapT map;
    map.SetValue("ZenoNext", ZtSimpleVariantT(50.0));
    map.SetValue("AlertAtEnd", ZtSimpleVariantT(true));
    map.SetValue("Zenos", ZtSimpleVariantT(false));
    map.SetValue("AlarmSoundfile", ZtSimpleVariantT("x"));
    map.SetValue("", ZtSimpleVariantT("empty key"));
    map.SetValue("\xe4rger", ZtSimpleVariantT(1));  // byte 0xE4 sorts after ASCII
    map.SetValue("unset", ZtSimpleVariantT());

    std::vector<std::string> keys;
    // Iteration yields key-value pairs in key order.
    for (const auto& [key, value] : map)
        keys.push_back(key);
    // Keys compare byte by byte. The empty key sorts first, and uppercase sorts before lowercase.
    // "ZenoNext" precedes "Zenos" because 'N' sorts before 's'.
    const std::vector<std::string> expected{"",      "AlarmSoundfile", "AlertAtEnd", "ZenoNext",
                                            "Zenos", "unset",          "\xe4rger"};
    EXPECT_EQ(keys, expected);

    EXPECT_TRUE(map.HasKey("unset"));
    // The key holds an unset value, so the caller's default 9 comes back.
    EXPECT_EQ(map.GetValue("unset").GetInt(9), 9);
    // An absent key gives an unset variant rather than failing.
    EXPECT_TRUE(map.GetValue("absent").IsUnset());

    // Replacing a value changes its type to string, and the text "TRUE" still reads as true. The
    // size stays 7 because no key is added.
    map.SetValue("Zenos", ZtSimpleVariantT("TRUE"));
    EXPECT_EQ(map.GetValue("Zenos").Type(), 1);
    EXPECT_TRUE(map.GetValue("Zenos").GetBool(false));
    EXPECT_EQ(map.Size(), 7u);

    // Erasing an absent key is a no-op, so only "Zenos" reduces the size.
    map.Erase("absent");
    map.Erase("Zenos");
    EXPECT_FALSE(map.HasKey("Zenos"));
    EXPECT_EQ(map.Size(), 6u);

    VarValmapT copy;
    copy.SetValue("other", ZtSimpleVariantT(1));
    // Assignment discards the target's own entries, so "other" is gone afterwards.
    copy = map;
    EXPECT_FALSE(copy.HasKey("other"));
    EXPECT_EQ(copy.Size(), 6u);
}

}  // namespace
