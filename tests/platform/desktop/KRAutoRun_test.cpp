// The logon autostart entry: where it goes, how the executable is written, and writing
// and deleting it.

#include "KRAutoRun.h"
#include "../foundation/ScopedEnv.h"
#include "TestSupport.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>

using kestrune_test::ReadFile;
using kestrune_test::ScopedEnv;
using kestrune_test::TempDir;

namespace {

// Reads an Exec= value back as a desktop launcher does: the value escapes first, then
// the quoting, then "%%". Returns the arguments.
std::vector<std::string> ParseExec(const std::string& value)
{
    // The first pass undoes the value escapes, so the quote case's text "/tmp/say \\"hi\\"/k"
    // becomes "/tmp/say \"hi\"/k". A lone backslash at the very end falls to the else branch and
    // is kept.
    std::string unescaped;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            unescaped += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next == 's' ? ' ' : next;
        } else {
            unescaped += value[i];
        }
    }
    std::vector<std::string> arguments;
    std::string current;
    // The flag any marks that an argument has begun. A quoted "" still yields an empty argument,
    // while a run of spaces yields none.
    bool inQuotes = false, any = false;
    for (size_t i = 0; i < unescaped.size(); ++i) {
        const char c = unescaped[i];
        if (inQuotes) {
            if (c == '\\' && i + 1 < unescaped.size())
                current += unescaped[++i];
            else if (c == '"')
                inQuotes = false;
            else
                current += c;
        } else if (c == '"') {
            // An opening quote starts an argument even before any character, which keeps empty
            // quoted arguments.
            inQuotes = any = true;
        } else if (c == ' ') {
            if (any)
                arguments.push_back(current);
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    // The last argument has no space after it, so it is pushed here.
    if (any)
        arguments.push_back(current);
    // The third pass turns each "%%" into "%" and leaves a single "%" as it is. For example,
    // "100%%" becomes "100%".
    for (std::string& argument : arguments) {
        std::string plain;
        for (size_t i = 0; i < argument.size(); ++i) {
            plain += argument[i];
            if (argument[i] == '%' && i + 1 < argument.size() && argument[i + 1] == '%')
                ++i;
        }
        argument = plain;
    }
    return arguments;
}

TEST(KRAutoRun, WritesTheExecutableAsOneSafeArgument)
{
    const struct {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/opt/kestrune/kestrune", "/opt/kestrune/kestrune"},
        {"/home/a b/kestrune", "\"/home/a b/kestrune\""},
        {"/home/100%/kestrune", "/home/100%%/kestrune"},
        {"/tmp/say \"hi\"/k", "\"/tmp/say \\\\\"hi\\\\\"/k\""},
        {"/tmp/it's/k", "\"/tmp/it's/k\""},
        {"/tmp/$HOME/`x`/k", "\"/tmp/\\\\$HOME/\\\\`x\\\\`/k\""},
        {"/tmp/back\\slash/k", "\"/tmp/back\\\\\\\\slash/k\""},
        {"/tmp/a;b&c|d/k %f", "\"/tmp/a;b&c|d/k %%f\""},
        {"/tmp/new\nline/k", "\"/tmp/new\\nline/k\""},
    };
    // Each written value must come back through ParseExec as exactly one argument equal to the
    // path. Blanks, quotes, shell signs, percents and newlines must not split it or change it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string exec = KRAutoRun::ExecValue(c.path);
        EXPECT_EQ(exec, c.exec);
        EXPECT_EQ(ParseExec(exec), std::vector<std::string>{c.path});
    }
}

TEST(KRAutoRun, FindsTheAutostartFolderFromTheEnvironment)
{
    ScopedEnv env;
    env.Set("HOME", "/home/someone");
    env.Set("XDG_CONFIG_HOME", "/elsewhere/config");
    EXPECT_EQ(KRUserConfigFolder(), "/elsewhere/config/");
    EXPECT_EQ(KRAutoRun().EntryPath(), "/elsewhere/config/autostart/Kestrune.desktop");
    // A relative XDG_CONFIG_HOME is not used, and the folder falls back to HOME plus ".config/".
    // Either way the folder ends with a slash.
    env.Set("XDG_CONFIG_HOME", "relative/ignored");
    EXPECT_EQ(KRUserConfigFolder(), "/home/someone/.config/");
    env.Unset("XDG_CONFIG_HOME");
    EXPECT_EQ(KRAutoRun().EntryPath(), "/home/someone/.config/autostart/Kestrune.desktop");
    EXPECT_FALSE(KRAutoRun().ExecutablePath.empty());
}

TEST(KRAutoRun, WritesAValidEntryAndDeletesIt)
{
    TempDir dir;
    ScopedEnv env;
    // Both the config folder and the executable hold blanks, quotes and a percent, so the path to
    // the entry and the Exec line are each tested with them.
    env.Set("XDG_CONFIG_HOME", dir.Path() + "config with blanks");
    KRAutoRun autorun;
    autorun.ExecutablePath = dir.Path() + "my \"apps\" 100%/kestrune";
    const std::string entry = dir.Path() + "config with blanks/autostart/Kestrune.desktop";
    ASSERT_EQ(autorun.EntryPath(), entry);

    std::string error;
    ASSERT_TRUE(autorun.SetRunAtLogon(true, &error)) << error;
    const std::string text = ReadFile(entry);
    EXPECT_EQ(text, KRAutoRun::DesktopEntryText("Kestrune", autorun.ExecutablePath));
    // In the file, each quote inside the quoted path is written as two backslashes and the quote,
    // and the percent is doubled.
    EXPECT_NE(text.find("\nExec=\"" + dir.Path() + "my \\\\\"apps\\\\\" 100%%/kestrune\"\n"), std::string::npos);
    // The validator is optional and is only run when it is installed.
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!validator.isEmpty()) {
        QProcess check;
        check.start(validator, {QString::fromStdString(entry)});
        ASSERT_TRUE(check.waitForFinished(30000));
        EXPECT_EQ(check.exitCode(), 0) << check.readAll().toStdString();
    }
    EXPECT_TRUE(autorun.SetRunAtLogon(true));  // again: rewritten whole
    EXPECT_TRUE(autorun.Exists());

    EXPECT_TRUE(autorun.SetRunAtLogon(false, &error));
    EXPECT_FALSE(autorun.Exists());
    // Deleting an entry that does not exist still succeeds.
    EXPECT_TRUE(autorun.SetRunAtLogon(false, &error));  // nothing to delete

    // With no executable path, writing fails and leaves no entry behind.
    autorun.ExecutablePath.clear();
    EXPECT_FALSE(autorun.SetRunAtLogon(true, &error));
    EXPECT_FALSE(autorun.Exists());
}

}  // namespace
