#pragma once
// The main window's docking component: TMainFormDocking over TacAppBar. On an X11 desktop
// the bar reserves screen space through the window manager; without one it only places
// the window. The component sees the main window's messages through its hook, and tells
// the main window when it docks or loses the focus.

#include "MainFormDocking.h"
#include "acAppBar.h"

#include <memory>

class QWidget;
class TacAppHookQt;
class TMainForm;

class TMainFormAppBarDock : public TMainFormDocking {
public:
    // Over the widget (which must outlive this object): the X11 desktop when there is one,
    // else a desktop where nothing is reserved. Feeds the widget's events to the bar.
    explicit TMainFormAppBarDock(QWidget* widget);
    // Over a given form and desktop (tests: the simulated one); no widget events.
    TMainFormAppBarDock(std::unique_ptr<AppBarForm> form, std::unique_ptr<AppBarShell> shell);
    ~TMainFormAppBarDock() override;

    // Hands the bar's messages to the main window's handler, its docked event, its fit of the
    // height to the bars before a docked window is shown, and its keep-on-top check when the
    // window loses the focus.
    void Connect(TMainForm& mainForm);

    TacAppBar& Bar() { return *bar_; }

    void FormIsReadyAndInitialized(const QRect& formRect) override;
    int GetPlacement() const override { return int(bar_->GetPlacement()); }
    void SetPlacement(int placement) override { bar_->SetPlacement(placement); }
    // The main window speaks of its client rectangle; the bar keeps the outer frame. The
    // form converts between them with the frame of the screen the rectangle lies on.
    QRect GetFloatRect() const override;
    void SetFloatRect(const QRect& rect) override;
    int GetCurrentMonitorId() const override { return bar_->GetCurrentMonitorId(); }
    void SetCurrentMonitorId(int id) override { bar_->SetCurrentMonitorId(id); }
    int LastDockingPlace() const override { return int(bar_->LastDockingPlace); }
    void SetLastDockingPlace(int placement) override { bar_->SetLastDockingPlace(placement); }
    int DockingWidth() const override { return bar_->Docking.Width; }
    void SetDockingWidth(int width) override { bar_->Docking.SetWidth(width); }
    int DockingHeight() const override { return bar_->Docking.Height; }
    void SetDockingHeight(int height) override { bar_->Docking.SetHeight(height); }
    int NonfullHorzLeft() const override { return bar_->Docking.NonfullHorzLeft; }
    void SetNonfullHorzLeft(int value) override { bar_->Docking.NonfullHorzLeft = value; }
    int NonfullHorzWidth() const override { return bar_->Docking.NonfullHorzWidth; }
    void SetNonfullHorzWidth(int value) override { bar_->Docking.NonfullHorzWidth = value; }
    int NonfullVertTop() const override { return bar_->Docking.NonfullVertTop; }
    void SetNonfullVertTop(int value) override { bar_->Docking.NonfullVertTop = value; }
    int NonfullVertHeight() const override { return bar_->Docking.NonfullVertHeight; }
    void SetNonfullVertHeight(int value) override { bar_->Docking.NonfullVertHeight = value; }
    bool AutoHide() const override { return bar_->GetAutoHide(); }
    void SetAutoHide(bool on) override { bar_->SetAutoHide(on); }
    void SetSlidingEnabled(bool on) override { bar_->Sliding.Enabled = on; }
    void SetCenterNotStretch(bool on) override { bar_->CenterNotStretch = on; }
    bool AutoHideVisible() const override { return bar_->GetAutoHideVisible(); }
    bool IsSliding() const override { return bar_->GetIsSliding(); }
    bool InSizeMove() const override { return bar_->GetInSizeMove(); }
    void UnDockAppbarForMinimization() override { bar_->UnDockAppbarForMinimization(); }
    void ReDockAppbarAfterRestoreFromMinimization() override { bar_->ReDockAppbarAfterRestoreFromMinimization(); }
    void DoShowHiddenAppBar(bool force, bool activate) override { bar_->DoShowHiddenAppBar(force, activate); }
    void ReAssertTransparency() override { bar_->ReAssertTransparency(); }
    void ForceTransparency(int alpha) override { bar_->ForceTransparency(alpha); }
    void UpdateTaskIcon() override { bar_->UpdateTaskIcon(); }
    bool AlwaysOnTop() const override { return bar_->GetAlwaysOnTop(); }
    void SetAlwaysOnTop(bool on) override { bar_->SetAlwaysOnTop(on); }
    bool BeginMove(QPoint global) override;
    bool Perform(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result) override;

    // The program's own values of the docking component (sizes, delays, transparency),
    // for every bar that docks as the main window does.
    static void ApplyProgramValues(TacAppBar& bar);

private:
    // Destroyed in reverse: the hook before the bar, the bar before its form and desktop.
    std::unique_ptr<AppBarForm> form_;
    std::unique_ptr<AppBarShell> shell_;
    std::unique_ptr<TacAppBar> bar_;
    std::unique_ptr<TacAppHookQt> hook_;
};
