#pragma once
#include <string>
#include <vector>

#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

namespace CEGUI
{
class Window;
}

// The caption naming the place the player has entered, one line after
// another.
class UISceneIntro : public UIScreen
{
public:
    static constexpr int kType = UIScreen_SceneIntro;

    UISceneIntro();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // Empties the caption.
    static void Clear();
    // Adds a line and shows the screen (not during a story camera sequence).
    // Each line is written to the log.
    static void ShowCaption(const std::string& text);

    const std::vector<std::string>& GetLines() const { return m_lines; }

private:
    void ShowLines();

    std::vector<std::string> m_lines;
    CEGUI::Window* m_textWindow = nullptr;
};
