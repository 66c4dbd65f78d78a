/*
 * Tests how the options form turns the item tree into progress bars. They cover which items get a
 * bar and in what order, which bar class each theme yields, how gauges show values and fonts, how
 * clicks set manual values and what the clipboard copy holds. Each test adds items under the root,
 * calls Build, then inspects form.BarManager.Bars, the bar area and the recorded shown messages.
 * Several tests check reentrancy: a rebuild from inside a bar's own click follow-up, and a
 * span-end notice raised while a build is still running.
 */
#include "BarsFixture.h"

#include <QClipboard>
#include <QGuiApplication>

#include <climits>
#include <filesystem>

namespace {

using kestrune_test::At;
using kestrune_test::BarsFixture;

// Of six items only A, B and F get bars. C is disabled, D's type string differs only in case, and
// E has no Enabled value at all, so a missing value counts as disabled.
TEST_F(BarsFixture, BuildsEnabledItemsInTreeOrder)
{
    AddItem(Root(), "A");
    // A bare section with no name or category; its child still gets a bar, so sections are
    // descended into.
    auto* section = new HNodeT(&form.ItemTree);
    section->SetString(ItemKey::TypeStr, NodeKind::Section);
    Root()->AppendChild(section);
    AddItem(section, "B inside section");
    AddItem(Root(), "C disabled")->SetBool(ItemKey::Enabled, false);
    AddItem(Root(), "D wrong case")->SetString(ItemKey::TypeStr, "progressbaritem");
    AddItem(Root(), "E")->Values().Erase(ItemKey::Enabled);
    AddItem(Root(), "F");
    Build();
    EXPECT_EQ(BarNames(), (std::vector<std::string>{"A", "B inside section", "F"}));
    // The panels stand in the bar area in the same order.
    const QList<QWidget*> panels = area.ChildControls();
    ASSERT_EQ(panels.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(panels[i], form.BarManager.Bars[std::size_t(i)]->Panel.data());

    // A rebuild replaces every bar; the old panels leave the bar area.
    Build();
    // The replaced panels are deleted later, so posted deletions are flushed before counting what
    // remains in the area.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(area.ChildControls().size(), 3);
    // Neither build of these plain items showed any message.
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(BarsFixture, ThemeChoiceFallbackAndMessagesAfterTheBuild)
{
    struct Case {
        const char* theme;
        bool smooth;
    };
    // Each item is named after its theme so failures name the case. "Gone" and "dark\\night" have
    // no theme file and fall back to a smooth bar, while "Dark\\Night" loads, so theme names are
    // matched case-sensitively.
    const Case cases[] = {
        {"Default", true},     {"Adv", false},        {"Plain", false},  {"Gone", true},
        {"Dark\\Night", true}, {"dark\\night", true}, {"Broken", false},
    };
    for (const Case& c : cases)
        AddItem(Root(), c.theme, c.theme);
    Build();
    // Every item gets a bar, including those whose themes are missing or broken.
    ASSERT_EQ(form.BarManager.Count(), int(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        KSbar* bar = form.BarManager.Bars[i];
        EXPECT_EQ(dynamic_cast<KSbar_AdvSmoothProgressBar*>(bar) != nullptr, cases[i].smooth) << cases[i].theme;
        EXPECT_EQ(dynamic_cast<KSbar_AdvProgressBar*>(bar) != nullptr, !cases[i].smooth) << cases[i].theme;
    }
    const QStringList expected = {
        "theme file not found 'Gone'. so falling back.",
        "theme file not found 'dark\\night'. so falling back.",
        "Attn; FAILED trying to set bool value for Bold to TRUE.",
        "Attn; FAILED trying to find sub object value for Nothing.",
    };
    // Messages come in item order: the two missing themes first, then two failures reported while
    // theme values were applied.
    EXPECT_EQ(shown.join("\n").toStdString(), expected.join("\n").toStdString());
    // One false flag per expected message, none of them raised while the build was still running.
    EXPECT_EQ(shownDuringBuild, std::vector<bool>(std::size_t(expected.size()), false));
    auto* broken = dynamic_cast<KSbar_AdvProgressBar*>(form.BarManager.Bars.back());
    ASSERT_NE(broken, nullptr);
    // Despite the failed settings, the last bar still gets a gauge font of size 11.
    EXPECT_EQ(broken->Gauge->Font()->Size(), 11);

    // Every build shows the messages again; without "Smooth" such items get no bar.
    shown.clear();
    std::filesystem::remove(themes.File("Smooth.bartheme"));
    // Reloaded so the theme list no longer offers the removed file before Smooth is typed in as
    // the default.
    form.ReloadThemes();
    form.ComboBox_VisualTheme->setEditText(QStringLiteral("Smooth"));
    Build();
    // Seven items minus the three (Default, Gone, dark\\night) whose lookups now end at the
    // missing Smooth theme leaves four bars.
    EXPECT_EQ(form.BarManager.Count(), 4);
    EXPECT_EQ(shown.size(), 5);  // "Default" now names a missing theme too
}

TEST_F(BarsFixture, GaugeShowsValuesAndForcedFontSize)
{
    HNodeT* manual = AddItem(Root(), "Manual", "Adv");
    manual->SetInt(ItemKey::ManualCur, 30);
    manual->SetInt(ItemKey::GuageTextMode, 1);
    HNodeT* date = AddItem(Root(), "Date");
    date->SetInt(ItemKey::ProgressType, kItemDate);
    date->SetString(ItemKey::DateStart, ZtDateTimeToString(At(2027, 2, 16, 12)));
    date->SetString(ItemKey::DateEnd, ZtDateTimeToString(At(2027, 2, 20, 12)));
    form.CheckBoxForceGaugeFontSize->setChecked(true);
    form.NumberEditForceGaugeFontSize->SetValue(12);
    Build();
    auto* adv = dynamic_cast<KSbar_AdvProgressBar*>(form.BarManager.Bars[0]);
    auto* smooth = dynamic_cast<KSbar_AdvSmoothProgressBar*>(form.BarManager.Bars[1]);
    ASSERT_TRUE(adv && smooth);
    // A fresh gauge stands at its minimum until the first update.
    EXPECT_EQ(adv->Gauge->Position(), 0);
    EXPECT_TRUE(adv->Gauge->ShowPercentage());
    EXPECT_EQ(smooth->Gauge->Maximum(), 2000.0);
    EXPECT_FALSE(smooth->Gauge->Appearance()->ValueVisible());
    EXPECT_EQ(adv->Gauge->Font()->Size(), 12);
    EXPECT_EQ(smooth->Gauge->Appearance()->Font()->Size(), 12);

    // The manual bar moves to its ManualCur of 30. The date bar stands at 500 of 2000, a quarter
    // of its four-day span, so the fixture's clock stands one day in, at 17 Feb noon, the same
    // moment the clipboard test centres on.
    form.UpdateBars();
    EXPECT_EQ(adv->Gauge->Position(), 30);
    EXPECT_EQ(smooth->Gauge->Position(), 500.0);
}

TEST_F(BarsFixture, ClickingSetsManualBarsOnly)
{
    HNodeT* manual = AddItem(Root(), "Manual");
    manual->SetInt(ItemKey::ManualMin, 0);
    manual->SetInt(ItemKey::ManualMax, 100);
    HNodeT* date = AddItem(Root(), "Date");
    date->SetInt(ItemKey::ProgressType, kItemDate);
    Build();
    TControl* gauge = form.BarManager.Bars[0]->GetGaugeControl();
    TControl* dateGauge = form.BarManager.Bars[1]->GetGaugeControl();
    // Placed by hand, so the panels leave the widths alone.
    for (TControl* control : {gauge, dateGauge}) {
        control->SetAlign(TControl::alNone);
        control->SetWidth(200);
    }

    struct Case {
        TControl* target;
        Qt::MouseButtons buttons;
        int x;
        int manualCur;
        int crashSaves;
    };
    // With width 200 and range 0..100, a left click at x=50 gives 50/200*100 = 25, and x=240 gives
    // 120, which shows the stored value is not clamped to ManualMax. A right click, a date bar or
    // a null control changes nothing, and each accepted click adds one crash save.
    const Case cases[] = {
        {gauge, Qt::LeftButton, 50, 25, 1},       {gauge, Qt::RightButton, 100, 25, 1},  // only the left button sets
        {gauge, Qt::LeftButton, 240, 120, 2},                                            // past the right edge
        {dateGauge, Qt::LeftButton, 100, 120, 2},                                        // a date bar changes nothing
        {nullptr, Qt::LeftButton, 100, 120, 2},
    };
    for (const Case& c : cases) {
        form.ProgressBar_MouseMove(c.target, c.buttons, c.x, 0);
        EXPECT_EQ(manual->GetInt(ItemKey::ManualCur, -1), c.manualCur) << c.x;
        EXPECT_EQ(link.crashSaves, c.crashSaves) << c.x;
    }
    EXPECT_TRUE(form.ItemsModified);
    // The item holds 120 but the gauge shows 100.
    EXPECT_EQ(dynamic_cast<KSbar_AdvSmoothProgressBar*>(form.BarManager.Bars[0])->Gauge->Position(), 100.0);

    // A gauge of width 0 gives no fraction; a far click on a huge range stays an int.
    gauge->SetWidth(0);
    // With width 0 the click leaves the stored 120 as it was.
    form.ProgressBar_MouseDown(gauge, Qt::LeftButton, Qt::LeftButton, 10, 0);
    EXPECT_EQ(manual->GetInt(ItemKey::ManualCur, -1), 120);
    gauge->SetWidth(1);
    manual->SetInt(ItemKey::ManualMin, INT_MIN);
    manual->SetInt(ItemKey::ManualMax, INT_MAX);
    // At width 1 over the full int range, x=60000 works out to roughly 60000 times 4.29e9, far
    // past INT_MAX, yet the result is INT_MAX; x=-60000 likewise ends at INT_MIN.
    form.ProgressBar_MouseDown(gauge, Qt::LeftButton, Qt::LeftButton, 60000, 0);
    EXPECT_EQ(manual->GetInt(ItemKey::ManualCur, -1), INT_MAX);
    form.ProgressBar_MouseDown(gauge, Qt::LeftButton, Qt::LeftButton, -60000, 0);
    EXPECT_EQ(manual->GetInt(ItemKey::ManualCur, -1), INT_MIN);
}

TEST_F(BarsFixture, ClipboardLines)
{
    HNodeT* exam = AddItem(Root(), "Exam");
    exam->SetInt(ItemKey::ProgressType, kItemDate);
    exam->SetInt(ItemKey::GuageTextMode, 1);
    // Exam spans 100 units with the fixture's now 37.4 in, which shows as 37%. "Empty range" has
    // min equal to max and shows 0%, and "No text" leaves the text after the colon empty. "Words"
    // ends two days after now in text mode 2, so it reads "2 days remaining". Lines are joined by
    // CRLF with none after the last.
    exam->SetString(ItemKey::DateStart, ZtDateTimeToString(At(2027, 2, 17, 12) - 37.4));
    exam->SetString(ItemKey::DateEnd, ZtDateTimeToString(At(2027, 2, 17, 12) + 62.6));
    HNodeT* empty = AddItem(Root(), "Empty range");
    empty->SetInt(ItemKey::GuageTextMode, 1);
    empty->SetInt(ItemKey::ManualMin, 5);
    empty->SetInt(ItemKey::ManualMax, 5);
    AddItem(Root(), "No text");
    HNodeT* custom = AddItem(Root(), "Words");
    custom->SetInt(ItemKey::ProgressType, kItemDate);
    custom->SetInt(ItemKey::GuageTextMode, 2);
    custom->SetString(ItemKey::DateStart, ZtDateTimeToString(At(2027, 2, 1)));
    custom->SetString(ItemKey::DateEnd, ZtDateTimeToString(At(2027, 2, 19, 12)));
    Build();
    form.CopyBarsToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              "Exam: 37%\r\nEmpty range: 0%\r\nNo text: \r\nWords: 2 days remaining");

    // With no bars the text is empty and the bottom is 0.
    form.BarManager.Clear();
    EXPECT_EQ(form.BarManager.GetTextLines("\r\n"), "");
    EXPECT_EQ(form.BarManager.GetBottom(), 0);
}

TEST_F(BarsFixture, ClearingFromABarsOwnEventIsSafe)
{
    AddItem(Root(), "Manual");
    AddItem(Root(), "Other");
    Build();
    QPointer<TPanel> oldPanel = form.BarManager.Bars[0]->Panel;
    TControl* gauge = form.BarManager.Bars[0]->GetGaugeControl();
    gauge->SetAlign(TControl::alNone);
    gauge->SetWidth(100);
    // The click's follow-up rebuilds the bars while the bar is still being set.
    link.onCrashSave = [this] { Build(); };
    form.ProgressBar_MouseDown(gauge, Qt::LeftButton, Qt::LeftButton, 40, 0);
    EXPECT_EQ(form.BarManager.Count(), 2);
    // QPointer tracks the old panel: right after the click it is still alive but hidden, and it
    // becomes null once the deferred deletion runs.
    ASSERT_TRUE(oldPanel);
    EXPECT_TRUE(oldPanel->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(oldPanel);
    EXPECT_EQ(area.ChildControls().size(), 2);
}

TEST_F(BarsFixture, TicksAndRebuildsDuringABuildDoNothing)
{
    AddItem(Root(), "First");
    HNodeT* ended = AddItem(Root(), "Rolls over");
    ended->SetInt(ItemKey::ProgressType, kItemDate);
    ended->SetInt(ItemKey::DateOnComplete, 1);
    ended->SetString(ItemKey::DateStart, ZtDateTimeToString(At(2027, 2, 1)));
    ended->SetString(ItemKey::DateEnd, ZtDateTimeToString(At(2027, 2, 2)));
    // "Rolls over" has a date span that has already ended and DateOnComplete 1, so building it
    // raises the span-end notice inside the build. By then only the first bar exists, and the
    // callback checks that updates and rebuilds made at that moment are ignored.
    int calls = 0;
    link.onSpanEnd = [&] {
        ++calls;
        EXPECT_TRUE(form.BuildingBars);
        form.UpdateBars();
        form.BuildBars(&area, false);
        ASSERT_EQ(form.BarManager.Count(), 1);
        EXPECT_EQ(form.BarManager.Bars[0]->LastPosition, -2);  // not updated
    };
    Build();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(form.BarManager.Count(), 2);
    EXPECT_FALSE(form.BuildingBars);
}

TEST_F(BarsFixture, ActiveLayoutFollowsThePlacement)
{
    // 4000000000 does not fit an int, so the copied width ends up as INT_MAX.
    form.NumberEdit_BarWidth->SetValue(4000000000u);
    form.CopyActiveLayout();
    EXPECT_EQ(form.LayoutCaptionPosition, 0);
    EXPECT_TRUE(form.LayoutEqualizeWidths);
    EXPECT_EQ(form.LayoutSizingMode, 0);
    EXPECT_EQ(form.LayoutBarWidth, INT_MAX);  // number edits are clamped to an int
    EXPECT_TRUE(form.CaptionsBesideGauges());
    // With bpTop, CopyActiveLayout reads the other set of layout values: caption position 2,
    // sizing mode 4, width 100 and two bars per row.
    link.placement = bpTop;
    form.CopyActiveLayout();
    EXPECT_EQ(form.LayoutCaptionPosition, 2);
    EXPECT_FALSE(form.LayoutEqualizeWidths);
    EXPECT_EQ(form.LayoutSizingMode, 4);
    EXPECT_EQ(form.LayoutBarWidth, 100);
    EXPECT_EQ(form.LayoutBarsPerRow, 2);
    EXPECT_FALSE(form.CaptionsBesideGauges());
}

TEST_F(BarsFixture, LaunchItemCommandOpensRunOnEndOnly)
{
    std::vector<QString> opened;
    ZtSetLauncher([&](const ZtLaunchRequest& r) { opened.push_back(r.url.toString()); });
    HNodeT* item = AddItem(Root(), "A");
    form.LaunchItemCommand(item);  // no RunOnEnd: nothing
    // A null item is accepted and opens nothing.
    form.LaunchItemCommand(nullptr);
    item->SetString(ItemKey::RunOnEnd, "https://example.org/done");
    form.LaunchItemCommand(item);
    // Reset before the check because the launcher's lambda captures this test's vector by
    // reference.
    ZtSetLauncher(nullptr);
    EXPECT_EQ(opened, std::vector<QString>{"https://example.org/done"});
}

}  // namespace
