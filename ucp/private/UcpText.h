#pragma once
// Small text and lifetime helpers shared inside the item-view framework.
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

// Element names: the parts joined by "." (a part may end in "." already, as state
// prefixes do, or be empty).
inline std::string UcpElementName(std::initializer_list<std::string_view> parts)
{
    std::string name;
    for (std::string_view part : parts) {
        if (part.empty())
            continue;
        if (!name.empty() && name.back() != '.')
            name += '.';
        name += part;
    }
    return name;
}

// Tells a caller whether its object still lives after a handler ran: the object
// holds a UcpLifeGuard, the caller keeps a Token across the call.
class UcpLifeGuard {
public:
    class Token {
    public:
        explicit Token(std::shared_ptr<bool> alive) : alive_(std::move(alive)) {}
        bool Alive() const { return *alive_; }

    private:
        std::shared_ptr<bool> alive_;
    };
    UcpLifeGuard() : alive_(std::make_shared<bool>(true)) {}
    ~UcpLifeGuard() { *alive_ = false; }
    UcpLifeGuard(const UcpLifeGuard&) = delete;
    UcpLifeGuard& operator=(const UcpLifeGuard&) = delete;
    Token MakeToken() const { return Token(alive_); }
    // Marks the object as going before its members are torn down.
    void Die() { *alive_ = false; }

private:
    std::shared_ptr<bool> alive_;
};
