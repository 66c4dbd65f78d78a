/*
 * Keeps the operations log file. Opening or reopening re-reads the whole file line by line,
 * rebuilding CurFileSize and the byte offsets of the start banners, which CheckTruncate uses to
 * choose where to cut. Each write goes straight to the file and adds its bytes only when it
 * succeeds; a flushed write then checks the size limit. The mirror hooks are called alongside
 * reading and writing so that a subclass can show the lines. Shutdown writes the end line once and
 * closes the file.
 */
#include "Ztutils_log.h"

#include "Ztutils_commandparse.h"
#include "Ztutils_filewrite.h"

#include <cmath>

namespace {

// WriteStartBanner writes this prefix and OnLineRead looks for it, so a change to it must keep
// both sides the same.
const char kStartPrefix[] = "::: [ Starting ";

bool BeginsWith(const std::string& text, const char* prefix)
{
    // A text shorter than the prefix compares unequal and does not throw.
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

}  // namespace

TZTtlog::TZTtlog()
{
    Init();
}

TZTtlog::~TZTtlog()
{
    Shutdown();
}

void TZTtlog::Init()
{
    Closed = false;
    Close();
    FileName.clear();
    MaxFileSize = 100000;
    TruncateMode = 3;
    CurFileSize = 0;
    FirstSessionStart = SecondSessionStart = LastSessionStart = PreviousSessionStart = -1;
    ClearMirror();
}

void TZTtlog::Shutdown()
{
    // Closed keeps a second call, such as the destructor's after an explicit one, from detaching
    // the mirror again.
    if (Closed)
        return;
    DetachMirror();
    WriteEndBanner();
    Close();
    Closed = true;
}

bool TZTtlog::Open(const std::string& fileName, bool append)
{
    Close();
    FileName = fileName;
    AppendMode = append;
    if (fileName.empty())
        return false;
    // Both modes also allow reading, which ReadExistingFile needs in order to rewind and scan the
    // file.
    LogFile = std::fopen(fileName.c_str(), append ? "a+b" : "w+b");
    if (!LogFile)
        return false;
    // The size check runs here, so a file already past the limit is cut back as it is opened.
    return ReadExistingFile(false);
}

void TZTtlog::Close()
{
    if (LogFile) {
        std::fclose(LogFile);
        LogFile = nullptr;
    }
}

bool TZTtlog::ReopenForAppend(bool sizeCheck)
{
    Close();
    LogFile = std::fopen(FileName.c_str(), "a+b");
    // The flag is inverted here: TruncateFile's failure path passes false, so no new cut-back
    // starts straight after a failed one.
    return LogFile && ReadExistingFile(!sizeCheck);
}

bool TZTtlog::ReadRawLine(std::FILE* file, std::string& line)
{
    // Byte by byte: a line may be longer than any buffer and may hold NUL bytes.
    line.clear();
    int c;
    while ((c = getc_unlocked(file)) != EOF) {
        line.push_back(static_cast<char>(c));
        if (c == '\n')
            return true;
    }
    // A last line without a line end still counts; only an empty read at the end of the file gives
    // false.
    return !line.empty();
}

void TZTtlog::StripLineEnd(std::string& line)
{
    size_t end = line.size();
    while (end > 0 && (line[end - 1] == '\r' || line[end - 1] == '\n'))
        --end;
    line.resize(end);
}

bool TZTtlog::ReadExistingFile(bool skipSizeCheck)
{
    if (!LogFile)
        return false;
    CurFileSize = 0;
    FirstSessionStart = SecondSessionStart = LastSessionStart = PreviousSessionStart = -1;
    ClearMirror();
    BeginMirrorUpdate();
    std::rewind(LogFile);
    std::string line;
    while (ReadRawLine(LogFile, line)) {
        // The offset is taken from the raw bytes before stripping. For example, after "a\r\n" the
        // next line starts at offset 3, which is a true file position to cut at.
        const std::int64_t offset = CurFileSize;
        CurFileSize += static_cast<std::int64_t>(line.size());
        StripLineEnd(line);
        OnLineRead(line, offset);
        MirrorLine(line, false);
    }
    // Clears the end-of-file state after the scan, and the seek to the end makes later writes
    // append.
    std::clearerr(LogFile);
    std::fseek(LogFile, 0, SEEK_END);
    EndMirrorUpdate();
    if (!skipSizeCheck)
        CheckTruncate(false, TruncateMode);
    return true;
}

void TZTtlog::SetMaxFileSize(int bytes)
{
    MaxFileSize = bytes;
}

void TZTtlog::SetTruncateMode(int mode)
{
    TruncateMode = mode;
}

void TZTtlog::WriteStartBanner(const std::string& text)
{
    // The offset is recorded before the write, so it points at the banner's first byte.
    RecordSessionStart(CurFileSize);
    WriteLine(kStartPrefix + text + " on " + GetNowText() + " ] :::", true, false);
}

void TZTtlog::WriteEndBanner()
{
    WriteLine("::: [ Program ends on " + GetNowText() + " ] :::", false, false);
    WriteLine("", true, false);
}

void TZTtlog::WriteErrorBanner(const std::string& text)
{
    const std::string inner = text.empty() ? GetNowText() : GetNowText() + " : " + text;
    WriteLine("*** [ " + inner + " ] ***", true, false);
}

void TZTtlog::WriteLine(const std::string& text, bool flush, bool stamp)
{
    if (!LogFile)
        return;
    const std::string line = stamp ? "[" + GetNowText() + "] " + text : text;
    // Written straight to the file, whole or not at all: a line that does not fit on the
    // disk is left out, and the lines before it stay as they were.
    if (ZtAppendWhole(fileno(LogFile), line + "\r\n"))
        CurFileSize += static_cast<std::int64_t>(line.size()) + 2;
    // The mirror gets the line even when the disk write failed.
    MirrorLine(line, flush);
    if (flush)
        CheckTruncate(false, TruncateMode);
}

void TZTtlog::Flush()
{
    if (LogFile)
        std::fflush(LogFile);
}

void TZTtlog::ClearLog()
{
    const bool append = AppendMode;
    Close();
    Open(FileName, false);
    // Open resets AppendMode, so the caller's setting is put back afterwards.
    AppendMode = append;
}

void TZTtlog::ForceTruncateCheck()
{
    CheckTruncate(true, 0);
}

void TZTtlog::OnLineRead(const std::string& line, std::int64_t offset)
{
    if (BeginsWith(line, kStartPrefix))
        RecordSessionStart(offset);
}

void TZTtlog::RecordSessionStart(std::int64_t offset)
{
    // For banners at 0, 500 and 900, this gives First 0, Second 500, Previous 500 and Last 900.
    PreviousSessionStart = LastSessionStart;
    LastSessionStart = offset;
    if (FirstSessionStart >= 0 && SecondSessionStart < 0)
        SecondSessionStart = offset;
    if (FirstSessionStart < 0)
        FirstSessionStart = offset;
}

std::string TZTtlog::GetNowText()
{
    // Formatted by hand: strftime would follow the user's locale once the GUI has set it.
    static const char* const days[] = {"Saturday", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday"};
    static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    const ZtCivilDateTime c = ZtDecodeDateTime(ZtNow());
    // Day 0 of the day count, 1899-12-30, was a Saturday.
    const ZtCivilDateTime midnight{c.year, c.month, c.day, 0, 0, 0, 0};
    const long long day = static_cast<long long>(std::floor(ZtEncodeDateTime(midnight)));
    // Adding 7 keeps days before day 0 in the range 0..6; day -1 gives 6, which is Friday.
    const int weekday = static_cast<int>(((day % 7) + 7) % 7);
    // Hour 0 shows as 12 AM and hour 13 as 1 PM.
    const int hour12 = c.hour % 12 == 0 ? 12 : c.hour % 12;
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%s %s %02d, %04d at %02d:%02d:%02d %s", days[weekday], months[c.month - 1],
                  c.day, c.year, hour12, c.minute, c.second, c.hour < 12 ? "AM" : "PM");
    return buffer;
}
