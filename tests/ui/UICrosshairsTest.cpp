// The crosshairs of a ship in space on the game's layout, with the aim ray
// on the flight scene's real physics: the crosshairs follow the steering and
// the roll marker, and in aim mode name what the camera looks at. On foot, in
// the game's window with its real keyboard, Fire held with a gun outside aim
// mode shows the bare crosshairs.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include "combat/HealthData.h"
#include "core/StringUtil.h"
#include "core/TimeSystem.h"
#include "input/InputSystem.h"
#include "items/EquipmentData.h"
#include "objects/ObjectNames.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "physics/PhysicsFactory.h"
#include "render/CameraSystem.h"
#include "strategy/FactionSystem.h"
#include "support/GameWindow.h"
#include "support/HudWorld.h"
#include "support/InputTestDevices.h"
#include "support/PersonWorld.h"
#include "support/SceneSupport.h"
#include "support/TestItems.h"
#include "ui/UICrosshairs.h"
#include "world/SceneCameraWorld.h"
#include "world/SceneSystem.h"

// Last: Xlib defines names the game uses.
#include <X11/keysym.h>

namespace
{
constexpr float kCrosshairsDt = 1.0f / 60.0f;

// Moves a ship and its actor.
void MoveTo(Ship* ship, const Ogre::Vector3& at)
{
    ship->SetPosition(at);
    PhysicsSystem::SetActorPosition(ship->Body().GetActor(), at);
}

class ShipCrosshairs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_stellar = m_world.MakeFlightScene("Velmora");
        m_ship = m_world.FlyPlayersShip(m_stellar);
        ASSERT_TRUE(m_ship);
        m_crosshairs = UISystem::FindWindow("Crosshairs/Crosshairs");
        m_marker = UISystem::FindWindow("Crosshairs/SteeringMarker");
        ASSERT_TRUE(m_crosshairs && m_marker);
        m_world.Frames(2, kCrosshairsDt);
    }

    // A ship of a template straight ahead of the camera at a distance.
    Ship* AddAhead(const char* templateName, float distance)
    {
        CameraSystem* cameras = CameraSystem::Get();
        return m_world.EnterShip(templateName, m_stellar,
                                 cameras->GetCameraPosition() + cameras->GetCameraDirection() * distance);
    }

    std::string Text(const char* path) const { return UISystem::FindWindow(path)->getText().c_str(); }

    HudWorld m_world;
    Stellar* m_stellar = nullptr;
    Ship* m_ship = nullptr;
    CEGUI::Window* m_crosshairs = nullptr;
    CEGUI::Window* m_marker = nullptr;
};
}

TEST_F(ShipCrosshairs, TheyFollowTheSteeringAndTheRollMarker)
{
    Engine* engine = m_ship->GetEngine();
    m_ship->Body().SetVelocity(engine->GetMaxSpeed());
    EXPECT_TRUE(UISystem::FindWindow("Crosshairs")->isVisible()) << "shown in a ship in space";
    EXPECT_FALSE(UISystem::FindWindow("Crosshairs/Brackets")->isVisible()) << "no aim mode";

    // Hard left and up: the crosshairs sit at the left and top of the space
    // they have.
    engine->ApplyControl(Flight_Left, 100.0f);
    engine->ApplyControl(Flight_Up, 100.0f);
    m_world.Frames(1, kCrosshairsDt);
    const float w = m_crosshairs->getWidth().d_scale, h = m_crosshairs->getHeight().d_scale;
    EXPECT_NEAR(m_crosshairs->getXPosition().d_scale, -(1.0f - w) / 2.0f, 1e-5f);
    EXPECT_NEAR(m_crosshairs->getYPosition().d_scale, -(1.0f - h) / 2.0f, 1e-5f);
    engine->ApplyControl(Flight_Right, 100.0f);
    m_world.Frames(1, kCrosshairsDt);
    EXPECT_NEAR(m_crosshairs->getXPosition().d_scale, (1.0f - w) / 2.0f, 1e-5f);

    const struct
    {
        int command;
        float amount;
        const char* image;
    } rolls[] = {{Flight_CounterClockwise, 0.6f, "TaharezLook/SteeringMarker10ccw"},
                 {Flight_CounterClockwise, 0.61f, "TaharezLook/SteeringMarker20ccw"},
                 {Flight_CounterClockwise, 0.1f, "TaharezLook/SteeringMarker"},
                 {Flight_Clockwise, 0.3f, "TaharezLook/SteeringMarker10cw"},
                 {Flight_Clockwise, 0.6f, "TaharezLook/SteeringMarker20cw"}};
    for (const auto& roll : rolls)
    {
        engine->ApplyControlSmoothed(roll.amount, kCrosshairsDt, roll.command);
        m_world.Frames(1, kCrosshairsDt);
        EXPECT_EQ(std::string(m_marker->getProperty("Image").c_str()), roll.image) << roll.amount;
    }
    EXPECT_EQ(m_world.Asserts(), 0);
}

TEST_F(ShipCrosshairs, AimModeNamesWhatTheCameraLooksAtAndColoursAnEnemyInReach)
{
    const std::string neutral = UISystem::GetRelationColours(Relation_Neutral);
    const std::string hostile = UISystem::GetRelationColours(Relation_Hostile);
    UISystem::Get()->SetScreenActive(UIScreen_Crosshairs, true, true, false);
    EXPECT_TRUE(UISystem::FindWindow("Crosshairs/Brackets")->isVisible());

    // Open space: the ray passes the player's own ship behind the camera's
    // aim and meets nothing.
    m_world.Frames(1, kCrosshairsDt);
    EXPECT_EQ(Text("Crosshairs/Brackets/DistanceText"), "");
    EXPECT_EQ(Text("Crosshairs/Brackets/HealthText"), "");
    EXPECT_FALSE(UISystem::FindWindow("Crosshairs/Brackets/AimBracketLeft/Meter/Percent")->isVisible());
    CEGUI::Window* healthMeter = UISystem::FindWindow("Crosshairs/Brackets/AimBracketRight/Meter/Percent");
    EXPECT_TRUE(healthMeter->isVisible());
    EXPECT_EQ(healthMeter->getHeight().d_scale, 1.0f);
    EXPECT_EQ(ToLower(m_crosshairs->getProperty("ImageColours").c_str()), neutral);

    // A pirate beyond the beam's reach: named, but the colour stays.
    Ship* pirate = AddAhead("fighter", 5000.0f);
    ASSERT_TRUE(pirate);
    m_world.Frames(1, kCrosshairsDt);
    EXPECT_EQ(Text("Crosshairs/Brackets/NameText"), GetMobileName(pirate));
    EXPECT_NE(Text("Crosshairs/Brackets/DistanceText"), "");
    EXPECT_EQ(Text("Crosshairs/Brackets/HealthText"), "100%");
    EXPECT_FALSE(healthMeter->isVisible()) << "full health hides the health meter's cut";
    EXPECT_EQ(ToLower(m_crosshairs->getProperty("ImageColours").c_str()), neutral);

    // Close by, it turns the crosshairs to the enemy colour, until it dies.
    CameraSystem* cameras = CameraSystem::Get();
    MoveTo(pirate, cameras->GetCameraPosition() + cameras->GetCameraDirection() * 300.0f);
    m_world.Frames(1, kCrosshairsDt);
    EXPECT_EQ(ToLower(m_crosshairs->getProperty("ImageColours").c_str()), hostile);
    pirate->GetHealthData()->m_health = 0.0f;
    m_world.Frames(1, kCrosshairsDt);
    EXPECT_EQ(ToLower(m_crosshairs->getProperty("ImageColours").c_str()), neutral);

    // The aim leaves it: the name stays half a second, then fades in one.
    MoveTo(pirate, cameras->GetCameraPosition() + Ogre::Vector3(5000.0f, 0.0f, 0.0f));
    CEGUI::Window* name = UISystem::FindWindow("Crosshairs/Brackets/NameText/Frame");
    const struct
    {
        float after;
        bool visible;
        float alpha;
    } fade[] = {{0.25f, true, 1.0f}, {0.5f, true, 1.0f}, {1.0f, true, 0.5f}, {1.75f, false, 0.0f}};
    float now = 0.0f;
    for (const auto& step : fade)
    {
        m_world.Frames(1, step.after - now);
        now = step.after;
        EXPECT_EQ(name->isEffectiveVisible(), step.visible) << step.after;
        if (step.visible)
        {
            EXPECT_NEAR(name->getAlpha(), step.alpha, 1e-3f) << step.after;
        }
    }
    EXPECT_EQ(m_world.Asserts(), 0);
}

namespace
{
// The player on foot with a pistol and a knife in the game's window, an
// alien a few steps ahead of the camera; Fire is Left Ctrl on the real
// keyboard.
class HipFire : public ::testing::Test
{
protected:
    HipFire()
    {
        InputSystem* input = InputSystem::Get();
        input->m_defaultSchemeFolder = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
        input->Init();
        FactionSystem::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
        LoadTestItems();
        PersonFactory::Get()->LoadXML(ParseXml(PersonWorld::WithRequiredMovement(
            "<people><person><template>walker</template><mesh>Person.mesh</mesh></person></people>")));
        m_scene.SetName("Velmora");
        m_scene.SetSceneManager(m_window.Scene());
        m_scene.SetPhysicsScene(PhysicsFactory::Get()->CreatePhysicsScene(-9.81f));
        m_scene.SetActive(true);
        SceneSystem::Get()->SetCurrentScene(&m_scene);
        SceneCameraWorld::OnSceneActivated(&m_scene);
        // The camera at the origin looks down -Z: the player stands just
        // behind it, the alien 10 ahead, well within the pistol's 100.
        CameraSystem::Get()->CreateCamera(CameraSystem::CameraType_Basic);
        m_player = Add(Faction_Ostravine, Ogre::Vector3(0.0f, -1.0f, 2.0f));
        m_alien = Add(Faction_Alien, Ogre::Vector3(0.0f, -1.0f, -10.0f));
        EquipmentData* equipment = m_player->GetEquipmentData();
        equipment->AddItemToSlot(1, ItemFactory::Get()->CreateItem("pistol"));
        equipment->AddItemToSlot(2, ItemFactory::Get()->CreateItem("knife"));
        equipment->SetSelectedWeaponSlot(1);
        input->SetControlledMobile(m_player, false);
        CameraSystem::Get()->SetWatchedMID(m_player->GetMID());
        m_root = UISystem::FindWindow("Crosshairs");
        m_crosshairs = UISystem::FindWindow("Crosshairs/Crosshairs");
        // Play has begun: the input system takes input; the first capture
        // sends the devices' requests.
        TestSystems::FinishStartUp();
        Frames(30);
    }

    ~HipFire() override
    {
        SendKey(XK_Control_L, false);
        TimeSystem::Get()->SetPaused(false, false);
        InputSystem::Get()->ClearControlledMobile();
        CameraSystem::Get()->SetWatchedMID(0);
        CameraSystem::Get()->DestroyCamera();
        SceneCameraWorld::OnSceneDeactivated();
        for (Person* person : {m_player, m_alien})
        {
            person->RemoveFromScene();
            TakeFromScene(m_scene, person);
            delete person;
        }
        PhysicsSystem::Get()->HandleDeletionList();
        PhysicsFactory::Get()->DestroyPhysicsScene(m_scene.GetPhysicsScene());
        m_scene.SetPhysicsScene(nullptr);
        m_scene.SetSceneManager(nullptr);
        SceneSystem::Get()->SetCurrentScene(nullptr);
    }

    Person* Add(int faction, const Ogre::Vector3& at)
    {
        auto* person = new Person(*PersonFactory::Get()->FindTemplate("walker"));
        person->SetTemplate(false);
        person->SetStoredPosition(at);
        person->SetFaction(faction);
        PutInScene(m_scene, person);
        person->AddToScene(&m_scene);
        person->SetPosition(at);
        return person;
    }

    // Frames of play: the clock, the input system and the crosshairs.
    static void Frames(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            TimeSystem::Get()->Advance(17);
            InputSystem::Get()->Tick(kCrosshairsDt);
            UISystem::Get()->GetScreen(UIScreen_Crosshairs)->Update(kCrosshairsDt);
        }
    }
    std::string Colours() const { return ToLower(m_crosshairs->getProperty("ImageColours").c_str()); }

    GameWindow m_window;
    Scene m_scene;
    Person* m_player = nullptr;
    Person* m_alien = nullptr;
    CEGUI::Window* m_root = nullptr;
    CEGUI::Window* m_crosshairs = nullptr;
};
}

TEST_F(HipFire, FireHeldWithAGunShowsTheBareCrosshairsInTheCentreColouredByTheAim)
{
    ASSERT_TRUE(m_root && m_crosshairs);
    ASSERT_FALSE(UISystem::Get()->IsScreenActive(UIScreen_Crosshairs)) << "not in aim mode";
    ASSERT_FALSE(UISystem::Get()->IsMouseCaptured());
    ASSERT_EQ(FactionSystem::Get()->GetRelation(Faction_Alien, Faction_Ostravine), Relation_Hostile);
    EXPECT_FALSE(m_root->isVisible()) << "nothing held";

    // Left off-centre by an earlier flight.
    m_crosshairs->setPosition(CEGUI::UVector2(CEGUI::UDim(0.2f, 0.0f), CEGUI::UDim(-0.1f, 0.0f)));
    SendKey(XK_Control_L, true);
    Frames(2);
    EXPECT_TRUE(m_root->isVisible());
    EXPECT_TRUE(m_crosshairs->isEffectiveVisible());
    EXPECT_EQ(m_crosshairs->getPosition(), CEGUI::UVector2(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0)));
    EXPECT_FALSE(UISystem::FindWindow("Crosshairs/Brackets")->isVisible());
    EXPECT_FALSE(UISystem::FindWindow("Crosshairs/SteeringMarker")->isVisible());
    EXPECT_EQ(Colours(), UISystem::GetRelationColours(Relation_Hostile)) << "the alien ahead is within reach";

    m_alien->GetHealthData()->m_health = 0.0f;
    Frames(1);
    EXPECT_TRUE(m_root->isVisible());
    EXPECT_EQ(Colours(), UISystem::GetRelationColours(Relation_Neutral)) << "a dead one";

    SendKey(XK_Control_L, false);
    Frames(2);
    EXPECT_FALSE(m_root->isVisible()) << "let go";
}

TEST_F(HipFire, NoCrosshairsForABladeAPauseOrAnotherControlledPerson)
{
    ASSERT_TRUE(m_root && m_crosshairs);
    const struct
    {
        int slot;  // the weapon slot in hand (3 is empty)
        bool paused;
        bool controlled;
        bool shows;
        const char* what;
    } rows[] = {
        {1, false, true, true, "a gun"},
        {2, false, true, false, "a knife swings without crosshairs"},
        {3, false, true, true, "empty hands"},
        {1, true, true, false, "the game paused"},
        {1, false, false, false, "the player steers another person"},
    };
    SendKey(XK_Control_L, true);
    for (const auto& row : rows)
    {
        m_player->GetEquipmentData()->SetSelectedWeaponSlot(row.slot);
        TimeSystem::Get()->SetPaused(row.paused, false);
        InputSystem::Get()->SetControlledMobile(row.controlled ? m_player : m_alien, false);
        Frames(2);
        EXPECT_EQ(m_root->isVisible(), row.shows) << row.what;
        TimeSystem::Get()->SetPaused(false, false);
        InputSystem::Get()->SetControlledMobile(m_player, false);
    }
}
