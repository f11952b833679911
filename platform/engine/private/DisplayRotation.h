#pragma once
// The turn a video stream's display matrix asks for (private to the engine): phones store
// what they film held upright as a picture on its side and tell players to turn it.
struct AVStream;

namespace kzm {

// Degrees (0, 90, 180 or 270) by which the stored picture is turned clockwise to show it
// upright; 0 without a matrix or for one that turns by another angle.
int displayRotation(const AVStream* stream);

// True when the turn swaps the picture's width and height.
constexpr bool turnsOnItsSide(int rotation) { return rotation == 90 || rotation == 270; }

} // namespace kzm
