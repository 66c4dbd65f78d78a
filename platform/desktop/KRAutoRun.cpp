// The logon autostart entry.

#include "KRAutoRun.h"

#include "Ztutils_filewrite.h"

#include <QDir>
#include <QString>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Empty when the link cannot be read or when it fills the whole 4096-byte buffer, since the path
// might then be cut short.
std::string RunningExecutable()
{
    std::string path(4096, '\0');
    const ssize_t got = ::readlink("/proc/self/exe", path.data(), path.size());
    if (got <= 0 || static_cast<size_t>(got) >= path.size())
        return {};
    path.resize(static_cast<size_t>(got));
    return path;
}

std::string WithSlash(std::string folder)
{
    // An empty folder becomes "/".
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// The value escapes of the entry format, applied last.
std::string EscapeValue(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string KRUserConfigFolder()
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as is an empty one.
    if (configHome && configHome[0] == '/')
        return WithSlash(configHome);
    const char* home = std::getenv("HOME");
    std::string folder = (home && home[0]) ? home : "";
    if (folder.empty()) {
        // Used only when HOME is unset or empty.
        if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
            folder = entry->pw_dir;
    }
    return WithSlash(folder) + ".config/";
}

KRAutoRun::KRAutoRun()
    : AppName("Kestrune"), ExecutablePath(RunningExecutable()), AutostartFolder(KRUserConfigFolder() + "autostart/")
{}

std::string KRAutoRun::EntryPath() const
{
    return WithSlash(AutostartFolder) + AppName + ".desktop";
}

bool KRAutoRun::Exists() const
{
    struct stat info {};
    // lstat, so a symbolic link whose target is gone still counts as an existing entry.
    return ::lstat(EntryPath().c_str(), &info) == 0;
}

std::string KRAutoRun::ExecValue(const std::string& executable)
{
    // Characters that the entry format reserves inside an Exec= argument.
    static const std::string kReserved = " \t\n\"'\\><~|&;$*?#()`";
    // An empty path is quoted so that it still stands as one argument, "".
    bool quote = executable.empty();
    for (const char c : executable)
        quote = quote || kReserved.find(c) != std::string::npos || static_cast<unsigned char>(c) < 32;
    std::string argument;
    if (quote)
        argument += '"';
    for (const char c : executable) {
        // The percent sign is doubled in and out of quotes alike, so it is never read as a field
        // code.
        if (c == '%') {
            argument += "%%";
            continue;
        }
        // For /opt/a b$ this gives "/opt/a b\$", and EscapeValue then doubles the backslash to
        // "/opt/a b\\$".
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
            argument += '\\';
        argument += c;
    }
    if (quote)
        argument += '"';
    return EscapeValue(argument);
}

std::string KRAutoRun::DesktopEntryText(const std::string& appName, const std::string& executable)
{
    // Name gets only the value escapes; the Exec quoting applies just to the executable.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           EscapeValue(appName) +
           "\n"
           "Exec=" +
           ExecValue(executable) +
           "\n"
           "Terminal=false\n";
}

bool KRAutoRun::Write(std::string* error)
{
    // Checked before the folder is made, so a failure leaves nothing new on disk.
    if (ExecutablePath.empty()) {
        if (error)
            *error = "the program's own path is not known";
        return false;
    }
    // mkpath also creates missing parents and succeeds when the folder is already there.
    if (!QDir().mkpath(QString::fromUtf8(AutostartFolder))) {
        if (error)
            *error = "the folder " + AutostartFolder + " could not be created";
        return false;
    }
    return ZtReplaceFile(EntryPath(), DesktopEntryText(AppName, ExecutablePath), error);
}

bool KRAutoRun::Delete(std::string* error)
{
    // errno is read straight after unlink; ENOENT means the entry was already gone, so deleting
    // twice succeeds.
    if (::unlink(EntryPath().c_str()) == 0 || errno == ENOENT)
        return true;
    if (error)
        *error = std::strerror(errno);
    return false;
}

bool KRAutoRun::SetRunAtLogon(bool on, std::string* error)
{
    return on ? Write(error) : Delete(error);
}
