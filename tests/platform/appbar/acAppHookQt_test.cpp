// The Qt side of the form hook: a widget's mouse, show and activation events reach the hook
// as the messages of a move-and-size loop, clicks and double-clicks, in the right order.
#include "acAppHookQt.h"
#include "AppBarSim.h"
#include "AppBarWidgetForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

class RecordingHook : public TacCustomAppHookComponent {
public:
    using TacCustomAppHookComponent::TacCustomAppHookComponent;
    std::vector<TacMessage> seen;
    int hitAnswer = acmsg::HTCAPTION;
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
            m.Result = hitAnswer;
        seen.push_back(m);
    }
};

class DoubleClickCounter : public QWidget {
public:
    int doubleClicks = 0;

protected:
    void mouseDoubleClickEvent(QMouseEvent*) override { ++doubleClicks; }
};

class HookQtTest : public ::testing::Test {
protected:
    HookQtTest() : form(&widget), hook(form, shell), qtHook(&widget, hook) { widget.setGeometry(100, 100, 300, 60); }
    void Mouse(QEvent::Type type, QPoint global, Qt::MouseButtons buttons)
    {
        const QPointF local = global - widget.geometry().topLeft();
        QMouseEvent e(type, local, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(&widget, &e);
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

}  // namespace
