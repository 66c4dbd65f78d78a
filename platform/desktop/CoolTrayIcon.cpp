#include "CoolTrayIcon.h"

#include <QImageReader>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <climits>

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

TCoolTrayIcon::TCoolTrayIcon(QObject* parent) : QObject(parent), icon_(new QSystemTrayIcon(this))
{
    icon_->setIcon(ZtKestruneIcon());
    icon_->setToolTip(QStringLiteral("Kestrune"));
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only a double-click does something; a single click (Trigger) is left alone and
        // the context menu opens by itself.
        if (reason == QSystemTrayIcon::DoubleClick && OnDblClick)
            OnDblClick();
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
