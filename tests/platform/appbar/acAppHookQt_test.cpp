// The Qt side of the form hook: a widget's mouse, show and activation events reach the hook
// as the messages of a move-and-size loop, clicks and double-clicks, in the right order; the
// sizing band wins over the children that fill the form; a geometry the program sets itself
// is never taken for the window manager's drag.
#include "acAppHookQt.h"
#include "AppBarSim.h"
#include "AppBarWidgetForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

class RecordingHook : public TacCustomAppHookComponent {
public:
    using TacCustomAppHookComponent::TacCustomAppHookComponent;
    std::vector<TacMessage> seen;
    int hitAnswer = acmsg::HTCAPTION;
    // Rows from here down answer HTBOTTOM (a bar docked at the top).
    int bandTop = 1 << 30;
    bool handleDoubleClick = true;

protected:
    void MessageBefore(TacMessage& m) override
    {
        TacCustomAppHookComponent::MessageBefore(m);
        if (m.Msg == acmsg::NCLBUTTONDBLCLK && handleDoubleClick)
            m.Handled = true;
        if (m.Msg == acmsg::NCLBUTTONDBLCLK)
            seen.push_back(m);
    }
    void MessageAfter(TacMessage& m) override
    {
        if (m.Msg == acmsg::NCHITTEST)
            m.Result = m.Pos.y() >= bandTop ? acmsg::HTBOTTOM : hitAnswer;
        seen.push_back(m);
    }
};

class DoubleClickCounter : public QWidget {
public:
    int doubleClicks = 0;

protected:
    void mouseDoubleClickEvent(QMouseEvent*) override { ++doubleClicks; }
};

class PressCounter : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

class HookQtTest : public ::testing::Test {
protected:
    HookQtTest() : form(&widget), hook(form, shell), qtHook(&widget, hook) { widget.setGeometry(100, 100, 300, 60); }
    void Mouse(QEvent::Type type, QPoint global, Qt::MouseButtons buttons, QWidget* to = nullptr)
    {
        to = to ? to : &widget;
        const QPointF local = global - to->mapToGlobal(QPoint(0, 0));
        QMouseEvent e(type, local, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(to, &e);
    }
    std::vector<unsigned> Messages() const
    {
        std::vector<unsigned> out;
        for (const TacMessage& m : hook.seen)
            if (m.Msg != acmsg::WINDOWPOSCHANGED)
                out.push_back(m.Msg);
        return out;
    }

    AppBarSimShell shell;
    DoubleClickCounter widget;
    AppBarWidgetForm form;
    RecordingHook hook;
    TacAppHookQt qtHook;
};

TEST_F(HookQtTest, PressAndDragRunsTheMoveLoop)
{
    Mouse(QEvent::MouseButtonPress, {150, 120}, Qt::LeftButton);
    EXPECT_EQ(Messages(), (std::vector<unsigned>{acmsg::NCHITTEST})) << "the loop waits for the first step";
    Mouse(QEvent::MouseMove, {160, 125}, Qt::LeftButton);
    Mouse(QEvent::MouseMove, {200, 145}, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, {200, 145}, Qt::NoButton);
    EXPECT_EQ(Messages(),
              (std::vector<unsigned>{acmsg::NCHITTEST, acmsg::GETMINMAXINFO, acmsg::ENTERSIZEMOVE, acmsg::MOVING,
                                     acmsg::MOVING, acmsg::CAPTURECHANGED, acmsg::EXITSIZEMOVE}));
    // Each proposal is the last applied rectangle moved by the pointer's step.
    std::vector<AbRect> proposals;
    for (const TacMessage& m : hook.seen)
        if (m.Msg == acmsg::MOVING)
            proposals.push_back(m.Rect);
    EXPECT_EQ(proposals, (std::vector<AbRect>{{110, 105, 410, 165}, {150, 125, 450, 185}}));
    EXPECT_EQ(widget.geometry(), QRect(150, 125, 300, 60));
}

TEST_F(HookQtTest, ClickAndDoubleClick)
{
    Mouse(QEvent::MouseButtonPress, {150, 120}, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, {150, 120}, Qt::NoButton);
    EXPECT_EQ(Messages(), (std::vector<unsigned>{acmsg::NCHITTEST, acmsg::NCLBUTTONUP}));
    hook.seen.clear();
    Mouse(QEvent::MouseButtonDblClick, {150, 120}, Qt::LeftButton);
    EXPECT_EQ(Messages(), (std::vector<unsigned>{acmsg::NCLBUTTONDBLCLK}));
    EXPECT_EQ(widget.doubleClicks, 0) << "handled by the hook, never seen by the form";
    hook.handleDoubleClick = false;
    Mouse(QEvent::MouseButtonDblClick, {150, 120}, Qt::LeftButton);
    EXPECT_EQ(widget.doubleClicks, 1);
}

TEST_F(HookQtTest, SizingBandSizesAndClientAreaWithoutCaptionDoesNothing)
{
    hook.hitAnswer = acmsg::HTBOTTOM;
    Mouse(QEvent::MouseButtonPress, {150, 158}, Qt::LeftButton);
    Mouse(QEvent::MouseMove, {150, 178}, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, {150, 178}, Qt::NoButton);
    const auto sizing =
        std::find_if(hook.seen.begin(), hook.seen.end(), [](const TacMessage& m) { return m.Msg == acmsg::SIZING; });
    ASSERT_NE(sizing, hook.seen.end());
    EXPECT_EQ(sizing->WParam, acmsg::WMSZ_BOTTOM);
    EXPECT_EQ(sizing->Rect, (AbRect{100, 100, 400, 180}));
    EXPECT_EQ(widget.geometry(), QRect(100, 100, 300, 80));

    hook.seen.clear();
    hook.hitAnswer = acmsg::HTCLIENT;
    Mouse(QEvent::MouseButtonPress, {150, 120}, Qt::LeftButton);
    Mouse(QEvent::MouseMove, {170, 120}, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, {170, 120}, Qt::NoButton);
    EXPECT_EQ(Messages(), (std::vector<unsigned>{acmsg::NCHITTEST})) << "a plain client press starts no loop";
}

TEST_F(HookQtTest, TheBandOverAChildTakesItsPressAndShowsTheSizingPointer)
{
    // A bar fills the form; the form's last four rows are the band.
    PressCounter child(&widget);
    child.setGeometry(0, 0, 300, 60);
    hook.bandTop = 156;
    struct Hover {
        int y;
        Qt::CursorShape shape;
    } hovers[] = {{120, Qt::ArrowCursor}, {156, Qt::SizeVerCursor}, {159, Qt::SizeVerCursor}, {155, Qt::ArrowCursor}};
    for (const Hover& h : hovers) {
        SCOPED_TRACE(h.y);
        Mouse(QEvent::MouseMove, {150, h.y}, Qt::NoButton, &child);
        EXPECT_EQ(child.cursor().shape(), h.shape);
    }

    // A press the band takes never reaches the bar, and sizes; Qt rounds the last physical row
    // at a ratio of 2 onto the row past the form, which is still the form's last row.
    hook.seen.clear();
    Mouse(QEvent::MouseButtonPress, {150, 160}, Qt::LeftButton, &child);
    EXPECT_EQ(child.presses, 0);
    ASSERT_EQ(Messages(), (std::vector<unsigned>{acmsg::NCHITTEST}));
    EXPECT_EQ(hook.seen[0].Pos, QPoint(150, 159));
    // The form holds the pointer now, so the steps come to it.
    Mouse(QEvent::MouseMove, {150, 170}, Qt::LeftButton);
    Mouse(QEvent::MouseMove, {150, 200}, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, {150, 200}, Qt::NoButton);
    EXPECT_EQ(Messages(),
              (std::vector<unsigned>{acmsg::NCHITTEST, acmsg::GETMINMAXINFO, acmsg::ENTERSIZEMOVE, acmsg::SIZING,
                                     acmsg::SIZING, acmsg::CAPTURECHANGED, acmsg::EXITSIZEMOVE}));
    EXPECT_EQ(widget.geometry(), QRect(100, 100, 300, 100)) << "40 rows taller, as far as the pointer went";

    // Off the band the press is the bar's, whatever the hit-test says there.
    for (int answer : {acmsg::HTCAPTION, acmsg::HTCLIENT, acmsg::HTBORDER}) {
        SCOPED_TRACE(answer);
        hook.seen.clear();
        hook.hitAnswer = answer;
        Mouse(QEvent::MouseButtonPress, {150, 120}, Qt::LeftButton, &child);
        Mouse(QEvent::MouseButtonRelease, {150, 120}, Qt::NoButton, &child);
        EXPECT_EQ(Messages(), (std::vector<unsigned>{acmsg::NCHITTEST}));
    }
    EXPECT_EQ(child.presses, 3);
}

TEST_F(HookQtTest, ShowHideAndActivation)
{
    widget.show();
    widget.hide();
    qtHook.SetQuiet(true);
    widget.show();
    qtHook.SetQuiet(false);
    std::vector<std::intptr_t> shows;
    for (const TacMessage& m : hook.seen)
        if (m.Msg == acmsg::SHOWWINDOW)
            shows.push_back(m.WParam);
    EXPECT_EQ(shows, (std::vector<std::intptr_t>{1, 0}));
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&widget, &deactivate);
    EXPECT_EQ(hook.seen.back().Msg, acmsg::ACTIVATE);
    EXPECT_EQ(hook.seen.back().WParam, 0);
}

// A form whose frame the window manager moves where a test says.
class WmMovedForm : public AppBarWidgetForm {
public:
    using AppBarWidgetForm::AppBarWidgetForm;
    AbRect PlacedRect() override { return placed_.IsEmpty() ? OuterRect() : placed_; }
    void FrameTo(const AbRect& r)
    {
        placed_ = r;
        FrameMoved();
    }

private:
    AbRect placed_;
};

TEST(HookQtFrameMoves, AGeometryTheProgramSetsIsNoDragButTheWindowManagersMoveIs)
{
    AppBarSimShell shell;
    QWidget widget;
    widget.setGeometry(100, 100, 300, 60);
    widget.show();
    WmMovedForm form(&widget);
    RecordingHook hook(form, shell);
    TacAppHookQt qtHook(&widget, hook);
    const auto drags = [&] {
        return std::count_if(hook.seen.begin(), hook.seen.end(),
                             [](const TacMessage& m) { return m.Msg == acmsg::ENTERSIZEMOVE; });
    };
    const auto frame = [&] { return AbRect::FromQRect(widget.frameGeometry()); };
    form.FrameTo(frame());
    // The first button is down on the place the program moves the window to.
    shell.SetButton(true);
    shell.SetCursor({250, 210});
    widget.setGeometry(200, 200, 300, 60);
    const AbRect asked = frame();
    form.FrameTo(asked);
    EXPECT_EQ(drags(), 0) << "the window manager's answer to the program's own request";
    form.FrameTo(asked.MovedTo(asked.left + 10, asked.top + 5));
    EXPECT_EQ(drags(), 1) << "a move the program never asked for";
    EXPECT_TRUE(qtHook.Moving());
    shell.SetButton(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !qtHook.Moving(); }, 5000)) << "dropped once the button is up";
}

}  // namespace
