#include "Ztutils.h"
#include "Ztutils_commandparse.h"

namespace {

const QChar kQuote = QLatin1Char('"');
const QChar kSlash = QLatin1Char('/');
const QChar kPoint = QLatin1Char('.');

// Blanks and control characters at both ends.
QString TrimControls(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= 0x20)
        ++first;
    while (last > first && text.at(last - 1).unicode() <= 0x20)
        --last;
    return text.mid(first, last - first);
}

// Cuts text at position at (which is dropped): text = before, piece = after.
void CutAt(QString& text, QString& piece, qsizetype at, bool trim)
{
    piece = text.mid(at + 1);
    text.truncate(at);
    if (trim) {
        piece = TrimControls(piece);
        text = TrimControls(text);
    }
}

// Name and extension at the last point; a name that begins with a point is all
// extension, and a name left empty takes the extension's text back.
void SplitExtension(QString& name, QString& extension)
{
    if (name.startsWith(kPoint)) {
        extension = name.mid(1);
        name.clear();
        return;
    }
    ZtSplitAtLastDelimiter(name, extension, kPoint, false);
    if (name.isEmpty()) {
        name = extension;
        extension.clear();
    }
}

}  // namespace

QString ZtUnquote(const QString& text)
{
    const QString trimmed = TrimControls(text);
    if (trimmed.size() > 2 && trimmed.startsWith(kQuote) && trimmed.endsWith(kQuote)) {
        const QString inner = trimmed.mid(1, trimmed.size() - 2);
        if (!inner.contains(kQuote))
            return inner;
    }
    return trimmed;
}

bool ZtSplitAtLastDelimiter(QString& text, QString& piece, QChar delimiter, bool trim)
{
    piece.clear();
    if (text.isEmpty())
        return false;
    const qsizetype at = text.lastIndexOf(delimiter);
    if (at < 0) {
        piece = trim ? TrimControls(text) : text;
        text.clear();
        return true;
    }
    CutAt(text, piece, at, trim);
    return true;
}

bool ZtSplitAtLastUnquotedBlank(QString& text, QString& piece)
{
    piece.clear();
    if (text.isEmpty())
        return false;
    bool quoted = false;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c == kQuote)
            quoted = !quoted;
        else if (c == QLatin1Char(' ') && !quoted) {
            CutAt(text, piece, i, true);
            return true;
        }
    }
    piece = TrimControls(text);
    text.clear();
    return true;
}

void ZtExtractFilenamePieces(bool noArgs, const QString& commandLine, QString& folder, QString& name,
                             QString& extension, QString& arguments, bool guessProgram)
{
    folder.clear();
    name.clear();
    extension.clear();
    arguments.clear();
    QString rest = commandLine;
    if (!noArgs) {
        // Peel arguments off the end until what is left names a file.
        for (;;) {
            rest = ZtUnquote(rest);
            if (!rest.contains(kQuote) && ZT_FileExists(rest.toUtf8().constData()))
                break;
            QString piece;
            if (!ZtSplitAtLastUnquotedBlank(rest, piece))
                break;
            arguments = arguments.isEmpty() ? piece : piece + QLatin1Char(' ') + arguments;
        }
    }
    rest = ZtUnquote(rest);
    if (rest.isEmpty()) {
        // Nothing before the arguments named a file.
        arguments.clear();
        if (!guessProgram) {
            rest = commandLine;
        } else {
            name = commandLine;
            const qsizetype point = commandLine.indexOf(kPoint);
            const qsizetype blank = point < 0 ? -1 : commandLine.indexOf(QLatin1Char(' '), point);
            if (blank >= 0) {
                name = commandLine.left(blank);
                arguments = commandLine.mid(blank + 1);
            }
            // The name keeps any folder in front of it.
            SplitExtension(name, extension);
            return;
        }
    }
    folder = rest;
    ZtSplitAtLastDelimiter(folder, name, kSlash, false);
    // A file directly below the root keeps the root as its folder.
    if (rest.lastIndexOf(kSlash) == 0)
        folder = QString(kSlash);
    SplitExtension(name, extension);
}

QString ZtReplaceExtension(const QString& path, const QString& newExtension)
{
    QString folder, name, extension, arguments;
    ZtExtractFilenamePieces(true, path, folder, name, extension, arguments);
    if (folder.isEmpty())
        return name + newExtension;
    return folder + (folder.endsWith(kSlash) ? QString() : QString(kSlash)) + name + newExtension;
}

QString ZtStripExtension(const QString& path)
{
    QString text = TrimControls(path);
    const qsizetype point = text.lastIndexOf(kPoint);
    if (point >= 0 && point > text.lastIndexOf(kSlash))
        text = TrimControls(text.left(point));
    return text;
}
