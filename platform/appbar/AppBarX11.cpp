#include "AppBarX11.h"

#include "Ztutils_win_x11.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <functional>

namespace {

constexpr unsigned kCtrlMask = 0x4;
constexpr unsigned kButton1Mask = 0x100;
// Qt's window-type property of a QWindow (a dock is 0x4): Qt writes it with the window type
// whenever it rewrites the type, so its own flag changes keep the window a dock.
constexpr const char* kQtWmWindowType = "_q_xcb_wm_window_type";
constexpr int kQtDockType = 0x4;

std::uint32_t Id(AppBarForm& form)
{
    return static_cast<std::uint32_t>(form.WindowId());
}

// The screens in both units. Qt keeps a screen's physical top-left corner and divides its
// size by the ratio; the size taken back may overshoot the root by the rounding.
AbScale X11Scale()
{
    const QSize root = ZtX11RootSize();
    std::vector<AbScreenScale> screens;
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        const qreal k = s->devicePixelRatio();
        AbRect physical = AbRect::FromSize(g.x(), g.y(), qRound(g.width() * k), qRound(g.height() * k));
        if (root.isValid()) {
            physical.right = std::max(std::min(physical.right, root.width()), physical.left);
            physical.bottom = std::max(std::min(physical.bottom, root.height()), physical.top);
        }
        screens.push_back({physical, AbRect::FromQRect(g), k});
    }
    if (screens.empty())
        screens.push_back({{0, 0, 1024, 768}, {0, 0, 1024, 768}, 1.0});
    return AbScale(std::move(screens));
}

std::vector<AbRect> PhysicalMonitors(const AbScale& scale)
{
    std::vector<AbRect> out;
    for (const AbScreenScale& s : scale.Screens())
        out.push_back(s.physical);
    return out;
}

}  // namespace

// ---- form ------------------------------------------------------------------------------------

namespace {

class ShowWatch : public QObject {
public:
    ShowWatch(QWidget* widget, std::function<void()> onShow) : onShow_(std::move(onShow))
    {
        if (widget)
            widget->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            onShow_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onShow_;
};

}  // namespace

AppBarX11Form::AppBarX11Form(QWidget* widget)
    : AppBarWidgetForm(widget), showWatch_(std::make_unique<ShowWatch>(widget, [this] {
          WatchFrame();
          if (styled_ && !restorePending_ && ZtX11Available())
              ApplyStyleStates(WmStates());
      }))
{}

AppBarX11Form::~AppBarX11Form() = default;

AbFrame AppBarX11Form::FloatingFrame()
{
    // The frame of the floating window, from the window manager when it has told us; kept,
    // so that a window just undocked (whose frame is not reported yet) lands where it should.
    if (!docked_ && widget_->isVisible()) {
        const auto e = ZtX11FrameExtents(Id(*this));
        frame_.Seen({e[0], e[2], e[1], e[3]});
    }
    if (frame_.ShouldAsk() && !docked_)
        AskFloatingFrame();
    return frame_.Frame();
}

void AppBarX11Form::AskFloatingFrame()
{
    std::array<int, 4> e{0, 0, 0, 0};
    const bool answered = ZtX11RequestFrameExtents(Id(*this), ZtX11Atom("_NET_WM_WINDOW_TYPE_NORMAL"), e);
    frame_.Answered(answered, {e[0], e[2], e[1], e[3]});
}

AbRect AppBarX11Form::FloatingOuter(const AbRect& client)
{
    if (!widget_ || !ZtX11Available())
        return AppBarWidgetForm::FloatingOuter(client);
    return X11Scale().OuterAround(client, FloatingFrame());
}

AbRect AppBarX11Form::FloatingClient(const AbRect& outer)
{
    if (!widget_ || !ZtX11Available())
        return AppBarWidgetForm::FloatingClient(outer);
    return X11Scale().ClientWithin(outer, FloatingFrame());
}

AbRect AppBarX11Form::Moved(const AbRect& outer, int dx, int dy)
{
    if (!widget_ || !ZtX11Available() || docked_)
        return AppBarWidgetForm::Moved(outer, dx, dy);
    return X11Scale().MovedWindow(outer, FloatingFrame(), dx, dy);
}

AbRect AppBarX11Form::OuterRect()
{
    if (!widget_)
        return {};
    if (!ZtX11Available())
        return AppBarWidgetForm::OuterRect();
    // Qt's own record of the client rectangle follows our requests at once (the server's may
    // lag behind while the window manager re-maps the window); a docked window has no frame.
    const AbRect client = AbRect::FromQRect(widget_->geometry());
    return docked_ ? client : FloatingOuter(client);
}

AbRect AppBarX11Form::PlacedRect()
{
    QRect physical;
    if (!widget_ || !ZtX11Available() || !ZtX11ClientRect(Id(*this), physical))
        return OuterRect();
    // The window's own rectangle converted as Qt converts its geometry, with the frame around
    // it as OuterRect counts it.
    const AbRect client = X11Scale().FromPhysical(AbRect::FromQRect(physical));
    return docked_ ? client : FloatingOuter(client);
}

QSize AppBarX11Form::PlacedPixels()
{
    QRect physical;
    if (!widget_ || !ZtX11Available() || !ZtX11ClientRect(Id(*this), physical))
        return AppBarWidgetForm::PlacedPixels();
    return physical.size();
}

void AppBarX11Form::WatchFrame()
{
    if (!widget_ || !ZtX11Available())
        return;
    const std::uint32_t id = Id(*this);
    if (!frameWatch_) {
        frameWatch_ = std::make_unique<ZtX11EventWatch>();
        QObject::connect(frameWatch_.get(), &ZtX11EventWatch::GeometryChanged, frameWatch_.get(),
                         [this](std::uint32_t window) { GeometryChanged(window); });
        frameWatch_->Watch(id);
    }
    const std::uint32_t frame = ZtX11FrameWindow(id);
    if (frame != 0 && frame != frameWindow_) {
        frameWindow_ = frame;
        frameWatch_->Watch(frame);
    }
}

void AppBarX11Form::GeometryChanged(std::uint32_t window)
{
    // The window itself changed or went into another frame: the frame may be a new one.
    if (window == Id(*this))
        WatchFrame();
    if (window == frameWindow_)
        FrameMoved();
}

void AppBarX11Form::MoveTo(const AbRect& rect)
{
    if (!widget_ || rect.IsEmpty())
        return;
    if (!ZtX11Available()) {
        AppBarWidgetForm::MoveTo(rect);
        return;
    }
    const AbRect client = docked_ ? rect : FloatingClient(rect);
    Ztb_SetFormGeometry(widget_,
                        QRect(client.left, client.top, std::max(client.Width(), 1), std::max(client.Height(), 1)));
    ZtX11Flush();
}

void AppBarX11Form::Repaint()
{
    AppBarWidgetForm::Repaint();
    ZtX11Flush();
}

void AppBarX11Form::SetDockedStyle(bool docked)
{
    if (!widget_ || !ZtX11Available()) {
        AppBarWidgetForm::SetDockedStyle(docked);
        return;
    }
    if (styled_ && docked == docked_)
        return;
    // Docking takes the decorations away: the frame they make is asked for first, so the
    // first float after a start docked lands where it should.
    if (docked && !docked_ && frame_.ShouldAsk())
        AskFloatingFrame();
    styled_ = true;
    docked_ = docked;
    const std::uint32_t id = Id(*this);
    QWindow* window = widget_->windowHandle();
    if (!window)
        return;
    window->setProperty(kQtWmWindowType, docked ? kQtDockType : 0);
    const bool mapped = ZtX11IsMapped(id);
    // The window manager drops the states of a window it withdraws: keep them to ask again.
    std::vector<std::uint32_t> states = WmStates();
    if (docked)
        KeepFloatingStates(states);
    if (mapped)
        ZtX11MapWindow(id, false);
    const std::uint32_t type = ZtX11Atom("_NET_WM_WINDOW_TYPE");
    const std::uint32_t value = ZtX11Atom(docked ? "_NET_WM_WINDOW_TYPE_DOCK" : "_NET_WM_WINDOW_TYPE_NORMAL");
    ZtX11SetProperty32(id, type, ZtX11Atom("ATOM"), {value});
    window->setFlag(Qt::FramelessWindowHint, docked);
    // Qt may have rewritten the type with the flags; ours is the one that counts.
    ZtX11SetProperty32(id, type, ZtX11Atom("ATOM"), {value});
    widget_->setWindowOpacity(alpha_ / 255.0);
    if (!mapped) {
        ApplyStyleStates(states);
        return;
    }
    ZtX11MapWindow(id, true);
    ZtX11Flush();
    restorePending_ = true;
    RestoreStatesWhenMapped(std::move(states), 50);
}

void AppBarX11Form::RestoreStatesWhenMapped(std::vector<std::uint32_t> states, int triesLeft)
{
    // Once the window manager has mapped the window again, it takes state requests again.
    std::weak_ptr<bool> alive = alive_;
    QTimer::singleShot(20, widget_, [this, alive, states = std::move(states), triesLeft]() mutable {
        if (alive.expired() || !widget_)
            return;
        const std::uint32_t id = Id(*this);
        if (!ZtX11IsMapped(id) && triesLeft > 0) {
            RestoreStatesWhenMapped(std::move(states), triesLeft - 1);
            return;
        }
        restorePending_ = false;
        ApplyStyleStates(states);
    });
}

void AppBarX11Form::SetDecorated(bool decorated)
{
    QWindow* window = widget_ ? widget_->windowHandle() : nullptr;
    const bool changes = window && window->flags().testFlag(Qt::FramelessWindowHint) == decorated;
    AppBarWidgetForm::SetDecorated(decorated);
    // A drag that shows the window docked and then floating again ends without a change of
    // placement, so nothing else would ask again while the window stays active. While the
    // window is being mapped again, the states are asked for once it is.
    if (changes && !restorePending_ && ZtX11Available())
        SetTopmost(topmostWanted_);
}

void AppBarX11Form::SetTaskIcon(bool shown)
{
    const std::uint32_t skip = ZtX11Atom("_NET_WM_STATE_SKIP_TASKBAR");
    std::erase(floatingStates_, skip);
    if (!shown)
        floatingStates_.push_back(skip);
    ZtX11SetWmState(Id(*this), skip, !shown);
    ZtX11Flush();
}

bool AppBarX11Form::IsTopmost()
{
    if (!ZtX11Available())
        return AppBarWidgetForm::IsTopmost();
    // While the window is being re-mapped the window manager has dropped its states: what
    // counts is what will be asked for again.
    if (restorePending_)
        return topmostWanted_;
    // Above others by another request (the program's own, or the user's through the window
    // manager) is wanted too, so that a re-map asks for it again.
    const bool above = ZtX11HasWmState(Id(*this), ZtX11Atom("_NET_WM_STATE_ABOVE"));
    if (above)
        topmostWanted_ = true;
    return above;
}

void AppBarX11Form::SetTopmost(bool topmost)
{
    topmostWanted_ = topmost;
    if (!ZtX11Available()) {
        AppBarWidgetForm::SetTopmost(topmost);
        return;
    }
    const std::uint32_t id = Id(*this);
    ZtX11SetWmState(id, ZtX11Atom("_NET_WM_STATE_ABOVE"), topmost);
    ZtX11SetWmState(id, ZtX11Atom("_NET_WM_STATE_BELOW"), !topmost && docked_);
    ZtX11Flush();
}

void AppBarX11Form::SetBelow(bool below)
{
    if (!ZtX11Available()) {
        AppBarWidgetForm::SetBelow(below);
        return;
    }
    ZtX11SetWmState(Id(*this), ZtX11Atom("_NET_WM_STATE_BELOW"), below);
    ZtX11Flush();
}

// ---- shell -----------------------------------------------------------------------------------

AppBarX11Shell::AppBarX11Shell(AppBarForm& form, QObject* parent) : QObject(parent), form_(form) {}

AppBarX11Shell::~AppBarX11Shell()
{
    Unregister();
}

bool AppBarX11Shell::Register(NoticeHandler handler)
{
    handler_ = std::move(handler);
    registered_ = true;
    if (ZtX11Available()) {
        watch_ = std::make_unique<ZtX11EventWatch>();
        connect(watch_.get(), &ZtX11EventWatch::PropertyChanged, this, &AppBarX11Shell::OnPropertyChanged);
        connect(watch_.get(), &ZtX11EventWatch::GeometryChanged, this, [this] { ScheduleRecheck(); });
        connect(watch_.get(), &ZtX11EventWatch::WindowGone, this, [this] { ScheduleRecheck(); });
        watch_->Watch(ZtX11Root());
        WatchClients();
    }
    const auto screensChanged = [this] { ScheduleRecheck(); };
    connect(qGuiApp, &QGuiApplication::screenAdded, this, screensChanged);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, screensChanged);
    lastOthers_ = OthersReserved();
    windowManager_ = WindowManager();
    lastScreens_ = X11Scale().Screens();
    return true;
}

void AppBarX11Shell::Unregister()
{
    if (!registered_)
        return;
    Release();
    registered_ = false;
    handler_ = {};
    watch_.reset();
    disconnect(qGuiApp, nullptr, this, nullptr);
}

void AppBarX11Shell::WatchClients()
{
    if (!watch_)
        return;
    std::vector<std::uint32_t> clients;
    ZtX11GetProperty32(ZtX11Root(), ZtX11Atom("_NET_CLIENT_LIST"), ZtX11Atom("WINDOW"), clients);
    // Each window once: a window that goes and a new one that comes under its id is watched
    // again, since the list drops the old one first.
    std::erase_if(watched_,
                  [&](std::uint32_t w) { return std::find(clients.begin(), clients.end(), w) == clients.end(); });
    for (std::uint32_t c : clients)
        if (std::find(watched_.begin(), watched_.end(), c) == watched_.end()) {
            watch_->Watch(c);
            watched_.push_back(c);
        }
}

std::vector<AbReserved> AppBarX11Shell::OthersReserved()
{
    // Without a watch nothing says when the struts change: read them every time.
    if (!watch_ || !watch_->IsOpen())
        return ReadOthersReserved();
    if (!cacheValid_) {
        cache_ = ReadOthersReserved();
        cacheValid_ = true;
    }
    return cache_;
}

std::vector<AbReserved> AppBarX11Shell::ReadOthersReserved()
{
    std::vector<AbReserved> out;
    if (!ZtX11Available())
        return out;
    std::vector<std::uint32_t> clients;
    ZtX11GetProperty32(ZtX11Root(), ZtX11Atom("_NET_CLIENT_LIST"), ZtX11Atom("WINDOW"), clients);
    const auto ours = std::find(clients.begin(), clients.end(), Id(form_));
    const QSize root = ZtX11RootSize();
    const std::uint32_t partial = ZtX11Atom("_NET_WM_STRUT_PARTIAL");
    const std::uint32_t plain = ZtX11Atom("_NET_WM_STRUT");
    const std::uint32_t cardinal = ZtX11Atom("CARDINAL");
    for (auto c = clients.begin(); c != clients.end(); ++c) {
        if (c == ours)
            continue;
        // A window that vanished, or a strut of the wrong format, reserves nothing.
        std::vector<std::uint32_t> strut;
        if (!ZtX11GetProperty32(*c, partial, cardinal, strut) || strut.size() != 12)
            if (!ZtX11GetProperty32(*c, plain, cardinal, strut) || strut.size() != 4)
                continue;
        QRect outer;
        const AbRect window = ZtX11OuterRect(*c, outer) ? AbRect::FromQRect(outer) : AbRect{};
        // The list is in the order the window manager mapped the windows. Ours is missing
        // while it is being mapped again, after which it comes last.
        const bool earlier = ours == clients.end() || c < ours;
        for (AbReserved r : AbStrutReserved(strut, root.width(), root.height())) {
            r.window = window;
            r.earlier = earlier;
            out.push_back(r);
        }
    }
    return out;
}

AbRect AppBarX11Shell::QueryPos(int edge, const AbRect& proposed, int thickness)
{
    // Others' struts and windows are the X server's, in physical pixels.
    return AbRoomBesideScaled(X11Scale(), proposed, edge, thickness, OthersReserved());
}

bool AppBarX11Shell::SetPos(int edge, const AbRect& rect)
{
    const AbScale scale = X11Scale();
    const std::vector<AbRect> monitors = PhysicalMonitors(scale);
    const AbRect physical = scale.ToPhysical(rect);
    if (!registered_ || !ZtX11Available() || physical.IsEmpty() ||
        !AbEdgeIsOuter(monitors, AbMonitorOfRect(monitors, physical), edge)) {
        // A side between two monitors cannot be reserved with a strut from the root's edges.
        Release();
        return false;
    }
    const QSize root = ZtX11RootSize();
    const std::vector<std::uint32_t> strut = AbStrutPartial(edge, physical, root.width(), root.height());
    const std::uint32_t id = Id(form_);
    const std::uint32_t cardinal = ZtX11Atom("CARDINAL");
    ZtX11SetProperty32(id, ZtX11Atom("_NET_WM_STRUT_PARTIAL"), cardinal, strut);
    ZtX11SetProperty32(id, ZtX11Atom("_NET_WM_STRUT"), cardinal, {strut[0], strut[1], strut[2], strut[3]});
    ZtX11Flush();
    ourEdge_ = edge;
    ourRect_ = physical;
    return true;
}

void AppBarX11Shell::Release()
{
    if (ZtX11Available() && ourEdge_ >= 0) {
        const std::uint32_t id = Id(form_);
        ZtX11DeleteProperty(id, ZtX11Atom("_NET_WM_STRUT_PARTIAL"));
        ZtX11DeleteProperty(id, ZtX11Atom("_NET_WM_STRUT"));
        ZtX11Flush();
    }
    ourEdge_ = -1;
    ourRect_ = {};
}

bool AppBarX11Shell::SetAutoHideBar(int edge, bool on)
{
    if (on)
        autoHideEdge_ = edge;
    else if (autoHideEdge_ == edge)
        autoHideEdge_ = -1;
    return true;
}

std::vector<AppBarMonitor> AppBarX11Shell::Monitors()
{
    std::vector<AbReserved> reserved = OthersReserved();
    if (ourEdge_ >= 0)
        reserved.push_back({ourEdge_, ourRect_});
    const AbScale scale = X11Scale();
    // Struts count from the root's edges, so only outer sides of the physical screens reserve.
    const std::vector<AbRect> physical = PhysicalMonitors(scale);
    std::vector<AppBarMonitor> out;
    for (size_t i = 0; i < physical.size(); ++i)
        out.push_back({scale.Screens()[i].dip, scale.FromPhysical(AbClipByReserved(physical[i], reserved)),
                       AbOuterEdges(physical, int(i))});
    return out;
}

QPoint AppBarX11Shell::CursorPos()
{
    QPoint p;
    unsigned mask = 0;
    if (ZtX11QueryPointer(p, mask))
        return X11Scale().FromPhysical(p);
    return QCursor::pos();
}

bool AppBarX11Shell::CtrlDown()
{
    QPoint p;
    unsigned mask = 0;
    if (ZtX11QueryPointer(p, mask))
        return (mask & kCtrlMask) != 0;
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

bool AppBarX11Shell::PrimaryButtonDown()
{
    QPoint p;
    unsigned mask = 0;
    if (ZtX11QueryPointer(p, mask))
        return (mask & kButton1Mask) != 0;
    return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
}

std::uint64_t AppBarX11Shell::ForegroundWindow()
{
    std::vector<std::uint32_t> active;
    if (ZtX11GetProperty32(ZtX11Root(), ZtX11Atom("_NET_ACTIVE_WINDOW"), ZtX11Atom("WINDOW"), active) &&
        !active.empty())
        return active[0];
    return 0;
}

std::uint64_t AppBarX11Shell::TickCount()
{
    return std::uint64_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

std::uint32_t AppBarX11Shell::WindowManager()
{
    std::vector<std::uint32_t> check;
    const std::uint32_t atom = ZtX11Atom("_NET_SUPPORTING_WM_CHECK");
    return ZtX11GetProperty32(ZtX11Root(), atom, ZtX11Atom("WINDOW"), check) && check.size() == 1 ? check[0] : 0;
}

void AppBarX11Shell::OnPropertyChanged(std::uint32_t window, std::uint32_t atom)
{
    if (window == ZtX11Root()) {
        if (atom == ZtX11Atom("_NET_SUPPORTING_WM_CHECK")) {
            const std::uint32_t now = WindowManager();
            newWindowManager_ = now != 0 && now != windowManager_;
            windowManager_ = now;
            if (newWindowManager_)
                ReassertForWindowManager();
        } else if (atom == ZtX11Atom("_NET_CLIENT_LIST") && newWindowManager_) {
            // The new window manager manages ours once it lists it: ask once more, since
            // what was asked before may have reached it before it knew the window.
            std::vector<std::uint32_t> clients;
            ZtX11GetProperty32(ZtX11Root(), atom, ZtX11Atom("WINDOW"), clients);
            if (std::find(clients.begin(), clients.end(), Id(form_)) != clients.end()) {
                newWindowManager_ = false;
                ReassertForWindowManager();
            }
        }
    }
    ScheduleRecheck();
}

void AppBarX11Shell::ReassertForWindowManager()
{
    // The window's states, then its place and strut (a notice as another bar's move gives).
    form_.WindowManagerChanged();
    forceNotice_ = true;
}

void AppBarX11Shell::ScheduleRecheck()
{
    cacheValid_ = false;
    // A burst of X events is checked once.
    if (recheckPending_)
        return;
    recheckPending_ = true;
    QTimer::singleShot(0, this, [this] {
        recheckPending_ = false;
        Recheck();
    });
}

void AppBarX11Shell::Recheck()
{
    if (!registered_)
        return;
    WatchClients();
    cacheValid_ = false;
    std::vector<AbReserved> others = OthersReserved();
    std::vector<AbScreenScale> screens = X11Scale().Screens();
    // Another bar that appeared, went, moved, changed its strut or its place in the list.
    const bool changed = others != lastOthers_ || screens != lastScreens_ || forceNotice_;
    forceNotice_ = false;
    lastOthers_ = std::move(others);
    lastScreens_ = std::move(screens);
    // Full screen: the same foreground query and decision as the full-screen test.
    ZtForegroundWindowInfo info;
    const bool fullScreen = ZtX11ForegroundWindow(info) && ZtIsFullScreenDecision(info);
    const bool fullScreenChanged = fullScreen != fullScreen_;
    fullScreen_ = fullScreen;
    NoticeHandler handler = handler_;
    if (changed && handler)
        handler(AppBarNotice::PosChanged, true);
    if (fullScreenChanged && handler)
        handler(AppBarNotice::FullScreenApp, fullScreen);
}
