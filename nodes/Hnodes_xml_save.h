#pragma once
// Replacing the item file so that a crash or a failed step leaves either its old or its
// new contents whole.

#include <string>

namespace hnodes_xml {

// Replaces path with bytes through a temporary file of a unique name beside it, every
// write and sync checked; keeps the file it replaces as path + ".bak" (replacing an older
// backup; a failed backup does not stop the save) -- a second name of the old file, or a
// copy where names cannot be added. A symbolic link at path keeps its link: its target is
// replaced, and the backup is made beside the target. False when any step failed (a full
// disk, a link that loops or leads nowhere, a folder in the way): path is then as it was
// and no temporary file is left.
bool ReplaceFile(const std::string& path, const std::string& bytes);

}  // namespace hnodes_xml
