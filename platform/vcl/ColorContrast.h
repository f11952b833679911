#pragma once
// How colours stand apart in brightness, for choosing inks that read on their ground.
#include "platform/vcl/Colors.h"

// Relative luminance of a colour (0 black .. 1 white), its channels linearised.
double ColorLuminance(TColor color);
// How far two colours stand apart in brightness: 1 for the same, 21 for black and white.
double ColorContrast(TColor first, TColor second);
