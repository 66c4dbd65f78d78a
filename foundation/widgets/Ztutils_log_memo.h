#pragma once
// The operations log that also shows its lines in up to two text controls. The log does
// not own the controls; one destroyed before the log is simply no longer written to.

#include "Ztutils_log.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

class TZTtlog_Memo : public TZTtlog {
public:
    TZTtlog_Memo();
    ~TZTtlog_Memo() override;

    void ClearLog() override;
    void ForceTruncateCheck() override;
    void BeginMirrorUpdate() override;
    // Adds the text as one more line, shown as plain text.
    void MirrorLine(const std::string& text, bool flush) override;
    void EndMirrorUpdate() override;
    void ClearMirror() override;
    void DetachMirror() override;

    QPointer<QPlainTextEdit> MemoMirror;
    QPointer<QTextEdit> RichEditMirror;

private:
    // Lines gathered between BeginMirrorUpdate and EndMirrorUpdate go into the controls
    // in one insertion: line by line, re-reading a full log would take seconds.
    bool Gathering_ = false;
    QString Gathered_;
};
