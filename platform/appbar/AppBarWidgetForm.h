#pragma once
// The bar's window as a Qt widget: moves, opacity, a timer and posted messages through Qt,
// the pointer's crossings from the widget's enter and leave events (on X11 the server's
// crossing events of the window), with no window-manager specifics (no reserved space, no
// window type). The X11 form adds those; on its own this is the form of the null desktop.

#include "AppBarShell.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

class AppBarWidgetForm : public AppBarForm {
public:
    // The widget is not owned.
    explicit AppBarWidgetForm(QWidget* widget);
    ~AppBarWidgetForm() override;

    std::uint64_t WindowId() override;
    AbRect OuterRect() override;
    void MoveTo(const AbRect& rect) override;
    // With the frame Qt last reported around the floating window.
    AbRect FloatingOuter(const AbRect& client) override;
    AbRect FloatingClient(const AbRect& outer) override;
    void Repaint() override;
    bool IsVisible() override;
    bool IsActive() override;
    bool CursorOverForm() override;
    bool ChildUnderCursor() override;
    // Shows nothing anew, so it never calls place.
    bool SetDockedStyle(bool docked, const std::function<AbRect()>& place) override;
    void SetDecorated(bool decorated) override;
    bool IsTopmost() override;
    void SetTopmost(bool topmost) override;
    void SetBelow(bool below) override;
    void ToBottom() override;
    void SetAlpha(int alpha) override;
    void Post(unsigned message, std::intptr_t wParam, std::intptr_t lParam) override;
    void PostAfter(int delayMs, unsigned message, std::intptr_t wParam, std::intptr_t lParam) override;
    void StartTimer(int intervalMs) override;
    void StopTimer() override;
    bool TimerActive() override;
    void Wait(int ms) override;

    QWidget* Widget() const { return widget_; }
    int Alpha() const { return alpha_; }
    bool Docked() const override { return docked_; }

protected:
    QPointer<QWidget> widget_;
    bool docked_ = false;
    int alpha_ = 255;

private:
    AbFrame SeenFrame();

    AbFrame seenFrame_;
    QObject context_;
    QTimer timer_;
    std::unique_ptr<QObject> crossingWatch_;
};
