#pragma once
// The program folder, the current directory and the folder-text trailing separator.

#include <string>

// The folder of the running executable (/proc/self/exe) with a trailing "/"; with a
// non-empty subPath, that folder + subPath + "/".
std::string ZT_GetAppDirectory(const char* subPath = nullptr);
// Sets the current directory to ZT_GetAppDirectory(subPath); a failure is not reported.
void ZT_SetCurrentDirectoryToAppDirectory(const char* subPath = nullptr);
// Appends "/" unless the text is empty or already ends with "/" or "\".
void ZT_AddTrailingSlash(std::string& path);
