#pragma once
// Rules of a conversion that need no window: the converter's thread mode and the texts
// of the converter's failures.
#include <cstdint>
#include <string>

// Bits of the main window's source flags; any of them makes the automatic thread mode
// single-threaded.
constexpr std::uint16_t kFewProcessors = 1;    // the machine has fewer than two processors
constexpr std::uint16_t kSlowDrive = 2;        // the source is not on a removable, fixed or network drive
constexpr std::uint16_t kNoIndexOrSeeking = 4; // the source is not indexed or cannot seek

// The engine's file type of a source that is always converted on one thread.
constexpr std::int32_t kSingleThreadFileType = 4;

// The converter's single-thread flag for the "-th:" switch (1 one thread, 2 to 9 several,
// anything else automatic), the source's engine file type and the source flags.
bool ConverterOneThread(int threadSwitch, std::int32_t sourceFileType, std::uint16_t sourceFlags);

// The message for an error code of the converter: "Internal error. (code: 0x00011" +
// the code in three decimal digits + ")", for every code but 0 (which is no error).
std::string ConverterErrorText(std::int32_t code);
// The converter refused to start.
inline constexpr const char* kStartRefusedText = "Internal error. (code: 0x00001034)";
