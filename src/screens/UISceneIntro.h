#pragma once
#include <string>
#include <vector>

#include "ui/UIScreen.h"

// The caption that names the place the player has just entered, one line
// after another.
class UISceneIntro : public UIScreen
{
public:
    UISceneIntro();

    // Empties the caption.
    static void Clear();
    // Adds a line and shows the screen (not during a story camera sequence).
    // Each line is written to the log.
    static void ShowCaption(const std::string& text);

    const std::vector<std::string>& GetLines() const { return m_lines; }

private:
    std::vector<std::string> m_lines;
};
