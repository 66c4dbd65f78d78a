#pragma once
// The notification-area icon. The main window talks to it through TTrayIcon, so its
// tests use a recorder instead of a real tray. A double-click on the icon is reported
// through OnDblClick; a single click does nothing; the right button opens the pop-up
// menu. Where the desktop has no notification area IsAvailable() is false, and the main
// window minimises instead of hiding, so it can never become unreachable.

#include <QIcon>
#include <QObject>
#include <QString>

#include <functional>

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

    // The icon was double-clicked.
    std::function<void()> OnDblClick;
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
};

// The balloon's time-out in milliseconds: seconds × 1000, at least 0, capped at INT_MAX.
int ZtBalloonTimeoutMs(int timeoutSeconds);
// Balloon text as the desktop shows it: "\r\n" line ends become "\n".
QString ZtBalloonText(const QString& text);
