/*
 * Implements an alert box in the bottom-right corner of the screen that pages through a list of
 * HTML messages. TAlertMessageList keeps the messages and the active index and calls OnChange
 * after changes; the window hooks that to Refresh, which copies the active text, the position text
 * and the buttons' enabled states into its child widgets. Showing fades the window in by timer
 * steps of window opacity and starts an auto-hide countdown. Hiding, whether from the close
 * button, the timer, the deletion of the last message or a close event, fades the window out and
 * emits Closed once it is hidden. Clicked links come out as AnchorClick with the active message's
 * tag.
 */
#include "AdvAlertWindow.h"

#include "TColor.h"
#include "Ztutils_win_x11.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

// ---- message list ----

int TAlertMessageList::Add(const QString& html, TAlertTag tag)
{
    messages_.push_back(TAlertMessage{html, tag});
    // The first message added to an empty list becomes active; later additions leave the active
    // message as it is.
    if (active_ < 0)
        active_ = 0;
    Changed();
    // The new message's index is always the last one.
    return Count() - 1;
}

void TAlertMessageList::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    messages_.erase(messages_.begin() + index);
    // Removing a message before the active one shifts the index down, so the same message stays
    // active. Removing the active last message moves to the new last one: with 3 messages and
    // active index 2, deleting index 2 makes index 1 active. Deleting an active message in the
    // middle makes the message that follows it active.
    if (messages_.empty())
        active_ = -1;
    else if (index < active_ || active_ >= Count())
        --active_;
    Changed();
}

int TAlertMessageList::DeleteByTag(TAlertTag tag, bool keepLast)
{
    int removed = 0;
    // The loop walks backwards so an erase does not skip the entry after it. keepLast leaves the
    // final message out of the scan even when it has the tag.
    for (int i = Count() - 1 - (keepLast ? 1 : 0); i >= 0; --i) {
        if (messages_[static_cast<std::size_t>(i)].Tag != tag)
            continue;
        messages_.erase(messages_.begin() + i);
        // This is the same active-index adjustment as in Delete, made for each removed message.
        if (i < active_ || active_ >= Count())
            --active_;
        ++removed;
    }
    if (messages_.empty())
        active_ = -1;
    // When nothing was removed, nothing is reported.
    if (removed > 0)
        Changed();
    return removed;
}

void TAlertMessageList::Clear()
{
    messages_.clear();
    active_ = -1;
    Changed();
}

void TAlertMessageList::SetActiveIndex(int index)
{
    // Any index is clamped into the list, e.g. 10 on 3 messages gives 2. Changed is called even
    // when the index stays the same.
    if (messages_.empty())
        active_ = -1;
    else
        active_ = std::clamp(index, 0, Count() - 1);
    Changed();
}

const TAlertMessage* TAlertMessageList::Active() const
{
    return active_ >= 0 ? &messages_[static_cast<std::size_t>(active_)] : nullptr;
}

bool TAlertMessageList::Next()
{
    if (!CanNext())
        return false;
    ++active_;
    Changed();
    return true;
}

bool TAlertMessageList::Previous()
{
    if (!CanPrevious())
        return false;
    --active_;
    Changed();
    return true;
}

QString TAlertMessageList::PositionText(const QString& format) const
{
    // An empty list shows no position text at all.
    if (messages_.empty())
        return QString();
    // The first %d takes the 1-based active position and the second takes the count. Any further
    // %d prints nothing, %% prints one percent sign, and a lone trailing % stays as it is. E.g.
    // "%d of %d" with index 1 active among 4 messages gives "2 of 4".
    const int numbers[2] = {active_ + 1, Count()};
    int used = 0;
    QString text;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('%') && i + 1 < format.size()) {
            const QChar n = format[i + 1];
            if (n == QLatin1Char('%')) {
                text += QLatin1Char('%');
                ++i;
                continue;
            }
            if (n == QLatin1Char('d')) {
                if (used < 2)
                    text += QString::number(numbers[used]);
                ++used;
                ++i;
                continue;
            }
        }
        text += c;
    }
    return text;
}

void TAlertMessageList::Changed()
{
    // OnChange may be unset, and the window's destructor clears it, so a late change calls
    // nothing.
    if (OnChange)
        OnChange();
}

// ---- free helpers ----

int ZtAlertDisplayTimeMs(std::uint64_t seconds)
{
    // A time that would overflow an int of milliseconds becomes INT_MAX; e.g. 3 seconds gives
    // 3000.
    if (seconds > static_cast<std::uint64_t>(INT_MAX) / 1000)
        return INT_MAX;
    return static_cast<int>(seconds * 1000);
}

QRect ZtAlertWindowRect(const QRect& workArea, QSize size)
{
    // The window's bottom-right corner is put on the work area's. E.g. a work area at 0,0 of
    // 1920x1040 with a size of 300x100 gives 1620,940.
    return QRect(workArea.x() + workArea.width() - size.width(), workArea.y() + workArea.height() - size.height(),
                 size.width(), size.height());
}

// ---- look ----

namespace {

// Colours of the box, as 0x00BBGGRR values.
constexpr TColor kBorder = 9841920;
constexpr TColor kCaptionFrom = 14059353;
constexpr TColor kCaptionTo = 9841920;
constexpr TColor kWindowFrom = 16440004;
constexpr TColor kWindowTo = 16105376;
constexpr TColor kHoverFrom = 14483455;
constexpr TColor kHoverTo = 6013175;
constexpr TColor kDownFrom = 557032;
constexpr TColor kDownTo = 8182519;

// This is the height of the caption strip that paintEvent fills over the top of the window
// gradient.
constexpr int kCaptionHeight = 18;
constexpr int kButtonSize = 16;
// Opacity moves 10 of 255 on each tick, one tick every 3 ms at best, so a full fade takes 26
// ticks.
constexpr int kFadeStep = 10;
constexpr int kFadeIntervalMs = 3;
constexpr int kMarginHorz = 4;
constexpr int kMarginVert = 1;

QColor Color(TColor c)
{
    return KColorToQColor(c);
}

// Tahoma 8 pt is 11 pixels high; where Tahoma is missing the desktop's sans-serif
// takes its place at the same size.
QFont AlertFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

// Platforms without real windows (tests) can neither blend nor restack a window, and
// say so on every try.
bool HasWindowSystem()
{
    // The static computes the answer once, on the first call.
    static const bool has = QGuiApplication::platformName() != QLatin1String("offscreen") &&
                            QGuiApplication::platformName() != QLatin1String("minimal");
    return has;
}

}  // namespace

// A caption button that paints its own symbol, with the box's hover and pressed colours.
class TAlertButton : public QAbstractButton {
public:
    enum class TKind { Previous, Next, Delete, Close };

    TAlertButton(TKind kind, const QString& hint, QWidget* parent) : QAbstractButton(parent), kind_(kind)
    {
        setToolTip(hint);
        // NoFocus keeps a click from moving focus into a box that never takes it.
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(kButtonSize, kButtonSize);
        // WA_Hover makes Qt repaint on mouse enter and leave, so the underMouse() shading follows
        // the mouse.
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The rectangle is inset by half a pixel so the 1-pixel antialiased outline lands on whole
        // pixels.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // The gradient background shows only on an enabled button that is hovered or pressed, and
        // pressed colours win over hover colours.
        if (isEnabled() && (isDown() || underMouse())) {
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            g.setColorAt(0, Color(isDown() ? kDownFrom : kHoverFrom));
            g.setColorAt(1, Color(isDown() ? kDownTo : kHoverTo));
            p.setPen(Color(kBorder));
            p.setBrush(g);
            p.drawRoundedRect(r, 2, 2);
        }
        // A disabled button draws its symbol in translucent white.
        const QColor ink = isEnabled() ? QColor(Qt::white) : QColor(255, 255, 255, 90);
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(ink);
        const double c = kButtonSize / 2.0;
        switch (kind_) {
        case TKind::Previous: {
            // The points are offsets from the button centre c = 8 and form a filled triangle.
            const QPointF pts[3] = {{c - 3.5, c}, {c + 2.5, c - 4}, {c + 2.5, c + 4}};
            p.drawPolygon(pts, 3);
            break;
        }
        case TKind::Next: {
            const QPointF pts[3] = {{c + 3.5, c}, {c - 2.5, c - 4}, {c - 2.5, c + 4}};
            p.drawPolygon(pts, 3);
            break;
        }
        case TKind::Delete: {
            // The outline is drawn unfilled as three parts: a line, a short line above it and a
            // rectangle below.
            p.setBrush(Qt::NoBrush);
            p.drawLine(QPointF(c - 4.5, c - 3.5), QPointF(c + 4.5, c - 3.5));
            p.drawLine(QPointF(c - 1.5, c - 5), QPointF(c + 1.5, c - 5));
            p.drawRect(QRectF(c - 3, c - 2, 6, 7));
            break;
        }
        case TKind::Close:
            p.drawLine(QPointF(c - 3.5, c - 3.5), QPointF(c + 3.5, c + 3.5));
            p.drawLine(QPointF(c + 3.5, c - 3.5), QPointF(c - 3.5, c + 3.5));
            break;
        }
    }

private:
    TKind kind_;
};

// ---- the box ----

TAdvAlertWindow::TAdvAlertWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      positionFormat_(QStringLiteral("%d of %d"))
{
    // Together with the tool, frameless and no-focus window flags, this lets the box appear
    // without taking the keyboard from the active window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(QStringLiteral("Kestrune"));
    setFont(AlertFont());
    // The size is fixed at PopupSize(), the same size ShowAlertWindow uses to place the box.
    setFixedSize(PopupSize());

    position_ = new QLabel(this);
    // Plain text makes the position label show a position format exactly as written.
    position_->setTextFormat(Qt::PlainText);
    QPalette captionPalette = position_->palette();
    captionPalette.setColor(QPalette::WindowText, Qt::white);
    position_->setPalette(captionPalette);

    previous_ = new TAlertButton(TAlertButton::TKind::Previous, QStringLiteral("Previous"), this);
    next_ = new TAlertButton(TAlertButton::TKind::Next, QStringLiteral("Next"), this);
    delete_ = new TAlertButton(TAlertButton::TKind::Delete, QStringLiteral("Delete"), this);
    close_ = new TAlertButton(TAlertButton::TKind::Close, QStringLiteral("Close"), this);
    connect(previous_, &QAbstractButton::clicked, this, &TAdvAlertWindow::ClickPrevious);
    connect(next_, &QAbstractButton::clicked, this, &TAdvAlertWindow::ClickNext);
    connect(delete_, &QAbstractButton::clicked, this, &TAdvAlertWindow::ClickDelete);
    connect(close_, &QAbstractButton::clicked, this, &TAdvAlertWindow::ClickClose);

    text_ = new QLabel(this);
    text_->setTextFormat(Qt::RichText);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Links are reported, never opened.
    text_->setOpenExternalLinks(false);
    // Links react to the mouse only, and each activation goes to ClickAnchor.
    text_->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    text_->setFocusPolicy(Qt::NoFocus);
    text_->setContentsMargins(kMarginHorz, kMarginVert, kMarginHorz, kMarginVert);
    QPalette textPalette = text_->palette();
    textPalette.setColor(QPalette::WindowText, Qt::black);
    text_->setPalette(textPalette);
    connect(text_, &QLabel::linkActivated, this, &TAdvAlertWindow::ClickAnchor);

    auto* caption = new QHBoxLayout;
    caption->setContentsMargins(kMarginHorz + 2, 1, 2, 1);
    caption->setSpacing(1);
    caption->addWidget(position_, 1);
    caption->addWidget(previous_);
    caption->addWidget(next_);
    caption->addWidget(delete_);
    caption->addSpacing(4);
    caption->addWidget(close_);

    auto* layout = new QVBoxLayout(this);
    // With no top margin the caption row starts at the top of the window, and the 1-pixel side and
    // bottom margins keep the children off the painted border.
    layout->setContentsMargins(1, 0, 1, 1);
    layout->setSpacing(3);
    layout->addLayout(caption);
    layout->addWidget(text_, 1);

    // The fade timer repeats until a fade ends, while the auto-hide timer fires once for each
    // start.
    fadeTimer_.setInterval(kFadeIntervalMs);
    connect(&fadeTimer_, &QTimer::timeout, this, &TAdvAlertWindow::FadeTick);
    autoHideTimer_.setSingleShot(true);
    connect(&autoHideTimer_, &QTimer::timeout, this, &TAdvAlertWindow::AutoHideTick);

    messages_.OnChange = [this] { Refresh(); };
    // This fills the widgets for the still-empty list: no text, no position text, and Delete
    // disabled.
    Refresh();
}

TAdvAlertWindow::~TAdvAlertWindow()
{
    // Clearing the callback means no list change during destruction reaches Refresh.
    messages_.OnChange = nullptr;
}

void TAdvAlertWindow::ShowAlertWindow()
{
    // Refresh comes first so the box shows the current message when it appears.
    Refresh();
    // The box is placed on the primary screen's available area at every show; with no screen it
    // keeps its position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(ZtAlertWindowRect(screen->availableGeometry(), PopupSize()));
    // Only a hidden box starts from opacity 0 and is shown; a box already fading keeps its current
    // opacity.
    if (fade_ == TFadeState::Hidden) {
        alpha_ = 0;
        ApplyAlpha();
        show();
        // A passing notice, not a window to switch to.
        if (ZtX11Available())
            ZtX11SetWmState(static_cast<std::uint32_t>(winId()), ZtX11Atom("_NET_WM_STATE_SKIP_TASKBAR"), true);
    }
    // A box that is fading out turns round and fades back in from its current opacity, while a
    // fully shown box stays as it is.
    if (fade_ != TFadeState::Shown) {
        fade_ = TFadeState::FadingIn;
        fadeTimer_.start();
    }
    // Up in front once, without taking the focus; the box is not kept there.
    if (HasWindowSystem())
        raise();
    // Every show restarts the auto-hide countdown.
    RestartAutoHide();
}

void TAdvAlertWindow::HideAlertWindow()
{
    if (!IsShowing())
        return;
    fade_ = TFadeState::FadingOut;
    // Stopping the auto-hide timer keeps it from firing again during the fade-out.
    autoHideTimer_.stop();
    fadeTimer_.start();
}

void TAdvAlertWindow::SetAutoHide(bool on)
{
    autoHide_ = on;
    // The change takes effect at once, and a showing box counts its full display time again from
    // now.
    RestartAutoHide();
}

void TAdvAlertWindow::SetDisplayTime(int ms)
{
    // A negative time is stored as 0.
    displayTime_ = std::max(0, ms);
    RestartAutoHide();
}

void TAdvAlertWindow::SetPositionFormat(const QString& format)
{
    positionFormat_ = format;
    Refresh();
}

QString TAdvAlertWindow::ShownHtml() const
{
    return text_->text();
}

QString TAdvAlertWindow::ShownPositionText() const
{
    return position_->text();
}

void TAdvAlertWindow::ClickNext()
{
    messages_.Next();
}

void TAdvAlertWindow::ClickPrevious()
{
    messages_.Previous();
}

void TAdvAlertWindow::ClickClose()
{
    HideAlertWindow();
}

void TAdvAlertWindow::ClickDelete()
{
    // The list's OnChange refreshes the view, and a list left empty fades the box out.
    messages_.Delete(messages_.ActiveIndex());
    if (messages_.IsEmpty())
        HideAlertWindow();
}

void TAdvAlertWindow::ClickAnchor(const QString& anchor)
{
    // When there is no active message, no signal is sent.
    if (const TAlertMessage* message = messages_.Active())
        Q_EMIT AnchorClick(message->Tag, anchor);
}

void TAdvAlertWindow::FadeTick()
{
    switch (fade_) {
    case TFadeState::FadingIn:
        // E.g. from 250 the next step is capped at 255, which ends the fade.
        alpha_ = std::min(255, alpha_ + kFadeStep);
        if (alpha_ == 255) {
            fade_ = TFadeState::Shown;
            fadeTimer_.stop();
        }
        ApplyAlpha();
        break;
    case TFadeState::FadingOut:
        alpha_ = std::max(0, alpha_ - kFadeStep);
        ApplyAlpha();
        // Hiding and Closed come only after the last step has made the box invisible.
        if (alpha_ == 0) {
            fade_ = TFadeState::Hidden;
            fadeTimer_.stop();
            hide();
            Q_EMIT Closed();
        }
        break;
    // A stray tick in a settled state only stops the timer.
    case TFadeState::Hidden:
    case TFadeState::Shown:
        fadeTimer_.stop();
        break;
    }
}

void TAdvAlertWindow::AutoHideTick()
{
    autoHideTimer_.stop();
    HideAlertWindow();
}

void TAdvAlertWindow::FinishFade()
{
    // Runs a fade to its end at once. The 27 passes cover a full 0-to-255 fade with one to spare,
    // and the loop stops as soon as the state settles.
    for (int i = 0; i <= 255 / kFadeStep + 1; ++i) {
        if (fade_ != TFadeState::FadingIn && fade_ != TFadeState::FadingOut)
            break;
        FadeTick();
    }
}

void TAdvAlertWindow::closeEvent(QCloseEvent* event)
{
    // A close from outside (the window manager, close()) fades out like the close button,
    // so every close is reported the same way.
    event->ignore();
    // Ignoring the event keeps the window open for now, and the end of the fade-out hides it and
    // emits Closed.
    HideAlertWindow();
}

void TAdvAlertWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect all = rect();
    // The window gradient is painted first, then the caption strip over its top, then a 1-pixel
    // border whose rectangle is shrunk by one so its right and bottom lines stay inside the
    // widget.
    QLinearGradient window(all.topLeft(), all.bottomLeft());
    window.setColorAt(0, Color(kWindowFrom));
    window.setColorAt(1, Color(kWindowTo));
    p.fillRect(all, window);

    const QRect caption(0, 0, width(), kCaptionHeight);
    QLinearGradient captionFill(caption.topLeft(), caption.bottomLeft());
    captionFill.setColorAt(0, Color(kCaptionFrom));
    captionFill.setColorAt(1, Color(kCaptionTo));
    p.fillRect(caption, captionFill);

    p.setPen(Color(kBorder));
    p.setBrush(Qt::NoBrush);
    p.drawRect(all.adjusted(0, 0, -1, -1));
}

void TAdvAlertWindow::Refresh()
{
    // This guards against a call made before the child widgets exist.
    if (text_ == nullptr)
        return;
    const TAlertMessage* active = messages_.Active();
    text_->setText(active != nullptr ? active->Text : QString());
    position_->setText(messages_.PositionText(positionFormat_));
    previous_->setEnabled(messages_.CanPrevious());
    next_->setEnabled(messages_.CanNext());
    // Delete is enabled whenever any message exists, while Previous and Next follow the list's
    // CanPrevious and CanNext.
    delete_->setEnabled(!messages_.IsEmpty());
}

void TAdvAlertWindow::RestartAutoHide()
{
    autoHideTimer_.stop();
    // A display time of 0 still starts the timer, so the box begins to hide on the next pass of
    // the event loop.
    if (autoHide_ && IsShowing())
        autoHideTimer_.start(displayTime_);
}

void TAdvAlertWindow::ApplyAlpha()
{
    // Without a window system the opacity lives only in alpha_, so the fades still step through
    // their states.
    if (HasWindowSystem())
        setWindowOpacity(alpha_ / 255.0);
}
