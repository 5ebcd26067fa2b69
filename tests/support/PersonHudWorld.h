#pragma once
// A world for HUD tests on foot: the person world (every system, a current
// scene of a chosen kind with its physics, the person mesh) with the UI on
// CEGUI's Null renderer over the game's own main layout, the game's
// factions and on-foot controls, and a clock the test drives.
#include <string>

#include "input/InputSystem.h"
#include "strategy/FactionSystem.h"
#include "support/PersonWorld.h"
#include "support/UITestWorld.h"
#include "ui/UISystem.h"

class PersonHudWorld : public PersonWorld
{
public:
    explicit PersonHudWorld(int kind = Scene::KindLandscape) : PersonWorld(kind)
    {
        FactionSystem::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
        // The player's controls on foot, as the game has them from its start
        // (no keyboard or mouse is attached: nothing is held).
        InputSystem* input = InputSystem::Get();
        input->m_defaultSchemeFolder = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
        input->LoadControlSchemes();
        m_template = CapsuleTemplate(0.4f, 1.0f);
        m_assertsAtStart = Asserts();
    }

    template <class Screen>
    Screen* GetScreen() const
    {
        return UISystem::Get()->GetScreen<Screen>();
    }
    UITestWorld& UI() { return m_ui; }
    // Assertions since the world was made (the UI's start in an engine
    // without a window reports what it cannot load).
    int NewAsserts() const { return Asserts() - m_assertsAtStart; }

    // A person of a faction standing at a point.
    Person* Add(int faction, const Ogre::Vector3& at)
    {
        Person* person = AddPerson(*m_template, at);
        // Its node stands where its controller does.
        person->SetPosition(at);
        person->SetFaction(faction);
        return person;
    }
    // The player: a person of his faction, watched and controlled.
    Person* AddPlayer(int faction = Faction_Ostravine, const Ogre::Vector3& at = Ogre::Vector3::ZERO)
    {
        Person* player = Add(faction, at);
        IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);
        Watch(player);
        Control(player);
        return player;
    }

    // Advances both clocks by frames of dt and ticks the UI each frame.
    void Frames(int frames, float dt) const
    {
        for (int i = 0; i < frames; ++i)
        {
            TimeSystem::Get()->AddGameTime(dt);
            m_ui.Step(dt);
        }
    }

    ~PersonHudWorld()
    {
        InputSystem::Get()->SetControlledMID(0);
        CameraSystem::Get()->SetWatchedMID(0);
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
    }

private:
    UITestWorld m_ui{UITestWorld::kGameLayout};
    std::unique_ptr<Person> m_template;
    int m_assertsAtStart = 0;
};
