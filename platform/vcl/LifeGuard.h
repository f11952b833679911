#pragma once
// Tells code that calls out to a handler whether its object survived the call: the
// object owns a TLifeGuard; the caller takes a token before the call and asks it
// afterwards. For the user-interface thread: the flag is not shared across threads.
#include <memory>

class TLifeToken {
public:
    // A token of no object: never alive.
    TLifeToken() = default;
    bool Alive() const { return alive_ && *alive_; }

private:
    friend class TLifeGuard;
    explicit TLifeToken(std::shared_ptr<const bool> alive) : alive_(std::move(alive)) {}
    std::shared_ptr<const bool> alive_;
};

class TLifeGuard {
public:
    TLifeGuard() : alive_(std::make_shared<bool>(true)) {}
    ~TLifeGuard() { *alive_ = false; }
    // A copy or a move belongs to another object: it starts a life of its own, and the
    // tokens of the first object stay with it.
    TLifeGuard(const TLifeGuard&) : TLifeGuard() {}
    TLifeGuard& operator=(const TLifeGuard&) { return *this; }

    TLifeToken MakeToken() const { return TLifeToken(alive_); }
    // Marks the object as going before its destructor ends, so that tokens answer
    // "gone" while its members are torn down.
    void Die() { *alive_ = false; }

private:
    std::shared_ptr<bool> alive_;
};
