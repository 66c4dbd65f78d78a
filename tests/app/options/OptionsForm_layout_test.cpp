#include "BarsFixture.h"
#include "KSbar_layout.h"

namespace {

using kestrune_test::BarsFixture;

struct LayoutFixture : BarsFixture {
    LayoutFixture()
    {
        for (const char* name : {"Exam", "A much longer caption", "Tax"})
            AddItem(Root(), name, "Plain");
    }
    KSbar* Bar(std::size_t i) { return form.BarManager.Bars[i]; }
    TControl* Gauge(std::size_t i) { return Bar(i)->GetGaugeControl(); }
};

TEST_F(LayoutFixture, CaptionPositions)
{
    struct Case {
        int position;
        const char* caption;
        int panelHeight;
        std::function<bool(const QRect& label, const QRect& gauge)> placed;
    };
    const Case cases[] = {
        {kCaptionLeft, "   Exam: ", 20, [](const QRect& l, const QRect& g) { return l.right() < g.left(); }},
        {kCaptionRight, " Exam   ", 20, [](const QRect& l, const QRect& g) { return l.left() > g.right(); }},
        {kCaptionAbove, "Exam", 40, [](const QRect& l, const QRect& g) { return l.bottom() < g.top(); }},
        {kCaptionBelow, "Exam", 40, [](const QRect& l, const QRect& g) { return l.top() > g.bottom(); }},
    };
    for (const Case& c : cases) {
        form.ComboBoxCaptionPosition->setCurrentIndex(c.position);
        Build();
        KSbar* bar = Bar(0);
        EXPECT_EQ(bar->CaptionLabel->Caption().toStdString(), c.caption);
        EXPECT_EQ(bar->GetPanelHeight(), c.panelHeight) << c.position;
        EXPECT_EQ(Gauge(0)->Height(), 20) << c.position;
        EXPECT_EQ(bar->CaptionLabel->Height(), 20) << c.position;
        EXPECT_TRUE(c.placed(bar->CaptionLabel->geometry(), Gauge(0)->geometry())) << c.position;
    }
}

TEST_F(LayoutFixture, SizingModesOnTheBarArea)
{
    area.SetWidth(510);
    form.NumberEdit_BarWidth->SetValue(150);
    struct Case {
        int mode;
        int panelWidth;  // -1: the gauge width is checked instead
        int gaugeWidth;
    };
    const Case cases[] = {
        {kSizingFullWidth, 499, -1},
        {kSizingFixedGauge, -1, 150},
        {kSizingFixedPanel, 150, -1},
        {kSizingPerRow, 241, -1},
        {kSizingOneRow, 158, -1},  // 499 / 3 - 8; 499 - 2 * 158 > 0
        {7, 8, -1},
    };
    for (const Case& c : cases) {
        form.ComboBox_BarSizingMode->setCurrentIndex(c.mode);
        Build();
        for (std::size_t i = 0; i < 3; ++i) {
            if (c.panelWidth >= 0)
                EXPECT_EQ(Bar(i)->Panel->Width(), c.panelWidth) << c.mode;
            else
                EXPECT_EQ(Gauge(i)->Width(), c.gaugeWidth) << c.mode;
        }
    }
    // Equalized captions: every caption is as wide as the widest, so the gauges line up.
    const int widest = Bar(1)->GetCaptionWidth();
    EXPECT_EQ(Bar(0)->GetCaptionWidth(), widest);
    EXPECT_EQ(Bar(2)->GetCaptionWidth(), widest);
    form.ComboBox_BarSizingMode->setCurrentIndex(kSizingFixedGauge);
    Build();
    EXPECT_EQ(Bar(0)->Panel->Width(), 150 + widest);
}

// A bar narrower than its caption: the gauge keeps 8 pixels inside the panel, at the
// edge away from the caption, drawn over the caption, which keeps its own width.
TEST_F(LayoutFixture, GaugeBesideAWideCaptionKeepsEightPixels)
{
    form.ComboBox_BarSizingMode->setCurrentIndex(kSizingFixedPanel);
    form.NumberEdit_BarWidth->SetValue(30);
    for (const int position : {kCaptionLeft, kCaptionRight}) {
        SCOPED_TRACE(position == kCaptionLeft ? "caption left" : "caption right");
        form.ComboBoxCaptionPosition->setCurrentIndex(position);
        Build();
        area.show();
        for (std::size_t i = 0; i < 3; ++i) {
            KSbar* bar = Bar(i);
            const int captionWidth = bar->GetCaptionWidth();
            ASSERT_GT(captionWidth, 30);
            EXPECT_EQ(bar->Panel->Width(), 30);
            const QRect gauge = Gauge(i)->geometry();
            EXPECT_EQ(gauge.width(), 8);
            EXPECT_TRUE(bar->Panel->rect().contains(gauge));
            EXPECT_EQ(gauge.left(), position == kCaptionLeft ? 22 : 0);
            EXPECT_TRUE(Gauge(i)->isVisible());
            EXPECT_EQ(bar->Panel->childAt(gauge.center()), Gauge(i));
            EXPECT_EQ(bar->CaptionLabel->Width(), captionWidth);
        }
        // Wide enough again, the gauge takes what the caption leaves.
        form.NumberEdit_BarWidth->SetValue(400);
        form.CopyActiveLayout();
        form.LayoutBars();
        EXPECT_EQ(Gauge(0)->Width(), 400 - Bar(0)->GetCaptionWidth());
        form.NumberEdit_BarWidth->SetValue(30);
    }
}

TEST_F(LayoutFixture, DockedDefaultsAndSpacing)
{
    link.placement = bpBottom;
    area.SetWidth(900);
    Build(true);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(Bar(i)->Docked);
        EXPECT_EQ(Bar(i)->GetPanelHeight(), 2 * Gauge(i)->Height());
        EXPECT_EQ(Bar(i)->Panel->Width(), 889 / 3 - 8 - 0);
        EXPECT_EQ(Bar(i)->Panel->Top(), Bar(0)->Panel->Top()) << "one row";
        EXPECT_TRUE(Bar(i)->Panel->AlignWithMargins());
        EXPECT_EQ(Bar(i)->Panel->Margins()->Left(), 4);
    }
    EXPECT_EQ(form.BarManager.GetBottom(), Bar(2)->Panel->Top() + Bar(2)->Panel->Height());

    form.acNumberBarInterSpacingHorz->SetValue(0);
    form.acNumberBarInterSpacingVert->SetValue(0);
    Build(true);
    EXPECT_FALSE(Bar(0)->Panel->AlignWithMargins());
}

// Docked at the left or right with the docked defaults ("All bars on one single row"), the
// row runs down the column: every bar takes the column's width, one under the other, its
// caption whole. Moved to the top without a rebuild, the next layout gives one row again; a
// number of bars per row the user chose keeps its meaning at the side.
TEST_F(LayoutFixture, AtASideEdgeTheOneRowRunsDownTheColumn)
{
    area.SetWidth(200);  // available: 200 - 0 - 10 - 1 = 189
    const auto expectColumn = [this] {
        for (std::size_t i = 0; i < 3; ++i) {
            KSbar* bar = Bar(i);
            EXPECT_EQ(bar->Panel->Width(), 189 - 2 * 4) << i;
            EXPECT_EQ(bar->Panel->Left(), Bar(0)->Panel->Left()) << i;
            if (i > 0) {
                EXPECT_GE(bar->Panel->Top(), Bar(i - 1)->Panel->Top() + Bar(i - 1)->Panel->Height()) << i;
            }
            EXPECT_GE(bar->CaptionLabel->Width(), bar->CaptionLabel->TextSize().width()) << i;
        }
    };
    for (const int edge : {bpLeft, bpRight}) {
        SCOPED_TRACE(edge == bpLeft ? "left" : "right");
        link.placement = edge;
        Build(true);
        expectColumn();
    }
    link.placement = bpTop;
    form.RelayoutBars();
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Bar(i)->Panel->Width(), 189 / 3 - 8) << i;
        EXPECT_EQ(Bar(i)->Panel->Top(), Bar(0)->Panel->Top()) << "one row";
    }
    EXPECT_LT(Bar(1)->CaptionLabel->Width(), Bar(1)->CaptionLabel->TextSize().width()) << "the long caption is cut";
    link.placement = bpLeft;
    form.RelayoutBars();
    expectColumn();

    form.ComboBox_BarSizingModeDocked->setCurrentIndex(kSizingPerRow);
    form.NumberEdit_BarColumnCountDocked->SetValue(2);
    Build(true);
    EXPECT_EQ(Bar(0)->Panel->Width(), 189 / 2 - 8);
    EXPECT_EQ(Bar(1)->Panel->Top(), Bar(0)->Panel->Top()) << "two in the first row";
    EXPECT_GT(Bar(2)->Panel->Top(), Bar(0)->Panel->Top());
}

// Panels of the bars' sizes and margins added one at a time to an area like the bar area,
// each placed as it comes: where the bars must be.
std::vector<QRect> PlacedOneAtATime(const TFlowPanel& area, const std::vector<KSbar*>& bars)
{
    TFlowPanel reference;
    reference.SetBevelOuter(area.BevelOuter());
    const TMargins* padding = area.Padding();
    reference.Padding()->SetAll(padding->Left(), padding->Top(), padding->Right(), padding->Bottom());
    reference.SetBounds(0, 0, area.Width(), area.Height());
    std::vector<QRect> placed;
    for (KSbar* bar : bars) {
        auto* panel = new TPanel(&reference);
        const TMargins* m = bar->Panel->Margins();
        panel->Margins()->SetAll(m->Left(), m->Top(), m->Right(), m->Bottom());
        panel->SetAlignWithMargins(bar->Panel->AlignWithMargins());
        panel->SetBounds(0, 0, bar->Panel->Width(), bar->Panel->Height());
    }
    for (QWidget* panel : reference.ChildControls())
        placed.push_back(panel->geometry());
    return placed;
}

// The bar area places the bars once a build, an item deletion or new widths are through,
// not after every change; the bars end where placing after every change puts them, and
// the bottom of the bars, which the window's height fit reads, with them -- also when it
// is read in the middle of such a change.
TEST_F(LayoutFixture, BarsEndWhereOneAtATimePlacingPutsThem)
{
    for (int i = 0; i < 9; ++i)
        AddItem(Root(), "Bar " + std::to_string(i), i % 2 ? "Smooth" : "Plain");
    area.Padding()->SetAll(0, 2, 10, 2);
    area.SetWidth(500);
    form.NumberEdit_BarWidth->SetValue(130);
    const auto expectPlaced = [this] {
        const std::vector<QRect> placed = PlacedOneAtATime(area, form.BarManager.Bars);
        ASSERT_EQ(placed.size(), form.BarManager.Bars.size());
        for (std::size_t i = 0; i < placed.size(); ++i)
            EXPECT_EQ(Bar(i)->Panel->geometry(), placed[i]) << "bar " << i;
        EXPECT_EQ(form.BarManager.GetBottom(), placed.back().bottom() + 1);
    };
    struct Case {
        int mode;
        int caption;
        bool shown;
    };
    const Case cases[] = {
        {kSizingFullWidth, kCaptionLeft, false},  {kSizingFixedPanel, kCaptionAbove, false},  // rows of three
        {kSizingFixedGauge, kCaptionRight, true}, {kSizingOneRow, kCaptionBelow, true},
        {kSizingFullWidth, kCaptionLeft, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("sizing mode " + std::to_string(c.mode) + (c.shown ? ", shown" : ""));
        form.ComboBox_BarSizingMode->setCurrentIndex(c.mode);
        form.ComboBoxCaptionPosition->setCurrentIndex(c.caption);
        area.setVisible(c.shown);
        Build();
        QCoreApplication::processEvents();
        ASSERT_EQ(form.BarManager.Count(), 12);
        expectPlaced();
    }

    // Items deleted: their bars go and the others move up at once.
    HNodeT* second = Root()->FirstChild()->Next();
    ASSERT_TRUE(form.DeleteItem(second->Next()->Next()));
    ASSERT_TRUE(form.DeleteItem(second));
    ASSERT_EQ(form.BarManager.Count(), 10);
    expectPlaced();

    // New widths for all bars.
    area.SetWidth(380);
    form.RelayoutBars();
    expectPlaced();

    // Read inside a held change of the bar area, the bottom is where the bars go.
    const int bottom = form.BarManager.GetBottom();
    {
        TPanelPlacementHold hold(&area);
        Bar(0)->Panel->SetHeight(Bar(0)->Panel->Height() + 30);
        EXPECT_EQ(form.BarManager.GetBottom(), bottom + 30);
    }
    expectPlaced();
}

// A rebuild in a shown window: the bar area is out of the window while the bars come and
// go, and back, with every bar shown and placed, before a message of the build is shown.
TEST_F(LayoutFixture, RebuildInAShownWindow)
{
    QWidget window;
    window.resize(420, 300);
    auto* shownArea = new TFlowPanel(&window);
    shownArea->SetBevelOuter(TPanel::bvNone);
    shownArea->SetBounds(0, 0, 400, 300);
    window.show();
    AddItem(Root(), "Lost", "Gone");
    std::vector<bool> areaShownForMessage;
    recorder.onMessage = [&](const QString&) { areaShownForMessage.push_back(shownArea->isVisible()); };
    for (int build = 0; build < 2; ++build) {
        form.CopyActiveLayout();
        form.BuildBars(shownArea, false);
        ASSERT_EQ(form.BarManager.Count(), 4);
        EXPECT_TRUE(shownArea->isVisible());
        const std::vector<QRect> placed = PlacedOneAtATime(*shownArea, form.BarManager.Bars);
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_TRUE(Bar(i)->Panel->isVisible()) << i;
            EXPECT_EQ(Bar(i)->Panel->geometry(), placed[i]) << i;
        }
    }
    EXPECT_EQ(areaShownForMessage, std::vector<bool>({true, true}));
    form.BarManager.Clear();
}

TEST_F(LayoutFixture, RelayoutWaitsForTheWindow)
{
    struct Link : kestrune_test::RecordingLink {
        bool IsReady() const override { return ready; }
        bool BarsHiddenBySliding() const override { return sliding; }
        bool ready = true;
        bool sliding = false;
    } waiting;
    form.MainLink = &waiting;
    Build();
    const int full = Bar(0)->Panel->Width();
    area.SetWidth(300);
    waiting.sliding = true;
    form.RelayoutBars();
    EXPECT_EQ(Bar(0)->Panel->Width(), full);
    waiting.sliding = false;
    waiting.ready = false;
    form.RelayoutBars();
    EXPECT_EQ(Bar(0)->Panel->Width(), full);
    waiting.ready = true;
    form.RelayoutBars();
    EXPECT_EQ(Bar(0)->Panel->Width(), 289);
}

}  // namespace
