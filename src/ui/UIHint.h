#pragma once
#include <string>

// Tutorial hints. The hint screen comes with the HUD: until then no hint is
// shown, key names are not filled in and cancelling finds nothing.
class UIHint
{
public:
    // The text with "$CONTROL$" replaced by the keys bound to the control.
    static std::string InsertControlNames(const std::string& text, int control) { return text; }
    // Ends the hint when it shows that text.
    static void CancelHint(const std::string& text) {}
};
