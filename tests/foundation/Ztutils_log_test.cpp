/*
 * Exercises the log writer against a fixed clock in a fresh temporary folder: each test opens a
 * TZTtlog on OperationsLog.txt, writes banners and lines, then compares the file's bytes, the
 * archive beside it at path + ".old" and the session-start offsets the log keeps. The cut-back
 * tests build files of 100-byte lines, so the place a cut lands follows from line numbers. Other
 * tests force failures by putting a folder where the archive or the .tmpbak copy would go. Every
 * expected line ends in CR LF.
 */
#include "Ztutils_log.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <vector>

using kestrune_test::FixedClock;
using kestrune_test::ReadFile;
using kestrune_test::TempDir;
using kestrune_test::WriteFile;

namespace {

// 2026-05-02 19:05:09, a Saturday.
const TDateTime kEvening = ZtEncodeDateTime({2026, 5, 2, 19, 5, 9, 0});
// The stamp each line carries while the clock stays at kEvening; expected texts are built from it
// rather than from the clock.
const std::string kEveningText = "Saturday May 02, 2026 at 07:05:09 PM";
// Start of the notice a cut-back writes; the tests append the file size at the check and CR LF,
// e.g. "6\r\n" for a 6-byte log.
const std::string kNotice = "[" + kEveningText + "] About to check for truncate with curfilesize = ";

bool Exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

// A file of 100-byte lines; the lines whose numbers are listed are start lines.
std::string NumberedLines(int count, const std::vector<int>& startLines)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        bool start = false;
        // A line is a start line if any listed number equals it, so repeated numbers do no harm.
        for (int s : startLines)
            start = start || s == i;
        // Start lines open with "::: [ Starting", the prefix the start banner writes, so the log
        // takes them as session starts when it rereads the file.
        std::string line = (start ? "::: [ Starting run " : "line ") + std::to_string(i) + " ";
        // Pads with ':' or '.'; every label here is far shorter than 98 bytes, so nothing is cut
        // off.
        line.resize(98, start ? ':' : '.');
        text += line + "\r\n";
    }
    return text;
}

// The clock is fixed for the whole test, so every stamp equals kEveningText; each test gets its
// own folder, and the archive is always the log path plus ".old".
struct LogFixture : ::testing::Test {
    FixedClock clock{kEvening};
    TempDir dir;
    std::string path = dir.File("OperationsLog.txt");
    std::string logText() const { return ReadFile(path); }
    std::string archiveText() const { return ReadFile(path + ".old"); }
};

// The cases cover a 12-hour evening time, midnight on a leap day shown as 12 AM, and noon shown as
// 12 PM; a German locale must not change the day or month names.
TEST_F(LogFixture, NowTextIsEnglishWhateverTheLocale)
{
    const std::pair<ZtCivilDateTime, const char*> cases[] = {
        {{2026, 5, 2, 19, 5, 9, 0}, "Saturday May 02, 2026 at 07:05:09 PM"},
        {{2024, 2, 29, 0, 0, 0, 0}, "Thursday February 29, 2024 at 12:00:00 AM"},
        {{1999, 12, 5, 12, 30, 1, 0}, "Sunday December 05, 1999 at 12:30:01 PM"},
    };
    // Copied into a string because the text setlocale returns may be overwritten by the next
    // setlocale call.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        // If the locale is not installed, setlocale fails and leaves the locale as it was, and the
        // checks still run.
        std::setlocale(LC_ALL, locale);
        for (const auto& [when, text] : cases) {
            clock.Set(ZtEncodeDateTime(when));
            EXPECT_EQ(TZTtlog::GetNowText(), text) << locale;
        }
    }
    std::setlocale(LC_ALL, saved.c_str());
}

// Judging by the expected text, the third WriteLine argument adds the stamp, an empty error text
// drops the " : " part, and Shutdown writes the end banner followed by a blank line.
TEST_F(LogFixture, WritesEveryKindOfLineWithCrLf)
{
    {
        TZTtlog log;
        ASSERT_TRUE(log.Open(path, true));
        log.WriteStartBanner("Kestrune v.2.07.00");
        log.WriteLine("stamped", true, true);
        log.WriteLine("plain", false, false);
        log.WriteErrorBanner("");
        log.WriteErrorBanner("disk full");
        // A second Shutdown adds no second end banner.
        log.Shutdown();
        log.Shutdown();
        // After Shutdown, lines are dropped and do not reach the file.
        log.WriteLine("after the end", true, false);
    }
    EXPECT_EQ(logText(), "::: [ Starting Kestrune v.2.07.00 on " + kEveningText +
                             " ] :::\r\n"
                             "[" +
                             kEveningText +
                             "] stamped\r\nplain\r\n"
                             "*** [ " +
                             kEveningText +
                             " ] ***\r\n"
                             "*** [ " +
                             kEveningText +
                             " : disk full ] ***\r\n"
                             "::: [ Program ends on " +
                             kEveningText + " ] :::\r\n\r\n");
}

// Each run appends, so the file size read before its banner is that run's start offset; within a
// run the first start is 0 and the last start is the new banner.
TEST_F(LogFixture, FindsTheStartLinesOfEarlierRuns)
{
    std::vector<std::int64_t> starts;
    for (int run = 0; run < 3; ++run) {
        TZTtlog log;
        ASSERT_TRUE(log.Open(path, true));
        // Open writes nothing, so the size read here is the offset where the banner lands.
        starts.push_back(static_cast<std::int64_t>(logText().size()));
        log.WriteStartBanner("run");
        log.WriteLine("work", true, true);
        EXPECT_EQ(log.FirstSessionStart, 0);
        EXPECT_EQ(log.LastSessionStart, starts.back());
    }
    // Opening a fourth time rereads the three runs: first, second and last, with the run before
    // the last one (the second here) as the previous one.
    TZTtlog log;
    ASSERT_TRUE(log.Open(path, true));
    EXPECT_EQ(log.FirstSessionStart, starts[0]);
    EXPECT_EQ(log.SecondSessionStart, starts[1]);
    EXPECT_EQ(log.PreviousSessionStart, starts[1]);
    EXPECT_EQ(log.LastSessionStart, starts[2]);
    EXPECT_EQ(log.CurFileSize, static_cast<std::int64_t>(logText().size()));
}

// No case holds a start at the beginning of a line: the long-lines prefixes sit after 2022 bytes,
// or after a stray 'x'. So FirstSessionStart stays -1 for every case.
TEST_F(LogFixture, RereadsOddFilesWithExactCounts)
{
    const std::string longLine(2022, 'x');
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"binary", std::string("\0\x01\xff\r\r\n\0\n\xfe", 9)},
        {"no line end", std::string(3'000'000, 'y')},
        // A start prefix must only count at the beginning of a line, however long.
        {"long lines", longLine + "::: [ Starting a ] :::\r\n" + longLine + "x::: [ Starting b ] :::\r\n"},
    };
    for (const auto& [name, bytes] : cases) {
        ASSERT_TRUE(WriteFile(path, bytes));
        TZTtlog log;
        // A limit of 0 turns cut-backs off, so the reread is not followed by one.
        log.SetMaxFileSize(0);
        ASSERT_TRUE(log.Open(path, true)) << name;
        EXPECT_EQ(log.CurFileSize, static_cast<std::int64_t>(bytes.size())) << name;
        EXPECT_EQ(log.FirstSessionStart, -1) << name;
        log.WriteLine("next", true, false);
        EXPECT_EQ(log.CurFileSize, static_cast<std::int64_t>(logText().size())) << name;
        // The new line goes right after the old bytes; no line end is added first, even after a
        // file that has none.
        EXPECT_EQ(logText().substr(bytes.size()), "next\r\n") << name;
    }
}

// The file is 20000 bytes and so is the limit, so opening it cuts it back. The notice reports a
// size of 20000.
TEST_F(LogFixture, CutBackKeepsTheRecentPartAndArchivesTheHead)
{
    // 20,000 bytes; half of it with the notice is just past 10,000, inside line 100.
    struct Case {
        int mode;
        std::vector<int> startLines;
        int firstKeptLine;  // -1: nothing kept
    };
    const Case cases[] = {
        {0, {0, 50, 120, 180}, -1},  {1, {0, 50, 120, 180}, 50},
        {2, {0, 50, 120, 180}, 101}, {3, {0, 50, 120, 180}, 120},
        {4, {0, 50, 120, 180}, 180}, {5, {0, 50, 120, 180}, 120},
        {7, {0, 50, 120, 180}, 101}, {1, {0}, 101},
        {3, {0, 100}, 101},          {4, {0, 100}, 101},
        {5, {0, 100}, 101},
    };
    for (const auto& c : cases) {
        const std::string original = NumberedLines(200, c.startLines);
        ASSERT_TRUE(WriteFile(path, original));
        std::filesystem::remove(path + ".old");
        TZTtlog log;
        log.SetMaxFileSize(20000);
        log.SetTruncateMode(c.mode);
        ASSERT_TRUE(log.Open(path, true));
        const std::string notice = kNotice + "20000\r\n";
        const size_t cut = c.firstKeptLine < 0 ? original.size() : static_cast<size_t>(c.firstKeptLine) * 100;
        // With nothing kept, the notice goes to the archive too.
        EXPECT_EQ(archiveText(), c.firstKeptLine < 0 ? original + notice : original.substr(0, cut)) << c.mode;
        // The kept tail is followed by the notice and a closing line, and the size counter must
        // match the new file.
        EXPECT_EQ(logText(), c.firstKeptLine < 0 ? "" : original.substr(cut) + notice + "Truncation ends here.\r\n")
            << c.mode;
        // .tmpbak is the working copy of the head and must be gone after a cut that succeeds.
        EXPECT_FALSE(Exists(path + ".tmpbak"));
        EXPECT_EQ(log.CurFileSize, static_cast<std::int64_t>(logText().size()));
        // Offsets shift by the cut: with mode 3, the last start at 18000 minus a 12000 cut is
        // 6000. It is -1 when nothing is kept, or when the last start was cut away.
        EXPECT_EQ(log.LastSessionStart,
                  c.firstKeptLine >= 0 && c.startLines.back() >= c.firstKeptLine
                      ? static_cast<std::int64_t>(c.startLines.back()) * 100 - static_cast<std::int64_t>(cut)
                      : -1)
            << c.mode;
    }
}

// Thirty stamped lines of about 57 bytes pass the 1000-byte limit, yet no cut-back happens until a
// flushed line is written.
TEST_F(LogFixture, OnlyFlushedLinesStartACutBack)
{
    TZTtlog log;
    log.SetMaxFileSize(1000);
    ASSERT_TRUE(log.Open(path, true));
    for (int i = 0; i < 30; ++i)
        log.WriteLine("unflushed " + std::to_string(i), false, true);
    EXPECT_FALSE(Exists(path + ".old"));
    log.WriteLine("flushed", true, false);
    EXPECT_TRUE(Exists(path + ".old"));
    // After the cut, the log is back under the limit.
    EXPECT_LT(logText().size(), 1000u);
}

// The trailing ';' keeps "entry 1;" from matching inside "entry 10;".
std::string Entry(int i)
{
    return "entry " + std::to_string(i) + ";";
}

// Every line written must end up in the archive or the log, in order.
void ExpectNoLineLost(const std::string& archive, const std::string& log, int count)
{
    // The archive comes before the log, matching the order in which the lines were written.
    const std::string all = archive + log;
    size_t from = 0;
    for (int i = 0; i < count; ++i) {
        const std::string line = Entry(i);
        // Searching from the end of the previous match enforces order as well as presence.
        const size_t at = all.find(line, from);
        ASSERT_NE(at, std::string::npos) << line;
        from = at + line.size();
    }
}

// One case opens without append, one uses a 150-byte limit that forces cut-back after cut-back,
// and one uses 5000-byte lines. Each call writes two lines, because its text holds CR LF.
TEST_F(LogFixture, CutBacksNeverLoseLines)
{
    struct Case {
        const char* name;
        int limit;
        bool append;
        size_t lineLength;
    };
    const Case cases[] = {
        {"opened without append", 1000, false, 10},
        {"nested cut-backs under a tiny limit", 150, true, 10},
        {"lines longer than a buffer", 20000, true, 5000},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(path);
        std::filesystem::remove(path + ".old");
        TZTtlog log;
        log.SetMaxFileSize(c.limit);
        log.SetTruncateMode(2);
        ASSERT_TRUE(log.Open(path, c.append));
        const std::string tail(c.lineLength, '-');
        for (int i = 0; i < 60; ++i)
            log.WriteLine(Entry(i) + "\r\n" + tail, true, false);
        EXPECT_TRUE(Exists(path + ".old")) << c.name;
        EXPECT_FALSE(Exists(path + ".tmpbak")) << c.name;
        ExpectNoLineLost(archiveText(), logText(), 60);
        // With lines this long, a whole 5000-byte tail must still sit between line ends in the
        // log, so the cut did not split it.
        if (c.lineLength > 2048) {
            EXPECT_NE(logText().find("\r\n" + tail + "\r\n"), std::string::npos) << c.name;
        }
    }
}

// A folder at the archive path makes archiving fail; the log must stay open, with the cut head
// kept in .tmpbak.
TEST_F(LogFixture, FailedArchivingKeepsTheHeadAndTheLogOpen)
{
    std::filesystem::create_directory(path + ".old");
    TZTtlog log;
    log.SetMaxFileSize(1000);
    log.SetTruncateMode(2);
    ASSERT_TRUE(log.Open(path, true));
    for (int i = 0; i < 20; ++i)
        log.WriteLine(Entry(i) + " .........................................", true, false);
    // The log file is still open even though archiving failed.
    ASSERT_NE(log.LogFile, nullptr);
    const std::string head = ReadFile(path + ".tmpbak");
    EXPECT_FALSE(head.empty());

    // Once the archive can be written, the kept head goes there first.
    std::filesystem::remove(path + ".old");
    for (int i = 20; i < 40; ++i)
        log.WriteLine(Entry(i) + " .........................................", true, false);
    // Once the archive can be written, the next cut-back archives the kept head first and removes
    // .tmpbak.
    EXPECT_FALSE(Exists(path + ".tmpbak"));
    // The head kept earlier starts the archive, byte for byte.
    EXPECT_EQ(archiveText().substr(0, head.size()), head);
    ExpectNoLineLost(archiveText(), logText(), 40);
}

// A folder at the .tmpbak path makes the copy of the head fail, so nothing is archived and the log
// keeps every line.
TEST_F(LogFixture, FailedCopyLeavesTheLogOpenForAppending)
{
    std::filesystem::create_directory(path + ".tmpbak");
    TZTtlog log;
    log.SetMaxFileSize(200);
    ASSERT_TRUE(log.Open(path, true));
    for (int i = 0; i < 10; ++i)
        log.WriteLine(Entry(i) + " ......................", true, false);
    EXPECT_NE(log.LogFile, nullptr);
    // A cut-back asked for directly reports failure in this state.
    EXPECT_FALSE(log.CheckTruncate(true, 2));
    log.WriteLine("still written", true, false);
    ExpectNoLineLost("", logText(), 10);
    EXPECT_NE(logText().find("still written\r\n"), std::string::npos);
}

// Both zero and a negative limit turn cut-backs off, so 100 lines create no archive.
TEST_F(LogFixture, NoLimitAtZeroOrBelow)
{
    for (int limit : {0, -5}) {
        std::filesystem::remove(path);
        TZTtlog log;
        log.SetMaxFileSize(limit);
        ASSERT_TRUE(log.Open(path, true));
        for (int i = 0; i < 100; ++i)
            log.WriteLine("entry", true, true);
        EXPECT_FALSE(Exists(path + ".old")) << limit;
    }
}

// ClearLog empties the file but keeps append mode and forgets the last session start.
TEST_F(LogFixture, ClearAndForcedCutBackEmptyTheLog)
{
    TZTtlog log;
    ASSERT_TRUE(log.Open(path, true));
    log.WriteStartBanner("one");
    log.ClearLog();
    EXPECT_EQ(logText(), "");
    EXPECT_TRUE(log.AppendMode);
    EXPECT_EQ(log.LastSessionStart, -1);
    log.WriteLine("kept", true, false);
    EXPECT_EQ(logText(), "kept\r\n");

    // Forcing the check on the 6-byte log archives all of it, followed by a notice reporting size
    // 6, and leaves the log empty.
    log.ForceTruncateCheck();
    EXPECT_EQ(logText(), "");
    EXPECT_EQ(archiveText(), "kept\r\n" + kNotice + "6\r\n");
    log.WriteLine("later", true, false);
    EXPECT_EQ(logText(), "later\r\n");
}

// An empty path and a path in a missing folder both fail to open; later calls write nothing and
// report false.
TEST_F(LogFixture, WritesNothingWithoutAFile)
{
    TZTtlog log;
    EXPECT_FALSE(log.Open("", true));
    EXPECT_FALSE(log.Open(dir.File("missing/folder/log.txt"), true));
    log.WriteStartBanner("x");
    log.WriteLine("x", true, true);
    EXPECT_FALSE(log.ReadExistingFile(false));
    EXPECT_FALSE(log.CheckTruncate(true, 0));
}

}  // namespace
