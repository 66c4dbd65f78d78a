/*
 * Gives the test programs a clock override installed through ZtSetClock, scratch folders, file and
 * folder readers, and runners that execute a body in a forked child. RunInChild is the shared
 * core: the child runs a prepare step, then the body, writes the body's text into a pipe and exits
 * with a code that marks each failure. The parent reads to end of file, reaps the child and
 * returns the text only on exit code 0.
 */
#include "TestSupport.h"

#include "Ztutils_module.h"

#include <QDir>
#include <QTemporaryDir>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kestrune_test {

namespace {
// The clock callback captures nothing, so it reaches the active FixedClock through this pointer. A
// second FixedClock replaces the first, and destroying either clears both the pointer and the
// callback.
FixedClock* g_clock = nullptr;
}

FixedClock::FixedClock(TDateTime now) : now_(now)
{
    g_clock = this;
    ZtSetClock([] { return g_clock ? g_clock->Now() : 0.0; });
}

FixedClock::~FixedClock()
{
    ZtSetClock(nullptr);
    g_clock = nullptr;
}

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrune-test-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place and creates the folder. On failure path_ stays empty,
    // which the destructor takes as nothing to remove.
    char* made = mkdtemp(pattern.data());
    path_ = made ? std::string(made) + "/" : std::string();
}

TempDir::~TempDir()
{
    if (!path_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::map<std::string, std::string> FolderSnapshot(const std::string& folder)
{
    std::map<std::string, std::string> entries;
    const auto add = [&](const std::filesystem::path& path) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0)
            return;
        std::string& entry = entries[path.string()];
        // Nanosecond times make a rewrite of equal size still change the entry, and lstat
        // describes a symbolic link itself rather than its target.
        entry = std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec) + " " +
                std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " " +
                std::to_string(st.st_size);
        if (S_ISREG(st.st_mode))
            entry += "\n" + ReadFile(path.string());
    };
    add(folder);
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
        add(entry.path());
    return entries;
}

ScopedModuleFolder::ScopedModuleFolder(const std::string& folder)
{
    ZtSetModuleFolder(folder);
}

ScopedModuleFolder::~ScopedModuleFolder()
{
    // Restores the build's folder, not the one in use before construction, so nested objects do
    // not give back the outer one's folder.
    ZtSetModuleFolder(KESTRUNE_RUNTIME_DIR);
}

bool MapsFile(const std::string& name)
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(name) != std::string::npos)
            return true;
    return false;
}

bool WriteOversizedFile(const std::string& path, const std::string& bytes)
{
    if (!WriteFile(path, bytes))
        return false;
    std::error_code ec;
    // 64 << 20 is 67,108,864, so one more gives 67,108,865 bytes.
    std::filesystem::resize_file(path, (std::uintmax_t{64} << 20) + 1, ec);
    return !ec;
}

std::string TestOutputDir()
{
    std::string dir = KESTRUNE_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(dir);
    return dir + "/";
}

std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// Runs body in a child process once prepare has set it up (false ends the child at once).
std::optional<std::string> RunInChild(const std::function<bool()>& prepare, const std::function<std::string()>& body)
{
    int out[2];
    if (::pipe(out) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        // Exit code 3 marks a failed prepare and 4 an incomplete write. _exit skips atexit
        // handlers and the flushing of stdio buffers inherited from the parent.
        if (!prepare())
            ::_exit(3);
        const std::string text = body();
        const bool told = ::write(out[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::_exit(told ? 0 : 4);
    }
    ::close(out[1]);
    // The parent closes its write end before reading, so read returns end of file once the child
    // exits.
    if (child < 0) {
        ::close(out[0]);
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0)
            text.append(buffer, static_cast<size_t>(got));
        else if (errno != EINTR)
            break;
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal or exiting non-zero gives nothing, even if some text arrived.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text;
}

}  // namespace

std::optional<std::string> RunWithFileSizeLimit(long long bytes, const std::function<std::string()>& body)
{
    return RunInChild(
        [bytes] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            // Only the soft limit is lowered, so LiftFileSizeLimit can raise it back to the
            // unchanged hard limit within the same child.
            limit.rlim_cur = static_cast<rlim_t>(bytes);
            return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        },
        body);
}

std::optional<std::string> RunAsUser(uid_t uid, const std::vector<gid_t>& groups,
                                     const std::function<std::string()>& body)
{
    return RunInChild(
        [&] {
            // Groups and gid are set before setuid, since once the process is no longer root those
            // calls would be refused. An empty group list fails at once.
            return !groups.empty() && ::setgroups(groups.size(), groups.data()) == 0 && ::setgid(groups[0]) == 0 &&
                   ::setuid(uid) == 0;
        },
        body);
}

void LiftFileSizeLimit()
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace kestrune_test
