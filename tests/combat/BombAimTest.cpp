// The player's bomb aim on the real libraries, in the game's window under
// Xvfb: the player holds Fire (Left Ctrl on the real keyboard) with a bomb
// gun on a planet's terrain; the person controller starts the gun's attack,
// and the aim circle on the ground runs out ahead of the person from 10 at 50
// a second up to the gun's range, with the charge-up meter showing the throw
// against the range; let go, the circle stays where the bomb will land.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>
#include <OgreHardwareBuffer.h>
#include <OgreManualObject.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include <algorithm>
#include <memory>
#include <string>

#include "combat/CombatSystem.h"
#include "core/TimeSystem.h"
#include "input/InputSystem.h"
#include "items/EquipmentData.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/ActionSystem.h"
#include "objects/AnimationSystem.h"
#include "render/CameraSystem.h"
#include "strategy/FactionSystem.h"
#include "support/GameWindow.h"
#include "support/InputTestDevices.h"
#include "support/LandscapeTestTerrain.h"
#include "support/PersonWorld.h"
#include "support/TestItems.h"
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"
#include "ui/UISystem.h"
#include "world/Landscape.h"

// Last: Xlib defines names the game uses.
#include <X11/keysym.h>

namespace
{
constexpr float kDt = 1.0f / 60.0f;
constexpr float kBombAimGround = 20.0f;
constexpr float kRange = 60.0f;

// The throw plays a 2 s animation to its end, looping while Fire is held.
const char* const kMaps = "<action_maps><action_map><template>bomber</template>"
                          "<action><type>NonRepeatingWeapon</type><animation>IdleLook</animation>"
                          "<play_full_anim>true</play_full_anim><loop>true</loop></action>"
                          "</action_map></action_maps>";

const char* const kGuns = R"(<items>
  <gun><name>lobber</name><description>lobber</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Bomb</fire_type><damage>0</damage><damage_type>Fire</damage_type>
      <attack_action>NonRepeatingWeapon</attack_action><speed>20</speed><range>60</range>
      <max_ammo>5</max_ammo><ammo>5</ammo></weapon_stats></gun>
</items>)";

class BombAim : public ::testing::Test
{
protected:
    BombAim()
    {
        InputSystem* input = InputSystem::Get();
        input->m_defaultSchemeFolder = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
        input->Init();
        FactionSystem::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
        ActionDirectory::Get()->LoadXML(ParseXml(kMaps));
        UsageDirectory::Get()->LoadXML(ParseXml(AllUsageKinds()));
        LoadTestItems(kGuns);
        PersonFactory::Get()->LoadXML(ParseXml(PersonWorld::WithRequiredMovement(
            "<people><person><template>bomber</template><mesh>Person.mesh</mesh><faction>Ostravine</faction>"
            "<action_data><action_map>bomber</action_map></action_data></person></people>")));

        m_scene = std::make_unique<Landscape>();
        m_scene->SetName("Velmora");
        m_scene->SetSceneManager(m_window.Scene());
        m_scene->SetActive(true);
        m_scene->SetPhysicsScene(PhysicsFactory::Get()->CreatePhysicsScene(-9.81f));
        SceneSystem::Get()->SetCurrentScene(m_scene.get());
        // Flat ground at 20, 128 a side.
        m_terrain = std::make_unique<LandscapeTestTerrain>(m_window.Scene(), *m_scene, 65, 128.0f, 100.0f,
                                                           [](int, int) { return 13107u; });
        TimeSystem::Get()->SetGameTime(100.0f);

        m_person = new Person(*PersonFactory::Get()->FindTemplate("bomber"));
        m_person->SetTemplate(false);
        const Ogre::Vector3 at(64.0f, kBombAimGround + 1.0f, 100.0f);
        m_person->SetStoredPosition(at);
        PutInScene(*m_scene, m_person);
        m_person->AddToScene(m_scene.get());
        m_person->SetPosition(at);
        EquipmentData* equipment = m_person->GetEquipmentData();
        equipment->AddItemToSlot(1, ItemFactory::Get()->CreateItem("lobber"));
        equipment->SetSelectedWeaponSlot(1);
        input->SetControlledMobile(m_person, false);
        CameraSystem::Get()->SetWatchedMID(m_person->GetMID());
        // Play has begun: the input system takes input.
        TestSystems::FinishStartUp();
        // A second of play with nothing held: the first capture sends the
        // devices' requests, and Fire waits for the cursor to be gone.
        Run(1.0f);
    }

    ~BombAim() override
    {
        SendKey(XK_Control_L, false);
        CombatSystem::Get()->OnSceneDeactivated();
        InputSystem::Get()->ClearControlledMobile();
        CameraSystem::Get()->SetWatchedMID(0);
        m_person->RemoveFromScene();
        TakeFromScene(*m_scene, m_person);
        delete m_person;
        m_terrain.reset();
        PhysicsSystem::Get()->HandleDeletionList();
        PhysicsFactory::Get()->DestroyPhysicsScene(m_scene->GetPhysicsScene());
        m_scene->SetPhysicsScene(nullptr);
        m_scene->SetSceneManager(nullptr);
        SceneSystem::Get()->SetCurrentScene(nullptr);
    }

    // One frame as the game runs it: the clocks, the input and its
    // controller, the combat system, the person's actions and animation,
    // and the charge-up meter.
    void Frame() const
    {
        // The clock runs by the frame; play has begun, so the game clock
        // runs with it, as in the game's loop.
        TimeSystem::Get()->Advance(static_cast<uint32_t>(kDt * 1000.0f + 0.5f));
        InputSystem::Get()->Tick(kDt);
        CombatSystem::Get()->Update();
        ActionSystem::Get()->Update(m_person, kDt);
        AnimationSystem::Get()->Update(m_person, kDt);
        UISystem::Get()->GetScreen(UIScreen_ChargeUp)->Update(kDt);
    }
    void Run(float seconds) const
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kDt)
            Frame();
    }
    static float Now() { return TimeSystem::Get()->GetGameTime(); }

    // The aim circle on the ground: its manual object (render queue 66),
    // null when there is none.
    Ogre::ManualObject* Circle() const
    {
        for (const auto& object : m_window.Scene()->getMovableObjects("ManualObject"))
        {
            auto* manual = static_cast<Ogre::ManualObject*>(object.second);
            if (object.first.rfind("TerrainDecal #", 0) == 0 && manual->getRenderQueueGroup() == 66)
                return manual;
        }
        return nullptr;
    }
    // Where the circle's picture is centred: the patch of terrain cells
    // under it (its mesh as Ogre holds it), with its texture scrolled so
    // that the picture's middle lies on the place.
    Ogre::Vector3 CirclePlace() const
    {
        Ogre::ManualObject* manual = Circle();
        if (!manual || manual->getNumSections() == 0)
            return Ogre::Vector3(-1e6f, -1e6f, -1e6f);
        const Ogre::VertexData* data = manual->getSection(0)->getRenderOperation()->vertexData;
        const Ogre::VertexElement* position = data->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
        Ogre::HardwareVertexBufferSharedPtr buffer = data->vertexBufferBinding->getBuffer(position->getSource());
        const auto* base = static_cast<const unsigned char*>(buffer->lock(Ogre::HardwareBuffer::HBL_READ_ONLY));
        Ogre::AxisAlignedBox box;
        for (size_t i = 0; i < data->vertexCount; ++i)
        {
            float* p = nullptr;
            position->baseVertexPointerToElement(
                const_cast<unsigned char*>(base + (data->vertexStart + i) * buffer->getVertexSize()), &p);
            box.merge(Ogre::Vector3(p[0], p[1], p[2]));
        }
        buffer->unlock();
        Ogre::MaterialPtr material =
            Ogre::MaterialManager::getSingleton().getByName(manual->getSection(0)->getMaterialName());
        const Ogre::TextureUnitState* unit = material->getTechnique(0)->getPass(0)->getTextureUnitState(0);
        const Ogre::Vector3 size = box.getSize();
        return Ogre::Vector3(box.getCenter().x - unit->getTextureUScroll() * size.x, box.getMinimum().y,
                             box.getCenter().z - unit->getTextureVScroll() * size.z);
    }

    static std::string Text(const std::string& path) { return UISystem::FindWindow(path)->getText().c_str(); }
    static bool MeterShown() { return UISystem::FindWindow("ChargeUp")->isVisible(); }

    // The distance the circle should have at game time now when it appeared
    // at `since`.
    static float Expected(float since) { return std::min((Now() - since) * 50.0f + 10.0f, kRange); }

    GameWindow m_window;
    TestSystems m_systems{TestSystems::kAll};
    std::unique_ptr<Landscape> m_scene;
    std::unique_ptr<LandscapeTestTerrain> m_terrain;
    Person* m_person = nullptr;
};
}

TEST_F(BombAim, TheCircleRunsOutWhileFireIsHeldAndStaysWhereItWasLetGo)
{
    ASSERT_EQ(InputSystem::Get()->GetActiveControllerKind(), InputSystem::ControllerPerson);
    ASSERT_NE(nullptr, m_person->GetEntity());
    EXPECT_EQ(nullptr, Circle()) << "no aim before Fire";
    EXPECT_FALSE(MeterShown());

    // Fire held: the controller asks for the gun's attack, which starts;
    // the circle appears 10 ahead on the next frame.
    SendKey(XK_Control_L, true);
    float since = -1.0f;
    for (int i = 0; i < 10 && !Circle(); ++i)
    {
        Frame();
        since = Now();
    }
    ASSERT_NE(nullptr, Circle());
    EXPECT_TRUE(m_person->GetActionData()->IsActionCurrent(ActionType_NonRepeatingWeapon));
    const Ogre::Vector3 start = m_person->GetPosition();
    const Ogre::Vector3 facing = m_person->GetDirection();
    ASSERT_NEAR(-1.0f, facing.z, 1e-3f);
    EXPECT_TRUE(CirclePlace().positionEquals(Ogre::Vector3(start.x, kBombAimGround + 0.02f, start.z - 10.0f), 0.05f))
        << CirclePlace();

    struct Case
    {
        float after;
        float distance;
    };
    // 50 a second from 10, up to the gun's 60.
    for (const Case& c : {Case{0.5f, 35.0f}, Case{0.8f, 50.0f}, Case{1.3f, kRange}})
    {
        SCOPED_TRACE(c.after);
        Run(c.after - (Now() - since));
        EXPECT_NEAR(c.distance, Expected(since), 50.0f * kDt + 1e-3f);
        const float d = Expected(since);
        EXPECT_TRUE(CirclePlace().positionEquals(Ogre::Vector3(start.x, kBombAimGround + 0.02f, start.z - d), 0.05f))
            << CirclePlace() << " at " << d;
        // The meter shows the throw against the range, with its distance.
        EXPECT_TRUE(MeterShown());
        EXPECT_EQ(Text("ChargeUp/Meter/Percent"), std::to_string(static_cast<int>(d / kRange * 100.0f)));
        EXPECT_EQ(Text("ChargeUp/RangeText"), UISystem::FormatDistance(d, false).c_str());
        EXPECT_NEAR(d / kRange, UISystem::FindWindow("ChargeUp/Meter")->getWidth().d_scale, 1e-4f);
    }

    // Let go: the throw plays on to its end; the circle stays at the
    // landing point though the person turns and steps aside.
    SendKey(XK_Control_L, false);
    Frame();
    const Ogre::Vector3 landing = CirclePlace();
    EXPECT_TRUE(landing.positionEquals(Ogre::Vector3(start.x, kBombAimGround + 0.02f, start.z - kRange), 0.05f))
        << landing;
    m_person->SetPosition(start + Ogre::Vector3(6.0f, 0.0f, 0.0f));
    m_person->SetOrientation(Ogre::Quaternion(Ogre::Degree(40.0f), Ogre::Vector3::UNIT_Y));
    Run(0.2f);
    ASSERT_TRUE(m_person->GetActionData()->IsActionCurrent(ActionType_NonRepeatingWeapon));
    EXPECT_TRUE(CirclePlace().positionEquals(landing, 0.05f)) << CirclePlace();
    EXPECT_NEAR(kRange, CombatSystem::Get()->GetBombAimDistance(m_person), 1e-3f);

    // When the throw has played out the circle and the meter go.
    Run(2.0f);
    EXPECT_FALSE(m_person->GetActionData()->IsActionCurrent(ActionType_NonRepeatingWeapon));
    EXPECT_EQ(nullptr, Circle());
    EXPECT_FALSE(MeterShown());
    EXPECT_FLOAT_EQ(-1.0f, CombatSystem::Get()->GetBombAimDistance(m_person));
}
