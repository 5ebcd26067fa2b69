#pragma once
#include <string>

// Small string helpers shared by the game.
std::string ToLower(std::string text);
bool EqualsNoCase(const std::string& a, const std::string& b);
bool StartsWith(const std::string& text, const std::string& prefix);
bool EndsWith(const std::string& text, const std::string& suffix);
std::string Trim(const std::string& text);
// True for a relative path that stays below the folder it is joined to: not
// empty, no root or drive, no ".." part (either slash separates parts).
bool IsSafeRelativePath(const std::string& path);
// The text as well-formed UTF-8: every byte sequence that is not a complete,
// shortest-form encoding of a Unicode scalar value (a cut or stray byte, an
// overlong form, a surrogate, a value above U+10FFFF) becomes U+FFFD. Text
// read from files passes through this before the interface library sees it.
std::string ValidUtf8(const std::string& text);
