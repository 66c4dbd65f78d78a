// The docking component on scaled screens (ratios 1, 1.5 and 2) against the simulated
// desktop, which speaks physical pixels as an X server does: the bar keeps and computes
// device-independent pixels only, and what it reserves covers exactly the pixels of its
// window, at each edge, beside an earlier panel, after a drag or a change of scale, with the
// pointer and the floating window's frame converted at the desktop's boundary.
#include "AppBarMoveSizeLoop.h"
#include "AppBarSim.h"
#include "MainFormAppBarDock.h"
#include "acAppBar.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <memory>
#include <vector>

namespace {

constexpr AbRect kPhysicalScreen{0, 0, 1920, 1080};
constexpr AbRect kFloat{100, 100, 460, 160};  // 360 x 60, device-independent
constexpr int kThickness = 58;
constexpr int kDockWidth = 360;
constexpr double kRatios[] = {1.0, 1.5, 2.0};

// The physical pixels Qt gives a window of this device-independent rectangle.
AbRect WindowPixels(const AbRect& r, double k)
{
    return AbRect::FromSize(qRound(r.left * k), qRound(r.top * k), qRound(r.Width() * k), qRound(r.Height() * k));
}

struct ScaledDesktop {
    explicit ScaledDesktop(double k, int panelTop = 0) : ratio(k)
    {
        shell = std::make_unique<AppBarSimShell>(std::vector<AbRect>{kPhysicalScreen}, k);
        if (panelTop > 0)
            shell->AddBar(1, {0, 0, 1920, panelTop});
        form = std::make_unique<AppBarSimForm>(*shell, kFloat);
        bar = std::make_unique<TacAppBar>(*form, *shell);
        TMainFormAppBarDock::ApplyProgramValues(*bar);
        bar->FormIsReadyAndInitialized();
        form->pump();
        bar->Docking.Height = kThickness;
        bar->Docking.Width = kDockWidth;
    }
    // The screen as the bar sees it.
    AbRect Screen() const { return {0, 0, qRound(1920 / ratio), qRound(1080 / ratio)}; }
    // A drag through device-independent points; the desktop's pointer follows in physical ones.
    void Drag(const std::vector<QPoint>& path)
    {
        AppBarMoveSizeLoop loop(*bar);
        const auto pointer = [&](QPoint p) { shell->SetCursor(QPoint(qRound(p.x() * ratio), qRound(p.y() * ratio))); };
        pointer(path[0]);
        ASSERT_TRUE(loop.Begin(path[0], acmsg::HTCAPTION));
        for (size_t i = 1; i < path.size(); ++i) {
            pointer(path[i]);
            loop.Motion(path[i]);
        }
        loop.End();
        form->pump();
    }

    double ratio;
    std::unique_ptr<AppBarSimShell> shell;
    std::unique_ptr<AppBarSimForm> form;
    std::unique_ptr<TacAppBar> bar;
};

TEST(AppBarScaled, EachEdgeKeepsItsThicknessAndReservesExactlyTheWindowsPixels)
{
    for (double k : kRatios) {
        SCOPED_TRACE(testing::Message() << "ratio " << k);
        ScaledDesktop d(k);
        const AbRect s = d.Screen();
        ASSERT_EQ(d.shell->Monitors()[0].bounds, s);
        struct Row {
            const char* name;
            TacAppBarPlacement placement;
            AbRect rect;      // device-independent
            AbRect workArea;  // device-independent
        } rows[] = {
            {"left", bpLeft, {0, 0, kDockWidth, s.bottom}, {kDockWidth, 0, s.right, s.bottom}},
            {"top", bpTop, {0, 0, s.right, kThickness}, {0, kThickness, s.right, s.bottom}},
            {"right", bpRight, {s.right - kDockWidth, 0, s.right, s.bottom}, {0, 0, s.right - kDockWidth, s.bottom}},
            {"bottom", bpBottom, {0, s.bottom - kThickness, s.right, s.bottom}, {0, 0, s.right, s.bottom - kThickness}},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            d.bar->SetPlacement(row.placement);
            d.form->pump();
            EXPECT_EQ(d.form->OuterRect(), row.rect);
            // The reservation is the window's own pixels, neither a pixel more nor less.
            EXPECT_EQ(d.shell->ReservedRect(), WindowPixels(row.rect, k));
            EXPECT_EQ(d.shell->Monitors()[0].workArea, row.workArea);
            const AbRect reserved = d.shell->ReservedRect();
            const int thickness = row.placement == bpLeft || row.placement == bpRight ? kDockWidth : kThickness;
            EXPECT_EQ(row.placement == bpLeft || row.placement == bpRight ? reserved.Width() : reserved.Height(),
                      qRound(thickness * k));
        }
        // The values kept are the device-independent ones that were given.
        EXPECT_EQ(d.bar->Docking.Height, kThickness);
        EXPECT_EQ(d.bar->Docking.Width, kDockWidth);
        EXPECT_EQ(d.bar->GetFloatRect(), kFloat);
    }
}

TEST(AppBarScaled, TheInnerSideSizesTheBarItsReservationAndItsThicknessAtEachEdge)
{
    for (double k : kRatios) {
        SCOPED_TRACE(testing::Message() << "ratio " << k);
        ScaledDesktop d(k);
        const AbRect s = d.Screen();
        const int midX = s.right / 2;
        const int midY = s.bottom / 2;
        struct Row {
            const char* name;
            TacAppBarPlacement placement;
            QPoint innerPixel;  // the bar's last pixel on the side facing the screen
            QPoint inward;      // one pixel further into the bar
            int code;
            int thickness;
        } rows[] = {
            {"left", bpLeft, {kDockWidth - 1, midY}, {-1, 0}, acmsg::HTRIGHT, kDockWidth},
            {"top", bpTop, {midX, kThickness - 1}, {0, -1}, acmsg::HTBOTTOM, kThickness},
            {"right", bpRight, {s.right - kDockWidth, midY}, {1, 0}, acmsg::HTLEFT, kDockWidth},
            {"bottom", bpBottom, {midX, s.bottom - kThickness}, {0, 1}, acmsg::HTTOP, kThickness},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            d.bar->Docking.Height = kThickness;
            d.bar->Docking.Width = kDockWidth;
            d.bar->SetPlacement(row.placement);
            d.form->pump();
            const auto hit = [&](QPoint p) {
                TacMessage m;
                m.Msg = acmsg::NCHITTEST;
                m.Pos = p;
                d.bar->Dispatch(m);
                return int(m.Result);
            };
            // The band is as deep in device-independent pixels at every ratio; the side on the
            // screen's edge does not size.
            EXPECT_EQ(hit(row.innerPixel), row.code);
            EXPECT_EQ(hit(row.innerPixel + row.inward * (kacSizeBand - 1)), row.code);
            EXPECT_EQ(hit(row.innerPixel + row.inward * kacSizeBand), acmsg::HTCLIENT);
            EXPECT_EQ(hit(row.innerPixel + row.inward * (row.thickness - 1)), acmsg::HTBORDER);

            // Pulled 40 pixels out into the screen: the bar, what it reserves and the thickness
            // it keeps all follow.
            AppBarMoveSizeLoop loop(*d.bar);
            ASSERT_TRUE(loop.Begin(row.innerPixel, row.code));
            loop.Motion(row.innerPixel - row.inward * 10);
            loop.Motion(row.innerPixel - row.inward * 40);
            loop.End();
            d.form->pump();
            const AbRect grown = acWithThickness(s, row.placement, row.thickness + 40);
            EXPECT_EQ(d.bar->GetPlacement(), row.placement);
            EXPECT_EQ(d.form->OuterRect(), grown);
            EXPECT_EQ(d.shell->ReservedRect(), WindowPixels(grown, k));
            const bool vertical = row.placement == bpLeft || row.placement == bpRight;
            EXPECT_EQ(vertical ? d.bar->Docking.Width : d.bar->Docking.Height, row.thickness + 40);
        }
    }
}

TEST(AppBarScaled, AScaleChangedWhileDockedReservesTheNewPixelsOfTheSameThickness)
{
    ScaledDesktop d(1.0);
    d.bar->SetPlacement(bpTop);
    d.form->pump();
    ASSERT_EQ(d.shell->ReservedRect().Height(), kThickness);
    for (double k : {2.0, 1.5, 1.0}) {
        SCOPED_TRACE(testing::Message() << "ratio " << k);
        d.shell->SetRatio(k);
        d.ratio = k;
        d.form->pump();
        EXPECT_EQ(d.form->OuterRect(), (AbRect{0, 0, d.Screen().right, kThickness}));
        EXPECT_EQ(d.shell->ReservedRect(), WindowPixels(d.form->OuterRect(), k));
    }
}

TEST(AppBarScaled, AnEarlierPanelsPhysicalStrutPushesTheBarInByItsDeviceIndependentDepth)
{
    for (double k : kRatios) {
        SCOPED_TRACE(testing::Message() << "ratio " << k);
        ScaledDesktop d(k, qRound(30 * k));
        d.bar->SetPlacement(bpTop);
        d.form->pump();
        EXPECT_EQ(d.form->OuterRect(), (AbRect{0, 30, d.Screen().right, 30 + kThickness}));
        EXPECT_EQ(d.shell->WorkArea(0).top, qRound(30 * k) + qRound(kThickness * k));
    }
}

TEST(AppBarScaled, BesideOddPanelsTheBarReservesFromThePanelsEdgeExactly)
{
    for (double k : kRatios) {
        SCOPED_TRACE(testing::Message() << "ratio " << k);
        ScaledDesktop d(k, 27);
        d.shell->AddBar(3, {0, 1080 - 49, 1920, 1080});
        d.form->pump();
        const int t = qRound(kThickness * k);
        for (const auto& [placement, reserved] :
             {std::pair{bpTop, AbRect{0, 27, 1920, 27 + t}}, std::pair{bpBottom, AbRect{0, 1031 - t, 1920, 1031}}}) {
            SCOPED_TRACE(placement);
            d.bar->SetPlacement(placement);
            d.form->pump();
            // Neither a row of the panel covered nor one left free beside it; the bar keeps its
            // device-independent thickness, the window where the bar sees it.
            EXPECT_EQ(d.shell->ReservedRect(), reserved);
            EXPECT_EQ(d.form->OuterRect().Height(), kThickness);
            EXPECT_EQ(d.shell->Scale().FromPhysical(reserved), d.form->OuterRect());
        }
    }
}

TEST(AppBarScaled, DragsFollowThePointerAndPullOffAtTheFloatSize)
{
    for (double k : kRatios) {
        SCOPED_TRACE(testing::Message() << "ratio " << k);
        ScaledDesktop d(k);
        const AbRect s = d.Screen();
        // To the right edge and across to the bottom one.
        d.Drag({{200, 120}, {s.right / 2, s.bottom / 2}, {s.right - 3, s.bottom / 2}});
        EXPECT_EQ(d.bar->GetPlacement(), bpRight);
        EXPECT_EQ(d.form->OuterRect(), (AbRect{s.right - kDockWidth, 0, s.right, s.bottom}));
        EXPECT_EQ(d.shell->WorkArea(0).right, 1920 - qRound(kDockWidth * k));
        d.Drag({{s.right - 100, s.bottom / 2}, {s.right / 2, s.bottom - 100}, {s.right / 2, s.bottom - 3}});
        EXPECT_EQ(d.bar->GetPlacement(), bpBottom);
        EXPECT_EQ(d.form->OuterRect(), (AbRect{0, s.bottom - kThickness, s.right, s.bottom}));
        // Pulled off into the middle: the float size, centred on the pointer.
        d.Drag({{300, s.bottom - 20}, {300, s.bottom / 2}, {310, 200}});
        EXPECT_EQ(d.bar->GetPlacement(), bpFloat);
        EXPECT_EQ(d.form->OuterRect(), AbRect::FromSize(310 - 180, 200 - 8, 360, 60));
        EXPECT_EQ(d.shell->ReservedEdge(), -1);
    }
}

TEST(AppBarScaled, TheHiddenStripShowsWhenThePhysicalPointerRestsOnIt)
{
    for (double k : kRatios) {
        SCOPED_TRACE(testing::Message() << "ratio " << k);
        ScaledDesktop d(k);
        d.bar->SetAutoHide(true);
        d.bar->SetPlacement(bpTop);
        d.shell->SetCursor(QPoint(qRound(500 * k), qRound(400 * k)));
        for (int t = 0; t < 600; t += 10) {
            d.shell->Advance(10);
            d.form->tick();
        }
        ASSERT_FALSE(d.bar->GetAutoHideVisible());
        EXPECT_EQ(d.form->OuterRect(), (AbRect{0, 0, d.Screen().right, 6}));
        // The strip's last physical row belongs to it.
        d.shell->SetCursor(QPoint(qRound(500 * k), qRound(6 * k) - 1));
        for (int t = 0; t < 200; t += 10) {
            d.shell->Advance(10);
            d.form->tick();
        }
        EXPECT_TRUE(d.bar->GetAutoHideVisible());
        EXPECT_EQ(d.form->OuterRect().Height(), kThickness);
    }
}

TEST(AppBarScaled, TheSavedClientRectFloatsInsideTheWindowManagersPhysicalFrame)
{
    const AbFrame physicalFrame{1, 21, 1, 5};
    for (double k : kRatios) {
        SCOPED_TRACE(testing::Message() << "ratio " << k);
        auto shell = std::make_unique<AppBarSimShell>(std::vector<AbRect>{kPhysicalScreen}, k);
        auto form = std::make_unique<AppBarSimForm>(*shell, kFloat);
        AppBarSimForm* f = form.get();
        f->SetFloatingFrame(physicalFrame);
        TMainFormAppBarDock dock(std::move(form), std::move(shell));
        dock.FormIsReadyAndInitialized(kFloat.ToQRect());
        f->pump();
        dock.SetPlacement(bpTop);
        f->pump();
        const QRect saved(100, 100, 360, 140);
        dock.SetFloatRect(saved);
        EXPECT_EQ(dock.GetFloatRect(), saved) << "what is saved again is what was loaded";
        dock.SetPlacement(bpFloat);
        f->pump();
        const AbFrame frame = AbScale::Uniform({kPhysicalScreen}, k).FromPhysical(physicalFrame, kFloat);
        EXPECT_EQ(frame.top, qRound(21 / k));
        EXPECT_EQ(f->OuterRect(), (AbRect{100 - frame.left, 100 - frame.top, 460 + frame.right, 240 + frame.bottom}));
        EXPECT_EQ(dock.GetFloatRect(), saved);
    }
}

}  // namespace
