#pragma once
// The parts of a '.'-path, such as an item's "CategoryPath", found in one pass.

#include <string>
#include <vector>

namespace hnodes_path {

// The parts that ZT_SplitFirstToken(rest, part, delimiter) hands out, called with rest =
// path until it returns false: split at each delimiter outside double quotes (the
// quotes stay), each part trimmed of blanks, tabs, CR and LF. An empty path has no
// parts; a delimiter at the very end adds none. Unlike that loop, the rest of the path
// is never copied again, so a path of many parts takes time in proportion to its length.
std::vector<std::string> SplitPath(const std::string& path, char delimiter);

}  // namespace hnodes_path
