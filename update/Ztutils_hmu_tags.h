#pragma once
// The one reader of the update files' tags (update-info file and version file).
// A file is read in pieces: a line with its line end, or 1023 bytes of a longer line,
// each piece examined on its own and cut at its first zero byte. Bytes are never
// decoded. Only regular files are read, so a fifo never blocks.

#include <string>
#include <vector>

// On a piece holding "<key>" and, after its first occurrence, "</key>": the text between
// them. Returns false when the piece does not give the tag.
bool ZtHmuTagOnPiece(const std::string& piece, const std::string& key, std::string& value);

// Reads the keys from the file into values (resized to keys.size(), empty when not
// found); found[i] tells whether any piece gave key i. With lastWins every piece is
// examined and later values replace earlier ones; otherwise each key keeps its first
// value and reading stops once every key has one. False when the file cannot be read.
bool ZtHmuReadTags(const std::string& file, const std::vector<std::string>& keys, bool lastWins,
                   std::vector<std::string>& values, std::vector<bool>& found);

// Opens a regular file for reading without blocking on fifos or devices; -1 on failure.
int ZtHmuOpenRegularFile(const std::string& file);
