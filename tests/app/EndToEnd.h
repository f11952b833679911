#pragma once
// The whole road of one conversion through the program's main window, with every option
// the window offers, and the checks of what it leaves behind.
#include "tests/app/MainWindowHarness.h"

namespace apptest {

// A clip named `a "b" <c> & d'.mp4` on the command line; a profile of another size and
// rate; the second second chosen on the trim bar; the right half of the picture cropped; a
// watermark image put in the top-left corner through the image dialog and the position
// group; the web page on; the Start button pressed; the finished dialog answered with
// "Show in folder". Then the FLV (range, size, crop and watermark pixels) and the page
// (well-formed, the name escaped, the files copied) are checked.
void ConvertWithEveryOption(MainWindowHarness& harness);

} // namespace apptest
