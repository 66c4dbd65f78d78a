#include "Ztutils_log_memo.h"

#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The log holds UTF-8 bytes; bytes that are not valid UTF-8 are shown as Latin-1.
QString LineText(const std::string& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (decoder.hasError())
        text = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return text;
}

void AppendLine(QTextDocument* document, const QString& text)
{
    // Inserted as plain text, so a line that looks like markup is shown as written.
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    if (!document->isEmpty())
        cursor.insertBlock();
    cursor.insertText(text);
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

void TZTtlog_Memo::ClearLog() { TZTtlog::ClearLog(); }

void TZTtlog_Memo::ForceTruncateCheck() { TZTtlog::ForceTruncateCheck(); }

void TZTtlog_Memo::BeginMirrorUpdate()
{
    ForEachMirror(MemoMirror, RichEditMirror, [](QAbstractScrollArea* edit, QTextDocument*) {
        edit->viewport()->setUpdatesEnabled(false);
    });
}

void TZTtlog_Memo::MirrorLine(const std::string& text, bool)
{
    if (!MemoMirror && !RichEditMirror)
        return;
    const QString line = LineText(text);
    ForEachMirror(MemoMirror, RichEditMirror,
                  [&line](QAbstractScrollArea*, QTextDocument* document) { AppendLine(document, line); });
}

void TZTtlog_Memo::EndMirrorUpdate()
{
    ForEachMirror(MemoMirror, RichEditMirror, [](QAbstractScrollArea* edit, QTextDocument*) {
        edit->viewport()->setUpdatesEnabled(true);
    });
}

void TZTtlog_Memo::ClearMirror()
{
    ForEachMirror(MemoMirror, RichEditMirror,
                  [](QAbstractScrollArea*, QTextDocument* document) { document->clear(); });
}

void TZTtlog_Memo::DetachMirror()
{
    MemoMirror = nullptr;
    RichEditMirror = nullptr;
}
