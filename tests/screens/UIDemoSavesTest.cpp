// The three presentation saves of the demo launcher, in the game's window
// with its resources and the sample galaxy: each button puts its save, which
// comes with the game, among the player's saves and loads it, and the game enters the save's place with the
// player in control and the sides of its fight there.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/LoadSaveSystem.h"
#include "input/InputSystem.h"
#include "objects/DeviceFactory.h"
#include "objects/Mobile.h"
#include "render/CameraSystem.h"
#include "screens/MenuTestWindow.h"
#include "strategy/Faction.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/UniverseSystem.h"

namespace
{
const char* const kDemoSheets = "../../media/spreadsheet/";

void PressDemoButton(const std::string& path)
{
    CEGUI::Window* window = UISystem::FindWindow(path);
    ASSERT_NE(window, nullptr) << path;
    CEGUI::WindowEventArgs args(window);
    window->fireEvent(CEGUI::PushButton::EventClicked, args);
}

// How many objects of each faction the place holds.
std::map<int, int> DemoSides(const Scene* place)
{
    std::map<int, int> sides;
    for (const auto& entry : place->GetMobiles())
        ++sides[entry.second->GetFaction()];
    return sides;
}
}

TEST(UIDemoSaves, EachButtonLoadsItsSaveIntoItsPlaceWithThePlayerInControl)
{
    menutest::MenuWindow window;
    DeviceFactory::Get()->LoadXML(XML::OpenDocument(std::string(kDemoSheets) + "device.xml", "devices"));
    const struct
    {
        const char* button;
        const char* file;
        const char* place;
        MobileType controlled;
        int ostravine;         // at least, the player among them
        int zid;               // at least; none means none
        const char* landmark;  // an object the place shows, or none
    } cases[] = {
        {"Demo/Demo1/Button", "GDC_Alien_Planet.xml", "Alien Homeworld", MobileType_Person, 1, 0, "Alien Portal"},
        {"Demo/Demo2/Button", "GDC_Ground_Combat.xml", "Velmora Prime", MobileType_Person, 3, 2, nullptr},
        {"Demo/Demo3/Button", "GDC_Space_Combat.xml", "Velmora", MobileType_Ship, 2, 2, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        // The player has none of them yet: the button puts its save among
        // his saves from the game's own.
        const std::string own = LoadSaveSystem::Get()->GetSavedGamesFolder() + "/" + c.file;
        ASSERT_FALSE(std::filesystem::exists(own));
        SceneSystem* scenes = SceneSystem::Get();
        UISystem::Get()->SetScreenActive(UIScreen_Demo, true, true);
        PressDemoButton(c.button);
        // A place that is current first goes; the save comes in after it.
        scenes->ProcessSceneRequests();
        const Scene* place = scenes->GetCurrentScene();
        ASSERT_NE(place, nullptr) << "no place was entered";
        EXPECT_EQ(place->GetName(), c.place);
        EXPECT_EQ(std::filesystem::file_size(own), std::filesystem::file_size(std::string(kDemoSheets) + c.file));
        EXPECT_FALSE(UISystem::Get()->IsScreenActive(UIScreen_Demo)) << "the load closes the launcher";
        const Mobile* controlled = UniverseSystem::Get()->GetMobile(InputSystem::Get()->GetControlledMID());
        ASSERT_NE(controlled, nullptr);
        EXPECT_TRUE(controlled->IsMobileType(c.controlled));
        EXPECT_EQ(controlled->GetScene(), place);
        EXPECT_EQ(CameraSystem::Get()->GetWatchedMID(), controlled->GetMID());
        const std::map<int, int> sides = DemoSides(place);
        EXPECT_GE(sides.count(Faction_Ostravine) ? sides.at(Faction_Ostravine) : 0, c.ostravine);
        const int zid = sides.count(Faction_Zid) ? sides.at(Faction_Zid) : 0;
        if (c.zid == 0)
        {
            EXPECT_EQ(zid, 0);
        }
        else
        {
            EXPECT_GE(zid, c.zid);
        }
        if (c.landmark)
        {
            int found = 0;
            for (const auto& entry : place->GetMobiles())
                found += entry.second->GetName() == c.landmark ? 1 : 0;
            EXPECT_EQ(found, 1) << c.landmark;
        }
    }
    SceneSystem::Get()->DeactivateCurrentScene();
    LoadSaveSystem::Get()->DeleteAllMobiles();
}
