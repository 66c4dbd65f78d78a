#pragma once
// The docking component: lets the main window float or dock to any edge of any monitor
// as a desktop bar that reserves screen space (or, with auto-hide, slides out of the way),
// docked across the whole edge or at a remembered offset and length along it, moved between
// edges and monitors by dragging and sized on the side that faces the rest of the screen.
//
// It sees every message of its form through the hook base; the desktop and the window are
// reached only through AppBarShell and AppBarForm, so the whole logic runs against the
// simulated desktop in tests. Rectangles are outer frames, right and bottom exclusive.

#include "AppBarShell.h"
#include "TacAppBarPlacement.h"
#include "TacAppBarSettle.h"
#include "acAppHook.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

// A set of placements (bit 1 << placement).
using TacAppBarEdges = unsigned;
constexpr TacAppBarEdges kacAllEdges = 0x1F;
constexpr TacAppBarEdges acEdge(TacAppBarPlacement p)
{
    return 1u << unsigned(p);
}

enum TacAppBarShowBehavior { sbOnFloat = 0, sbShowAlways = 1, sbHideAlways = 2 };

// The drag placement while no drag runs.
constexpr int kacNoDragPlacement = 255;

class TacAppBar;

class TacAppBarPersistent {
public:
    explicit TacAppBarPersistent(TacAppBar* owner, bool enabled = true) : Owner(owner), Enabled(enabled) {}
    TacAppBar* Owner;
    bool Enabled;
};

class TacAppBarDocking : public TacAppBarPersistent {
public:
    using TacAppBarPersistent::TacAppBarPersistent;
    std::uint16_t GetHeight() const { return Height; }
    std::uint16_t GetWidth() const { return Width; }
    // Setting a thickness while docked at a matching edge also sizes the window. A value of
    // 0 keeps the current thickness.
    void SetHeight(int value);
    void SetWidth(int value);

    std::uint16_t Height = 32;
    std::uint16_t Width = 32;
    std::uint16_t MaxHeight = 300;
    std::uint16_t MaxWidth = 400;
    std::uint16_t MinHeight = 0;
    std::uint16_t MinWidth = 0;
    // Offset from the monitor's top or left and length along the edge when not stretched;
    // -1 (or anything <= 0 for the offset) when not remembered.
    int NonfullVertTop = -1;
    int NonfullVertHeight = -1;
    int NonfullHorzLeft = -1;
    int NonfullHorzWidth = -1;
};

class TacAppBarSizing : public TacAppBarPersistent {
public:
    using TacAppBarPersistent::TacAppBarPersistent;
    int HorizontalIncrement = 1;
    int VerticalIncrement = 1;
};

class TacAppBarSliding : public TacAppBarPersistent {
public:
    TacAppBarSliding(TacAppBar* owner) : TacAppBarPersistent(owner, false) {}
    int SlideTime = 200;
};

class TacAppBarFloatRestrictions : public TacAppBarPersistent {
public:
    TacAppBarFloatRestrictions(TacAppBar* owner) : TacAppBarPersistent(owner, false) {}
    int MaxWidth = 0;  // 0: no limit
    int MaxHeight = 0;
    int MinWidth = 0;
    int MinHeight = 0;
};

// ---- decisions (no desktop needed) ------------------------------------------------------
// The edge a drag with the pointer at p snaps to, on the current monitor. floatAllowed:
// bpFloat is in the allowed edges. Sets hopMonitor to the monitor p lies on when the rule
// floats the window onto another monitor, else leaves it -1.
struct TacDragRuleInput {
    QPoint p;
    std::vector<AppBarMonitor> monitors;
    int currentMonitor = 0;
    int formMonitor = 0;
    TacAppBarEdges allowed = kacAllEdges;
    TacAppBarPlacement current = bpFloat;
    AppBarMetrics metrics;
};
// An edge where the bar could reserve no space (one between two monitors) is never chosen:
// it counts as an edge that is not allowed.
TacAppBarPlacement acDragRule(const TacDragRuleInput& in, int& hopMonitor);
// The edge across from the placement's; bpFloat for bpFloat.
TacAppBarPlacement acOppositeEdge(TacAppBarPlacement p);
// Where a bar asked to dock at the placement on the monitor goes, so that it is never left
// docked where it reserves no space (windows would cover it for good): there, when it can
// reserve; else the monitor's opposite edge; else the same edge of the nearest monitor where it
// can; else floating (or, when floating is not allowed, where it was asked). The places it goes
// instead are allowed ones. bpFloat stays.
struct TacDockTarget {
    TacAppBarPlacement placement = bpFloat;
    int monitor = 0;
    constexpr bool operator==(const TacDockTarget&) const = default;
};
TacDockTarget acReservingDock(const std::vector<AppBarMonitor>& monitors, int monitor, TacAppBarPlacement placement,
                              TacAppBarEdges allowed = kacAllEdges);
// The monitor index holding p, -1 when none.
int acMonitorAt(const std::vector<AppBarMonitor>& monitors, QPoint p);
// The monitor index sharing the most area with r (the nearest one when none does).
int acMonitorOfRect(const std::vector<AppBarMonitor>& monitors, const AbRect& r);
// The answer of a window without a frame of its own: a sizing code inside a band of the
// given depth along its sides (corners where two bands meet), else HTCLIENT; HTNOWHERE
// outside it.
int acFrameHitTest(const AbRect& r, QPoint p, int band);
// Depth of the sizing band of an undecorated (docked) window.
constexpr int kacSizeBand = 4;
// The rectangle with the given depth from the placement's edge (its far side moves);
// unchanged for bpFloat.
AbRect acWithThickness(AbRect r, TacAppBarPlacement placement, int thickness);
// The docked rectangle moved back onto the screen across its edge, however far others pushed
// it (the thickness is at most the screen's): a bar beyond it could never be reached.
AbRect acWithinScreen(AbRect r, TacAppBarPlacement placement, const AbRect& screen);
// Snaps a size to increments counted from base: ((size + inc/2 - base) div inc) * inc + base.
int acSnapSize(int size, int increment, int base);

class TacAppBar : public TacCustomAppHookComponent {
    Q_OBJECT
public:
    // Registers the bar with the shell; the float rectangle is the form's rectangle now.
    TacAppBar(AppBarForm& form, AppBarShell& shell, QObject* parent = nullptr);
    ~TacAppBar() override;

    // ---- what the main window calls ----------------------------------------------------
    void FormIsReadyAndInitialized();
    TacAppBarPlacement GetPlacement() const;
    void SetPlacement(TacAppBarPlacement value);
    void SetPlacement(int value);  // a stored value; outside 0..4 floats
    // A stored value; outside 0..4 gives bpTop.
    void SetLastDockingPlace(int value);
    AbRect GetFloatRect() const { return FloatRect; }
    void SetFloatRect(const AbRect& r);
    int GetCurrentMonitorId();
    void SetCurrentMonitorId(int id);  // clamped to the monitors present
    void SetPlacementAndMonitorId(TacAppBarPlacement placement, int monitor);
    virtual void UpdateBar();
    void UnDockAppbarForMinimization();
    void ReDockAppbarAfterRestoreFromMinimization();
    void UpdateTaskIcon();

    bool GetAutoHide() const { return AutoHide; }
    void SetAutoHide(bool value);
    bool GetAutoHideVisible() const { return AutoHideVisible; }
    bool GetIsSliding() const { return IsSliding; }
    bool GetIsFullScreenAppOpen() const { return IsFullScreenAppOpen; }
    bool GetRegistered() const { return Registered; }

    // ---- docked rectangles ---------------------------------------------------------------
    AbRect GetProposedRect(TacAppBarPlacement placement);
    AbRect GetNonStretchedRect();
    void SaveNonStretchedPosition(const AbRect& r);
    // The current monitor's bounds (or work area with auto-hide and
    // DontSlideOnTaskBarWhenAutoHide); clamps CurrentMonitorId.
    AbRect ScreenRect();

    // ---- auto-hide, sliding, transparency ------------------------------------------------
    void UpdateTimer();
    void CheckIfWindowHidesAppears();  // one poll
    bool CanHideUnhide() const;
    void DoShowHiddenAppBar(bool show, bool immediate);
    bool AdjustLocationForAutoHide(bool show, AbRect& r);
    bool IsMouseOverAppBar();
    void SlideWindow(const AbRect& r);
    void SetWindowRect(const AbRect& r);
    void ForceTransparency(int value);
    void ReAssertTransparency();

    // ---- published properties ------------------------------------------------------------
    bool AutoShowHidden = true;
    TacAppBarEdges AllowedEdges = kacAllEdges;
    bool StayOpen = false;
    int MonitorTimerInterval = 0;
    TacAppBarDocking Docking{this};
    bool DontSlideOnTaskBarWhenAutoHide = false;
    TacAppBarFloatRestrictions FloatRestrictions{this};
    TacAppBarPlacement LastDockingPlace = bpTop;
    int LastMonitorId = -1;
    TacAppBarSizing Sizing{this};
    TacAppBarSliding Sliding{this};
    TacAppBarShowBehavior TaskIcon = sbOnFloat;
    TacAppBarShowBehavior TitleBar = sbOnFloat;
    std::uint16_t AppearDelay = 0;
    std::uint16_t HideDelay = 0;
    int Transparency_Visible = 255;
    int Transparency_Hidden = 255;
    bool TransparencyManage = false;
    bool WorryAboutFullScreenApps = true;
    bool DontTouchTaskIcon = false;
    bool CenterNotStretch = false;
    bool RememberDockSize = true;
    bool RememberDockOffset = true;

    // ---- events ----------------------------------------------------------------------------
    std::function<void(TacAppBar*)> OnActivate, OnClick, OnDblClick, OnDeactivate, OnExitSizeMove,
        OnOtherAppBarPosChanged, OnUnableToAutoHide, OnDoneUnhiding, OnDoneHiding;
    std::function<void(TacAppBar*, TacAppBarPlacement)> OnDocked, OnDockMove;
    std::function<void(TacAppBar*, TacAppBarPlacement&)> OnDocking;
    std::function<void(TacAppBar*, bool open)> OnFullScreenApp;
    // Told while a window shown anew as a dock is still out of sight and already as long as
    // its edge: the owner may fit the docked thickness to what the window holds now, so that
    // it is shown at once as thick as it stays.
    std::function<void(TacAppBar*)> OnFitDocked;
    std::function<void(TacAppBar*, bool beginning)> OnWindowArrange;
    std::function<void(TacAppBar*, bool&allow)> OnHiding, OnUnhiding;
    // Where an error inside a poll goes (each text once); qWarning when empty.
    std::function<void(const std::string& text)> OnPollError;

    // The last rectangle proposed by a drag step, and whether the window is being dragged.
    AbRect GetLastDragRect() const { return LastDragRect; }
    int GetDragPlacement() const { return DragPlacement; }
    bool GetInSizeMove() const { return InSizeMove; }

protected:
    void MessageBefore(TacMessage& message) override;
    void MessageAfter(TacMessage& message) override;
    void TimerTick() override;
    void PointerCrossing(bool entered) override;

private:
    friend class TacAppBarDocking;
    // Returns whether the window was shown anew for the style and placed by place (the
    // form's SetDockedStyle).
    bool ChangeWindowStyle(bool duringDrag, TacAppBarPlacement placement, const std::function<AbRect()>& place = {});
    void ReservePos(TacAppBarPlacement placement, const AbRect& r);
    void ReleasePos();
    void ShellNotice(AppBarNotice notice, bool value);
    // Whether the bar takes its place again when other bars move: docked, and auto-hidden only
    // when its edge can no longer hold a bar.
    bool FollowsOtherBars();
    // Another bar moved (calm: the time Settle named has come): the bar takes its place again
    // as far as Settle lets it, and asks to be told again while Settle holds it still.
    void FollowOtherBars(bool calm);
    void ScheduleSettle();
    void HandleMoving(TacMessage& m);
    void HandleExitSizeMove();
    void HandleSizing(TacMessage& m);
    void HandleHitTest(TacMessage& m);
    void HandleMinMax(TacMessage& m);
    void HandleReassertPos();
    bool CursorInCornerZone(QPoint p);
    void RefreshActivity();
    // The poll runs only while a show or hide is pending; otherwise the pointer's crossings,
    // its moves over the hidden strip and the bar's own changes wake it.
    bool AutoHidePollPending();
    void WakeAutoHidePoll();
    // An auto-hide bar moved into its room again, in the state it is in, after other bars or
    // the screens changed.
    void FollowRoomWhileAutoHidden();
    void ReportPollError(const std::string& text);
    int FormMonitor();
    AbRect ReachableFloatRect();
    AppBarMonitor CurrentMonitor();
    // A bar docked at the placement on the current monitor reserves space there.
    bool CanReserveAt(TacAppBarPlacement placement);

    TacAppBarPlacement Placement = bpFloat;
    TacAppBarPlacement PlacementBeforeUndock = bpFloat;
    int CurrentMonitorId = 0;
    AbRect FloatRect;
    int DragPlacement = kacNoDragPlacement;
    int DragMonitorId = -1;
    AbRect LastDragRect;
    bool DragHappened = false;
    bool InSizeMove = false;
    bool Registered = false;
    bool FormReady = false;
    bool Destroying = false;
    bool AutoHide = false;
    bool AutoHideVisible = true;
    bool IsSliding = false;
    bool IsFullScreenAppOpen = false;
    bool InSlideWindow = false;
    int ShownWidth = 0;
    int ShownHeight = 0;
    std::uint64_t LastActivityTick = 0;
    std::uint64_t UnhideWaitStart = 0;
    std::set<std::string> ReportedErrors;
    TacAppBarSettle Settle;
    bool SettlePosted = false;
};
