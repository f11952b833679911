#pragma once
// The desktop's warning sound.

// Sounds the warning beep (where the desktop has one) and counts it.
void Beep();
// How many beeps the program sounded since it started: tests ask it, since a beep
// cannot be heard there.
int BeepCount();
