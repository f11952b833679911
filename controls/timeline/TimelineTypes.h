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

// What a point hits in the line container's rows (its HitTest).
enum TKZMTLContainerHit : int {
    chBorder = 0,     // within 2 pixels of the container's border
    chOutside = 1,    // the row is hidden or the point lies outside it
    chLineHead = 2,   // a line's head
    chLineTime = 3,   // a line's time area
    chGroupStrip = 4, // a group's left strip
    chExpander = 5,   // a group's expander
    chGroupRest = 6,  // the rest of a group
    chBottomEdge = 7, // a row's bottom edge (ResizeLine)
    chHeadEdge = 8,   // the right edge of a line's head (HeadStyle lhtMouse or lhtAll)
};
