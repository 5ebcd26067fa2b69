// The HUD as the player sees it, drawn by the real GL render system in the
// game's window (under Xvfb) on the game's own layout and checked by pixels
// on a black background: on foot the radar's blips in the colours of their
// relation, the weapon display's health lights and gun names and the stim
// belt; in space a picked ship's bracket and text in the colour of its
// relation and the crosshairs leaving the middle toward a turn beside the
// meters; the speaker panel with the speaker's portrait; and the flat
// picture that scan details show for an object drawn rather than modelled.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreTechnique.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "combat/HealthData.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/XML.h"
#include "input/InputSystem.h"
#include "items/EquipmentData.h"
#include "items/ItemFactory.h"
#include "objects/CustomScript.h"
#include "objects/Engine.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "render/CameraSystem.h"
#include "render/GraphicsSystem.h"
#include "story/IntroSystem.h"
#include "strategy/Faction.h"
#include "objects/ActionDirectory.h"
#include "objects/PersonFactory.h"
#include "support/GameWindow.h"
#include "support/PersonWorld.h"
#include "support/SceneSupport.h"
#include "support/ShipWorld.h"
#include "support/TestItems.h"
#include "support/TestSystems.h"
#include "ui/UIMessage.h"
#include "ui/UIScanDetails.h"
#include "ui/UISelection.h"
#include "ui/UISystem.h"
#include "world/Landscape.h"
#include "world/SceneCameraWorld.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"

namespace
{
// A rectangle of the window in relative units.
struct Area
{
    float left, top, right, bottom;
};

// The colours the HUD draws in (each channel within 0.15 when counted).
const Ogre::ColourValue kEnemyBlip(0xe0 / 255.0f, 0x20 / 255.0f, 0x20 / 255.0f);
const Ogre::ColourValue kFriendlyBlip(0x30 / 255.0f, 0xd0 / 255.0f, 0x40 / 255.0f);
const Ogre::ColourValue kHealthLight(0x40 / 255.0f, 0xe0 / 255.0f, 0x70 / 255.0f);
const Ogre::ColourValue kSelectedSlotText(0x54 / 255.0f, 0x93 / 255.0f, 0xff / 255.0f);
const Ogre::ColourValue kMagenta(1.0f, 0.0f, 1.0f);
const Ogre::ColourValue kEnergyFill(0xf0 / 255.0f, 0xc0 / 255.0f, 0x30 / 255.0f);
const Ogre::ColourValue kShieldFill(0x40 / 255.0f, 0xa0 / 255.0f, 0xff / 255.0f);

// The game's window and UI on the main layout, every system of the game,
// and a current scene of a kind with its physics, whose objects the HUD
// shows. Without a camera of the scene the window shows the UI on black.
class HudWindow
{
public:
    explicit HudWindow(int kind)
    {
        shiptest::LoadGameShips();
        if (kind == Scene::KindStellar)
            m_scene = std::make_unique<Stellar>();
        else
            m_scene = std::make_unique<Landscape>();
        m_scene->SetName("Velmora");
        m_scene->SetSceneManager(GraphicsSystem::Get()->CreateSceneManager("HudWindowScene"));
        m_scene->SetActive(true);
        m_scene->SetPhysicsScene(PhysicsFactory::Get()->CreatePhysicsScene(kind == Scene::KindStellar ? 0.0f : -9.81f));
        SceneSystem::Get()->SetCurrentScene(m_scene.get());
        TimeSystem::Get()->SetGameTime(100.0f);
        // The game's controls on foot, as it has them from its start.
        InputSystem* input = InputSystem::Get();
        input->m_defaultSchemeFolder = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
        input->LoadControlSchemes();
    }

    ~HudWindow()
    {
        InputSystem::Get()->SetControlledMID(0);
        CameraSystem::Get()->SetWatchedMID(0);
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
        if (m_sceneCamera)
        {
            SceneCameraWorld::OnSceneDeactivated();
            UISystem::Get()->DetachFromSceneManager(m_scene->GetSceneManager());
        }
        for (const auto& entry : std::map<MID, Mobile*>(m_scene->GetMobiles()))
        {
            Mobile* mobile = entry.second;
            if (mobile->GetScene() == m_scene.get())
                mobile->RemoveFromScene();
            TakeFromScene(*m_scene, mobile);
            delete mobile;
        }
        PhysicsSystem::Get()->HandleDeletionList();
        PhysicsFactory::Get()->DestroyPhysicsScene(m_scene->GetPhysicsScene());
        m_scene->SetPhysicsScene(nullptr);
        GraphicsSystem::Get()->DestroySceneManager(m_scene->GetSceneManager());
        m_scene->SetSceneManager(nullptr);
        SceneSystem::Get()->SetCurrentScene(nullptr);
    }

    HudWindow(const HudWindow&) = delete;
    HudWindow& operator=(const HudWindow&) = delete;

    Scene& GetScene() const { return *m_scene; }
    GameWindow& Window() { return m_window; }

    // A person of a template (by default one of the person mesh), of a
    // faction, standing at a point.
    Person* AddPerson(int faction, const Ogre::Vector3& at, const Person* from = nullptr)
    {
        if (!from)
        {
            if (!m_personTemplate)
            {
                m_personTemplate = std::make_unique<Person>();
                m_personTemplate->SetTemplate(true);
                xmlp::ParseError error;
                m_personTemplate->LoadXML(
                    xmlp::ParseDocument("<person><template>walker</template><mesh>Person.mesh</mesh></person>", error));
            }
            from = m_personTemplate.get();
        }
        Person* person = new Person(*from);
        person->SetTemplate(false);
        person->SetStoredPosition(at);
        PutInScene(*m_scene, person);
        person->AddToScene(m_scene.get());
        person->SetPosition(at);
        person->SetFaction(faction);
        return person;
    }

    // A ship of a template of the game's ships entered at a point.
    Ship* AddShip(const std::string& templateName, int faction, const Ogre::Vector3& at)
    {
        Ship* ship = ShipFactory::Get()->Instantiate(templateName);
        if (!ship)
            return nullptr;
        SceneSystem::Get()->EnterScene(ship, m_scene.get(), at);
        ship->SetFaction(faction);
        return ship;
    }

    // The player: watched, controlled and his own (a person or his ship).
    void MakePlayers(Mobile* mobile)
    {
        if (mobile->IsMobileType(MobileType_Person))
            IntroSystem::Get()->SetPlayerMIDs(mobile->GetMID(), 0);
        else
            IntroSystem::Get()->SetPlayerMIDs(0, mobile->GetMID());
        CameraSystem::Get()->SetWatchedMID(mobile->GetMID());
        InputSystem::Get()->SetControlledMID(mobile->GetMID());
    }

    // The game's camera looks into the scene from the watched object, with
    // the UI drawn over it.
    void LookIntoScene()
    {
        SceneCameraWorld::OnSceneActivated(m_scene.get());
        UISystem::Get()->AttachToSceneManager(m_scene->GetSceneManager());
        m_sceneCamera = true;
    }

    // Frames of the game's clocks, UI and camera, then the window read back
    // (the window's frame runs the play clock; the game clock runs here, as
    // the game's loop runs it.)
    void Render(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            TimeSystem::Get()->AddGameTime(kFrame);
            CameraSystem::Get()->Tick(kFrame);
            m_window.Render(1);
        }
    }

    // The pixels near a colour in a rectangle of the window.
    int Count(const Ogre::ColourValue& colour, const Area& area) const
    {
        const int w = m_window.Width();
        const int h = m_window.Height();
        return m_window.CountNear(colour, int(area.left * w), int(area.top * h), int(area.right * w),
                                  int(area.bottom * h));
    }
    // The pixels of a rectangle plainly of one primary colour: the channel
    // is lit and more than twice each other one.
    int CountDominant(int channel, const Area& area) const
    {
        const int w = m_window.Width();
        const int h = m_window.Height();
        int count = 0;
        for (int y = std::max(0, int(area.top * h)); y < std::min(h, int(area.bottom * h)); ++y)
            for (int x = std::max(0, int(area.left * w)); x < std::min(w, int(area.right * w)); ++x)
            {
                const Ogre::ColourValue p = m_window.Pixel(x, y);
                const float c[3] = {p.r, p.g, p.b};
                if (c[channel] > 0.25f && c[channel] > 2.0f * c[(channel + 1) % 3] &&
                    c[channel] > 2.0f * c[(channel + 2) % 3])
                    ++count;
            }
        return count;
    }
    // The pixels of a rectangle that are not black.
    int CountLit(const Area& area, float threshold = 0.1f) const
    {
        const int w = m_window.Width();
        const int h = m_window.Height();
        int count = 0;
        for (int y = std::max(0, int(area.top * h)); y < std::min(h, int(area.bottom * h)); ++y)
            for (int x = std::max(0, int(area.left * w)); x < std::min(w, int(area.right * w)); ++x)
            {
                const Ogre::ColourValue p = m_window.Pixel(x, y);
                if (p.r > threshold || p.g > threshold || p.b > threshold)
                    ++count;
            }
        return count;
    }
    // The pixel count of a rectangle.
    int Size(const Area& area) const
    {
        return int((area.right - area.left) * m_window.Width()) * int((area.bottom - area.top) * m_window.Height());
    }

    static int Asserts() { return LogSystem::Get()->GetCountedAssertTotal(); }

    static constexpr float kFrame = 0.016f;

private:
    GameWindow m_window;
    TestSystems m_systems{TestSystems::kAll};
    std::unique_ptr<Scene> m_scene;
    std::unique_ptr<Person> m_personTemplate;
    bool m_sceneCamera = false;
};

// The area of a window of the layout on the screen, in relative units.
Area ScreenArea(const std::string& path)
{
    const CEGUI::Window* window = UISystem::FindWindow(path);
    EXPECT_TRUE(window) << path;
    if (!window)
        return {0, 0, 0, 0};
    const CEGUI::Rectf r = window->getUnclippedOuterRect().get();
    const CEGUI::Sizef screen = CEGUI::System::getSingleton().getRenderer()->getDisplaySize();
    return {r.left() / screen.d_width, r.top() / screen.d_height, r.right() / screen.d_width,
            r.bottom() / screen.d_height};
}

// A flat material of one colour that needs no light.
void FlatMaterial(const std::string& name, const Ogre::ColourValue& colour)
{
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create(name, Ogre::RGN_DEFAULT);
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    pass->setLightingEnabled(true);
    pass->setDiffuse(Ogre::ColourValue::Black);
    pass->setAmbient(Ogre::ColourValue::Black);
    pass->setSelfIllumination(colour);
    pass->setCullingMode(Ogre::CULL_NONE);
}

bool HaveDisplay()
{
    return std::getenv("DISPLAY") != nullptr;
}
}

TEST(HudWindow, OnFootTheRadarShowsBlipsInTheirRelationsColoursBesideTheWeaponAndBelt)
{
    if (!HaveDisplay())
        GTEST_SKIP() << "needs a display; run under xvfb-run";
    HudWindow hud(Scene::KindLandscape);
    TextDirectory::Get()->LoadXML(
        ParseXml("<text><ID>HUD_TEST_GUN</ID><english>Needle Rifle Mark Two</english></text>"));
    LoadTestItems("<items><gun><name>HUD_TEST_GUN</name><description>HUD_TEST_GUN</description>"
                  "<item_type>equipment</item_type><cost>1</cost><weapon_stats/></gun>"
                  "<stim><name>HUD_TEST_STIM</name><description>HUD_TEST_STIM</description>"
                  "<item_type>stim</item_type><cost>1</cost></stim></items>");
    Person* player = hud.AddPerson(Faction_Ostravine, Ogre::Vector3::ZERO);
    // A pirate to the right and a friend ahead, both within the radar's
    // range of 500 on a planet.
    hud.AddPerson(Faction_Pirate, Ogre::Vector3(250.0f, 0.0f, 0.0f));
    hud.AddPerson(Faction_Ostravine, Ogre::Vector3(0.0f, 0.0f, -250.0f));
    EquipmentData* equipment = player->GetEquipmentData();
    equipment->AddItemToSlot(1, ItemFactory::Get()->CreateItem("HUD_TEST_GUN"));
    equipment->AddItemToSlot(5, ItemFactory::Get()->CreateItem("HUD_TEST_STIM"));
    ASSERT_EQ(equipment->GetSelectedWeaponSlot(), 1);
    ASSERT_EQ(equipment->GetSelectedBeltSlot(), 5) << "the first belt slot";
    HealthData* health = player->GetHealthData();
    health->m_maxHealth = 100.0f;
    health->m_health = 100.0f;
    hud.MakePlayers(player);
    hud.LookIntoScene();
    const int asserts = HudWindow::Asserts();
    UISystem::Get()->SetHUDVisible(true);
    // The screens slide in over 0.3 s.
    hud.Render(40);

    const Area disc = ScreenArea("Radar/Screen");
    const float cx = (disc.left + disc.right) * 0.5f;
    const float cy = (disc.top + disc.bottom) * 0.5f;
    const Area right{cx + 0.05f * (disc.right - disc.left), disc.top, disc.right, disc.bottom};
    const Area ahead{disc.left, disc.top, disc.right, cy - 0.05f * (disc.bottom - disc.top)};
    EXPECT_GT(hud.Count(kEnemyBlip, right), 12) << "the pirate's red blip to the right";
    EXPECT_GT(hud.Count(kFriendlyBlip, ahead), 12) << "the friend's green blip ahead";
    EXPECT_EQ(hud.Count(kEnemyBlip, ahead), 0) << "no red ahead";
    EXPECT_GT(hud.CountLit(disc), hud.Size(disc) / 10) << "the disc itself";

    // Full health lights all eight lights; the gun in the selected slot is
    // named in blue; the belt shows its slots.
    const Area lights = ScreenArea("Weapon/Meter");
    const Area lastLights = ScreenArea("Weapon/Meter/Light7");
    EXPECT_GT(hud.Count(kHealthLight, lights), 200) << "the health lights";
    EXPECT_GT(hud.Count(kHealthLight, {lastLights.left, lights.top, lights.right, lights.bottom}), 20)
        << "up to the last";
    EXPECT_GT(hud.Count(kSelectedSlotText, ScreenArea("Weapon/Display1/Text")), 20) << "the gun's name in blue";
    EXPECT_EQ(hud.CountLit(ScreenArea("Weapon/Display2/Text")), 0) << "an empty slot names nothing";
    const Area belt = ScreenArea("StimBelt");
    EXPECT_GT(hud.CountLit(belt), hud.Size(belt) / 20) << "the belt";
    const Area firstSlot = ScreenArea("StimBelt/Slot1");
    const Area secondSlot = ScreenArea("StimBelt/Slot2");
    EXPECT_GT(hud.CountLit(firstSlot), hud.CountLit(secondSlot)) << "the unlocked, selected first slot";

    // At three eighths of its health the person sees three lights.
    health->m_health = 37.5f;
    hud.Render(2);
    EXPECT_GT(hud.Count(kHealthLight, lights), 60);
    EXPECT_EQ(
        hud.Count(kHealthLight, {ScreenArea("Weapon/Meter/Light4").left, lights.top, lights.right, lights.bottom}), 0)
        << "the fourth and later lights are out";
    EXPECT_EQ(HudWindow::Asserts(), asserts);
}

TEST(HudWindow, APickedShipIsBracketedAndNamedInTheColourOfItsRelation)
{
    if (!HaveDisplay())
        GTEST_SKIP() << "needs a display; run under xvfb-run";
    HudWindow hud(Scene::KindStellar);
    Ship* player = hud.AddShip("scout", Faction_Ostravine, Ogre::Vector3::ZERO);
    ASSERT_TRUE(player);
    // A pirate ahead and up to the left, a ship of the player's own side
    // ahead and down to the left: each text has room to its right.
    Ship* pirate = hud.AddShip("scout", Faction_Pirate, Ogre::Vector3(-120.0f, 40.0f, -700.0f));
    Ship* own = hud.AddShip("scout", Faction_Ostravine, Ogre::Vector3(-120.0f, -60.0f, -700.0f));
    ASSERT_TRUE(pirate && own);
    hud.MakePlayers(player);
    hud.LookIntoScene();
    UISystem::Get()->SetShipHUDVisible(true);
    hud.Render(30);
    UISelection* selection = UISystem::Get()->GetScreen<UISelection>();
    ASSERT_TRUE(selection && selection->IsActive());
    const int asserts = HudWindow::Asserts();

    const int kRed = 0, kGreen = 1;
    // The screen above the ship's meters and slots (whose icons have colours
    // of their own).
    const Area kAboveShipHud{0.0f, 0.0f, 1.0f, 0.7f};
    const struct
    {
        const char* what;
        Ship* target;
        int colour, otherColour;
    } cases[] = {
        {"a pirate in red", pirate, kRed, kGreen},
        {"a ship of his own side in green", own, kGreen, kRed},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        selection->SetTarget(c.target->GetMID(), false);
        hud.Render(3);
        ASSERT_EQ(selection->GetTarget(), c.target->GetMID());
        const Ogre::Vector2 at = UISystem::WorldToScreen(nullptr, c.target->GetPosition());
        ASSERT_TRUE(at.x > 0.2f && at.x < 0.5f && at.y > 0.2f && at.y < 0.8f) << at.x << ", " << at.y;
        // The bracket round the ship, the text beside it.
        const Area bracket{at.x - 0.06f, at.y - 0.08f, at.x + 0.06f, at.y + 0.08f};
        const Area text{at.x + 0.02f, at.y - 0.08f, at.x + 0.3f, at.y + 0.08f};
        EXPECT_GT(hud.CountDominant(c.colour, bracket), 40) << "the bracket";
        EXPECT_GT(hud.CountDominant(c.colour, text), 40) << "the text";
        EXPECT_EQ(hud.CountDominant(c.otherColour, kAboveShipHud), 0) << "nothing in the other relation's colour";
        EXPECT_TRUE(UISystem::FindWindow("Selection/SelectionBracket")->isVisible());
    }
    // With nothing picked, the enemy near the player is picked by itself
    // at the next look round (within 1.1 s) and bracketed in red.
    selection->ClearTarget();
    hud.Render(75);
    EXPECT_EQ(selection->GetTarget(), pirate->GetMID());
    const Ogre::Vector2 at = UISystem::WorldToScreen(nullptr, pirate->GetPosition());
    EXPECT_GT(hud.CountDominant(kRed, {at.x - 0.06f, at.y - 0.08f, at.x + 0.06f, at.y + 0.08f}), 40);
    EXPECT_EQ(hud.CountDominant(kGreen, kAboveShipHud), 0) << "the friend's text has faded";
    EXPECT_EQ(HudWindow::Asserts(), asserts);
}

TEST(HudWindow, TheSpeakerPanelShowsTheMessageAndTheSpeakersPortrait)
{
    if (!HaveDisplay())
        GTEST_SKIP() << "needs a display; run under xvfb-run";
    HudWindow hud(Scene::KindLandscape);
    // The speaker stands idle, drawn in a flat colour.
    FlatMaterial("HudTestSpeaker", kMagenta);
    ActionDirectory::Get()->LoadXML(ParseXml(
        "<action_maps><action_map><template>hud</template>"
        "<action><type>Idle</type><animation>Idle</animation><play_full_anim>false</play_full_anim><loop>true</loop>"
        "</action></action_map></action_maps>"));
    PersonFactory::Get()->LoadXML(ParseXml(PersonWorld::WithRequiredMovement(
        "<people><person><template>hud speaker</template><mesh>Person.mesh</mesh>"
        "<material_override>HudTestSpeaker</material_override>"
        "<action_data><action_map>hud</action_map></action_data></person></people>")));
    Person* player = hud.AddPerson(Faction_Ostravine, Ogre::Vector3::ZERO);
    Person* speaker = hud.AddPerson(Faction_Ostravine, Ogre::Vector3(5.0f, 0.0f, 5.0f),
                                    PersonFactory::Get()->FindTemplate("hud speaker"));
    hud.MakePlayers(player);
    hud.LookIntoScene();
    hud.Render(2);
    const int asserts = HudWindow::Asserts();
    UIMessage* messages = UISystem::Get()->GetScreen<UIMessage>();
    ASSERT_TRUE(messages);
    // Through the queue: held for half a second, the message waits, then
    // comes up and the panel slides in.
    messages->SetQueueHold(0.5f);
    messages->AddMessage(speaker, "The gate opens at dawn; be there before the guards change.", "", 6, false);
    hud.Render(2);
    EXPECT_FALSE(messages->IsShowingMessage()) << "held";
    EXPECT_EQ(hud.Count(kMagenta, {0, 0, 1, 1}), 0);
    hud.Render(60);
    ASSERT_TRUE(messages->IsShowingMessage());

    const Area panel = ScreenArea("Message");
    const Area portrait = ScreenArea("Message/Speaker/ScanImage");
    EXPECT_GT(hud.CountLit(panel), hud.Size(panel) / 20) << "the panel";
    EXPECT_GT(hud.Count(kMagenta, portrait), hud.Size(portrait) / 10) << "the speaker in his portrait";
    EXPECT_EQ(hud.Count(kMagenta, {0, 0, 1, 1}), hud.Count(kMagenta, portrait)) << "and nowhere else";
    EXPECT_GT(hud.CountLit(ScreenArea("Message/MessageText"), 0.5f), 100) << "the message's text";

    // The message ends: the panel slides out and takes the portrait along.
    messages->ClearCurrentMessage();
    hud.Render(40);
    EXPECT_FALSE(messages->IsActive());
    EXPECT_FALSE(UISystem::FindWindow("Message")->isVisible());
    EXPECT_EQ(hud.Count(kMagenta, {0, 0, 1, 1}), 0);
    EXPECT_EQ(HudWindow::Asserts(), asserts);
}

namespace
{
// The script of an object that is drawn in scan details, not modelled.
class PictureScript : public CustomScript
{
public:
    using CustomScript::CustomScript;
    bool HasPortrait() override { return true; }
    std::string GetPortrait() override { return "ThreeRedStarsPortrait"; }
};
}

TEST(HudWindow, AnObjectWithAPortraitIsShownAsItsFlatPictureInScanDetails)
{
    if (!HaveDisplay())
        GTEST_SKIP() << "needs a display; run under xvfb-run";
    HudWindow hud(Scene::KindStellar);
    Ship* player = hud.AddShip("scout", Faction_Ostravine, Ogre::Vector3::ZERO);
    // Two pirates too far off to be picked by themselves.
    Ship* drawn = hud.AddShip("scout", Faction_Pirate, Ogre::Vector3(0.0f, 0.0f, -5000.0f));
    Ship* modelled = hud.AddShip("scout", Faction_Pirate, Ogre::Vector3(0.0f, 0.0f, -6000.0f));
    ASSERT_TRUE(player && drawn && modelled);
    hud.MakePlayers(player);
    hud.LookIntoScene();
    hud.Render(2);
    const int asserts = HudWindow::Asserts();
    // The object owns its script.
    drawn->SetCustomScript(new PictureScript(drawn));
    UIScanDetails* details = UISystem::Get()->GetScreen<UIScanDetails>();

    const struct
    {
        const char* what;
        Ship* shown;
        bool picture;
    } cases[] = {
        {"the three red stars on their plane", drawn, true},
        {"a ship without one: its model", modelled, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        details->ShowFor(c.shown->GetMID(), false);
        // The scan line has swept the panel after 2 s.
        hud.Render(150);
        const Area image = ScreenArea("ScanDetails/ScanImage");
        const int red = hud.CountDominant(0, image);
        if (c.picture)
        {
            EXPECT_GT(red, hud.Size(image) / 20) << "the red stars";
        }
        else
        {
            EXPECT_EQ(red, 0);
            EXPECT_GT(hud.CountLit(image), 100) << "the hull";
        }
        EXPECT_EQ(hud.CountDominant(0, ScreenArea("ScanDetails")), red) << "nothing red elsewhere on the panel";
    }
    EXPECT_EQ(HudWindow::Asserts(), asserts);
}

TEST(HudWindow, TheShipsCrosshairsLeaveTheMiddleTowardATurnBesideItsMeters)
{
    if (!HaveDisplay())
        GTEST_SKIP() << "needs a display; run under xvfb-run";
    HudWindow hud(Scene::KindStellar);
    Ship* player = hud.AddShip("scout", Faction_Ostravine, Ogre::Vector3::ZERO);
    ASSERT_TRUE(player);
    hud.MakePlayers(player);
    hud.LookIntoScene();
    UISystem::Get()->SetShipHUDVisible(true);
    Engine* engine = player->GetEngine();
    player->Body().SetVelocity(engine->GetMaxSpeed());
    hud.Render(30);
    const int asserts = HudWindow::Asserts();

    // The aim's green drawn in the neutral colour of open space.
    const Ogre::ColourValue crosshairs(0x70 * 0x33 / 65025.0f, 0xff * 0x33 / 65025.0f, 0x70 * 0xcc / 65025.0f);
    const Area middle{0.45f, 0.43f, 0.55f, 0.57f};
    // At full deflection they reach the edge of the screen.
    const Area upperLeft{0.0f, 0.0f, 0.08f, 0.1f};
    const int straight = hud.Count(crosshairs, middle);
    EXPECT_GT(straight, 30) << "flying straight: in the middle";
    EXPECT_EQ(hud.Count(crosshairs, upperLeft), 0);
    EXPECT_GT(hud.Count(kEnergyFill, ScreenArea("Energy")), 200) << "the energy meter";
    EXPECT_GT(hud.Count(kShieldFill, ScreenArea("Shield")), 200) << "the shield meter";

    // Turning hard left and up, they move to the upper left corner.
    engine->ApplyControl(Flight_Left, 100.0f);
    engine->ApplyControl(Flight_Up, 100.0f);
    hud.Render(1);
    EXPECT_GT(hud.Count(crosshairs, upperLeft), 30) << "turning: toward the turn";
    EXPECT_LT(hud.Count(crosshairs, middle), straight / 2) << straight;
    EXPECT_EQ(HudWindow::Asserts(), asserts);
}
