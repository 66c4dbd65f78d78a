#pragma once
// Feeds a widget's Qt events to a form hook as the messages it understands: showing and
// hiding, activation, moves, the hit-test, and the move-and-size loop that a press on the
// free client area (a move) or on a sizing band (a size) starts. A double-click on the free
// client area is the caption double-click.

#include "AppBarMoveSizeLoop.h"
#include "acAppHook.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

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
    bool Moving() const { return loop_.Running(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QPoint PixelAt(QPointF global);
    void UpdateCursorShape(int hit);

    QPointer<QWidget> form_;
    TacCustomAppHookComponent& hook_;
    AppBarMoveSizeLoop loop_;
    bool quiet_ = false;
    // A press waits for the first pointer step before the loop begins, so a click is a click.
    int pendingCode_ = 0;
    QPoint pendingPos_;
};
