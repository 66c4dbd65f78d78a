// Cutting the operations log back to its recent part. Every line that leaves the log
// goes to the archive first or stays in the scratch copy until it can.

#include "Ztutils.h"
#include "Ztutils_filewrite.h"
#include "Ztutils_log.h"

#include <sys/stat.h>

#include <climits>
#include <filesystem>

namespace {

const char kStartPrefix[] = "::: [ Starting ";
const char kSeamLine[] = "Truncation ends here.";
// Enough for any sensible limit, small enough to stop a limit below the size of the
// notice and seam lines from recursing without end.
constexpr int kMaxNestedCutBacks = 8;

bool FileIsThere(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// Copies whole lines from the scratch file at cutPoint on into the new log, applying the
// skip rules. Returns the offset of the first kept line, or -1 when none was kept.
std::int64_t CopyKeptLines(std::FILE* in, ZtWriteSink& out, std::int64_t cutPoint, bool dropFirstLine,
                           bool dropToStartLine, bool (*readLine)(std::FILE*, std::string&))
{
    std::int64_t headSize = -1;
    if (fseeko(in, static_cast<off_t>(cutPoint), SEEK_SET) != 0)
        return -1;
    std::int64_t offset = cutPoint;
    std::string line;
    while (readLine(in, line)) {
        const std::int64_t lineStart = offset;
        offset += static_cast<std::int64_t>(line.size());
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        if (dropToStartLine) {
            dropFirstLine = false;
            if (line.compare(0, sizeof kStartPrefix - 1, kStartPrefix) != 0)
                continue;
            dropToStartLine = false;
        } else if (dropFirstLine) {
            dropFirstLine = false;
            continue;
        }
        if (headSize < 0)
            headSize = lineStart;
        if (line.empty())
            continue;
        out.Write(line);
        out.Write("\r\n");
    }
    out.Write(kSeamLine);
    out.Write("\r\n");
    return headSize;
}

}  // namespace

bool TZTtlog::CheckTruncate(bool force, int mode)
{
    if (!LogFile || CurFileSize == 0)
        return false;
    if (!force && (MaxFileSize <= 0 || CurFileSize < MaxFileSize))
        return false;
    if (TruncateDepth_ >= kMaxNestedCutBacks)
        return false;
    WriteLine("About to check for truncate with curfilesize = " + std::to_string(CurFileSize), false, true);
    Close();

    const std::int64_t half = CurFileSize / 2;
    std::int64_t cutPoint = -1;
    bool dropFirstLine = false;
    bool dropToStartLine = false;
    for (bool chosen = false; !chosen;) {
        chosen = true;
        switch (mode) {
        case 0:
            break;
        case 1:
            if (SecondSessionStart >= 0)
                cutPoint = SecondSessionStart;
            else
                chosen = false, mode = 3;
            break;
        case 3:
            if (half < LastSessionStart)
                cutPoint = half, dropToStartLine = true;
            else
                chosen = false, mode = 4;
            break;
        case 4:
            if (half <= LastSessionStart)
                cutPoint = LastSessionStart;
            else
                chosen = false, mode = 5;
            break;
        case 5:
            if (half <= PreviousSessionStart)
                cutPoint = PreviousSessionStart;
            else
                chosen = false, mode = 2;
            break;
        default:
            cutPoint = half, dropFirstLine = true;
            break;
        }
    }
    return TruncateFile(FileName, cutPoint, dropFirstLine, dropToStartLine);
}

bool TZTtlog::TruncateFile(const std::string& fileName, std::int64_t cutPoint, bool dropFirstLine, bool dropToStartLine)
{
    if (fileName.empty())
        return false;
    Close();
    FileName = fileName;
    struct DepthGuard {
        int& depth;
        explicit DepthGuard(int& d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
    } guard(TruncateDepth_);

    const std::string scratch = fileName + ".tmpbak";
    const std::string archive = fileName + ".old";
    const auto fail = [this] {
        ReopenForAppend(false);
        return false;
    };

    // A scratch copy left by a cut-back whose archiving failed holds exactly the lines
    // that never reached the archive: they go there before it is reused.
    if (FileIsThere(scratch)) {
        if (!ZT_AppendFileToFile(scratch.c_str(), archive.c_str(), 0))
            return fail();
        ZT_UnlinkFile(scratch);
    }

    // The scratch copy holds the whole log until its head is in the archive: a second name
    // of the log where the file system has them, since the log is then replaced whole,
    // never written into.
    if (!ZtKeepCopyOf(fileName, scratch))
        return fail();
    std::FILE* in = std::fopen(scratch.c_str(), "rb");
    struct stat scratchInfo {};
    if (!in || ::fstat(fileno(in), &scratchInfo) != 0) {
        if (in)
            std::fclose(in);
        ZT_UnlinkFile(scratch);
        return fail();
    }
    std::int64_t headSize = -1;
    const bool replaced = ZtReplaceFileWith(fileName, [&](ZtWriteSink& out) {
        if (cutPoint >= 0)
            headSize = CopyKeptLines(in, out, cutPoint, dropFirstLine, dropToStartLine, &ReadRawLine);
        return !std::ferror(in);
    });
    std::fclose(in);
    if (!replaced) {
        // The log is as it was: the scratch copy is not needed.
        ZT_UnlinkFile(scratch);
        return fail();
    }
    // Nothing kept: the whole former content is the head.
    if (headSize < 0)
        headSize = static_cast<std::int64_t>(scratchInfo.st_size);

    // A byte limit of 0 would mean "everything", so an empty head is not appended.
    if (headSize > 0 &&
        (headSize > INT_MAX || !ZT_AppendFileToFile(scratch.c_str(), archive.c_str(), static_cast<int>(headSize)))) {
        std::error_code ec;
        std::filesystem::resize_file(scratch, static_cast<std::uintmax_t>(headSize), ec);
        return fail();
    }
    ZT_UnlinkFile(scratch);

    // Always reopened for appending: the kept lines must survive whatever mode the log
    // was first opened in. The re-read may start a nested cut-back, which is safe now
    // that this one has finished with the scratch copy.
    const bool append = AppendMode;
    Open(fileName, true);
    AppendMode = append;
    return true;
}
