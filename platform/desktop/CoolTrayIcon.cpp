/*
 * Wraps a QSystemTrayIcon as a TTrayIcon and sorts the tray's clicks into requests for the window.
 * Each activation Qt reports is classed as a click in the icon, a double click in the icon or a
 * host's activation. TTrayClickRule::Take then decides whether it counts. When it does,
 * OnActivated runs, and only afterwards does Done stamp the time, so a host's double-click
 * interval is measured from the end of the action. Take and Done share the rule's state and are
 * called in that order within one activation.
 */
#include "CoolTrayIcon.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QMenu>
#include <QPixmap>
#include <QStyleHints>
#include <QSystemTrayIcon>

#include <chrono>
#include <climits>
#include <utility>

QIcon ZtKestruneIcon()
{
    // Decoded once for the tray and every window (256 x 256, a quarter of a megabyte each
    // time), and read as PNG outright: left to guess the format, the image reader would
    // first load every image-format plugin to ask it. Kept for the whole run.
    static const QIcon* const icon = [] {
        QImageReader reader(QStringLiteral(":/kestrune/kestrune.png"), "png");
        reader.setAutoDetectImageFormat(false);
        return new QIcon(QPixmap::fromImage(reader.read()));
    }();
    return *icon;
}

int ZtBalloonTimeoutMs(int timeoutSeconds)
{
    if (timeoutSeconds <= 0)
        return 0;
    // INT_MAX / 1000 is 2147483, so 2147483 seconds still gives 2147483000 ms, while 2147484 would
    // overflow and returns INT_MAX instead.
    if (timeoutSeconds > INT_MAX / 1000)
        return INT_MAX;
    return timeoutSeconds * 1000;
}

QString ZtBalloonText(const QString& text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

bool TTrayClickRule::Take(TClick click, std::int64_t nowMs)
{
    // Outside a host's activation only the double click counts; the single clicks Qt reports
    // before it are dropped, so one double click acts once.
    if (click != HostActivation)
        return click == DoubleClickInIcon;
    // With a 400 ms interval and Done at 1000, an activation at 1300 is the rest of the same
    // double click and is refused, while one at 1450 is taken.
    if (hostDoneMs_ && nowMs - *hostDoneMs_ < doubleClickMs_)
        return false;
    hostActing_ = true;
    return true;
}

void TTrayClickRule::Done(std::int64_t nowMs)
{
    // The exchange clears the flag and tells whether a host's activation was being acted on, so a
    // Done after a double click in the icon leaves the stored time as it was.
    if (std::exchange(hostActing_, false))
        hostDoneMs_ = nowMs;
}

namespace {

std::int64_t SteadyMs()
{
    // A steady clock, so a change of the wall clock cannot stretch or shorten the double-click
    // interval.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

TCoolTrayIcon::TCoolTrayIcon(QObject* parent)
    : QObject(parent), icon_(new QSystemTrayIcon(this)),
      clicks_(QGuiApplication::styleHints()->mouseDoubleClickInterval())
{
    icon_->setIcon(ZtKestruneIcon());
    icon_->setToolTip(QStringLiteral("Kestrune"));
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // The context menu opens by itself; the middle button does nothing.
        TTrayClickRule::TClick click;
        if (reason == QSystemTrayIcon::DoubleClick)
            click = TTrayClickRule::DoubleClickInIcon;
        else if (reason != QSystemTrayIcon::Trigger)
            return;
        else if (QGuiApplication::mouseButtons() & Qt::LeftButton)
            click = TTrayClickRule::ClickInIcon;
        else
            click = TTrayClickRule::HostActivation;
        if (!clicks_.Take(click, SteadyMs()))
            return;
        if (OnActivated)
            OnActivated();
        // Stamped after OnActivated returns, so a slow show or hide does not eat into the
        // interval.
        clicks_.Done(SteadyMs());
    });
}

TCoolTrayIcon::~TCoolTrayIcon() = default;

bool TCoolTrayIcon::IsAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool TCoolTrayIcon::IconVisible() const
{
    return icon_->isVisible();
}

void TCoolTrayIcon::SetIconVisible(bool visible)
{
    icon_->setVisible(visible);
}

QString TCoolTrayIcon::Hint() const
{
    return icon_->toolTip();
}

void TCoolTrayIcon::SetHint(const QString& hint)
{
    icon_->setToolTip(hint);
}

void TCoolTrayIcon::SetPopupMenu(QMenu* menu)
{
    icon_->setContextMenu(menu);
}

void TCoolTrayIcon::ShowBalloonHint(const QString& title, const QString& text, int iconKind, int timeoutSeconds)
{
    if (!icon_->isVisible())
        icon_->setVisible(true);
    QSystemTrayIcon::MessageIcon icon = QSystemTrayIcon::NoIcon;
    // Values other than 1, 2 and 3, bitNone among them, leave NoIcon.
    switch (iconKind) {
    case bitInfo:
        icon = QSystemTrayIcon::Information;
        break;
    case bitWarning:
        icon = QSystemTrayIcon::Warning;
        break;
    case bitError:
        icon = QSystemTrayIcon::Critical;
        break;
    default:
        break;
    }
    icon_->showMessage(title, ZtBalloonText(text), icon, ZtBalloonTimeoutMs(timeoutSeconds));
}
