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
#include "combat/CombatSystem.h"
#include "combat/DamageRecord.h"
#include "combat/DamageSystem.h"
#include "combat/HealthData.h"
#include "core/TimeSystem.h"
#include "core/XML.h"
#include "items/Gun.h"
#include "input/InputSystem.h"
#include "objects/DeviceFactory.h"
#include "objects/Mobile.h"
#include "objects/Person.h"
#include "physics/PhysicsSystem.h"
#include "render/CameraSystem.h"
#include "screens/MenuTestWindow.h"
#include "story/IntroSystem.h"
#include "strategy/Faction.h"
#include "ui/UINameTag.h"
#include "ui/UISystem.h"
#include "world/Landscape.h"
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

// The ground-combat demo's training dummy, in front of the player on a
// slope of Velmora Prime: as the place comes in, the dialog reminds of the
// player's damage bonus; hit by the player's rifle, its name tag reads the
// damage per second it takes, and it stays where it stands.
TEST(UIDemoSaves, TheGroundCombatDemosDummyRemindsOfTheBonusAndReadsTheDamageItTakes)
{
    menutest::MenuWindow window;
    DeviceFactory::Get()->LoadXML(XML::OpenDocument(std::string(kDemoSheets) + "device.xml", "devices"));
    UISystem::Get()->SetScreenActive(UIScreen_Demo, true, true);
    PressDemoButton("Demo/Demo2/Button");
    SceneSystem* scenes = SceneSystem::Get();
    scenes->ProcessSceneRequests();
    Scene* place = scenes->GetCurrentScene();
    ASSERT_NE(place, nullptr);
    ASSERT_EQ(place->GetKind(), Scene::KindLandscape);
    Person* dummy = nullptr;
    for (const auto& entry : place->GetMobiles())
        if (entry.second->GetTemplateName() == "training dummy")
            dummy = entry.second->AsPerson();
    ASSERT_NE(dummy, nullptr) << "no training dummy in the demo's place";
    ASSERT_NE(dummy->GetCustomScript(), nullptr);
    // It stands on the ground.
    const Ogre::Vector3 at = dummy->GetPosition();
    EXPECT_NEAR(at.y, place->AsLandscape()->GetGroundHeight(at.x, at.z, false), 0.5f);

    // The reminder, with its one button.
    EXPECT_TRUE(UISystem::Get()->IsScreenActive(UIScreen_Dialog));
    const CEGUI::Window* text = UISystem::FindWindow("Dialog/OK");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text->getText().c_str()).rfind("Remember!  The player chosen in chargen", 0), 0u);
    PressDemoButton("Dialog/OK/OKButton");
    EXPECT_FALSE(UISystem::Get()->IsScreenActive(UIScreen_Dialog));

    // Three hits a second of the player's rifle, as its shots strike.
    Person* player = UniverseSystem::Get()->GetPerson(IntroSystem::Get()->GetPlayerMID());
    ASSERT_NE(player, nullptr);
    const Gun* gun = CombatSystem::Get()->GetSelectedGunItem(player);
    ASSERT_NE(gun, nullptr);
    const WeaponStats& rifle = CombatSystem::GetShotStats(*gun);
    const float dt = 1.0f / 30.0f;
    for (int frame = 0; frame < 60; ++frame)
    {
        if (frame % 10 == 0)
            DamageSystem::Get()->ApplyDamage(dummy, rifle.m_damage, rifle.m_damageType, player->GetMID(),
                                             MobileType_Person, player->GetFaction(), true, dummy->GetPosition(),
                                             rifle.m_colourDamageShader, &rifle);
        TimeSystem::Get()->AddGameTime(dt);
        PhysicsSystem::Get()->Tick(dt);
        scenes->UpdateCurrentScene(dt);
        UISystem::Get()->Update(dt);
    }
    EXPECT_GT(dummy->GetHealthData()->GetDamageRecord().GetRecentDamageRate(), 0.0f) << "the hits were not recorded";
    EXPECT_FALSE(dummy->IsDying());
    // It stood where it was put, slope or no slope.
    EXPECT_LT(dummy->GetPosition().distance(at), 0.1f);

    // Its tag reads the rate it takes, with one decimal.
    EXPECT_EQ(UISystem::Get()->GetScreen<UINameTag>()->GetTaggedMid(), dummy->GetMID());
    std::string reading;
    for (int n = 1; n <= UINameTag::kTags; ++n)
        if (const CEGUI::Window* tag = UISystem::FindWindow("NameTag/Name" + std::to_string(n));
            tag && tag->isVisible() && std::string(tag->getText().c_str()).rfind("DPS = ", 0) == 0)
            reading = tag->getText().c_str();
    ASSERT_FALSE(reading.empty()) << "no tag reads the damage per second";
    EXPECT_GT(std::stof(reading.substr(6)), 0.0f) << reading;
    EXPECT_EQ(reading.find('.'), reading.size() - 2) << reading;
    SceneSystem::Get()->DeactivateCurrentScene();
    LoadSaveSystem::Get()->DeleteAllMobiles();
}
