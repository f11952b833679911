/*
 * Keeps the layer's record of the pointer position, an optional clip rectangle and a 256-entry
 * table of keys held down, all behind one mutex so adapters and readers on other threads see
 * consistent values. Every stored pointer position passes through Clamp, so setting a new clip
 * re-clamps the current position at once.
 */
#include "platform/vcl/Input.h"

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>
#include <array>
#include <mutex>

namespace {

std::mutex inputMutex;
TPoint pointer;
std::array<bool, 256> keys{};
bool clipped = false;
TRect clip;

TPoint Clamp(const TPoint& p)
{
    if (!clipped || clip.IsEmpty())
        return p;
    // Right and bottom are exclusive: with clip (10,10,20,20), the point (25,5) becomes (19,10).
    // An empty clip confines nothing.
    return {std::clamp(p.x, clip.left, clip.right - 1), std::clamp(p.y, clip.top, clip.bottom - 1)};
}

} // namespace

bool GetCursorPos(TPoint* point)
{
    if (!point)
        return false;
    std::lock_guard lock(inputMutex);
    *point = pointer;
    return true;
}

bool SetCursorPos(int x, int y)
{
    {
        std::lock_guard lock(inputMutex);
        pointer = Clamp({x, y});
    }
    // The real pointer gets the unclamped point; only the record is clamped. Without an
    // application instance, or on the offscreen platform, only the record changes.
    if (QGuiApplication::instance() && QGuiApplication::platformName() != QLatin1String("offscreen"))
        QCursor::setPos(x, y);
    return true;
}

void NotePointerPosition(const TPoint& screen)
{
    std::lock_guard lock(inputMutex);
    pointer = Clamp(screen);
}

bool ClipCursor(const TRect* screenRect)
{
    std::lock_guard lock(inputMutex);
    clipped = screenRect != nullptr;
    if (screenRect)
        clip = *screenRect;
    pointer = Clamp(pointer);
    return true;
}

bool GetClipCursor(TRect* screenRect)
{
    if (!screenRect)
        return false;
    std::lock_guard lock(inputMutex);
    *screenRect = clipped ? clip : TRect(-32768, -32768, 32767, 32767);
    return true;
}

TPoint ClipPointer(const TPoint& screen)
{
    std::lock_guard lock(inputMutex);
    return Clamp(screen);
}

short GetKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey >= 256)
        return 0;
    std::lock_guard lock(inputMutex);
    // Only the high bit is set, so a held key reads as a negative short; no toggle bit is kept.
    return keys[static_cast<std::size_t>(virtualKey)] ? static_cast<short>(0x8000) : 0;
}

short GetAsyncKeyState(int virtualKey) { return GetKeyState(virtualKey); }

void SetKeyDown(int virtualKey, bool down)
{
    if (virtualKey < 0 || virtualKey >= 256)
        return;
    std::lock_guard lock(inputMutex);
    keys[static_cast<std::size_t>(virtualKey)] = down;
}

void ResetKeyState()
{
    std::lock_guard lock(inputMutex);
    keys.fill(false);
}
