#pragma once
#include <string>

#include "core/UIScreenType.h"
#include "ui/UIScreen.h"

namespace CEGUI
{
class Window;
}

// The commander's warning strip outside the galaxy map: an icon when a
// colony of his faction is poorly defended and one when a station's fleet
// is weak, each in three grades, and a developer's icon when assertions
// were logged. The words are in each icon's tooltip, with the name of the
// weakest colony's planet or of the weakest station after them.
class UIAlert : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Alert;
    static constexpr int kRows = 5;
    // The strip is looked at again this often, in seconds of play time.
    static constexpr float kRefreshInterval = 2.27f;

    UIAlert();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    void SetRow(int index, const std::string& image, const std::string& colour, const std::string& text);
    void HideRows();
    void Refresh();
    // The grade of a lowest level: 0 very, 1 somewhat, 2 slightly, -1 none.
    static int GetGrade(float level);
    CEGUI::Window* GetRow(int index) const { return index >= 0 && index < kRows ? m_rows[index] : nullptr; }

private:
    float m_lastRefresh = -1.0f;
    CEGUI::Window* m_rows[kRows] = {};
};
