#pragma once
// The two contents the killed-save test alternates between, large enough that a save
// takes a while to write.

#include <string>

inline std::string SaveLoopContent(char which)
{
    std::string text = "[OptionsForm.rsPropSaver]\r\n";
    for (int i = 0; i < 4000; ++i)
        text += "Entry" + std::to_string(i) + "=\"" + std::string(40, which) + "\"\r\n";
    return text + "\r\n";
}
