#pragma once
// Shared by the fuzz harnesses (tests/fuzz/fuzz_*.cpp). Each harness is one
// LLVMFuzzerTestOneInput that hands its input to one of the game's readers:
// built with libFuzzer by scripts/fuzz.sh, and with ReplayMain.cpp (which
// runs saved inputs instead of fuzzing) for the tests.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz
{
// Starts the game's log for the whole run, writing no file and printing
// nothing, so that reports cost little and fill no disk. Once per process.
void QuietLog();
// Silences the engine's copy of the log on the console (once a log exists).
void MuteConsoleLog();
// A folder of the run's own, removed when the process ends normally.
const std::string& ScratchFolder();
// Writes the bytes to a file of that folder and answers its path.
std::string WriteScratchFile(const std::string& name, const uint8_t* data, size_t size);
// The runnable tree the build stages (its media folder and working folder).
std::string StageFolder();
}
