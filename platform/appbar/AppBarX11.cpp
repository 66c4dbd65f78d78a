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
// size by the ratio, rounded: the physical size is found again from the root and the screens
// beside it.
AbScale X11Scale()
{
    std::vector<std::pair<AbRect, double>> screens;
    for (QScreen* s : QGuiApplication::screens())
        screens.emplace_back(AbRect::FromQRect(s->geometry()), s->devicePixelRatio());
    if (screens.empty())
        return AbScale({{{0, 0, 1024, 768}, {0, 0, 1024, 768}, 1.0}});
    return AbScale::OfQtScreens(screens, ZtX11RootSize());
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
        QObject::connect(frameWatch_.get(), &ZtX11EventWatch::Configured, frameWatch_.get(),
                         [this](std::uint32_t window, int width, int height) { Configured(window, width, height); });
        QObject::connect(frameWatch_.get(), &ZtX11EventWatch::PropertyChanged, frameWatch_.get(),
                         [this](std::uint32_t window, std::uint32_t atom) { PropertyChanged(window, atom); });
        frameWatch_->Watch(id);
    }
    const std::uint32_t frame = ZtX11FrameWindow(id);
    if (frame != 0 && frame != frameWindow_) {
        frameWindow_ = frame;
        frameWatch_->Watch(frame);
    }
}

void AppBarX11Form::Configured(std::uint32_t window, int width, int height)
{
    // The window itself changed or went into another frame: the frame may be a new one (until
    // the window manager frames it, the window is its own).
    const bool own = window == Id(*this);
    if (own)
        WatchFrame();
    if (window == frameWindow_)
        FrameMoved();
    // The window manager may move the frame first and size the window inside it after (as it
    // takes a window out of its maximised state): a new size of the window is a change of the
    // frame too.
    if (!own || width < 0 || QSize(width, height) == clientPixels_)
        return;
    clientPixels_ = QSize(width, height);
    if (frameWindow_ != 0)
        FrameMoved();
}

void AppBarX11Form::PropertyChanged(std::uint32_t window, std::uint32_t atom)
{
    const std::uint32_t id = Id(*this);
    if (window != id || atom != ZtX11Atom("WM_NORMAL_HINTS") || !docked_ || placed_.IsEmpty() ||
        AbRect::FromQRect(widget_->geometry()) != placedDip_)
        return;
    // The window manager may have put the window on Qt's steps meanwhile: back to its pixels.
    if (ZtX11DropSizeSteps(id)) {
        ZtX11ConfigureWindow(id, placed_.ToQRect());
        ZtX11Flush();
    }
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
    if (docked_) {
        // Qt converts a window's corner and size apart, which at some scale factors leaves a
        // docked bar a pixel off its edge or past its monitor: the window gets the pixels
        // decided for it instead, off Qt's size steps.
        placedDip_ = client;
        placed_ = dockedPixels_ ? dockedPixels_(client) : X11Scale().DockedPixels(-1, client, {});
        const std::uint32_t id = Id(*this);
        ZtX11DropSizeSteps(id);
        ZtX11ConfigureWindow(id, placed_.ToQRect());
    }
    ZtX11Flush();
}

void AppBarX11Form::Repaint()
{
    AppBarWidgetForm::Repaint();
    ZtX11Flush();
}

bool AppBarX11Form::SetDockedStyle(bool docked, const std::function<AbRect()>& place)
{
    if (!widget_ || !ZtX11Available())
        return AppBarWidgetForm::SetDockedStyle(docked, place);
    if (styled_ && docked == docked_)
        return false;
    // Docking takes the decorations away: the frame they make is asked for first, so the
    // first float after a start docked lands where it should.
    if (docked && !docked_ && frame_.ShouldAsk())
        AskFloatingFrame();
    styled_ = true;
    docked_ = docked;
    const std::uint32_t id = Id(*this);
    QWindow* window = widget_->windowHandle();
    if (!window)
        return false;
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
    if (place)
        MoveTo(place());
    if (!mapped) {
        ApplyStyleStates(states);
        return bool(place);
    }
    ZtX11MapWindow(id, true);
    ZtX11Flush();
    restorePending_ = true;
    RestoreStatesWhenMapped(std::move(states), 50);
    return bool(place);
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

AbRect AppBarX11Shell::QueryPos(int edge, const AbRect& proposed, int thickness)
{
    // Others' struts and windows are the X server's, in physical pixels.
    return AbRoomBesideScaled(X11Scale(), proposed, edge, thickness, OthersReserved());
}

AbRect AppBarX11Shell::DockedPixels(const AbRect& dip)
{
    return X11Scale().DockedPixels(ourEdge_, dip, OthersReserved());
}

bool AppBarX11Shell::SetPos(int edge, const AbRect& rect)
{
    const AbScale scale = X11Scale();
    const std::vector<AbRect> monitors = PhysicalMonitors(scale);
    const AbRect physical = scale.DockedPixels(edge, rect, OthersReserved());
    if (!registered_ || !ZtX11Available() || physical.IsEmpty() ||
        !AbEdgeIsOuter(monitors, AbMonitorOfRect(monitors, physical), edge)) {
        // A side between two monitors cannot be reserved with a strut from the root's edges.
        Release();
        return false;
    }
    const QSize root = ZtX11RootSize();
    const std::vector<std::uint32_t> strut = AbStrutPartial(edge, physical, root.width(), root.height());
    const std::uint32_t id = Id(form_);
    if (id != writtenTo_ || strut != writtenStrut_) {
        const std::uint32_t cardinal = ZtX11Atom("CARDINAL");
        ZtX11SetProperty32(id, ZtX11Atom("_NET_WM_STRUT_PARTIAL"), cardinal, strut);
        ZtX11SetProperty32(id, ZtX11Atom("_NET_WM_STRUT"), cardinal, {strut[0], strut[1], strut[2], strut[3]});
        ZtX11Flush();
        writtenStrut_ = strut;
        writtenTo_ = id;
    }
    const bool newRoom = edge != ourEdge_;
    ourEdge_ = edge;
    ourRect_ = physical;
    // A window placed there before it reserved (while hidden) took its monitor as its room:
    // beside the others' space now, it takes the pixels reserved.
    if (newRoom && form_.OuterRect() == rect)
        form_.MoveTo(rect);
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
    writtenStrut_.clear();
    writtenTo_ = 0;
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

std::vector<AbScreenScale> AppBarX11Shell::ScreenScales()
{
    return X11Scale().Screens();
}

std::uint64_t AppBarX11Shell::TickCount()
{
    return std::uint64_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}
