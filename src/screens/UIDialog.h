#pragma once
#include <string>

#include "ui/UIScreen.h"

// A message box with one button.
class UIDialog : public UIScreen
{
public:
    UIDialog();

    // Shows the text in the colour ("aarrggbb") with one button; the
    // caption "OK" is replaced by its looked-up text.
    static void ShowOK(const std::string& text, const std::string& colour, const std::string& caption);

    const std::string& GetText() const { return m_text; }
    const std::string& GetColour() const { return m_colour; }
    const std::string& GetButtonCaption() const { return m_caption; }

private:
    std::string m_text;
    std::string m_colour;
    std::string m_caption;
};
