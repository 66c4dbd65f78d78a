// Reading the settings file whole and writing it whole.

#include "rsStorage.h"

#include "Ztutils_filewrite.h"
#include "Ztutils_readfile.h"

#include <cstring>

namespace {

void SetError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

}  // namespace

bool TrsStorage::ReadRegularFile(const std::string& path, std::string& bytes, std::string* error, bool* missing)
{
    if (missing)
        *missing = false;
    // code is used below only for Missing and Error, which both report it through strerror.
    int code = 0;
    switch (ZtReadRegularFile(path, bytes, &code)) {
    case ZtReadFailure::None:
        return true;
    case ZtReadFailure::Missing:
        if (missing)
            *missing = true;
        // Missing also gets a strerror reason, which Load then clears.
        break;
    case ZtReadFailure::Folder:
        SetError(error, "it is a folder, not a file");
        return false;
    case ZtReadFailure::NotRegular:
        SetError(error, "it is not a regular file");
        return false;
    case ZtReadFailure::TooLarge:
        SetError(error, "it is larger than 64 MiB");
        return false;
    case ZtReadFailure::Error:
        break;
    }
    SetError(error, std::strerror(code));
    return false;
}

bool TrsStorage::WriteFileWhole(const std::string& path, const std::string& bytes, std::string* error)
{
    return ZtReplaceFile(path, bytes, error);
}

bool TrsStorage::Load(std::string* error)
{
    std::string bytes;
    bool missing = false;
    // Only a missing file gives success with empty data; any other failure returns false and
    // leaves data_ untouched.
    if (!ReadRegularFile(fileName_, bytes, error, &missing)) {
        if (!missing)
            return false;
        // A missing file is not an error, so the reason set by ReadRegularFile is cleared.
        if (error)
            error->clear();
        data_.Clear();
        return true;
    }
    data_.Parse(bytes);
    return true;
}

bool TrsStorage::Save(std::string* error) const
{
    // The whole of data_ is serialized and written on each save.
    return WriteFileWhole(fileName_, data_.Serialize(), error);
}
