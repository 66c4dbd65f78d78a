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

namespace {

// A bar area that counts its placements.
class CountingFlowPanel : public TFlowPanel {
public:
    using TFlowPanel::TFlowPanel;
    int placements = 0;

protected:
    void PlaceChildren() override
    {
        ++placements;
        TFlowPanel::PlaceChildren();
    }
};

constexpr int kMany = 60;

// Panels of varied sizes and margins, so that rows wrap at different places.
void AddVaried(TFlowPanel& area, int count)
{
    for (int i = 0; i < count; ++i) {
        auto* panel = new TPanel(&area);
        panel->Margins()->SetAll(i % 3, i % 2, i % 3, i % 2);
        panel->SetAlignWithMargins(i % 4 != 0);
        panel->SetBounds(0, 0, 40 + i * 7 % 90, 10 + i % 5);
        panel->show();
    }
}

std::vector<QRect> Bounds(const TFlowPanel& area)
{
    std::vector<QRect> bounds;
    for (QWidget* child : area.ChildControls())
        bounds.push_back(child->geometry());
    return bounds;
}

// The same children built under a hold end where placing after every change puts them,
// with one placement for the whole change; inside the hold, EnsurePlaced places early.
TEST(FlowPanelHold, PlacesOnceWhereChildByChildWouldPlace)
{
    TFlowPanel oneByOne;
    oneByOne.SetBounds(0, 0, 300, 200);
    AddVaried(oneByOne, kMany);

    CountingFlowPanel held;
    held.SetBounds(0, 0, 300, 200);
    held.placements = 0;
    {
        TPanelPlacementHold hold(&held);
        TPanelPlacementHold nested(&held);
        AddVaried(held, kMany);
        EXPECT_EQ(held.placements, 0);
    }
    EXPECT_EQ(held.placements, 1);
    EXPECT_EQ(Bounds(held), Bounds(oneByOne));

    // A change under a hold leaves the children where they were until it ends or
    // someone asks for the placed bounds.
    QWidget* first = held.ChildControls().front();
    QWidget* last = held.ChildControls().back();
    const QRect before = last->geometry();
    {
        TPanelPlacementHold hold(&held);
        static_cast<TPanel*>(first)->SetHeight(60);
        EXPECT_EQ(last->geometry(), before);
        held.EnsurePlaced();
        static_cast<TPanel*>(oneByOne.ChildControls().front())->SetHeight(60);
        EXPECT_EQ(Bounds(held), Bounds(oneByOne));
    }
    // Nothing changed after the early placement: the end of the hold places nothing.
    const int placements = held.placements;
    {
        TPanelPlacementHold idle(&held);
    }
    EXPECT_EQ(held.placements, placements);
}

// A hold whose panel goes first does nothing at its end.
TEST(FlowPanelHold, OutlivesItsPanel)
{
    auto* area = new TFlowPanel;
    TPanelPlacementHold hold(area);
    AddVaried(*area, 3);
    delete area;
}

// What the window around the bar area does to all children at once (show, hide, the
// resize events held back while hidden) and children hidden before they go move no
// child: the area does not place its children again for each of them.
TEST(FlowPanelHold, WindowShowHideAndHiddenRemovalsPlaceNothingPerChild)
{
    QWidget window;
    window.resize(320, 400);
    auto* area = new CountingFlowPanel(&window);
    area->SetBounds(0, 0, 300, 400);
    AddVaried(*area, kMany);
    const std::vector<QRect> placed = Bounds(*area);

    area->placements = 0;
    window.show();
    EXPECT_LE(area->placements, 2);
    window.hide();
    window.show();
    EXPECT_LE(area->placements, 4);
    EXPECT_EQ(Bounds(*area), placed);

    // The children go as the bars go: hidden at once under a hold, deleted later.
    const QList<QWidget*> children = area->ChildControls();
    area->placements = 0;
    {
        TPanelPlacementHold hold(area);
        for (QWidget* child : children.mid(0, kMany - 1)) {
            child->hide();
            child->deleteLater();
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(area->placements, 1);
    const QMargins m = static_cast<TControl*>(children.back())->LayoutMargins();
    EXPECT_EQ(children.back()->pos(), area->ClientArea().topLeft() + QPoint(m.left(), m.top()));
}

// Children added to a shown area appear together, placed once for all of them.
TEST(FlowPanelHold, ChildrenAddedWhileShownAppearInOnePass)
{
    CountingFlowPanel area;
    area.SetBevelOuter(TPanel::bvNone);
    area.SetBounds(0, 0, 300, 200);
    area.show();
    std::vector<TPanel*> panels;
    for (int i = 0; i < kMany; ++i) {
        panels.push_back(new TPanel(&area));
        panels.back()->SetBounds(0, 0, 100, 10);
    }
    area.placements = 0;
    QCoreApplication::processEvents();
    EXPECT_EQ(area.placements, 1);
    for (int i = 0; i < kMany; ++i) {
        ASSERT_TRUE(panels[i]->isVisible()) << i;
        EXPECT_EQ(panels[i]->pos(), QPoint(i % 3 * 100, i / 3 * 10)) << i;
    }
}

}  // namespace
