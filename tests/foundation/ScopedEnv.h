/*
 * Saves each variable's value the first time Set or Unset touches it. The destructor then restores
 * the saved values, or unsets variables that did not exist before.
 */
#pragma once
// Sets or clears environment variables for one test and puts the old values back after.

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace kestrune_test {

class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv()
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    void Set(const std::string& name, const std::string& value)
    {
        Remember(name);
        setenv(name.c_str(), value.c_str(), 1);
    }
    void Unset(const std::string& name)
    {
        Remember(name);
        unsetenv(name.c_str());
    }

private:
    void Remember(const std::string& name)
    {
        // Only the first call for a name records, so several changes to one variable still restore
        // the value from before the first change.
        if (saved_.count(name))
            return;
        const char* value = std::getenv(name.c_str());
        saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace kestrune_test
