#pragma once
// Sets a flag for the length of a scope and clears it when the scope ends, however it
// ends: the dialogs' guards against re-entry.

class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};
