#pragma once
#include <string>

#include "core/UIScreenType.h"
#include "ui/UIScreen.h"

namespace CEGUI
{
class Window;
}

// The commander's stock of resources, with the faction's income in its
// tooltip, shown with the galaxy map's controls.
class UICommandResources : public UIScreen
{
public:
    static constexpr int kType = UIScreen_CommandResources;

    UICommandResources();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // Writes the player faction's stock and income; nothing while hidden.
    void Refresh();
    // An income as the tooltip writes it: three significant digits.
    static std::string FormatIncome(float income);

private:
    CEGUI::Window* m_resources = nullptr;
};
