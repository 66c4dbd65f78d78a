#pragma once
// The update check's result dialog: caption, headline, "WHAT'S NEW:" label, body and
// three flat buttons (program page, updater page, Done). It has no owner and no close
// button, runs without blocking the other windows, and keeps its own five texts.
// Enter ends it with 1, Done with 8; Escape and the window manager's close do nothing.
// The page buttons open only http(s) addresses, through the update presenter, and leave
// the dialog open.

#include "Ztutils_hmu.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Text for a widget: the bytes as display text; carriage returns before a line feed
// make one line break with it, and a carriage return alone is a line break.
QString UpdateDisplayText(const std::string& bytes);

class UpdateResultDialog : public QDialog {
    Q_OBJECT
public:
    // Control ids, also the widgets' object names.
    static constexpr int kIdUpdaterButton = 1013;
    static constexpr int kIdWebPageButton = 1014;
    static constexpr int kIdDoneButton = 1015;
    static constexpr int kIdBody = 1016;
    static constexpr int kIdHeadline = 1017;
    static constexpr int kIdLabel = 1018;

    explicit UpdateResultDialog(const ZtUpdateResultTexts& texts);

    const ZtUpdateResultTexts& Texts() const { return texts_; }
    // Shows the dialog centred on the screen and returns its end value when it is done;
    // the program's other windows keep working meanwhile (a local event loop, no modality).
    static int Run(const ZtUpdateResultTexts& texts);

    // What the controls do; UpdateResultDialogProc calls these.
    void CommandWebPage();
    void CommandUpdaterPage();
    void CommandDone();
    void CommandDefault();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public Q_SLOTS:
    void reject() override;

private:
    void OpenPage(const std::string& address);
    void End(int value);
    ZtUpdateResultTexts texts_;
    bool ending_ = false;
};

// The dialog's command handling: 1014 and 1013 open their pages and leave the dialog
// open, 1015 (Done) ends it with 8, the default command 1 (Enter) ends it with 1. True
// when the command was handled; any other (2, Escape's cancel, included) is not.
bool UpdateResultDialogProc(UpdateResultDialog& dialog, int command);
