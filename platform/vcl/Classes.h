#pragma once
// The roots of the class library's object model.
#include <functional>
#include <stdexcept>
#include <string>

class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Horizontal placement of a text in its box.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// Raised by Assign when the source's class cannot be copied.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TPersistent : public TObject {
public:
    // Copies the source's state; a class it does not know raises EConvertError.
    virtual void Assign(const TPersistent* source);
};
