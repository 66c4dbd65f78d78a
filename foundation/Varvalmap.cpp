/*
 * Each setter records a type code and stores the value as text through the ZT_ conversion helpers.
 * Each getter converts that text back on every call, whatever type wrote it; only an unset value
 * yields the caller's default.
 */
#include "Varvalmap.h"

#include "Ztutils_mini.h"

void ZtSimpleVariantT::SetString(const std::string& value)
{
    type_ = kString;
    text_ = value;
}

void ZtSimpleVariantT::SetString(std::string&& value)
{
    type_ = kString;
    text_ = std::move(value);
}

void ZtSimpleVariantT::SetInt(const int& value)
{
    type_ = kInt;
    text_ = ZT_IntToString(value);
}

void ZtSimpleVariantT::SetDouble(const double& value)
{
    type_ = kDouble;
    text_ = ZT_DoubleToString(value);
}

void ZtSimpleVariantT::SetBool(const bool& value)
{
    type_ = kBool;
    text_ = ZT_BoolToString(value);
}

std::string ZtSimpleVariantT::GetString(std::string defaultValue) const
{
    return IsUnset() ? defaultValue : text_;
}

int ZtSimpleVariantT::GetInt(int defaultValue) const
{
    // The type code is not consulted here, so a value set with SetString is parsed by
    // ZT_StringToInt like any other.
    return IsUnset() ? defaultValue : ZT_StringToInt(text_.c_str());
}

double ZtSimpleVariantT::GetDouble(double defaultValue) const
{
    return IsUnset() ? defaultValue : ZT_StringToDouble(text_.c_str());
}

bool ZtSimpleVariantT::GetBool(bool defaultValue) const
{
    return IsUnset() ? defaultValue : ZT_StringToBool(text_.c_str());
}

ZtSimpleVariantT VarValmapT::GetValue(const std::string& key) const
{
    auto it = map_.find(key);
    // A missing key yields an unset variant without inserting one, so the map is unchanged and the
    // getters fall back to their defaults.
    return it == map_.end() ? ZtSimpleVariantT() : it->second;
}
