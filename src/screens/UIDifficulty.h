#pragma once
#include "core/UIScreenType.h"
#include "ui/UIScreen.h"

namespace CEGUI
{
class EventArgs;
class RadioButton;
class ToggleButton;
class Window;
}

// The difficulty of fighting on foot and in ships, each easy, medium or
// hard, and auto-aim for each. The values live in CombatSystem and change
// at once; closing the page writes the player's difficulty.xml.
class UIDifficulty : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Difficulty;

    UIDifficulty();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    void FitToAspectRatio(float) override {}

    // Sets the controls from CombatSystem.
    void Refresh();

private:
    struct Row
    {
        CEGUI::RadioButton* easy = nullptr;
        CEGUI::RadioButton* medium = nullptr;
        CEGUI::RadioButton* hard = nullptr;
        CEGUI::ToggleButton* autoAim = nullptr;
        bool Complete() const { return easy && medium && hard && autoAim; }
    };
    static Row FindRow(const char* name);
    // Selects the radio button of a stored difficulty (1 to 3).
    static void SelectDifficulty(const Row& row, int difficulty);
    // The difficulty of the selected radio button, 0 when none is selected.
    static int SelectedDifficulty(const Row& row);
    void SubscribeEvents();
    void SetUpDPadNeighbours();

    bool OnPlanetDifficultyChanged(const CEGUI::EventArgs& args);
    bool OnSpaceDifficultyChanged(const CEGUI::EventArgs& args);
    bool OnPlanetAutoAimChanged(const CEGUI::EventArgs& args);
    bool OnSpaceAutoAimChanged(const CEGUI::EventArgs& args);
    bool OnControlHover(const CEGUI::EventArgs& args);
    bool OnControlClicked(const CEGUI::EventArgs& args);

    bool m_filling = false;
    Row m_planet;
    Row m_space;
};
