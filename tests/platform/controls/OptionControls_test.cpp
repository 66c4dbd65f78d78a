/*
 * Tests the option-editing controls: how the unsigned number edit parses text, what the digits
 * validator accepts in signed and unsigned mode, and how the combo box matches text to items.
 * Parsing and validation are driven from tables of text and expected result, with the text printed
 * on each failure.
 */
#include "TOptionControls.h"

#include <gtest/gtest.h>

namespace {

// ParseValue reads the leading digits and stops at the first other character, so "12x" gives 12
// and empty text gives 0. Values past 4294967295 stay at that maximum instead of wrapping, so
// "4294967296" gives 4294967295 and not 0.
TEST(TacNumberEdit, HoldsUnsigned32BitNumbers)
{
    const struct {
        const char* text;
        uint value;
    } cases[] = {
        {"", 0},
        {"0", 0},
        {"250", 250},
        {"4294967295", 4294967295u},
        {"4294967296", 4294967295u},
        {"99999999999999999999999", 4294967295u},
        {"12x", 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TacNumberEdit::ParseValue(QString::fromLatin1(c.text)), c.value) << c.text;

    TacNumberEdit edit;
    EXPECT_EQ(edit.Value(), 0u);
    edit.SetValue(4294967295u);
    EXPECT_EQ(edit.text(), QStringLiteral("4294967295"));
    edit.setText(QStringLiteral("77"));
    EXPECT_EQ(edit.Value(), 77u);
    EXPECT_FALSE(edit.hasAcceptableInput() && edit.validator() == nullptr);
    // The edit holds only unsigned values, so its own validator must reject a typed minus sign
    // outright instead of leaving it for later input.
    QString typed = QStringLiteral("-5");
    int at = 0;
    EXPECT_EQ(edit.validator()->validate(typed, at), QValidator::Invalid);
}

// Empty text is Acceptable in both modes. A lone "-" or a leading minus is accepted only in signed
// mode. Every other non-digit is Invalid in both modes, wherever it stands: a second minus, a
// space, a plus sign, a decimal point and a non-ASCII digit.
TEST(TDigitsValidator, DigitsAndOneLeadingMinusWhenSigned)
{
    const struct {
        const char* text;
        bool unsignedOk;
        bool signedOk;
    } cases[] = {
        {"", true, true},     {"0", true, true},     {"4294967296", true, true}, {"-", false, true},
        {"-12", false, true}, {"1-2", false, false}, {"--1", false, false},      {"12x", false, false},
        {" 1", false, false}, {"+1", false, false},  {"1.5", false, false},      {"\xd9\xa3", false, false},
    };
    TDigitsValidator unsignedNumbers(false, nullptr);
    TDigitsValidator signedNumbers(true, nullptr);
    for (const auto& c : cases) {
        QString text = QString::fromUtf8(c.text);  // "\xd9\xa3": an Arabic-Indic digit three
        int at = 0;
        EXPECT_EQ(unsignedNumbers.validate(text, at), c.unsignedOk ? QValidator::Acceptable : QValidator::Invalid)
            << c.text;
        EXPECT_EQ(signedNumbers.validate(text, at), c.signedOk ? QValidator::Acceptable : QValidator::Invalid)
            << c.text;
    }
}

// On a combo that is not editable, SetText selects only an item whose text matches exactly, case
// included, and otherwise leaves no item selected (-1). An out-of-range SetItemIndex also gives
// -1. Once the combo is editable, SetText keeps any text.
TEST(TComboBox, TextSelectsOnPickListAndEditsOtherwise)
{
    TComboBox combo;
    combo.addItems({QStringLiteral("Smooth"), QStringLiteral("Dark\\Night")});
    combo.SetText(QStringLiteral("Dark\\Night"));
    EXPECT_EQ(combo.ItemIndex(), 1);
    combo.SetText(QStringLiteral("smooth"));  // exact text only
    EXPECT_EQ(combo.ItemIndex(), -1);
    combo.SetItemIndex(5);
    EXPECT_EQ(combo.ItemIndex(), -1);
    combo.setEditable(true);
    combo.SetText(QStringLiteral("Gone"));
    EXPECT_EQ(combo.Text(), QStringLiteral("Gone"));
}

}  // namespace
