#pragma once
// File primitives over 8-bit path texts: existence, delete, copy and append, and the
// conversion of stored text for display with its bounded prefix. None of them keeps
// state or throws; failure is reported as false.

#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

// True for a non-empty text that does not begin with "/": relative paths, bare command
// names, web addresses and "\\server" texts are not looked up and count as existing.
bool ZT_ShouldSkipFileCheck(const char* path);
inline bool ZT_ShouldSkipFileCheck(const std::string& path)
{
    return ZT_ShouldSkipFileCheck(path.c_str());
}
// True when ZT_ShouldSkipFileCheck says so, else when the path names something that is not
// a folder. The empty text gives false.
bool ZT_FileExists(const char* path);
inline bool ZT_FileExists(const std::string& path)
{
    return ZT_FileExists(path.c_str());
}
// unlink(2); true when it succeeded.
bool ZT_UnlinkFile(const char* path);
inline bool ZT_UnlinkFile(const std::string& path)
{
    return ZT_UnlinkFile(path.c_str());
}
// Appends the source's bytes (only the first maxBytes when 0 < maxBytes < its length) to
// target, creating it when missing, and syncs it. All or nothing: true when every byte to
// copy was written and synced; on failure what was appended is taken back (a target it
// created is removed), so the target is as it was.
bool ZT_AppendFileToFile(const char* source, const char* target, int maxBytes);
// Copies a file; with failIfExists an existing target is left alone. No outcome is given.
void Ztb_CopyFile(const QString& existing, const QString& newName, bool failIfExists);

// Stored text (item, theme and log files) for a widget: UTF-8, or Latin-1 when the bytes
// are not valid UTF-8, so no byte is ever lost or replaced. Stored values are never
// re-encoded; this is for display only.
QString ZtToDisplayText(QByteArrayView bytes);
inline QString ZtToDisplayText(const std::string& bytes)
{
    return ZtToDisplayText(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}
inline QString ZtToDisplayText(const char* bytes)
{
    return ZtToDisplayText(QByteArrayView(bytes));
}

// ---- bounded display texts ----

// Texts are measured and drawn from at most this many characters (or, for stored
// bytes, this many bytes): far more than any screen shows, and few enough that laying
// one out stays quick however long the stored text is. Stored values keep every byte.
inline constexpr std::size_t kZtShownTextLimit = 4096;

// The first at most kZtShownTextLimit UTF-16 units of text, never splitting a
// surrogate pair; the text itself when it is shorter.
QString ZtShownText(const QString& text);
// The first at most maxBytes bytes of stored text, cut before a UTF-8 character that
// would not fit whole.
std::string_view ZtShownBytes(std::string_view bytes, std::size_t maxBytes = kZtShownTextLimit);
