/*
 * Checks ZtStringToColor. It accepts colour names case-insensitively, signed decimals within int
 * range (leading blanks allowed), and "$" hex, where eight digits wrap, so "$FFFFFFFF" is -1. It
 * returns false and leaves the output untouched for everything else, including trailing blanks,
 * "#" or "0x" prefixes and numbers beyond 32 bits.
 */
#include "Ztutils_commandparse.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorText, NamesAndNumbers)
{
    const std::pair<const char*, int> cases[] = {
        {"clBlack", 0x000000},
        {"clRed", 0x0000FF},
        {"clNavy", 0x800000},
        {"clWhite", 0xFFFFFF},
        {"CLRED", 0x0000FF},
        {"clSkyBlue", 0xF0CAA6},
        {"clNone", 0x1FFFFFFF},
        {"clBtnFace", static_cast<int>(0xFF00000Fu)},
        {"clWindowText", static_cast<int>(0xFF000008u)},
        {"255", 255},
        {"-1", -1},
        {"$FF8000", 0xFF8000},
        {"$ff", 0xFF},
        {"$FFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"-2147483648", static_cast<int>(0x80000000u)},
        {"  16", 16},
    };
    for (const auto& [text, value] : cases) {
        // The sentinel 12345 reveals whether the call wrote the output.
        int color = 12345;
        EXPECT_TRUE(ZtStringToColor(text, color)) << text;
        EXPECT_EQ(color, value) << text;
    }
}

TEST(ColorText, OtherTextIsRefusedAndLeavesTheColourAlone)
{
    for (const char* text : {"", "clRedd", "cl", "red", "$", "-", "12px", "$1G", "1.5", "2147483648", "$100000000",
                             "16 ", "#FF0000", "0x10"}) {
        int color = 12345;
        EXPECT_FALSE(ZtStringToColor(text, color)) << text;
        EXPECT_EQ(color, 12345) << text;
    }
}

}  // namespace
