#include "TAdvProgressBar.h"
#include "TFlowPanel.h"
#include "TLabel.h"
#include "Ztutils.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A bar area as the bars use it: hidden (layout must not wait for show events),
// inner margins, and panels with outer margins.
struct FlowFixture : ::testing::Test {
    TFlowPanel area;

    FlowFixture()
    {
        area.SetBevelOuter(TPanel::bvNone);
        area.Padding()->SetAll(0, 2, 10, 2);
        area.SetBounds(0, 0, 300, 200);
    }

    TPanel* AddPanel(int width, int height, int margin)
    {
        auto* panel = new TPanel(&area);
        panel->SetBevelOuter(TPanel::bvNone);
        panel->Margins()->SetAll(margin, margin, margin, margin);
        panel->SetAlignWithMargins(margin > 0);
        panel->SetBounds(0, 0, width, height);
        return panel;
    }
};

TEST_F(FlowFixture, PlacesLeftToRightAndWrapsAtOnce)
{
    // Client width 290: two 130-wide panels with 4 px margins take 276, the third wraps.
    std::vector<TPanel*> panels = {AddPanel(130, 18, 4), AddPanel(130, 18, 4), AddPanel(130, 18, 4)};
    EXPECT_EQ(panels[0]->geometry(), QRect(4, 6, 130, 18));
    EXPECT_EQ(panels[1]->geometry(), QRect(142, 6, 130, 18));
    EXPECT_EQ(panels[2]->geometry(), QRect(4, 32, 130, 18));

    // A wider area takes all three on one row, read right after the change.
    area.SetWidth(500);
    EXPECT_EQ(panels[2]->geometry(), QRect(280, 6, 130, 18));

    // Growing a child moves the ones after it.
    area.SetWidth(300);
    panels[0]->SetHeight(30);
    EXPECT_EQ(panels[2]->geometry(), QRect(4, 44, 130, 18));
}

TEST_F(FlowFixture, SkipsHiddenChildrenAndFollowsRemovals)
{
    TPanel* first = AddPanel(100, 18, 0);
    TPanel* second = AddPanel(100, 18, 0);
    TPanel* third = AddPanel(100, 18, 0);
    first->SetVisible(false);
    EXPECT_EQ(second->pos(), QPoint(0, 2));
    EXPECT_EQ(third->pos(), QPoint(100, 2));
    delete second;
    EXPECT_EQ(third->pos(), QPoint(0, 2));
    first->SetVisible(true);
    EXPECT_EQ(third->pos(), QPoint(100, 2));
}

TEST_F(FlowFixture, OneWideChildPerRowAndNoWrapWhenOff)
{
    TPanel* wide = AddPanel(400, 18, 0);  // wider than the area: stays on its own row
    TPanel* next = AddPanel(50, 18, 0);
    EXPECT_EQ(wide->pos(), QPoint(0, 2));
    EXPECT_EQ(next->pos(), QPoint(0, 20));
    area.SetAutoWrap(false);
    EXPECT_EQ(next->pos(), QPoint(400, 2));
}

TEST(PanelAlign, CaptionBesideAndAboveGauge)
{
    TPanel panel;
    panel.SetBevelOuter(TPanel::bvNone);
    panel.SetBounds(0, 0, 200, 18);
    auto* label = new TLabel(&panel);
    label->SetCaption(QStringLiteral("   Exam: "));
    label->SetAlign(TControl::alLeft);
    auto* gauge = new TAdvProgressBar(&panel);
    gauge->SetAlign(TControl::alClient);

    const int captionWidth = label->width();
    EXPECT_GT(captionWidth, 0);
    EXPECT_EQ(label->geometry(), QRect(0, 0, captionWidth, 18));
    EXPECT_EQ(gauge->geometry(), QRect(captionWidth, 0, 200 - captionWidth, 18));

    label->SetWidth(80);  // equal caption widths
    EXPECT_EQ(gauge->geometry(), QRect(80, 0, 120, 18));

    label->SetAlign(TControl::alTop);  // caption above: the gauge takes the rest below it
    label->SetHeight(18);
    panel.SetHeight(36);
    EXPECT_EQ(label->geometry(), QRect(0, 0, 200, 18));
    EXPECT_EQ(gauge->geometry(), QRect(0, 18, 200, 18));
}

// Texts of megabytes (an item name, a gauge text) are measured and drawn from their first
// few thousand characters; the control keeps the whole text.
TEST(PanelAlign, LongTextsAreMeasuredAndDrawnFromTheirStart)
{
    const QString start(static_cast<qsizetype>(kZtShownTextLimit), 'W');
    const QString huge = start + QString(qsizetype{1} << 22, 'i');
    TLabel label;
    label.SetCaption(huge);
    TLabel startOnly;
    startOnly.SetCaption(start);
    EXPECT_EQ(label.Caption(), huge);
    EXPECT_EQ(label.TextSize(), startOnly.TextSize());
    label.SetAutoSize(false);
    label.SetBounds(0, 0, 300, 18);
    EXPECT_FALSE(label.grab().isNull());

    TAdvProgressBar gauge;
    gauge.SetBounds(0, 0, 300, 18);
    gauge.SetShowPosition(true);
    gauge.SetShowPercentage(false);
    gauge.SetFormat(huge);
    EXPECT_EQ(gauge.Format(), huge);
    EXPECT_FALSE(gauge.grab().isNull());
}

}  // namespace

namespace {

TEST(FlowPanelShown, NewChildrenAppearAndKeepTheirPlaceWhenDestroyed)
{
    TFlowPanel area;
    area.SetBevelOuter(TPanel::bvNone);
    area.SetBounds(0, 0, 300, 100);
    area.show();
    auto* first = new TPanel(&area);
    first->SetBounds(0, 0, 120, 18);
    auto* second = new TPanel(&area);
    second->SetBounds(0, 0, 120, 18);
    QCoreApplication::processEvents();
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->pos(), QPoint(120, 0));
    delete first;
    EXPECT_EQ(second->pos(), QPoint(0, 0));
    area.resize(100, 100);  // a resize by Qt (not SetBounds) lays out too while shown
    EXPECT_EQ(second->pos(), QPoint(0, 0));
}

}  // namespace
