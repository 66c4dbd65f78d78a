#include "Ztutils_log_memo.h"

#include "Ztutils.h"

#include <QTextCursor>
#include <QTextDocument>

#include <utility>

namespace {

// A text control lays out one very long paragraph so slowly that a log holding such a
// line would freeze the window; the file keeps the whole line, the control its start.
constexpr size_t kMaxShownLineBytes = 4096;

// The log holds UTF-8 bytes; bytes that are not valid UTF-8 are shown as Latin-1.
QString LineText(const std::string& line)
{
    const bool cut = line.size() > kMaxShownLineBytes;
    QString text =
        ZtToDisplayText(QByteArrayView(line.data(), static_cast<qsizetype>(cut ? kMaxShownLineBytes : line.size())));
    if (cut)
        text += QChar(0x2026);  // an ellipsis
    return text;
}

void AppendLines(QTextDocument* document, const QString& lines)
{
    // Inserted as plain text, so a line that looks like markup is shown as written.
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    if (!document->isEmpty())
        cursor.insertBlock();
    cursor.insertText(lines);
}

template <typename F>
void ForEachMirror(const QPointer<QPlainTextEdit>& memo, const QPointer<QTextEdit>& rich, F&& action)
{
    if (memo)
        action(static_cast<QAbstractScrollArea*>(memo.data()), memo->document());
    if (rich)
        action(static_cast<QAbstractScrollArea*>(rich.data()), rich->document());
}

}  // namespace

TZTtlog_Memo::TZTtlog_Memo()
{
    MemoMirror = nullptr;
    RichEditMirror = nullptr;
    Init();
}

TZTtlog_Memo::~TZTtlog_Memo() = default;

void TZTtlog_Memo::ClearLog()
{
    TZTtlog::ClearLog();
}

void TZTtlog_Memo::ForceTruncateCheck()
{
    TZTtlog::ForceTruncateCheck();
}

void TZTtlog_Memo::BeginMirrorUpdate()
{
    Gathering_ = true;
    ForEachMirror(MemoMirror, RichEditMirror,
                  [](QAbstractScrollArea* edit, QTextDocument*) { edit->viewport()->setUpdatesEnabled(false); });
}

void TZTtlog_Memo::MirrorLine(const std::string& text, bool)
{
    if (!MemoMirror && !RichEditMirror)
        return;
    const QString line = LineText(text);
    if (Gathering_) {
        Gathered_ += line;
        Gathered_ += QLatin1Char('\n');
        return;
    }
    ForEachMirror(MemoMirror, RichEditMirror,
                  [&line](QAbstractScrollArea*, QTextDocument* document) { AppendLines(document, line); });
}

void TZTtlog_Memo::EndMirrorUpdate()
{
    QString lines = std::exchange(Gathered_, QString());
    Gathering_ = false;
    lines.chop(1);  // the line feed after the last line
    ForEachMirror(MemoMirror, RichEditMirror, [&](QAbstractScrollArea* edit, QTextDocument* document) {
        if (!lines.isNull())
            AppendLines(document, lines);
        edit->viewport()->setUpdatesEnabled(true);
    });
}

void TZTtlog_Memo::ClearMirror()
{
    ForEachMirror(MemoMirror, RichEditMirror, [](QAbstractScrollArea*, QTextDocument* document) { document->clear(); });
}

void TZTtlog_Memo::DetachMirror()
{
    Gathering_ = false;
    Gathered_.clear();
    MemoMirror = nullptr;
    RichEditMirror = nullptr;
}
