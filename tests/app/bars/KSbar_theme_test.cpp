/*
 * Checks KSbarApplyThemeKey, which reads a theme key shaped as a path of object names, then a
 * property, then a kind, and sets that property through Qt's meta-object system. The fakes declare
 * their settable values as Q_PROPERTY and mark themselves with a "published" class info. Keys
 * starting with Label, Panel or FlowPanel are routed to the other objects in KSbarThemeObjects.
 * Failures to set a value go to the message hook as "Attn; FAILED ..." lines, while some unusable
 * values are dropped without a word. A positive Height set on the gauge or label object also goes
 * to the height hook. The last test shows that a very long path is walked without deep recursion.
 */
#include "KSbar_theme.h"

#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Font is reached through the gauge's Font property, so keys like "Font.Size.Int" walk into a
// sub-object.
class FakeFont : public QObject {
    Q_OBJECT
    Q_CLASSINFO("published", "true")
    Q_PROPERTY(int Size MEMBER Size)
    Q_PROPERTY(int Height MEMBER Height)
public:
    int Size = 8;
    int Height = -11;
};

// Properties declared in a private section are still registered with the meta-object system.
// TValueType lets a Bool value set an enum property.
class FakeGauge : public QObject {
    Q_OBJECT
    Q_CLASSINFO("published", "true")
public:
    enum TValueType { vtAbsolute, vtPercentage };
    Q_ENUM(TValueType)
private:
    Q_PROPERTY(bool ShowBorder MEMBER ShowBorder)
    Q_PROPERTY(int Level1Perc MEMBER Level1Perc)
    Q_PROPERTY(qlonglong Big MEMBER Big)
    Q_PROPERTY(int Color MEMBER Color)
    Q_PROPERTY(int BorderColor MEMBER BorderColor)
    Q_PROPERTY(QString Format MEMBER Format)
    Q_PROPERTY(int Height MEMBER Height)
    Q_PROPERTY(TValueType ValueType MEMBER ValueType)
    Q_PROPERTY(FakeFont* Font READ GetFont)
public:
    FakeFont* GetFont() { return &font; }
    bool ShowBorder = false;
    int Level1Perc = 0;
    qlonglong Big = 0;
    int Color = 0;
    int BorderColor = 0;
    QString Format;
    int Height = 18;
    TValueType ValueType = vtAbsolute;
    FakeFont font;
};

struct ThemeFixture : ::testing::Test {
    FakeGauge gauge;
    FakeGauge label;
    FakeGauge panel;
    FakeGauge area;
    QStringList messages;
    std::vector<int> heights;
    // The order gauge, label, panel, area is the one the key prefixes expect: "Label." reaches
    // label, "Panel." reaches panel and "FlowPanel." reaches area.
    KSbarThemeObjects objects{&gauge, &label, &panel, &area};
    KSbarThemeHooks hooks{[this](const QString& text) { messages << text; },
                          [this](int height) { heights.push_back(height); }};

    void Apply(const std::string& key, const std::string& value)
    {
        // Every key starts its walk from the gauge object.
        KSbarApplyThemeKey(&gauge, key, value, objects, hooks);
    }
};

TEST_F(ThemeFixture, SetsPublishedPropertiesByKind)
{
    Apply("ShowBorder.Bool", "TRUE");
    EXPECT_TRUE(gauge.ShowBorder);
    // Only "TRUE" counts as true here. "yes" sets false instead of failing.
    Apply("ShowBorder.Bool", "yes");
    EXPECT_FALSE(gauge.ShowBorder);
    Apply("Level1Perc.Int", "75");
    // 2^32 + 1 keeps only its low 32 bits, so Big becomes 1.
    Apply("Big.Int64", "4294967297");  // only 32-bit values can be given
    Apply("Color.Color", "clRed");
    Apply("BorderColor.Color", "$00FF8000");
    Apply("Format.String", "caf\xC3\xA9 50");
    Apply("ValueType.Bool", "1");
    Apply("Font.Size.Int", "12");
    Apply("Label.Font.Size.Int", "14");
    Apply("Panel.Color.Color", "255");
    Apply("FlowPanel.Level1Perc.Int", "3");
    EXPECT_EQ(gauge.Level1Perc, 75);
    EXPECT_EQ(gauge.Big, 1);
    // Going by these values, clRed is stored as 0x0000FF, and "$00FF8000" is read as hex and gives
    // 0xFF8000.
    EXPECT_EQ(gauge.Color, 0x0000FF);
    EXPECT_EQ(gauge.BorderColor, 0xFF8000);
    EXPECT_EQ(gauge.Format, QString::fromUtf8("caf\xC3\xA9 50"));
    // A Bool value of "1" on an enum property selects the second enumerator.
    EXPECT_EQ(gauge.ValueType, FakeGauge::vtPercentage);
    EXPECT_EQ(gauge.font.Size, 12);
    EXPECT_EQ(label.font.Size, 14);
    EXPECT_EQ(panel.Color, 255);
    EXPECT_EQ(area.Level1Perc, 3);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

TEST_F(ThemeFixture, FailureMessagesAndSilentDrops)
{
    const std::pair<const char*, const char*> entries[] = {
        {"Font.Bold.Bool", "TRUE"},  // Font is an object, Bold no property of it
        {"Nothing.Size.Int", "3"},   // no such sub-object
        {"Format.Int", "3"},         // wrong kind
        {"objectName.String", "x"},  // Qt's own properties are not published
        {"Missing.Color", "clRed"},    {"Level1Perc.Int64", "5"},
        {"Level1Perc.String", "a.b"},  {"Color.Color", "lime"},  // not a colour: dropped without a message
        {"Barclass.Type", "Smooth"},                             // not a value type: nothing
        {"filename", "/x/y.bartheme"},                           // no "."
        {"Level1Perc.", "4"},
    };
    for (const auto& [key, value] : entries)
        Apply(key, value);
    // Each failed set names the kind, the last property name and the raw value. The bad colour,
    // the unknown kind and the keys without a kind leave no line at all.
    const QStringList expected = {
        "Attn; FAILED trying to set bool value for Bold to TRUE.",
        "Attn; FAILED trying to find sub object value for Nothing.",
        "Attn; FAILED trying to set int value for Format to 3.",
        "Attn; FAILED trying to set string value for objectName to x.",
        "Attn; FAILED trying to set color value for Missing to clRed.",
        "Attn; FAILED trying to set int64 value for Level1Perc to 5.",
        "Attn; FAILED trying to set string value for Level1Perc to a.b.",
    };
    EXPECT_EQ(messages.join("\n").toStdString(), expected.join("\n").toStdString());
    // No dropped or failed key may have changed the gauge.
    EXPECT_EQ(gauge.Color, 0);
    EXPECT_EQ(gauge.Level1Perc, 0);
}

TEST_F(ThemeFixture, HeightRuleOnlyForBarObjectsAndPositiveValues)
{
    Apply("Height.Int", "24");
    Apply("Label.Height.Int", "20");
    Apply("Panel.Height.Int", "0");
    Apply("Font.Height.Int", "-11");      // a font's height is no bar height
    Apply("FlowPanel.Height.Int", "40");  // nor is the bar area's
    Apply("Height.Int64", "30");
    EXPECT_EQ(gauge.Height, 24);
    // The hook hears only the gauge's 24 and the label's 20. The zero for the panel, the font and
    // area heights, and the Int64 kind are not reported, although the Int64 set may still change
    // the gauge.
    EXPECT_EQ(heights, (std::vector<int>{24, 20}));
}

// A theme file decides how many parts a key has: a long path is walked in a loop, in
// time in proportion to its length.
TEST_F(ThemeFixture, APathOfAHundredThousandPartsIsWalkedWithoutRecursion)
{
    std::string path;
    for (int i = 0; i < 100000; ++i)
        path += "Label.";
    // Each "Label." part resolves to the label object again, so the walk ends on label and reports
    // one height of 31.
    Apply(path + "Height.Int", "31");
    EXPECT_EQ(label.Height, 31);
    EXPECT_EQ(heights, (std::vector<int>{31}));
    Apply(path + "Nothing.Size.Int", "3");
    EXPECT_EQ(messages.join("\n").toStdString(), "Attn; FAILED trying to find sub object value for Nothing.");
}

}  // namespace

#include "KSbar_theme_test.moc"
