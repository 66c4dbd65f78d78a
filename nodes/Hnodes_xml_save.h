#pragma once
// Replacing a file so that a crash or a failed step leaves either its old or its new
// contents whole.

#include <string>

namespace hnodes_xml {

// Writes bytes to path + ".tmp" and flushes them to disk; keeps an existing regular
// file at path as path + ".bak" (replacing an older backup; a failed backup does not
// stop the save) -- a second name of the old file, or a copy where names cannot be
// added; then renames the temporary file over path in one step. False when
// the temporary file cannot be written (path untouched, no ".tmp" left) or cannot be
// renamed (path untouched, the new contents stay in path + ".tmp").
bool ReplaceFile(const std::string& path, const std::string& bytes);

}  // namespace hnodes_xml
