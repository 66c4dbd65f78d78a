/*
 * Small text helpers for paths: ASCII lower-casing, repeated replacement, and trailing-slash
 * handling. They also split a path into folder, name and extension with the token splitter, and
 * compare paths against a '|'-separated list after lower-casing them and turning every backslash
 * into '/'.
 */
#include "Ztutils_mini.h"

bool ZT_IsUncPath(const char* path)
{
    return path && path[0] == '\\' && path[1] == '\\';
}

std::string ZT_ToLower(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

int ZT_ReplaceAll(std::string& text, const std::string& pattern, const std::string& replacement)
{
    if (pattern.empty())
        return 0;
    int count = 0;
    size_t pos = 0;
    while ((pos = text.find(pattern, pos)) != std::string::npos) {
        text.replace(pos, pattern.size(), replacement);
        // The search resumes after the inserted text, so a replacement that contains the pattern
        // is not replaced again: "a" by "aa" in "aa" gives "aaaa" and a count of 2.
        pos += replacement.size();
        ++count;
    }
    return count;
}

void ZT_RemoveTrailingSlash(std::string& path)
{
    // A path of one character is left alone, so "/" never becomes empty.
    if (path.size() >= 2 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
}

void ZT_NormalizePath(std::string& path)
{
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    if (!path.empty() && path.back() == '/')
        path.pop_back();
}

void ZT_SplitPath(const std::string& path, std::string& folder, std::string& name, std::string& extension)
{
    folder = path;
    ZT_SplitLastToken(folder, name, '/');
    // With no '.' the splitter moves the whole text into extension and empties name, so it is
    // moved back; ".bashrc" also ends with name "bashrc" and no extension.
    ZT_SplitLastToken(name, extension, '.');
    if (name.empty()) {
        name = extension;
        extension.clear();
    }
}

bool ZT_IsPathInList(const std::string& list, const std::string& path)
{
    if (list.empty())
        return false;
    std::string wanted = ZT_ToLower(path);
    ZT_NormalizePath(wanted);
    std::string rest = list;
    std::string entry;
    while (ZT_SplitFirstToken(rest, entry, '|')) {
        entry = ZT_ToLower(entry);
        ZT_NormalizePath(entry);
        // Both sides are lower-cased and slash-normalized, so "C:\Data\" matches an entry
        // "c:/data".
        if (entry == wanted)
            return true;
    }
    return false;
}

std::string ZT_ExtractParentFolder(const std::string& path)
{
    // The last character and index 0 are never taken as separators: "a/b/" gives "a", and "/a"
    // comes back unchanged.
    for (size_t i = path.size(); i-- > 1;) {
        if ((path[i] == '/' || path[i] == '\\') && i != path.size() - 1)
            return path.substr(0, i);
    }
    return path;
}
