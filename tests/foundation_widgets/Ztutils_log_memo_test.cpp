/*
 * Exercises TZTtlog_Memo's copying of its log into a QPlainTextEdit and a QTextEdit. MemoFixture
 * gives each test a temporary log path and both controls. The tests attach controls through
 * MemoMirror or RichEditMirror before Open, so lines already in the file are shown too, and lines
 * written later are appended.
 */
#include "Ztutils_log_memo.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using kestrune_test::FixedClock;
using kestrune_test::ReadFile;
using kestrune_test::TempDir;
using kestrune_test::WriteFile;

namespace {

struct MemoFixture : ::testing::Test {
    FixedClock clock{ZtEncodeDateTime({2026, 5, 2, 19, 5, 9, 0})};
    TempDir dir;
    std::string path = dir.File("OperationsLog.txt");
    QPlainTextEdit memo;
    QTextEdit rich;
};

TEST_F(MemoFixture, MirrorsReadAndWrittenLinesAsPlainText)
{
    // CRLF is stripped, markup is shown as plain text rather than HTML, and the non-UTF-8 bytes
    // come out as "é".
    ASSERT_TRUE(WriteFile(path, "first\r\n<b>not bold</b>\r\n\xe9t\xe9\r\n"));
    TZTtlog_Memo log;
    log.MemoMirror = &memo;
    log.RichEditMirror = &rich;
    ASSERT_TRUE(log.Open(path, true));
    log.WriteLine("written", true, false);
    const QString expected = QStringLiteral("first\n<b>not bold</b>\n\u00e9t\u00e9\nwritten");
    EXPECT_EQ(memo.toPlainText(), expected);
    EXPECT_EQ(rich.toPlainText(), expected);

    // ClearLog empties both controls and the file.
    log.ClearLog();
    EXPECT_TRUE(memo.toPlainText().isEmpty());
    EXPECT_TRUE(rich.toPlainText().isEmpty());
    EXPECT_EQ(ReadFile(path), "");
}

TEST_F(MemoFixture, ShowsOnlyTheStartOfAHugeLine)
{
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"empty lines", "\r\n\r\nx\r\n"},
        {"huge line", std::string(3'000'000, 'y') + "\r\nshort"},
        {"binary", std::string(100'000, '\0')},
    };
    for (const auto& [name, bytes] : cases) {
        ASSERT_TRUE(WriteFile(path, bytes));
        rich.show();
        TZTtlog_Memo log;
        log.RichEditMirror = &rich;
        log.SetMaxFileSize(0);
        ASSERT_TRUE(log.Open(path, true)) << name;
        // CurFileSize counts the whole file even when the control shows only part of it.
        EXPECT_EQ(log.CurFileSize, static_cast<std::int64_t>(bytes.size())) << name;
        const QStringList lines = rich.toPlainText().split(QLatin1Char('\n'));
        // At most 4096 characters plus one ellipsis per shown line.
        for (const QString& line : lines)
            EXPECT_LE(line.size(), 4097) << name;
        if (bytes == "\r\n\r\nx\r\n") {
            EXPECT_EQ(lines, QStringList({"", "", "x"}));
        }
    }
    // After the final, all-NUL case, the control shows the first 4096 characters followed by
    // U+2026.
    EXPECT_EQ(rich.toPlainText(), QString(100'000, QChar(0)).left(4096) + QChar(0x2026));
}

TEST_F(MemoFixture, SurvivesAMirrorDestroyedFirst)
{
    auto doomed = std::make_unique<QTextEdit>();
    {
        TZTtlog_Memo log;
        log.RichEditMirror = doomed.get();
        ASSERT_TRUE(log.Open(path, true));
        log.WriteStartBanner("Kestrune");
        // The control is destroyed while the log still points to it, and later writes must not
        // touch it.
        doomed.reset();
        log.WriteLine("after the control went", true, true);
        // Attached just before the log is destroyed; the checks below expect it to stay empty.
        log.RichEditMirror = &rich;
    }
    // The end line goes to the file only.
    EXPECT_TRUE(rich.toPlainText().isEmpty());
    EXPECT_NE(ReadFile(path).find("::: [ Program ends on "), std::string::npos);
}

}  // namespace
