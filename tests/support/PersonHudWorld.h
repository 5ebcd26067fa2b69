#pragma once
// A world for HUD tests on foot: the person world (every system, a current
// scene of a chosen kind with its physics, the person mesh) with the UI on
// CEGUI's Null renderer over the game's own main layout, the game's
// factions, and a clock the test drives.
#include <string>

#include "objects/Ship.h"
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

    // The player flying: aboard a ship of the scene as its pilot, the
    // camera on the ship (as in flight, where the screens show the pilot).
    Ship* Fly(Person* pilot)
    {
        xmlp::ParseError error;
        m_ship = std::make_unique<Ship>();
        m_ship->LoadXML(xmlp::ParseDocument("<ship><MID>9100</MID><name>Scout</name></ship>", error));
        // Known to the universe until it goes (its own destructor lets go).
        UniverseSystem::Get()->AddMobile(m_ship.get());
        m_ship->SetPilotMID(pilot->GetMID());
        m_ship->AddPassenger(pilot);
        pilot->SetParent(m_ship.get());
        m_pilot = pilot;
        CameraSystem::Get()->SetWatchedMID(m_ship->GetMID());
        return m_ship.get();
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
        if (m_ship)
        {
            m_pilot->SetParent(nullptr);
            m_pilot->SetScene(&GetScene());
            m_ship->RemovePassenger(m_pilot);
        }
    }

private:
    UITestWorld m_ui{UITestWorld::kGameLayout};
    std::unique_ptr<Person> m_template;
    std::unique_ptr<Ship> m_ship;
    Person* m_pilot = nullptr;
    int m_assertsAtStart = 0;
};
