// The X11 desktop's watch of the other clients: their events come on a connection of their
// own (ZtX11EventWatch), AbClientWatch decides which of them matter, and only the window an
// event names is read again, over the program's connection. The bar hears of a change only
// when others' space, the screens, the window manager or the full-screen state changed.
#include "AppBarClientWatch.h"
#include "AppBarX11.h"

#include "Ztutils_win_x11.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace {

class X11DesktopReader : public AbDesktopReader {
public:
    // events: the shell's watch connection, absent while it is not registered.
    explicit X11DesktopReader(const std::unique_ptr<ZtX11EventWatch>& events) : events_(events) {}

    std::vector<std::uint32_t> ClientList() override
    {
        std::vector<std::uint32_t> clients;
        ZtX11GetProperty32(ZtX11Root(), ZtX11Atom("_NET_CLIENT_LIST"), ZtX11Atom("WINDOW"), clients);
        return clients;
    }
    std::vector<std::uint32_t> Strut(std::uint32_t window) override
    {
        // A window that vanished, or a strut of the wrong format, reserves nothing.
        const std::uint32_t cardinal = ZtX11Atom("CARDINAL");
        std::vector<std::uint32_t> strut;
        if (ZtX11GetProperty32(window, ZtX11Atom("_NET_WM_STRUT_PARTIAL"), cardinal, strut) && strut.size() == 12)
            return strut;
        if (ZtX11GetProperty32(window, ZtX11Atom("_NET_WM_STRUT"), cardinal, strut) && strut.size() == 4)
            return strut;
        return {};
    }
    AbRect OuterRect(std::uint32_t window) override
    {
        QRect outer;
        return ZtX11OuterRect(window, outer) ? AbRect::FromQRect(outer) : AbRect{};
    }
    bool Size(std::uint32_t window, int& width, int& height) override
    {
        QRect client;
        if (!ZtX11ClientRect(window, client))
            return false;
        width = client.width();
        height = client.height();
        return true;
    }
    std::uint32_t WindowManager() override { return Window("_NET_SUPPORTING_WM_CHECK"); }
    std::uint32_t ActiveWindow() override { return Window("_NET_ACTIVE_WINDOW"); }
    QSize RootSize() override { return ZtX11RootSize(); }
    void Select(std::uint32_t window, bool on) override
    {
        if (events_)
            events_->Select(window, on, on);
    }

private:
    static std::uint32_t Window(const char* property)
    {
        std::vector<std::uint32_t> window;
        return ZtX11GetProperty32(ZtX11Root(), ZtX11Atom(property), ZtX11Atom("WINDOW"), window) && window.size() == 1
                   ? window[0]
                   : 0;
    }

    const std::unique_ptr<ZtX11EventWatch>& events_;
};

AbClientWatch::Atoms X11Atoms()
{
    AbClientWatch::Atoms atoms;
    atoms.clientList = ZtX11Atom("_NET_CLIENT_LIST");
    atoms.supportingWmCheck = ZtX11Atom("_NET_SUPPORTING_WM_CHECK");
    atoms.activeWindow = ZtX11Atom("_NET_ACTIVE_WINDOW");
    atoms.strut = ZtX11Atom("_NET_WM_STRUT");
    atoms.strutPartial = ZtX11Atom("_NET_WM_STRUT_PARTIAL");
    atoms.wmState = ZtX11Atom("_NET_WM_STATE");
    atoms.frameExtents = ZtX11Atom("_NET_FRAME_EXTENTS");
    return atoms;
}

}  // namespace

AppBarX11Shell::AppBarX11Shell(AppBarX11Form& form, QObject* parent)
    : QObject(parent), form_(form), reader_(std::make_unique<X11DesktopReader>(watch_)),
      clients_(std::make_unique<AbClientWatch>(*reader_, X11Atoms(), ZtX11Root(),
                                               [this] { return static_cast<std::uint32_t>(form_.WindowId()); }))
{
    form.SetDockedPixels([this](const AbRect& dip) { return DockedPixels(dip); });
}

AppBarX11Shell::~AppBarX11Shell()
{
    Unregister();
    // Constructed with the X11 form.
    static_cast<AppBarX11Form&>(form_).SetDockedPixels({});
}

bool AppBarX11Shell::Register(NoticeHandler handler)
{
    handler_ = std::move(handler);
    registered_ = true;
    if (ZtX11Available()) {
        watch_ = std::make_unique<ZtX11EventWatch>();
        // Busy clients send events by the hundred each second, nearly all of which matter not:
        // reading them together a few times a second costs next to nothing, and a panel that
        // changes is followed within a tenth of a second all the same.
        watch_->SetQuietTime(100);
        const auto due = [this](bool recheck) {
            if (recheck)
                ScheduleRecheck();
        };
        connect(
            watch_.get(), &ZtX11EventWatch::PropertyChanged, this,
            [this, due](std::uint32_t window, std::uint32_t atom) { due(clients_->PropertyChanged(window, atom)); });
        connect(watch_.get(), &ZtX11EventWatch::Configured, this,
                [this, due](std::uint32_t window, int width, int height) {
                    due(clients_->Configured(window, width, height));
                });
        connect(watch_.get(), &ZtX11EventWatch::WindowGone, this,
                [this, due](std::uint32_t window) { due(clients_->Gone(window)); });
        // The root's properties, and its size (the screens).
        watch_->Watch(ZtX11Root());
        clients_->Start();
        // The first check asks the full-screen rule.
        ScheduleRecheck();
    }
    // The screens as Qt sees them, which may be after the root window's change reached us.
    const auto watchScreen = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, [this] { ScheduleRecheck(); });
    };
    for (QScreen* screen : QGuiApplication::screens())
        watchScreen(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, watchScreen](QScreen* screen) {
        watchScreen(screen);
        ScheduleRecheck();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] { ScheduleRecheck(); });
    lastScreens_ = ScreenScales();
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
    for (QScreen* screen : QGuiApplication::screens())
        disconnect(screen, nullptr, this, nullptr);
}

std::vector<AbReserved> AppBarX11Shell::OthersReserved()
{
    if (!ZtX11Available())
        return {};
    // Without a watch nothing says when the struts change: read them every time.
    if (!watch_ || !watch_->IsOpen())
        clients_->Refresh();
    return clients_->Reserved();
}

void AppBarX11Shell::ReassertForWindowManager()
{
    // The window's states, then its place and strut (a notice as another bar's move gives);
    // the strut is written again, for a window manager that may not have read it.
    form_.WindowManagerChanged();
    forceNotice_ = true;
    writtenStrut_.clear();
    writtenTo_ = 0;
}

void AppBarX11Shell::ScheduleRecheck()
{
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
    const AbClientWatch::Changes changes = clients_->Update();
    if (changes.windowManager)
        ReassertForWindowManager();
    std::vector<AbScreenScale> screens = ScreenScales();
    // Another bar that appeared, went, moved, changed its strut or its place in the list.
    const bool changed = changes.reserved || screens != lastScreens_ || forceNotice_;
    forceNotice_ = false;
    lastScreens_ = std::move(screens);
    bool fullScreenChanged = false;
    if (changes.foreground) {
        // The same foreground query and decision as the full-screen test.
        ZtForegroundWindowInfo info;
        const bool fullScreen = ZtX11ForegroundWindow(info) && ZtIsFullScreenDecision(info);
        fullScreenChanged = fullScreen != fullScreen_;
        fullScreen_ = fullScreen;
    }
    NoticeHandler handler = handler_;
    if (changed && handler)
        handler(AppBarNotice::PosChanged, true);
    if (fullScreenChanged && handler)
        handler(AppBarNotice::FullScreenApp, fullScreen_);
}
