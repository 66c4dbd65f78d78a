// Feeds arbitrary bytes to the tag reader of the update files, as an update-info file
// and as a downloaded version file. It must never crash or hang, and what it reads must
// be what the piece rule gives: the file cut into pieces (a line with its line end, or
// 1023 bytes of a longer one), each cut at its first zero byte, a tag taken from a piece
// whose first "</key>" follows its first "<key>"; the first piece giving a key wins, or
// with lastWins the last one, also when the input follows lines of filler.

#include "FuzzTempFolder.h"
#include "Ztutils_hmu_tags.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kUpdateInfoKeys = {"WebPage", "VersionFileRemote", "Version"};
const std::vector<std::string> kVersionFileKeys = {"Program_Version", "WhatsNewFile", "Override_VersionFileRemote",
                                                   "Override_WebPage"};

std::string Folder()
{
    static const std::string folder = FuzzTempFolder("updatetags");
    return folder;
}

// The input as it is, and after the filler.
std::string File()
{
    return Folder() + "in.hmupdate";
}
std::string PaddedFile()
{
    return Folder() + "padded.hmupdate";
}

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Fail(const char* what, const std::string& key)
{
    std::fprintf(stderr, "%s (key %s)\n", what, key.c_str());
    std::abort();
}

// The reader fills a 64 KiB buffer. Filler lines before the input put the end of the
// first buffer inside the input, so pieces that straddle a refill are read too. The
// filler gives no tag and ends with a line feed, so the input reads the same after it.
std::string Filler(size_t inputSize)
{
    const size_t length = 65536 - std::min<size_t>(inputSize / 2, 65536);
    std::string filler;
    while (filler.size() + 1000 <= length)
        filler += std::string(999, '.') + '\n';
    if (filler.size() < length)
        filler += std::string(length - filler.size() - 1, '.') + '\n';
    return filler;
}

// The pieces the reader examines, each already cut at its first zero byte.
std::vector<std::string> Pieces(const std::string& bytes)
{
    std::vector<std::string> pieces;
    size_t at = 0;
    while (at < bytes.size()) {
        const size_t nl = bytes.find('\n', at);
        size_t end = nl == std::string::npos ? bytes.size() : nl + 1;
        end = std::min(end, at + 1023);
        std::string piece = bytes.substr(at, end - at);
        const size_t nul = piece.find('\0');
        if (nul != std::string::npos)
            piece.resize(nul);
        pieces.push_back(piece);
        at = end;
    }
    return pieces;
}

// The piece rule, checked on every piece and key against what the reader's own piece
// function answers.
bool TagOnPiece(const std::string& piece, const std::string& key, std::string& value)
{
    const std::string open = "<" + key + ">";
    const std::string close = "</" + key + ">";
    const size_t at = piece.find(open);
    const size_t end = piece.find(close);
    std::string given;
    const bool found = ZtHmuTagOnPiece(piece, key, given);
    if (at == std::string::npos || end == std::string::npos || end < at + open.size()) {
        if (found)
            Fail("a piece without the tag gave a value", key);
        return false;
    }
    if (!found || given != piece.substr(at + open.size(), end - at - open.size()))
        Fail("the piece's tag was not given", key);
    value = given;
    return true;
}

// Reads the keys from the file, checks them against the piece rule and returns them.
std::vector<std::string> CheckRead(const std::vector<std::string>& pieces, const std::vector<std::string>& keys,
                                   bool lastWins, std::vector<bool>& found)
{
    std::vector<std::string> expected(keys.size());
    std::vector<bool> expectedFound(keys.size(), false);
    for (const std::string& piece : pieces) {
        for (size_t i = 0; i < keys.size(); ++i) {
            std::string value;
            if ((lastWins || !expectedFound[i]) && TagOnPiece(piece, keys[i], value)) {
                expected[i] = value;
                expectedFound[i] = true;
            }
        }
    }
    std::vector<std::string> values;
    if (!ZtHmuReadTags(File(), keys, lastWins, values, found))
        Fail("a regular file could not be read", keys[0]);
    for (size_t i = 0; i < keys.size(); ++i) {
        if (values[i] != expected[i] || found[i] != expectedFound[i])
            Fail(
                lastWins ? "last-wins read differs from the piece rule" : "first-wins read differs from the piece rule",
                keys[i]);
        if (values[i].find('\n') != std::string::npos || values[i].find('\0') != std::string::npos)
            Fail("a value holds a line feed or a zero byte", keys[i]);
    }
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Write(File(), bytes);
    Write(PaddedFile(), Filler(size) + bytes);
    const std::vector<std::string> pieces = Pieces(bytes);
    // The update-info file: every key, the last piece giving it winning; the same after
    // the filler (one set of keys is enough for the buffer's refills).
    std::vector<bool> found, paddedFound;
    std::vector<std::string> padded;
    const std::vector<std::string> info = CheckRead(pieces, kUpdateInfoKeys, true, found);
    if (!ZtHmuReadTags(PaddedFile(), kUpdateInfoKeys, true, padded, paddedFound) || padded != info ||
        paddedFound != found)
        Fail("the input reads otherwise after a refill of the buffer", kUpdateInfoKeys[0]);
    // The version file: every key, the first piece giving it winning; and each key on
    // its own, as the check reads an override, which stops at the first piece giving it.
    const std::vector<std::string> values = CheckRead(pieces, kVersionFileKeys, false, found);
    for (size_t i = 0; i < kVersionFileKeys.size(); ++i) {
        std::vector<std::string> one;
        std::vector<bool> oneFound;
        ZtHmuReadTags(File(), {kVersionFileKeys[i]}, false, one, oneFound);
        if (oneFound[0] != found[i] || one[0] != values[i])
            Fail("a single tag reads otherwise than with the others", kVersionFileKeys[i]);
    }
    return 0;
}
