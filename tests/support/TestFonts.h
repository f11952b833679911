#pragma once

namespace testsupport {

// Points fontconfig at the project's own font configuration (tests/support/fonts.conf), so
// that every text a test measures or paints is set in the same fonts on any machine. Called
// first thing in a test program's main(), before Qt or fontconfig is used; the child
// processes a test starts inherit it. A configuration that cannot pin them ends the program
// at once, saying why.
void PinTestFonts();

} // namespace testsupport
