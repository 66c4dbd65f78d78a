#pragma once
// What the main window asks of its docking component: placement, the floating
// rectangle, the docked sizes it stores in the settings file, the auto-hide mode and the
// topmost record. The main window talks to docking only through this interface;
// TMainFormFloatingDock answers for a window that never docks.

#include "TacAppBarPlacement.h"

#include <QPoint>
#include <QRect>

#include <cstdint>

class TMainFormDocking {
public:
    virtual ~TMainFormDocking() = default;

    // The form is built: take its rectangle as the float rectangle and its size as the
    // docked size.
    virtual void FormIsReadyAndInitialized(const QRect& formRect) = 0;
    virtual int GetPlacement() const = 0;
    virtual void SetPlacement(int placement) = 0;
    virtual QRect GetFloatRect() const = 0;
    virtual void SetFloatRect(const QRect& rect) = 0;
    virtual int GetCurrentMonitorId() const = 0;
    virtual void SetCurrentMonitorId(int id) = 0;
    virtual int LastDockingPlace() const = 0;
    virtual void SetLastDockingPlace(int placement) = 0;

    // The Docking settings saved with the window.
    virtual int DockingWidth() const = 0;
    virtual void SetDockingWidth(int width) = 0;
    virtual int DockingHeight() const = 0;
    virtual void SetDockingHeight(int height) = 0;
    virtual int NonfullHorzLeft() const = 0;
    virtual void SetNonfullHorzLeft(int value) = 0;
    virtual int NonfullHorzWidth() const = 0;
    virtual void SetNonfullHorzWidth(int value) = 0;
    virtual int NonfullVertTop() const = 0;
    virtual void SetNonfullVertTop(int value) = 0;
    virtual int NonfullVertHeight() const = 0;
    virtual void SetNonfullVertHeight(int value) = 0;

    // Auto-hide (slide out of the way) and its sliding.
    virtual bool AutoHide() const = 0;
    virtual void SetAutoHide(bool on) = 0;
    virtual void SetSlidingEnabled(bool on) = 0;
    virtual void SetCenterNotStretch(bool on) = 0;
    virtual bool AutoHideVisible() const = 0;
    virtual bool IsSliding() const = 0;
    // The user moves or sizes the window (inside it, or by the window manager's title bar):
    // the drop decides its rectangle, not the sizes it passes through.
    virtual bool InSizeMove() const { return false; }
    virtual void UnDockAppbarForMinimization() = 0;
    virtual void ReDockAppbarAfterRestoreFromMinimization() = 0;
    virtual void DoShowHiddenAppBar(bool force, bool activate) = 0;

    virtual void ReAssertTransparency() = 0;
    virtual void ForceTransparency(int alpha) = 0;
    virtual void UpdateTaskIcon() = 0;

    // The docking component's record of the window's topmost state.
    virtual bool AlwaysOnTop() const = 0;
    virtual void SetAlwaysOnTop(bool on) = 0;

    // Starts dragging the window with the pointer at global; false: the component does not
    // move windows, the caller does.
    virtual bool BeginMove(QPoint) { return false; }
    // Passes a message to the window through the component, which sees it first; false:
    // the component takes no messages, the caller hands it to the window itself.
    virtual bool Perform(std::uint32_t, std::uintptr_t, std::intptr_t, std::intptr_t&) { return false; }

    // Docked, and the bars are slid out of view or on their way.
    bool BarsHiddenBySliding() const { return GetPlacement() != bpFloat && (!AutoHideVisible() || IsSliding()); }
};

// A window that always floats: placement bpFloat, never slid away, never sliding. The
// docked values it is given are kept and handed back, so a settings file written by a
// docking build keeps them.
class TMainFormFloatingDock : public TMainFormDocking {
public:
    void FormIsReadyAndInitialized(const QRect& formRect) override;
    int GetPlacement() const override { return bpFloat; }
    void SetPlacement(int) override {}
    QRect GetFloatRect() const override { return floatRect_; }
    void SetFloatRect(const QRect& rect) override { floatRect_ = rect; }
    int GetCurrentMonitorId() const override { return monitorId_; }
    void SetCurrentMonitorId(int id) override { monitorId_ = id; }
    int LastDockingPlace() const override { return lastPlace_; }
    void SetLastDockingPlace(int placement) override { lastPlace_ = placement; }
    int DockingWidth() const override { return dockWidth_; }
    void SetDockingWidth(int width) override { dockWidth_ = width; }
    int DockingHeight() const override { return dockHeight_; }
    void SetDockingHeight(int height) override { dockHeight_ = height; }
    int NonfullHorzLeft() const override { return horzLeft_; }
    void SetNonfullHorzLeft(int value) override { horzLeft_ = value; }
    int NonfullHorzWidth() const override { return horzWidth_; }
    void SetNonfullHorzWidth(int value) override { horzWidth_ = value; }
    int NonfullVertTop() const override { return vertTop_; }
    void SetNonfullVertTop(int value) override { vertTop_ = value; }
    int NonfullVertHeight() const override { return vertHeight_; }
    void SetNonfullVertHeight(int value) override { vertHeight_ = value; }
    bool AutoHide() const override { return autoHide_; }
    void SetAutoHide(bool on) override { autoHide_ = on; }
    void SetSlidingEnabled(bool) override {}
    void SetCenterNotStretch(bool) override {}
    bool AutoHideVisible() const override { return true; }
    bool IsSliding() const override { return false; }
    void UnDockAppbarForMinimization() override {}
    void ReDockAppbarAfterRestoreFromMinimization() override {}
    void DoShowHiddenAppBar(bool, bool) override {}
    void ReAssertTransparency() override {}
    void ForceTransparency(int) override {}
    void UpdateTaskIcon() override {}
    bool AlwaysOnTop() const override { return alwaysOnTop_; }
    void SetAlwaysOnTop(bool on) override { alwaysOnTop_ = on; }

private:
    QRect floatRect_;
    int monitorId_ = 0;
    int lastPlace_ = bpTop;
    int dockWidth_ = 32;
    int dockHeight_ = 32;
    int horzLeft_ = -1;
    int horzWidth_ = -1;
    int vertTop_ = -1;
    int vertHeight_ = -1;
    bool autoHide_ = false;
    bool alwaysOnTop_ = true;
};
