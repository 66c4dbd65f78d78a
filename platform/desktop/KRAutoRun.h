#pragma once
// Starting the program when the user logs on: a desktop entry in the user's autostart
// folder ($XDG_CONFIG_HOME/autostart, by default ~/.config/autostart) named after the
// program, whose Exec= line starts the executable. Written whole (a temporary file
// renamed over the old one) when autorun is on, deleted when it is off.

#include <string>

class KRAutoRun {
public:
    // The program's name, the running executable and the user's autostart folder.
    KRAutoRun();

    std::string AppName;          // "Kestrune": the entry is AppName + ".desktop"
    std::string ExecutablePath;   // the program to start; the running executable by default
    std::string AutostartFolder;  // ends with "/"

    // AutostartFolder + AppName + ".desktop".
    std::string EntryPath() const;
    bool Exists() const;

    // Writes the entry when on (creating the folder), deletes it when off. False with
    // the reason in *error when that failed (nothing is written without an executable);
    // deleting an entry that is not there succeeds.
    bool SetRunAtLogon(bool on, std::string* error = nullptr);
    bool Write(std::string* error = nullptr);
    bool Delete(std::string* error = nullptr);

    // The entry's whole text.
    static std::string DesktopEntryText(const std::string& appName, const std::string& executable);
    // The executable as one Exec= argument: quoted when it holds a reserved character,
    // with '"', '`', '$' and '\' escaped inside the quotes, "%" doubled, then the value
    // escapes of the entry format applied (backslash, newline, tab, carriage return).
    static std::string ExecValue(const std::string& executable);
};

// $XDG_CONFIG_HOME when it is set to an absolute path, else $HOME + "/.config"; ends with "/".
std::string KRUserConfigFolder();
