#pragma once
// Feeds a widget's Qt events to a form hook as the messages it understands: showing and
// hiding, activation, moves, the hit-test, and the move-and-size loop that a press on the
// free client area (a move) or on a sizing band (a size) starts. A double-click on the free
// client area is the caption double-click. The sizing band lies over the form's children
// (a docked bar has no frame, its bars fill it): their presses and hovers meet the hit-test
// first, and where it answers a sizing code the band takes the press and sets the pointer.
// A drag that the window manager runs itself (by its title bar) is followed through the form's
// frame moves and replayed the same way (AppBarWmDrag).

#include "AppBarMoveSizeLoop.h"
#include "AppBarWmDrag.h"
#include "acAppHook.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

class QMouseEvent;

class TacAppHookQt : public QObject {
    Q_OBJECT
public:
    // Neither is owned; the hook must outlive this object.
    TacAppHookQt(QWidget* form, TacCustomAppHookComponent& hook);
    ~TacAppHookQt() override;

    // Starts moving the window with the pointer at global (a press on a panel of the form).
    void BeginMove(QPoint global);
    // No SHOWWINDOW while set (a hide and show that only re-maps the window).
    void SetQuiet(bool quiet) { quiet_ = quiet; }
    bool Moving() const { return loop_.Running() || wmDrag_.Running(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class ChildMouseWatch;

    static QPoint PixelAt(QPointF global);
    // The pixel of the form that a pointer event on it or a child is at: Qt rounds a physical
    // position to the nearest device-independent one, which for the last physical row at a
    // ratio of 2 lies just past the window.
    QPoint PixelInForm(QPointF global) const;
    int HitTest(QPoint p);
    // A left press on the form (a caption or a sizing code takes it) or on a child (only a
    // sizing code does): waits for the first step; true when taken.
    bool Press(QPointF global, bool onForm);
    // A press or a hover on a child of the form; true when the band took it.
    bool ChildMouse(QObject* watched, QMouseEvent* event);
    void UpdateCursorShape(int hit);
    void FrameMoved();

    QPointer<QWidget> form_;
    TacCustomAppHookComponent& hook_;
    AppBarMoveSizeLoop loop_;
    AppBarWmDrag wmDrag_;
    QTimer wmDragPoll_;
    bool quiet_ = false;
    // A press waits for the first pointer step before the loop begins, so a click is a click.
    int pendingCode_ = 0;
    QPoint pendingPos_;
    std::unique_ptr<ChildMouseWatch> childWatch_;
};
