// What jump space looks like around the followed ship, drawn on Ogre's GL
// render system under Xvfb with Bullet underneath: the two cylinders that
// glow up as the jump engages and fade after it, the lightning bolts that
// form ahead on their wall, race past the ship and strike its shield, the
// rush heard as a bolt comes by (on the sound layer's loopback device), the
// flash of a ship entering or leaving a jump, and the wormhole tunnel.
#include <gtest/gtest.h>

#include <OgreBillboard.h>
#include <OgreBillboardChain.h>
#include <OgreBillboardSet.h>
#include <OgreCamera.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/GameFlightWorld.h"
#include "app/GameJumpWorld.h"
#include "combat/HealthData.h"
#include "objects/Engine.h"
#include "platform/audio/AudioTestSupport.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "support/RenderTestFiles.h"
#include "support/ShipWorld.h"
#include "travel/JumpSystem.h"
#include "travel/WormholeSystem.h"

using shiptest::ShipWorld;

namespace
{
constexpr float kLooksDt = 0.05f;

// The travel materials with the built textures they draw, in a group of
// their own.
void AddTravelLooks(const TempDir& scripts, const std::string& group)
{
    for (const char* file : {"travel.material", "stellar.material"})
        scripts.Write(file, ReadTextFile(std::string(TALMIREK_SOURCE_DIR) + "/media/materials/" + file));
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation(scripts.Path(), "FileSystem", group);
    groups.addResourceLocation(std::string(TALMIREK_STAGE_DIR) + "/media/textures", "FileSystem", group);
    groups.initialiseResourceGroup(group);
}

class JumpLooks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!getenv("DISPLAY"))
            GTEST_SKIP() << "needs a display; run under xvfb-run";
        GameJumpWorld::Install();
        GameFlightWorld::Install();
        m_stellar = m_world.MakeFlightScene("Velmora", true);
        AddTravelLooks(m_scripts, "JumpLooks");
        m_jumps = JumpSystem::Get();
        m_jumps->Reset();
        m_own = m_world.EnterShip(ShipTemplate(), m_stellar, Ogre::Vector3::ZERO);
        // The looks follow the ship far off; it is drawn at any distance.
        m_own->SetMaxRenderDistance(-1.0f);
        m_world.MakePlayers(m_own);
        CameraSystem::Get()->AttachCameraToWatched();
    }
    void TearDown() override
    {
        if (!m_jumps)
            return;
        m_jumps->DestroyLightningBolts();
        m_jumps->DestroyJumpCylinder();
        m_jumps->DestroyJumpFlashes();
        m_jumps->Reset();
        Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup("JumpLooks");
    }

    virtual const char* ShipTemplate() const { return "scout"; }
    // A frame of the ships, the physics and the jump system.
    void Frame() const
    {
        m_world.RunFrames(1, kLooksDt);
        m_jumps->Update(kLooksDt);
    }
    // The followed ship jumps far away, engaged at once.
    void JumpFar()
    {
        Ship* target = m_world.EnterShip("scout", m_stellar, Ogre::Vector3(0.0f, 0.0f, -6.0e6f));
        ASSERT_TRUE(m_jumps->RequestJump(target, m_own));
        m_jumps->EngageJump(m_own);
        Frame();
        ASSERT_TRUE(m_own->IsJumpEngaged());
    }
    int BrightPixels() const
    {
        const Shot shot = m_world.Window()->Shoot(CameraSystem::Get()->GetCamera());
        return shot.Count(Ogre::ColourValue(0.15f, 0.15f, 0.15f, 0.0f), Ogre::ColourValue(1, 1, 1, 1));
    }

    ShipWorld m_world;
    TempDir m_scripts;
    Stellar* m_stellar = nullptr;
    JumpSystem* m_jumps = nullptr;
    Ship* m_own = nullptr;
};
}

TEST_F(JumpLooks, TheCylindersEncloseTheJumpGlowUpAndFadeAfterTheExit)
{
    const int before = BrightPixels();
    JumpFar();
    Ogre::SceneNode* inner = m_jumps->GetInnerCylinderNode();
    Ogre::SceneNode* outer = m_jumps->GetOuterCylinderNode();
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(inner->getName(), "JumpCylinderInner");
    EXPECT_TRUE(outer->getScale().positionEquals(Ogre::Vector3(1.25f, 1.25f, 1.0f)));
    // They face the destination, around the ship.
    const Ogre::Vector3 ahead = inner->getOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    EXPECT_TRUE(ahead.positionEquals(Ogre::Vector3::NEGATIVE_UNIT_Z, 0.01f)) << ahead;
    EXPECT_LT(inner->getPosition().distance(m_own->GetPosition()), 200.0f);
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_GT(BrightPixels(), before + 2000) << "the glowing streaks fill the view";

    m_jumps->ExitJump(m_own);
    Frame();
    EXPECT_TRUE(inner->isInSceneGraph());
    for (int i = 0; i < 25; ++i)
        Frame();
    EXPECT_FALSE(m_jumps->GetInnerCylinderNode() && m_jumps->GetInnerCylinderNode()->getAttachedObject(0)->isVisible())
        << "faded out a second after the exit";
}

// A battleship's shield fills the middle of the cylinders: every bolt's path
// across them passes through it.
class JumpLooksWide : public JumpLooks
{
protected:
    const char* ShipTemplate() const override { return "battleship"; }
};

TEST_F(JumpLooksWide, BoltsFormAheadAfterASecondPassTheShipAndStrikeItsShield)
{
    JumpFar();
    const float health = m_own->GetHealthData()->GetHealth();
    // No bolt in the first second.
    for (int i = 0; i < 18; ++i)
        Frame();
    EXPECT_EQ(m_jumps->GetNumLightningBolts(), 0u);
    for (int i = 0; i < 4; ++i)
        Frame();
    ASSERT_GE(m_jumps->GetNumLightningBolts(), 1u);
    Ogre::SceneManager* manager = m_stellar->GetSceneManager();
    ASSERT_TRUE(manager->hasBillboardChain("Lightning Bolt 1"));
    Ogre::BillboardChain* first = manager->getBillboardChain("Lightning Bolt 1");
    EXPECT_EQ(first->getMaterialName(), "Tendril");
    EXPECT_EQ(first->getNumChainElements(0), 100u);
    // On the wall, well ahead of the ship.
    const Ogre::SceneNode* inner = m_jumps->GetInnerCylinderNode();
    const Ogre::Vector3 axis = inner->getOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    const Ogre::Vector3 offset = first->getChainElement(0, 0).position - inner->getPosition();
    EXPECT_NEAR((offset - axis * offset.dotProduct(axis)).length(), JumpSystem::kCylinderRadius, 1.0f);
    EXPECT_GT(offset.dotProduct(axis), 8000.0f);
    const float dim = first->getChainElement(0, 50).colour.r;

    // It brightens as it comes, and 3.33 s on it is 1000 behind and gone.
    for (int i = 0; i < 40; ++i)
        Frame();
    ASSERT_TRUE(manager->hasBillboardChain("Lightning Bolt 1"));
    EXPECT_GT(manager->getBillboardChain("Lightning Bolt 1")->getChainElement(0, 50).colour.r, dim);
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_FALSE(manager->hasBillboardChain("Lightning Bolt 1"));

    // Over a dozen seconds of bolts some cross the middle, where the ship
    // is: its shield takes the energy.
    for (int i = 0; i < 240 && m_own->GetHealthData()->GetHealth() == health; ++i)
        Frame();
    EXPECT_LT(m_own->GetHealthData()->GetHealth(), health);
}

// A bolt crackles past the ship: half a second before it passes, one of the
// five rushing sounds starts, heard as the jump's own sound, alike in both
// ears, on the loopback device.
TEST_F(JumpLooks, ABoltsRushIsHeardHalfASecondBeforeItPassesTheShip)
{
    // Each of the five sounds is a tone of its own pitch.
    const double kRushPitch[5] = {500.0, 700.0, 900.0, 1200.0, 1500.0};
    std::vector<std::pair<std::string, double>> tones;
    for (int i = 0; i < 5; ++i)
        tones.push_back({"jump/jump_woosh_sound" + std::to_string(i + 1) + ".ogg", kRushPitch[i]});
    m_world.StartSound(tones);
    SoundSystem::Get()->MuteChannelGroup(false, SoundSystem::Group3D);
    m_jumps->SetLightningBoltSpeed(3000.0f);
    // One bolt in the seconds watched.
    m_jumps->SetBoltIntervalRange(30.0f, 30.0f);
    JumpFar();
    Ogre::SceneManager* manager = m_stellar->GetSceneManager();

    float heardAt = -1.0f;
    float passedAt = -1.0f;
    int heard = -1;
    double left = 0.0;
    double right = 0.0;
    const float start = m_world.GameTime();
    for (int i = 0; i < 120 && passedAt < 0.0f; ++i)
    {
        Frame();
        const std::vector<float> mix = audiotest::Render(*SoundSystem::Get()->GetDevice(), 2205);
        const float now = m_world.GameTime() - start;
        for (int sound = 0; sound < 5; ++sound)
        {
            if (audiotest::ToneLevel(mix, kRushPitch[sound]) <= 0.01)
                continue;
            if (heard == -1)
            {
                heard = sound;
                heardAt = now;
                left = audiotest::ToneLevel(mix, kRushPitch[sound], 44100, 0);
                right = audiotest::ToneLevel(mix, kRushPitch[sound], 44100, 1);
            }
            EXPECT_EQ(sound, heard) << "one sound for the one bolt";
        }
        if (!manager->hasBillboardChain("Lightning Bolt 1"))
            continue;
        // How far ahead of the ship the bolt runs along the cylinders.
        const Ogre::SceneNode* inner = m_jumps->GetInnerCylinderNode();
        const Ogre::Vector3 axis = inner->getOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
        const Ogre::Vector3 offset =
            manager->getBillboardChain("Lightning Bolt 1")->getChainElement(0, 0).position - inner->getPosition();
        if (offset.dotProduct(axis) <= 0.0f)
        {
            passedAt = now;
        }
        else if (heard == -1)
        {
            EXPECT_GT(offset.dotProduct(axis), 1350.0f) << "silent until half a second away";
        }
    }
    ASSERT_GE(passedAt, 0.0f) << "the bolt never passed the ship";
    ASSERT_NE(heard, -1) << "no rush was heard";
    EXPECT_NEAR(passedAt - heardAt, 0.5f, kLooksDt + 0.001f);
    // A bolt forms a second after the jump engages and takes 3 s from 9000
    // ahead.
    EXPECT_NEAR(passedAt, 4.0f, 2 * kLooksDt + 0.001f);
    EXPECT_GT(left, 0.01);
    EXPECT_NEAR(left, right, 0.1 * left) << "not placed to one side";
}

TEST_F(JumpLooks, AFlashSwellsForAThirdOfItsLifeAndIsGoneAfterSixTenthsOfASecond)
{
    m_jumps->CreateJumpFlash(m_own, true);
    ASSERT_EQ(m_jumps->GetNumJumpFlashes(), 1u);
    Ogre::SceneManager* manager = m_stellar->GetSceneManager();
    ASSERT_TRUE(manager->hasBillboardSet("Jump Flash 1"));
    Ogre::BillboardSet* flash = manager->getBillboardSet("Jump Flash 1");
    EXPECT_EQ(flash->getName(), "Jump Flash 1");
    EXPECT_EQ(flash->getMaterialName(), "JumpFlash");
    EXPECT_EQ(static_cast<int>(flash->getRenderQueueGroup()), 80);
    float widest = 0.0f;
    float widestAt = 0.0f;
    const float start = m_world.GameTime();
    for (int i = 0; i < 14 && m_jumps->GetNumJumpFlashes() == 1; ++i)
    {
        m_world.SetGameTime(m_world.GameTime() + kLooksDt);
        m_jumps->UpdateJumpFlashes(kLooksDt);
        if (m_jumps->GetNumJumpFlashes() == 1 && flash->getBillboard(0)->getOwnWidth() > widest)
        {
            widest = flash->getBillboard(0)->getOwnWidth();
            widestAt = m_world.GameTime() - start;
        }
    }
    EXPECT_NEAR(widestAt, 0.3f, 0.051f);
    EXPECT_EQ(m_jumps->GetNumJumpFlashes(), 0u);
    EXPECT_FALSE(manager->hasBillboardSet("Jump Flash 1"));
    EXPECT_LT(m_world.GameTime() - start, 0.71f);
}

TEST_F(JumpLooks, AFlashIsSeenAndHeardOnlyHereAndUnwatchedShipsAreHeardOnceInNineTenthsOfASecond)
{
    m_world.StartSound({{"ship/jump_enter.ogg", 600.0}});
    const auto heard = [] {
        int count = 0;
        for (int id = 2; id < 500; ++id)
            if (const Sound3DInstance* sound = SoundSystem::Get()->Get3DSound(id))
                count += sound->sound == SoundSystem::Get()->GetSoundSample3D("ship/jump_enter.ogg");
        return count;
    };
    Stellar* elsewhere = m_world.MakeScene<Stellar>("Ashkar", false);
    Ship* away = m_world.EnterShip("scout", elsewhere, Ogre::Vector3(0, 0, -200));
    Ship* first = m_world.EnterShip("scout", m_stellar, Ogre::Vector3(500, 0, 0));
    Ship* second = m_world.EnterShip("scout", m_stellar, Ogre::Vector3(-500, 0, 0));
    ASSERT_TRUE(away && first && second);

    // In another star system: no flash and no sound here.
    m_jumps->CreateJumpFlash(away, true);
    EXPECT_EQ(m_jumps->GetNumJumpFlashes(), 0u);
    EXPECT_EQ(heard(), 0);
    // Two ships nobody watches, at once: two flashes, one engine heard; the
    // watched ship is always heard.
    m_jumps->CreateJumpFlash(first, true);
    m_jumps->CreateJumpFlash(second, true);
    EXPECT_EQ(m_jumps->GetNumJumpFlashes(), 2u);
    EXPECT_EQ(heard(), 1);
    m_jumps->CreateJumpFlash(m_own, true);
    EXPECT_EQ(heard(), 2);
    // Not 0.85 s of real time on, but from 0.9 s an unwatched ship is heard
    // again (the clock takes a quarter of a second a step at most).
    for (uint32_t step : {250u, 250u, 250u, 100u})
        TimeSystem::Get()->Advance(step);
    m_jumps->CreateJumpFlash(first, true);
    EXPECT_EQ(heard(), 2);
    TimeSystem::Get()->Advance(60);
    m_jumps->CreateJumpFlash(first, true);
    EXPECT_EQ(heard(), 3);
    // A ship without an engine flashes all the same, in silence.
    Ship* hulk = m_world.EnterShip("scout", m_stellar, Ogre::Vector3(0, 500, 0));
    ASSERT_TRUE(hulk);
    std::unique_ptr<ShipComponent> engine(hulk->GetEngine());
    ASSERT_TRUE(hulk->RemoveComponent(engine.get()));
    const size_t flashes = m_jumps->GetNumJumpFlashes();
    TimeSystem::Get()->Advance(250);
    TimeSystem::Get()->Advance(250);
    TimeSystem::Get()->Advance(250);
    TimeSystem::Get()->Advance(250);
    m_jumps->CreateJumpFlash(hulk, true);
    EXPECT_EQ(m_jumps->GetNumJumpFlashes(), flashes + 1);
    EXPECT_EQ(heard(), 3);
}

TEST(TunnelLooks, TheTunnelIsDrawnAroundItsPath)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display; run under xvfb-run";
    ShipWorld world;
    GameJumpWorld::Install();
    GameFlightWorld::Install();
    Stellar* tunnel = world.MakeFlightScene("Velmora Ashkar Passage", true);
    TempDir scripts;
    AddTravelLooks(scripts, "TunnelShot");
    tunnel->LoadXML(ParseElement("<stellar><name>Velmora Ashkar Passage</name><galaxy>Inner Reach</galaxy>"
                                 "<skybox>Sky</skybox><allow_pirates>false</allow_pirates>"
                                 "<stable_point>0 0 0</stable_point><stable_point>0 0 -3000</stable_point>"
                                 "<stable_point>0 0 -6000</stable_point><wormhole_exit>0 0 -6000</wormhole_exit>"
                                 "<wormhole_stability>Stable</wormhole_stability></stellar>"));
    Ship* ship = world.EnterShip("scout", tunnel, Ogre::Vector3(0, 0, -100));
    world.MakePlayers(ship);
    CameraSystem::Get()->AttachCameraToWatched();
    const Shot empty = world.Window()->Shoot(CameraSystem::Get()->GetCamera());
    WormholeSystem::Get()->BuildTunnel(tunnel);
    const Shot drawn = world.Window()->Shoot(CameraSystem::Get()->GetCamera());
    const Ogre::ColourValue low(0.1f, 0.1f, 0.1f, 0.0f);
    const Ogre::ColourValue high(1, 1, 1, 1);
    EXPECT_GT(drawn.Count(low, high), empty.Count(low, high) + 2000) << "the tunnel's walls show around the ship";
    WormholeSystem::Get()->DestroyTunnel(tunnel);
    Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup("TunnelShot");
}
