#pragma once
// Enumerations shared by the timeline controls and the trim bar.
#include <cstdint>

// What a selection change is about, as a selection reports it while it is dragged.
enum TKZMTLSelChanging : std::uint8_t {
    tlscBegin = 0,   // a change begins
    tlscStart = 1,   // the start edge changes (also both edges)
    tlscEnd = 2,     // the end edge changes
    tlscFadeIn = 3,  // the end of the fade-in part changes
    tlscFadeOut = 4, // the start of the fade-out part changes
    tlscFinish = 5,  // the change ends
    tlscNone = 6,    // no change (never reported)
};

// Where a position bar draws its thumb: small at a fixed height, or centred on the track.
enum TKZMMTThumbType : std::uint8_t { ttTop = 0, ttCenter = 1 };

// How line heads show their controls: never, while the pointer is over the line, as the
// line's state asks, or always.
enum TKZMTLLineHeadType : std::uint8_t { lhtNone = 0, lhtMouse = 1, lhtAuto = 2, lhtAll = 3 };
