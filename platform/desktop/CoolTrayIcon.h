#pragma once
// The notification-area icon. The main window talks to it through TTrayIcon, so its
// tests use a recorder instead of a real tray. The user's request for the window (shown or
// hidden) is reported through OnActivated, as TTrayClickRule tells it from the clicks the
// tray reports; the right button opens the pop-up menu. Where the desktop has no
// notification area IsAvailable() is false, and the main window minimises instead of
// hiding, so it can never become unreachable.

#include <QIcon>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QMenu;
class QSystemTrayIcon;

// Balloon icon kinds: 0 none, 1 information, 2 warning, 3 error.
enum TBalloonHintIcon { bitNone = 0, bitInfo = 1, bitWarning = 2, bitError = 3 };

class TTrayIcon {
public:
    virtual ~TTrayIcon() = default;
    // A notification area is there right now.
    virtual bool IsAvailable() const = 0;
    virtual bool IconVisible() const = 0;
    virtual void SetIconVisible(bool visible) = 0;
    virtual QString Hint() const = 0;
    virtual void SetHint(const QString& hint) = 0;
    // The right-button menu; not owned, may be nullptr.
    virtual void SetPopupMenu(QMenu* menu) = 0;
    // Makes the icon visible first when it is not, then shows the balloon. iconKind is a
    // TBalloonHintIcon; other values show no icon.
    virtual void ShowBalloonHint(const QString& title, const QString& text, int iconKind, int timeoutSeconds) = 0;

    // The user asked for the window: a double click, or the click of a tray without one.
    std::function<void()> OnActivated;
};

// Which clicks on the icon ask for the window. Trays come in two kinds:
// - Trays that embed the icon's own window (XEmbed: trayer, older panels) pass it the
//   pointer's clicks, and Qt reports a click for every press, a double click besides. There
//   the double click counts, and the clicks before it do not, so a double click acts once.
// - Trays that draw the icon themselves (StatusNotifierItem: KDE, XFCE) send the host's
//   activation instead, one for a click and a few for a double click, and never a double
//   click. There the first activation counts; those that follow it within the double-click
//   interval of the end of what it did are the rest of the same double click.
// A click comes from the icon's own window exactly when the program holds the pointer's
// button as it is reported: a host's activation arrives with no button of ours down.
class TTrayClickRule {
public:
    enum TClick { ClickInIcon, DoubleClickInIcon, HostActivation };

    explicit TTrayClickRule(int doubleClickMs) : doubleClickMs_(doubleClickMs) {}
    // Whether this click asks for the window; `nowMs` from a steady clock.
    bool Take(TClick click, std::int64_t nowMs);
    // What a host's activation asked for is done (the interval counts from here).
    void Done(std::int64_t nowMs);

private:
    int doubleClickMs_;
    bool hostActing_ = false;
    std::optional<std::int64_t> hostDoneMs_;
};

// The program's own icon (a window of bars), for the tray, the windows and the desktop.
QIcon ZtKestruneIcon();

class TCoolTrayIcon : public QObject, public TTrayIcon {
    Q_OBJECT

public:
    // Hint "Kestrune" and the program's icon; hidden until SetIconVisible(true).
    explicit TCoolTrayIcon(QObject* parent = nullptr);
    ~TCoolTrayIcon() override;

    bool IsAvailable() const override;
    bool IconVisible() const override;
    void SetIconVisible(bool visible) override;
    QString Hint() const override;
    void SetHint(const QString& hint) override;
    void SetPopupMenu(QMenu* menu) override;
    void ShowBalloonHint(const QString& title, const QString& text, int iconKind, int timeoutSeconds) override;

    // The Qt icon underneath (tests send it activations).
    QSystemTrayIcon* Native() const { return icon_; }

private:
    QSystemTrayIcon* icon_;
    TTrayClickRule clicks_;
};

// The balloon's time-out in milliseconds: seconds × 1000, at least 0, capped at INT_MAX.
int ZtBalloonTimeoutMs(int timeoutSeconds);
// Balloon text as the desktop shows it: "\r\n" line ends become "\n".
QString ZtBalloonText(const QString& text);
