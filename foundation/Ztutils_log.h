#pragma once
// The operations log: a plain text file of CR LF lines that a program appends to, with
// a start line and an end line for every run, optional time stamps, and a size limit
// past which the file is cut back to its recent part. The cut-off head is appended to
// an archive beside it (name + ".old"); name + ".tmpbak" is the scratch copy of a
// cut-back. A line is written whole or not at all: one that cannot be written (a full
// disk) is left out and the lines before it stay. GUI thread only.

#include <cstdint>
#include <cstdio>
#include <string>

class TZTtlog {
public:
    TZTtlog();
    virtual ~TZTtlog();
    TZTtlog(const TZTtlog&) = delete;
    TZTtlog& operator=(const TZTtlog&) = delete;

    // Back to a closed log with no file and default settings.
    virtual void Init();
    // Unless already done: end line, close, and no further writes.
    virtual void Shutdown();
    // Opens (append: keep and add; else: empty) and re-reads the file. False when the
    // file cannot be opened; later writes are then dropped.
    virtual bool Open(const std::string& fileName, bool append);
    virtual void Close();
    // Re-reads the open file from its start, rebuilding the counters and the mirror.
    // False only without an open file.
    virtual bool ReadExistingFile(bool skipSizeCheck);
    // A limit of 0 or below means no limit.
    virtual void SetMaxFileSize(int bytes);
    virtual void SetTruncateMode(int mode);
    virtual void WriteStartBanner(const std::string& text);
    virtual void WriteEndBanner();
    virtual void WriteLine(const std::string& text, bool flush, bool stamp);
    virtual void WriteErrorBanner(const std::string& text);
    virtual void Flush();
    // Empties the file and the mirror; later lines are appended.
    virtual void ClearLog();
    // Moves the whole content to the archive and leaves the log empty.
    virtual void ForceTruncateCheck();

    // The mirror: a text control that shows the log's lines (nothing here).
    virtual void BeginMirrorUpdate() {}
    virtual void MirrorLine(const std::string& text, bool flush) {}
    virtual void EndMirrorUpdate() {}
    virtual void ClearMirror() {}
    virtual void DetachMirror() {}

    virtual void OnLineRead(const std::string& line, std::int64_t offset);
    virtual void RecordSessionStart(std::int64_t offset);

    // The program clock's time in English whatever the locale:
    // "Saturday May 02, 2026 at 07:05:09 PM".
    static std::string GetNowText();
    // Cuts the file back when forced or when it has reached the size limit. Modes:
    // 0 nothing stays; 1 from the second run on; 2 from the first whole line after the
    // middle; 3 (default) from the first run that began after the middle; 4 from the
    // last run; 5 from the run before it. A mode whose run is missing falls back to the
    // next (1 to 3, 3 to 4, 4 to 5, 5 to 2).
    bool CheckTruncate(bool force, int mode);
    // Keeps the part from cutPoint on (cutPoint < 0: nothing), archives the rest and
    // reopens the log for appending. The log is replaced whole, and stays as it was when
    // that fails. Never loses a line: what cannot be archived stays in the scratch copy,
    // which the next cut-back archives first.
    bool TruncateFile(const std::string& fileName, std::int64_t cutPoint, bool dropFirstLine, bool dropToStartLine);

    std::FILE* LogFile = nullptr;
    int MaxFileSize = 100000;
    bool AppendMode = false;
    std::string FileName;
    std::int64_t CurFileSize = 0;
    std::int64_t FirstSessionStart = -1;
    std::int64_t SecondSessionStart = -1;
    std::int64_t LastSessionStart = -1;
    std::int64_t PreviousSessionStart = -1;
    int TruncateMode = 3;
    bool Closed = false;

private:
    // One line with its line end, however long; false at the end of the file.
    static bool ReadRawLine(std::FILE* file, std::string& line);
    static void StripLineEnd(std::string& line);
    bool ReopenForAppend(bool sizeCheck);
    // A re-read after a cut-back checks the size again; with a limit below the size of
    // the notice and seam lines that would go on for ever, so nesting is bounded.
    int TruncateDepth_ = 0;
};
