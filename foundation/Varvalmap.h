#pragma once
// Typed values held as text, and the ordered key-to-value map every node carries.

#include <map>
#include <string>
#include <utility>

// A value that always holds its text form; the type code only records which setter
// wrote it (0 unset, 1 string, 2 integer, 4 double, 5 boolean).
class ZtSimpleVariantT {
public:
    enum TypeCode { kUnset = 0, kString = 1, kInt = 2, kDouble = 4, kBool = 5 };

    ZtSimpleVariantT() = default;
    ZtSimpleVariantT(const std::string& value) { SetString(value); }
    // A string literal is a string: without this overload it would convert to bool.
    ZtSimpleVariantT(const char* value) { SetString(value ? std::string(value) : std::string()); }
    ZtSimpleVariantT(bool value) { SetBool(value); }
    ZtSimpleVariantT(double value) { SetDouble(value); }
    ZtSimpleVariantT(int value) { SetInt(value); }

    void SetString(const std::string& value);
    void SetString(std::string&& value);
    void SetInt(const int& value);
    void SetDouble(const double& value);
    void SetBool(const bool& value);

    std::string GetString(std::string defaultValue) const;
    int GetInt(int defaultValue) const;
    double GetDouble(double defaultValue) const;
    bool GetBool(bool defaultValue) const;

    int Type() const { return type_; }
    bool IsUnset() const { return type_ == kUnset; }
    const std::string& Text() const { return text_; }

private:
    int type_ = kUnset;
    std::string text_;
};

// Ordered map from key to value. Keys compare byte-wise as unsigned bytes, so they
// are case-sensitive and upper case sorts before lower case.
class VarValmapT {
public:
    using VarValMapTypeT = std::map<std::string, ZtSimpleVariantT>;
    using const_iterator = VarValMapTypeT::const_iterator;

    void SetValue(const std::string& key, const ZtSimpleVariantT& value) { map_[key] = value; }
    void SetValue(const std::string& key, ZtSimpleVariantT&& value) { map_[key] = std::move(value); }
    ZtSimpleVariantT GetValue(const std::string& key) const;
    bool HasKey(const std::string& key) const { return map_.find(key) != map_.end(); }
    void Erase(const std::string& key) { map_.erase(key); }

    size_t Size() const { return map_.size(); }
    const_iterator begin() const { return map_.begin(); }
    const_iterator end() const { return map_.end(); }

private:
    VarValMapTypeT map_;
};
