# Settings that scripts/sanitize.sh and scripts/fuzz.sh share for programs
# built with AddressSanitizer and UndefinedBehaviorSanitizer. Source it with
# REPORTS set to the folder that collects the sanitizers' reports.
#
# - alloc_dealloc_mismatch=0: Ogre 1.12 frees image memory that it got from
#   malloc with delete[] (Image::freeMemory), a defect of the library that
#   every texture load would report.
# - Leaks are checked at exit; scripts/sanitize.supp names leaks that lie
#   wholly inside libraries (the programs keep every library loaded to the
#   end, see tests/fuzz/KeepLibrariesLoaded.cpp, so their frames have
#   names). Nothing in it matches a frame of the game's own code.
# - Every finding of UndefinedBehaviorSanitizer stops the program.
SANITIZER_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mkdir -p "$REPORTS"
export ASAN_OPTIONS="alloc_dealloc_mismatch=0:detect_leaks=1:log_path=$REPORTS/asan:log_exe_name=1"
export LSAN_OPTIONS="suppressions=$SANITIZER_ROOT/scripts/sanitize.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$REPORTS/ubsan:log_exe_name=1"
export ASAN_SYMBOLIZER_PATH="${ASAN_SYMBOLIZER_PATH:-$(command -v llvm-symbolizer-14 || command -v llvm-symbolizer || true)}"
[ -n "$ASAN_SYMBOLIZER_PATH" ] || unset ASAN_SYMBOLIZER_PATH
