/*
 * Passes the item file's new bytes to ZtReplaceFile, asking it to keep a backup of the replaced
 * file.
 */
#include "Hnodes_xml_save.h"

#include "Ztutils_filewrite.h"

namespace hnodes_xml {

bool ReplaceFile(const std::string& path, const std::string& bytes, std::string* error)
{
    ZtReplaceOptions options;
    options.keepBackup = true;
    return ZtReplaceFile(path, bytes, error, options);
}

}  // namespace hnodes_xml
