#pragma once
#include <string>

#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

namespace CEGUI
{
class EventArgs;
class Window;
}
namespace Ogre
{
class Entity;
class SceneNode;
}
class CharacterOption;
class UIMainMenu;

// Character creation: the player steps through the character options of the
// intro data and the faces of the option's person, sees the option's faction,
// name and rankings, and presses Start; the screen then fades to black and
// starts the new game.
class UICharGen : public UIScreen
{
public:
    static constexpr int kType = UIScreen_CharGen;

    UICharGen();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    // The answer of the confirmation that some factions ask for.
    void OnDialogResult(bool accepted) override;

    // The chosen entry of the intro's character options and the chosen face
    // variant of its person template; the new-game set-up reads both.
    int GetOptionIndex() const { return m_optionIndex; }
    int GetFaceIndex() const { return m_faceIndex; }
    bool IsStarting() const { return m_starting; }

private:
    const CharacterOption* GetOption() const;
    // The number of faces of the option's person; 0 when it has no variants.
    int GetFaceCount() const;
    // Shows the option at the option index: texts, meters, emblem, model.
    void ShowOption(bool teleport, bool restartVoice);
    // The faction's emblem turning above the character in the menu scene.
    void ShowFactionEmblem(const std::string& mesh);
    void TurnEmblem(float dt);
    // Places a shown tooltip centred on the pointer.
    static void CentreTooltipOnMouse();
    void RemoveFactionEmblem();
    static UIMainMenu* Menu();
    void SetRankMeter(const char* meter, int ranking, const char* tooltipWindow, const std::string& tooltip);
    // The option's starting weapons, then its skills, in the five slots.
    void ShowSlots(const CharacterOption& option);
    // Speaks the faction's voice-over line at the voice line index, with its
    // subtitle in the main menu's history windows; past the last line only
    // the faction's name stays.
    void PlayVoiceOver();
    // Fades out the line being spoken, if any.
    void StopVoiceOver();
    void StartNewGame();
    // Opens the menu on its start page once its last backdrop is closed.
    void ReturnToMenu();
    bool OnPreviousOption(const CEGUI::EventArgs& args);
    bool OnNextOption(const CEGUI::EventArgs& args);
    bool OnPreviousFace(const CEGUI::EventArgs& args);
    bool OnNextFace(const CEGUI::EventArgs& args);
    bool OnStart(const CEGUI::EventArgs& args);
    bool OnHover(const CEGUI::EventArgs& args);
    void StepOption(int step);
    void StepFace(int step);

    int m_optionIndex = 0;
    int m_faceIndex = 0;
    bool m_starting = false;
    // A new game made no player: the menu comes back.
    bool m_returningToMenu = false;
    // While the screen is up its tooltips stand centred on the pointer.
    bool m_tooltipOnMouse = false;
    Ogre::SceneNode* m_emblemNode = nullptr;
    Ogre::Entity* m_emblemEntity = nullptr;
    std::string m_voiceSound;
    int m_voiceLine = 0;
};
