#pragma once
#include <string>

// Small string helpers shared by the game.
std::string ToLower(std::string text);
bool EqualsNoCase(const std::string& a, const std::string& b);
bool StartsWith(const std::string& text, const std::string& prefix);
bool EndsWith(const std::string& text, const std::string& suffix);
std::string Trim(const std::string& text);
// A relative file name that stays inside the folder it is taken from: not
// empty, not absolute, no drive (":") and no ".." step ('/' or '\\').
bool IsSafeRelativePath(const std::string& path);
