#pragma once
#include <string>

// Small string helpers shared by the game.
std::string ToLower(std::string text);
bool EqualsNoCase(const std::string& a, const std::string& b);
bool StartsWith(const std::string& text, const std::string& prefix);
bool EndsWith(const std::string& text, const std::string& suffix);
std::string Trim(const std::string& text);
