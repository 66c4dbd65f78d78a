/*
 * Tests the published-property helpers, which look up, read and write control properties by name
 * through the Qt meta-object. The tests check the kind reported for each name, and that setters
 * return false and change nothing when the kind does not match or the name is unknown. They also
 * check that enumerations take only their defined ordinals, that GetPublishedObject walks into
 * sub-objects such as fonts, fills and padding, and that name lists hold only the controls' own
 * capitalised properties.
 */
#include "PublishedProperty.h"
#include "TAdvProgressBar.h"
#include "TAdvSmoothProgressBar.h"
#include "TFlowPanel.h"
#include "TLabel.h"
#include "TOptionControls.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct KindCase {
    const char* name;
    TPublishedKind kind;
};

// The same name can resolve differently per class: Min is an Int on the advanced gauge but Missing
// on the smooth gauge, whose range is the Double Minimum. Qt's built-in lower-case properties and
// the empty name report Missing.
TEST(PublishedProperty, KindsOfTheGauges)
{
    TAdvProgressBar advanced;
    TAdvSmoothProgressBar smooth;
    const KindCase advancedCases[] = {
        {"Min", TPublishedKind::Int},
        {"ShowPercentage", TPublishedKind::Bool},
        {"Format", TPublishedKind::String},
        {"Font", TPublishedKind::Object},
        {"level1perc", TPublishedKind::Int},
        {"Align", TPublishedKind::Enum},
        {"objectName", TPublishedKind::Missing},
        {"geometry", TPublishedKind::Missing},
        {"enabled", TPublishedKind::Missing},
        {"", TPublishedKind::Missing},
    };
    for (const KindCase& c : advancedCases)
        EXPECT_EQ(PublishedPropertyKind(&advanced, c.name), c.kind) << c.name;
    const KindCase smoothCases[] = {
        {"Minimum", TPublishedKind::Double},
        {"Appearance", TPublishedKind::Object},
        {"Min", TPublishedKind::Missing},
    };
    for (const KindCase& c : smoothCases)
        EXPECT_EQ(PublishedPropertyKind(&smooth, c.name), c.kind) << c.name;
    EXPECT_EQ(PublishedPropertyKind(smooth.Appearance(), "ValueType"), TPublishedKind::Enum);
    // A null object reports Missing rather than any kind.
    EXPECT_EQ(PublishedPropertyKind(nullptr, "Min"), TPublishedKind::Missing);
}

// Each setter returns true only after the value has reached the control, which the control's own
// getter then shows. For a Bool property, ordinal 0 means false.
TEST(PublishedProperty, SettersRoundTripThroughTheMetaObject)
{
    TAdvProgressBar gauge;
    EXPECT_TRUE(SetPublishedOrdinal(&gauge, "ShowBorder", 0));
    EXPECT_FALSE(gauge.ShowBorder());
    EXPECT_TRUE(SetPublishedInt(&gauge, "Level1Perc", 55));
    EXPECT_EQ(GetPublishedValue(&gauge, "Level1Perc").toInt(), 55);
    // The string setter takes bytes: text that decodes as UTF-8 is taken as UTF-8, and the next
    // case shows the fallback for bytes that do not.
    EXPECT_TRUE(SetPublishedString(&gauge, "Format", "100% \xC3\xA9t\xC3\xA9"));
    EXPECT_EQ(gauge.Format(), QString::fromUtf8("100% \xC3\xA9t\xC3\xA9"));
    EXPECT_TRUE(SetPublishedString(&gauge, "Format", "caf\xE9"));  // not UTF-8: read as Latin-1
    EXPECT_EQ(gauge.Format(), QString::fromLatin1("caf\xE9"));
    // Colours are 32-bit ints; a wider value keeps its low 32 bits.
    EXPECT_TRUE(SetPublishedInt(&gauge, "Color", 0x1000000FFL));
    EXPECT_EQ(gauge.Color(), 0xFF);
    // A published Height goes through to the widget geometry.
    EXPECT_TRUE(SetPublishedInt(&gauge, "Height", 24));
    EXPECT_EQ(gauge.height(), 24);
}

// The setters check the kind before writing: a string for an Int, an int for a Bool, a 64-bit int
// for a 32-bit Int, an ordinal or a plain number for an Object, an unknown name and a lower-case
// Qt name all return false.
TEST(PublishedProperty, WrongKindOrUnknownNameSetsNothing)
{
    TAdvProgressBar gauge;
    EXPECT_FALSE(SetPublishedString(&gauge, "Min", "5"));
    EXPECT_FALSE(SetPublishedInt(&gauge, "ShowBorder", 1));
    EXPECT_FALSE(SetPublishedInt64(&gauge, "Min", 5));
    EXPECT_FALSE(SetPublishedOrdinal(&gauge, "Font", 1));
    EXPECT_FALSE(SetPublishedInt(&gauge, "Bogus", 1));
    EXPECT_FALSE(SetPublishedString(&gauge, "objectName", "x"));
    EXPECT_FALSE(SetPublishedValue(&gauge, "Font", QVariant(3)));
    // A font has no Bold property; nothing is created for it.
    EXPECT_FALSE(SetPublishedOrdinal(gauge.Font(), "Bold", 1));
    // In Qt, QObject::setProperty on an undeclared name would create a dynamic property; these two
    // checks show that no setter fell through to it.
    EXPECT_FALSE(gauge.Font()->property("Bold").isValid());
    EXPECT_TRUE(gauge.dynamicPropertyNames().isEmpty());
    // A dynamic property set by other code stays out of reach.
    gauge.setProperty("Extra", 4);
    // Only declared properties are reachable, so a dynamic property added by other code is Missing
    // and reads back as an invalid QVariant.
    EXPECT_EQ(PublishedPropertyKind(&gauge, "Extra"), TPublishedKind::Missing);
    EXPECT_FALSE(GetPublishedValue(&gauge, "Extra").isValid());
}

// ValueType takes 0 and 1, through either the ordinal setter or the QVariant setter. An undefined
// ordinal such as 7 returns false and keeps the value set before it.
TEST(PublishedProperty, EnumerationsTakeOnlyTheirOrdinals)
{
    TAdvSmoothProgressBar smooth;
    QObject* appearance = GetPublishedObject(&smooth, "Appearance");
    ASSERT_EQ(appearance, smooth.Appearance());
    EXPECT_TRUE(SetPublishedOrdinal(appearance, "ValueType", 1));
    EXPECT_EQ(smooth.Appearance()->ValueType(), TAdvSmoothProgressBarAppearance::vtAbsolute);
    EXPECT_FALSE(SetPublishedOrdinal(appearance, "ValueType", 7));
    EXPECT_EQ(smooth.Appearance()->ValueType(), TAdvSmoothProgressBarAppearance::vtAbsolute);
    EXPECT_TRUE(SetPublishedValue(appearance, "ValueType", QVariant(0)));
    EXPECT_EQ(smooth.Appearance()->ValueType(), TAdvSmoothProgressBarAppearance::vtPercentage);
}

TEST(PublishedProperty, ObjectPathsReachSubObjects)
{
    TAdvSmoothProgressBar smooth;
    // Calls chain: each lookup returns the sub-object held by a property of Object kind. For any
    // other kind it returns null, as the Caption case below shows.
    QObject* fill = GetPublishedObject(GetPublishedObject(&smooth, "Appearance"), "BackGroundFill");
    ASSERT_NE(fill, nullptr);
    EXPECT_TRUE(SetPublishedInt(fill, "Color", 0x00FF00));
    EXPECT_EQ(smooth.Appearance()->BackGroundFill()->Color(), 0x00FF00);

    TLabel label;
    // Setting Size on the published font object changes the point size of the label's QFont.
    EXPECT_TRUE(SetPublishedInt(GetPublishedObject(&label, "Font"), "Size", 14));
    EXPECT_EQ(label.font().pointSize(), 14);
    EXPECT_EQ(GetPublishedObject(&label, "Caption"), nullptr);  // not an object

    TFlowPanel area;
    EXPECT_TRUE(SetPublishedInt(&area, "Color", 0x123456));
    EXPECT_TRUE(SetPublishedInt(GetPublishedObject(&area, "Padding"), "Left", 6));
    EXPECT_EQ(area.Padding()->Left(), 6);
    // AutoWrap is a Bool, so ordinal 0 switches wrapping off.
    EXPECT_TRUE(SetPublishedOrdinal(&area, "AutoWrap", 0));
    EXPECT_FALSE(area.AutoWrap());
}

// Names run from the base class down to the most derived class, and each one starts with an
// upper-case letter, which keeps Qt's own lower-case properties out of the list.
TEST(PublishedProperty, NamesListOnlyOwnProperties)
{
    TLabel label;
    const std::vector<std::string> names = PublishedPropertyNames(&label);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "Align");  // base class first
    EXPECT_EQ(names.back(), "Transparent");
    for (const std::string& name : names)
        EXPECT_TRUE(name[0] >= 'A' && name[0] <= 'Z') << name;
}

// The option controls expose the values they hold: the combo's Text follows its ItemIndex, and the
// number edit's Value is mirrored into its text and read back unsigned.
TEST(PublishedProperty, OptionControlsSaveTheirValues)
{
    TCheckBox check;
    TComboBox combo;
    combo.addItems({QStringLiteral("Left"), QStringLiteral("Right")});
    TacNumberEdit number;
    TacEdit edit;
    EXPECT_TRUE(SetPublishedValue(&check, "Checked", QVariant(true)));
    EXPECT_TRUE(check.isChecked());
    EXPECT_TRUE(SetPublishedValue(&combo, "ItemIndex", QVariant(1)));
    EXPECT_EQ(GetPublishedValue(&combo, "Text").toString(), QStringLiteral("Right"));
    EXPECT_TRUE(SetPublishedValue(&number, "Value", QVariant(250)));
    EXPECT_EQ(number.text(), QStringLiteral("250"));
    EXPECT_EQ(GetPublishedValue(&number, "Value").toUInt(), 250u);
    EXPECT_TRUE(SetPublishedString(&edit, "Text", "2.07.00"));
    EXPECT_EQ(edit.text(), QStringLiteral("2.07.00"));
    // On the check box the lower-case name "checked" does resolve to Bool, while "text" stays
    // Missing.
    EXPECT_EQ(PublishedPropertyKind(&check, "checked"), TPublishedKind::Bool);
    EXPECT_EQ(PublishedPropertyKind(&check, "text"), TPublishedKind::Missing);
}

}  // namespace
