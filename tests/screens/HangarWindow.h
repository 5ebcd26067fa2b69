#pragma once
// The hangar's screens in the game's window (under Xvfb), worked with the
// window's own mouse: the test moves, clicks and drags it with events the X
// server delivers to the window, the input system reads them as it reads a
// player's, and the UI's pointer follows. Velmora Station is the current
// place; the game's factions, ships, people, action maps, items and skills
// are read from its spreadsheets.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/TimeSystem.h"
#include "core/XML.h"
#include "input/InputSystem.h"
#include "items/ItemFactory.h"
#include "items/PossessionData.h"
#include "missions/SkillDirectory.h"
#include "objects/ActionDirectory.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "render/CameraSystem.h"
#include "screens/ScreenPointer.h"
#include "story/IntroSystem.h"
#include "support/GameWindow.h"
#include "support/InputTestDevices.h"
#include "support/SceneSupport.h"
#include "support/ShipWorld.h"
#include "support/TestSystems.h"
#include "ui/UISystem.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/UniverseSystem.h"

namespace hangartest
{
class HangarWindow
{
public:
    static constexpr float kFrame = 0.05f;

    HangarWindow()
    {
        shiptest::LoadGameShips();
        ActionDirectory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("action.xml"), "action_maps"));
        ItemFactory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("item.xml"), "items"));
        PersonFactory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("person.xml"), "people"));
        SkillDirectory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("skill.xml"), "skills"));
        TimeSystem::Get()->SetGameTime(100.0f);
        station.SetName("Velmora Station");
        // Loaded and current, the station is active as after its activation.
        station.SetSceneManager(window.Scene());
        station.SetActive(true);
        SceneSystem::Get()->SetCurrentScene(&station);
        InputSystem* input = InputSystem::Get();
        input->m_defaultSchemeFolder = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
        input->Init();
        // Play has begun: the input system takes input.
        TestSystems::FinishStartUp();
        // The clicks of a test follow each other faster than any hand's;
        // CEGUI, which times them by the wall clock, would make double
        // clicks of them.
        CEGUI::System::getSingleton().getDefaultGUIContext().setMouseClickEventGenerationEnabled(false);
        Frames(2);
    }

    ~HangarWindow()
    {
        InputSystem::Get()->SetControlledMID(0);
        CameraSystem::Get()->SetWatchedMID(0);
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
        for (const auto& entry : std::map<MID, Mobile*>(station.GetMobiles()))
        {
            TakeFromScene(station, entry.second);
            delete entry.second;
        }
        station.Clear();
        m_loose.clear();
        SceneSystem::Get()->SetCurrentScene(nullptr);
        station.SetActive(false);
        station.SetSceneManager(nullptr);
    }
    HangarWindow(const HangarWindow&) = delete;
    HangarWindow& operator=(const HangarWindow&) = delete;

    // A person of a template standing in the station.
    Person* AddPerson(const std::string& templateName)
    {
        Person* person = PersonFactory::Get()->Instantiate(templateName);
        if (person)
            PutInScene(station, person);
        return person;
    }
    // The player on foot: watched and his own.
    Person* AddPlayerOnFoot(const std::string& templateName = "ostravine pilot")
    {
        Person* player = AddPerson(templateName);
        if (!player)
            return nullptr;
        IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);
        CameraSystem::Get()->SetWatchedMID(player->GetMID());
        InputSystem::Get()->SetControlledMID(player->GetMID());
        return player;
    }
    // The player's scout parked in the hangar with him aboard, and the
    // station's own ship outside, which holds the hangar's dock.
    Ship* ParkPlayersShip(Person*& pilot)
    {
        Ship* stationShip = ShipFactory::Get()->Instantiate("station");
        if (!stationShip)
            return nullptr;
        stationShip->SetName("Velmora Station");
        m_loose.emplace_back(stationShip);
        Ship* ship = ShipFactory::Get()->Instantiate("scout");
        if (!ship)
            return nullptr;
        PutInScene(station, ship);
        const Person* tmpl = PersonFactory::Get()->FindTemplate("ostravine pilot");
        if (!tmpl)
            return nullptr;
        pilot = new Person(*tmpl);
        pilot->SetTemplate(false);
        SceneSystem::Get()->EnterMobile(ship, pilot);
        ship->SetPilotMID(pilot->GetMID());
        pilot->GetPossessionData()->SetShipMID(ship->GetMID());
        InputSystem::Get()->SetControlledMID(ship->GetMID());
        CameraSystem::Get()->SetWatchedMID(ship->GetMID());
        IntroSystem::Get()->SetPlayerMIDs(pilot->GetMID(), ship->GetMID());
        return ship;
    }

    // A frame of the game: both clocks, the devices read, the UI ticked.
    void Frame(float dt = kFrame) const
    {
        TimeSystem::Get()->Advance(static_cast<uint32_t>(dt * 1000.0f + 0.5f));
        TimeSystem::Get()->AddGameTime(dt);
        InputSystem::Get()->Tick(dt);
        UISystem::Get()->Update(dt);
    }
    void Frames(int frames, float dt = kFrame) const
    {
        for (int i = 0; i < frames; ++i)
            Frame(dt);
    }

    static CEGUI::Window* Find(const std::string& path) { return UISystem::FindWindow(path); }
    static CEGUI::Vector2f Centre(const CEGUI::Window* window) { return screenpointer::Centre(window); }
    static CEGUI::Vector2f Pointer() { return screenpointer::Pointer(); }

    // Moves the UI's pointer onto a point by the mouse's motion, as the X
    // server tells it to the window, a frame after each move. True once it
    // stands within two pixels of the point.
    bool PointAt(const CEGUI::Vector2f& target) const
    {
        return screenpointer::PointAt(target, [this] { Frame(); });
    }
    // Points at the middle of a window and clicks the left button there.
    void Click(const std::string& path) const
    {
        screenpointer::Click(path, [this] { Frame(); });
    }
    // Presses the left button on a point, moves the mouse to another with
    // the button held and lets go there.
    void Drag(const CEGUI::Vector2f& from, const CEGUI::Vector2f& to) const
    {
        ASSERT_TRUE(PointAt(from)) << "the pointer did not reach the drag's start";
        const CEGUI::Vector2f start = Pointer();
        SendDrag(static_cast<int>(std::lround(to.d_x - start.d_x)), static_cast<int>(std::lround(to.d_y - start.d_y)),
                 10, [this] { Frame(); });
        Frames(2);
    }

    GameWindow window;
    Station station;

private:
    std::vector<std::unique_ptr<Mobile>> m_loose;
};
}
