/*
 * Builds and runs the update check's result dialog, a fixed-size window with no owner whose
 * widgets are placed in dialog units taken from its font. Run centres it and spins a local event
 * loop until QDialog::finished, so other windows keep working. Each button click and Enter or
 * Escape go through UpdateResultDialogProc, which picks a Command method. Only CommandDone and
 * CommandDefault reach End, which sets ending_ around done() so that closeEvent accepts the close
 * it raises. Every other close event, and reject, leaves the dialog open. UpdateDisplayText turns
 * byte texts into widget text with CR and CRLF collapsed to line feeds.
 */
#include "UpdateResultDialog.h"

#include "Ztutils.h"
#include "Ztutils_hmuwebcheck.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

// A flat push button whose text is centred and wraps onto more lines when it is wider
// than the button. text() keeps the full text, blanks included.
class WrappingButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Clearing the option's text makes the style draw only the bevel. The text is then drawn
        // by hand, word-wrapped and inset 3 pixels across and 1 down, so text() still holds the
        // padded label.
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButtonBevel, option);
        // Flat buttons draw no frame of their own, so a one-pixel border is drawn in the Mid
        // colour. Shrinking the rectangle by one keeps the right and bottom edges inside the
        // widget.
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter.drawText(rect().adjusted(3, 1, -3, -1), Qt::AlignCenter | Qt::TextWordWrap, text());
    }
};

// Dialog units: a quarter of the font's average character width across, an eighth of
// its height down.
struct DialogUnits {
    explicit DialogUnits(const QFont& font)
    {
        const QFontMetrics metrics(font);
        const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        // horizontalAdvance of the 52 letters divided by 26 is twice the average width, and +1
        // then /2 rounds it. For example, 312 pixels gives 12, then (12+1)/2 = 6.
        baseX = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
        baseY = metrics.height();
    }
    // With baseX 6 and baseY 13, X(390) = 390*6/4 = 585 and Y(229) = 229*13/8 = 372, using integer
    // division.
    int X(int units) const { return units * baseX / 4; }
    int Y(int units) const { return units * baseY / 8; }
    QRect Rect(int x, int y, int w, int h) const { return QRect(X(x), Y(y), X(w), Y(h)); }
    int baseX = 6;
    int baseY = 13;
};

QPlainTextEdit* MakeTextBox(QWidget* parent, int id, const std::string& text, bool scroll)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QString::number(id));
    box->setReadOnly(true);
    box->setPlainText(UpdateDisplayText(text));
    // The body box always shows its scroll bar, while the headline shows one only when it
    // overflows.
    box->setVerticalScrollBarPolicy(scroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    return box;
}

QPushButton* MakeButton(QWidget* parent, int id, const char* text)
{
    auto* button = new WrappingButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::number(id));
    button->setFlat(true);
    // With autoDefault and default off, Enter is not taken as a click on the focused button and
    // reaches the dialog's keyPressEvent, which sends the default command 1.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

}  // namespace

QString UpdateDisplayText(const std::string& bytes)
{
    QString text = ZtToDisplayText(bytes);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\r')) {
            out += text[i];
            continue;
        }
        qsizetype j = i;
        // j runs to the end of the CR run. If a LF follows, the CRs add nothing and the LF is
        // copied on the next pass. For example, "a\r\r\nb" gives "a\nb", and "a\r\rb" gives
        // "a\n\nb".
        while (j < text.size() && text[j] == QLatin1Char('\r'))
            ++j;
        // CRs before a LF belong to it; each CR without one is a break of its own.
        if (j == text.size() || text[j] != QLatin1Char('\n'))
            out += QString(j - i, QLatin1Char('\n'));
        // This resumes at j, the first character after the run, once the loop's ++i is applied.
        i = j - 1;
    }
    return out;
}

UpdateResultDialog::UpdateResultDialog(const ZtUpdateResultTexts& texts)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), texts_(texts)
{
    setObjectName(QStringLiteral("101"));
    // Run keeps the dialog on its own stack, so Qt must not delete it when it closes.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(UpdateDisplayText(texts_.title));
    const DialogUnits units(font());
    setFixedSize(units.X(390), units.Y(229));

    // The geometry is in dialog units. The body fills the space from 42 to 193 down, and the
    // button row sits at 198, 24 units high.
    MakeTextBox(this, kIdHeadline, texts_.headline, false)->setGeometry(units.Rect(7, 7, 376, 21));
    auto* label = new QLineEdit(QStringLiteral("WHAT'S NEW:"), this);
    label->setObjectName(QString::number(kIdLabel));
    label->setReadOnly(true);
    label->setFrame(false);
    label->setFocusPolicy(Qt::NoFocus);
    label->setGeometry(units.Rect(7, 32, 60, 10));
    MakeTextBox(this, kIdBody, texts_.body, true)->setGeometry(units.Rect(7, 42, 376, 151));

    QPushButton* web = MakeButton(this, kIdWebPageButton, " Visit program web page to download update. ");
    web->setGeometry(units.Rect(7, 198, 155, 24));
    // An empty address hides its button; the same holds for the updater page.
    web->setVisible(!texts_.webPage.empty());
    connect(web, &QPushButton::clicked, this, [this] { UpdateResultDialogProc(*this, kIdWebPageButton); });
    QPushButton* updater =
        MakeButton(this, kIdUpdaterButton, " Visit HmUpdater web page for advanced update checking. ");
    updater->setGeometry(units.Rect(165, 198, 155, 24));
    updater->setVisible(!texts_.updaterPage.empty());
    connect(updater, &QPushButton::clicked, this, [this] { UpdateResultDialogProc(*this, kIdUpdaterButton); });
    QPushButton* done = MakeButton(this, kIdDoneButton, " Done. ");
    done->setGeometry(units.Rect(333, 198, 50, 24));
    connect(done, &QPushButton::clicked, this, [this] { UpdateResultDialogProc(*this, kIdDoneButton); });
    // Done gets the first focus, so Space clicks it.
    done->setFocus();
}

int UpdateResultDialog::Run(const ZtUpdateResultTexts& texts)
{
    UpdateResultDialog dialog(texts);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = dialog.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        dialog.move(frame.topLeft());
    }
    // Not exec(): that would make a dialog without owner modal for the whole program.
    QEventLoop loop;
    // finished is emitted by done(), which only End calls. The loop runs until then.
    connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    // The loop is entered only while the dialog is visible; otherwise result() is returned at
    // once.
    if (dialog.isVisible())
        loop.exec();
    return dialog.result();
}

void UpdateResultDialog::OpenPage(const std::string& address)
{
    // Only a web address is handed to the desktop; anything else leaves the dialog as is.
    if (ZtIsWebAddress(address))
        ZtUpdatePresenterInUse().OpenAddress(address);
}

void UpdateResultDialog::CommandWebPage()
{
    OpenPage(texts_.webPage);
}

void UpdateResultDialog::CommandUpdaterPage()
{
    OpenPage(texts_.updaterPage);
}

void UpdateResultDialog::CommandDone()
{
    // 8 is the Done end value and 1 (CommandDefault) is Enter's; Run returns either.
    End(8);
}

void UpdateResultDialog::CommandDefault()
{
    End(1);
}

void UpdateResultDialog::End(int value)
{
    // ending_ is true only during done(), so closeEvent accepts the close that ends the dialog and
    // ignores the window manager's.
    ending_ = true;
    done(value);
    ending_ = false;
}

void UpdateResultDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter sends command 1, which ends the dialog with 1. The event is not passed on to
        // QDialog.
        UpdateResultDialogProc(*this, 1);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Command 2 is not handled by UpdateResultDialogProc, so Escape does nothing. Accepting
        // the event stops QDialog from calling reject.
        UpdateResultDialogProc(*this, 2);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void UpdateResultDialog::closeEvent(QCloseEvent* event)
{
    if (ending_)
        event->accept();
    else
        event->ignore();
}

void UpdateResultDialog::reject()
{
    // Escape and the window manager's close leave the dialog open; only Enter and Done end it.
}

bool UpdateResultDialogProc(UpdateResultDialog& dialog, int command)
{
    switch (command) {
    case UpdateResultDialog::kIdWebPageButton:
        dialog.CommandWebPage();
        return true;
    case UpdateResultDialog::kIdUpdaterButton:
        dialog.CommandUpdaterPage();
        return true;
    case UpdateResultDialog::kIdDoneButton:
        dialog.CommandDone();
        return true;
    case 1:
        dialog.CommandDefault();
        return true;
    default:
        // Unknown ids, 2 among them, report false and change nothing.
        return false;
    }
}
