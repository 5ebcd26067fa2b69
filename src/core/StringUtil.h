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
