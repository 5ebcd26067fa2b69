#pragma once
#include <string>

namespace CEGUI
{
class String;
}

// Text helpers of the UI layer. Every narrow string of the game is UTF-8
// (also where a system "ANSI" code page would once have been used); a wide
// string holds one code point per element; a CEGUI string holds code points.

// The CEGUI string of a wide string. A code point that no UTF-8 can carry (a
// surrogate or one above 0x10FFFF) logs "WCharToURF8: Error when converting;
// invalid parameter" and gives "n/a".
CEGUI::String WCharToURF8(const std::wstring& wide);
// The wide string of a CEGUI string.
std::wstring UTF8ToWChar(const CEGUI::String& text);
// UTF-8 to wide and back. A byte sequence or code point that cannot be
// converted becomes the replacement character (U+FFFD, or "?" in UTF-8).
std::wstring StringToWString(const std::string& narrow);
std::string WStringToString(const std::wstring& wide);
// The low 8 bits of each code point.
std::string CEGUIStringToString(const CEGUI::String& text);

// Breaks a line at the first blank after more than `count` visible
// characters; CEGUI markup tags ("[...]") do not count.
CEGUI::String InsertLineBreaks(const CEGUI::String& text, int count);
// The byte form knows no markup, counts every byte and so holds one byte
// less per line.
std::string InsertLineBreaks(const std::string& text, int count);
// Backslash + "n" (or "N" in the CEGUI form) becomes a line break; any other
// backslash stays, except one that ends the text, which is dropped. Every
// text of the game goes through these two (the language files, the dialogs,
// the screens' own texts), so a text reads the same wherever it is shown.
void UnescapeNewlines(CEGUI::String& text);
void UnescapeNewlines(std::string& text);
// Upper-cases "a" to "z" outside markup tags.
CEGUI::String ToUpperOutsideMarkup(const CEGUI::String& text);
// Drops every markup tag, brackets included.
CEGUI::String StripMarkup(const CEGUI::String& text);
// Hours (no leading zeros), minutes and seconds: 3725 gives "1:02:05".
std::string FormatTime(float seconds);

// UTF-8 and CEGUI strings.
CEGUI::String ToCEGUIString(const std::string& utf8);
std::string ToUTF8(const CEGUI::String& text);
