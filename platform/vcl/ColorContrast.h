#pragma once
// How colours stand apart in brightness, and the one rule for choosing an ink that reads on its
// grounds: text, marks and borders of every layer choose their colours here.
#include "platform/vcl/Colors.h"

#include <vector>

// What a text must reach against its ground to read for everyone.
constexpr double kTextContrast = 4.5;
// What a mark a user must find or drag (a thumb, a border, a highlight) must reach against what
// is around it.
constexpr double kMarkContrast = 3.0;

// Relative luminance of a colour (0 black .. 1 white), its channels linearised.
double ColorLuminance(TColor color);
// How far two colours stand apart in brightness: 1 for the same, 21 for black and white.
double ColorContrast(TColor first, TColor second);
// The first of the inks that stands out from every one of the grounds by the ratio; when none
// does, the one whose weakest contrast with the grounds is the strongest (the earlier of equals).
// An ink is what it is against no ground: without grounds, the first ink.
TColor InkStandingOut(const std::vector<TColor>& inks, const std::vector<TColor>& grounds, double ratio);
