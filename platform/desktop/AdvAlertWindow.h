#pragma once
// The desktop alert box: a small frameless window at the bottom right of the work area
// that shows one HTML message at a time out of a list, with "%d of %d", Previous, Next,
// Delete and Close. It never takes the keyboard focus and is not kept above other
// windows. A click on a link in a message is reported with the message's tag and the
// link's target, never followed. The box fades in and out; with auto-hide on it fades
// out by itself after the display time. Its close is reported on the GUI thread, once
// per close, after the fade-out; showing it again during the fade-out cancels the close.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QLabel;
class TAlertButton;

// What a message belongs to. The owner chooses the values (an item's id, a counter);
// messages of one owner are found by comparing tags, nothing is read through them.
using TAlertTag = std::uint64_t;

struct TAlertMessage {
    QString Text;  // HTML
    TAlertTag Tag = 0;
};

// The box's messages and which of them is shown (the active one). A plain class, no
// widgets: the box observes it through OnChange and redraws.
class TAlertMessageList {
public:
    int Count() const { return static_cast<int>(messages_.size()); }
    bool IsEmpty() const { return messages_.empty(); }
    // index in [0, Count()).
    const TAlertMessage& Item(int index) const { return messages_.at(static_cast<std::size_t>(index)); }

    // Appends a message. The first message of an empty list becomes the active one;
    // otherwise the active message stays (the owner moves to the new one with Last()).
    int Add(const QString& html, TAlertTag tag);
    // Removes one message; an index outside the list does nothing. A message before the
    // active one keeps the same message active; removing the active one shows the one
    // that took its place, or the new last one.
    void Delete(int index);
    // Walks from the last message towards the first (starting one before the last when
    // keepLast is set) and removes every message whose tag equals `tag`. Returns how many.
    int DeleteByTag(TAlertTag tag, bool keepLast);
    void Clear();

    // -1 when the list is empty.
    int ActiveIndex() const { return active_; }
    // Clamped into the list.
    void SetActiveIndex(int index);
    const TAlertMessage* Active() const;
    bool CanNext() const { return active_ >= 0 && active_ + 1 < Count(); }
    bool CanPrevious() const { return active_ > 0; }
    // Each moves one message; false (and nothing changes) at the end.
    bool Next();
    bool Previous();
    void Last() { SetActiveIndex(Count() - 1); }

    // The counter text: the first "%d" becomes the active message's number (from 1), the
    // second the count; other text is kept, "%%" is one "%". Empty for an empty list.
    QString PositionText(const QString& format) const;

    // Called after every change of the messages or of the active index.
    std::function<void()> OnChange;

private:
    void Changed();

    std::vector<TAlertMessage> messages_;
    int active_ = -1;
};

// The display time in milliseconds for a delay in seconds: seconds × 1000 computed in 64
// bits and capped at INT_MAX, so a large delay never wraps to a short or negative one.
int ZtAlertDisplayTimeMs(std::uint64_t seconds);

// Where the box goes: its size at the bottom right corner of the work area.
QRect ZtAlertWindowRect(const QRect& workArea, QSize size);

class TAdvAlertWindow : public QWidget {
    Q_OBJECT

public:
    enum class TFadeState { Hidden, FadingIn, Shown, FadingOut };

    // A top-level window of its own (never a child or a transient of another window, so
    // it is not stacked with the main window).
    TAdvAlertWindow();
    ~TAdvAlertWindow() override;

    TAlertMessageList& AlertMessages() { return messages_; }
    const TAlertMessageList& AlertMessages() const { return messages_; }

    // Puts the box at the bottom right of the primary screen's work area and fades it in;
    // during a fade-out it fades back in and no close is reported. Restarts the
    // auto-hide countdown.
    void ShowAlertWindow();
    // Fades the box out; Closed() follows at the end of the fade. Nothing when hidden.
    void HideAlertWindow();
    // Shown or fading in (a fading-out box counts as closing).
    bool IsShowing() const { return fade_ == TFadeState::FadingIn || fade_ == TFadeState::Shown; }
    TFadeState FadeState() const { return fade_; }

    // Auto-hide: fade out DisplayTime ms after the latest show. Changing either while the
    // box shows restarts the countdown.
    bool AutoHide() const { return autoHide_; }
    void SetAutoHide(bool on);
    int DisplayTime() const { return displayTime_; }
    // Negative values count as 0.
    void SetDisplayTime(int ms);

    // "%d of %d" unless changed.
    QString PositionFormat() const { return positionFormat_; }
    void SetPositionFormat(const QString& format);

    // The size the box pops up with: 300 × 150.
    static QSize PopupSize() { return QSize(300, 150); }

    // What the box shows now (for tests and screenshots).
    QString ShownHtml() const;
    QString ShownPositionText() const;

    // The controls' actions, as the buttons and the link call them.
    void ClickNext();
    void ClickPrevious();
    void ClickClose();
    void ClickDelete();
    void ClickAnchor(const QString& anchor);

    // Timer handlers, public so tests step them without waiting.
    // One fade step (alpha ±10 every 3 ms); ends a fade-in as Shown, a fade-out as Hidden
    // with Closed().
    void FadeTick();
    // The display time has run out: fade out.
    void AutoHideTick();
    // Runs the fade to its end at once (tests; a bounded number of steps).
    void FinishFade();
    int Alpha() const { return alpha_; }
    bool AutoHideCountdownActive() const { return autoHideTimer_.isActive(); }
    int AutoHideCountdownMs() const { return autoHideTimer_.interval(); }

Q_SIGNALS:
    // A link was clicked in the active message: its tag and the link's target exactly as
    // written in the HTML ("disablezeno").
    void AnchorClick(TAlertTag tag, const QString& anchor);
    // The box has closed (close button, delete of the last message, hide, auto-hide).
    void Closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Refresh();
    void RestartAutoHide();
    void ApplyAlpha();

    TAlertMessageList messages_;
    TFadeState fade_ = TFadeState::Hidden;
    int alpha_ = 0;
    bool autoHide_ = false;
    int displayTime_ = 5000;
    QString positionFormat_;
    QTimer fadeTimer_;
    QTimer autoHideTimer_;
    QLabel* text_ = nullptr;
    QLabel* position_ = nullptr;
    TAlertButton* previous_ = nullptr;
    TAlertButton* next_ = nullptr;
    TAlertButton* delete_ = nullptr;
    TAlertButton* close_ = nullptr;
};
