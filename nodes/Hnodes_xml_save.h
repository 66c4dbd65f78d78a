#pragma once
// Replacing the item file so that a crash or a failed step leaves either its old or its
// new contents whole.

#include <string>

namespace hnodes_xml {

// Replaces path with bytes through a temporary file of a unique name beside it, every
// write and sync checked; keeps the file it replaces as path + ".bak" -- a second name of
// the old file, or a copy where names cannot be added -- replacing an older backup only
// once the save has gone through (a failed backup does not stop the save). A symbolic
// link at path keeps its link: its target is replaced, and the backup is made beside the
// target. False with the reason in *error when any step failed (a full disk, a link that
// loops or leads nowhere, a folder in the way): path and its backup are then as they were
// and no temporary file is left.
bool ReplaceFile(const std::string& path, const std::string& bytes, std::string* error = nullptr);

}  // namespace hnodes_xml
