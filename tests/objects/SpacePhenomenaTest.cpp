// The shimmering nebula and the three red stars: flying straight at one
// pulls the player's ship into the alien star system, on real ships in a
// flight scene, real particles and the sound system on the loopback device.
#include <gtest/gtest.h>

#include <OgreEntity.h>
#include <OgreParticleSystem.h>
#include <OgreResourceGroupManager.h>

#include <memory>
#include <string>

#include "world/UniverseSystem.h"
#include "objects/Device.h"
#include "objects/DeviceFactory.h"
#include "objects/ObjectNames.h"
#include "objects/ShimmeringNebulaCustomScript.h"
#include "objects/Ship.h"
#include "objects/ThreeRedStarsCustomScript.h"
#include "objects/UnstableWormholeCustomScript.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "sound/SoundSystem.h"
#include "support/ShipWorld.h"
#include "travel/WormholeSystem.h"

using shiptest::ShipWorld;

namespace
{
// A frame of 0.05 s means 20 updates a second. At the fill rate checked below, 1/20 a second, one
// frame adds 0.0025 to the intensity.
constexpr float kSpacePhenomenaDt = 0.05f;
constexpr double kDroneHz = 330.0;

// Velmora (current) with the player's scout at the origin facing -z, and
// the passage into the alien star system.
class SpacePhenomena : public ::testing::Test
{
protected:
    SpacePhenomena()
    {
        velmora = world.MakeFlightScene("Velmora");
        // The passage is looked up by name right after this load, so the name here and the one
        // passed to GetStellar must stay the same.
        world.LoadUniverse("<universe><stellar><name>WormholeAlienStellar</name><galaxy>Inner Reach</galaxy>"
                           "<skybox>Sky</skybox><allow_pirates>false</allow_pirates>"
                           "<stable_point>0 0 0</stable_point><stable_point>0 0 -5000</stable_point>"
                           "<wormhole_exit>0 0 -5000</wormhole_exit>"
                           "<wormhole_stability>AlienStellar</wormhole_stability></stellar></universe>");
        passage = UniverseSystem::Get()->GetStellar("WormholeAlienStellar", false);
        // Only this particle script is copied into the temporary directory, so initialising the
        // resource group parses it alone and not the rest of the materials folder.
        m_scripts.Write("puzzle_effects.particle",
                        ReadTextFile(std::string(TALMIREK_SOURCE_DIR) + "/media/materials/puzzle_effects.particle"));
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.addResourceLocation(m_scripts.Path(), "FileSystem", "PhenomenaTest");
        groups.initialiseResourceGroup("PhenomenaTest");
        DeviceFactory::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/device.xml", "devices"));
        ship = world.EnterShip("scout", velmora, Ogre::Vector3::ZERO);
        world.MakePlayers(ship);
        // Taken last, so that anything reported during the setup above does not count in
        // NewAsserts.
        m_startAsserts = world.Asserts();
    }
    // The scene closes while the particle resource group still exists. The group goes before the
    // members are destroyed, so Ogre has let go of the directory by the time m_scripts is.
    ~SpacePhenomena() override
    {
        world.CloseFlightScene();
        Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup("PhenomenaTest");
    }

    int NewAsserts() const { return world.Asserts() - m_startAsserts; }
    Device* Place(const std::string& templateName, const Ogre::Vector3& at)
    {
        Device* device = DeviceFactory::Get()->Instantiate(templateName);
        SceneSystem::Get()->EnterScene(device, velmora, at);
        return device;
    }
    // The ship turned away from -z by that many degrees about the vertical.
    void Aim(float degrees) const
    {
        // The position is set back to the origin as well, so a phenomenon at 0 0 -5000 lies dead
        // ahead at 0 degrees and exactly the given angle off the nose otherwise.
        PhysicsSystem::Get()->SetMobilePositionAndOrientation(
            ship, Ogre::Vector3::ZERO, Ogre::Quaternion(Ogre::Degree(degrees), Ogre::Vector3::UNIT_Y));
    }
    // Seconds of game frames of one object.
    static void Run(Mobile* mobile, float seconds)
    {
        // Adding a half rounds to the nearest frame. Plain truncation could lose one when the
        // float division lands just under a whole number, as 0.15 / 0.05 may. The clock moves
        // before each update, and only the given object is updated: neither the ship nor the
        // physics is stepped here.
        const int frames = static_cast<int>(seconds / kSpacePhenomenaDt + 0.5f);
        for (int i = 0; i < frames; ++i)
        {
            TimeSystem::Get()->AddGameTime(kSpacePhenomenaDt);
            mobile->Update(kSpacePhenomenaDt);
        }
    }

    ShipWorld world;
    Stellar* velmora = nullptr;
    Stellar* passage = nullptr;
    Ship* ship = nullptr;

private:
    TempDir m_scripts;
    int m_startAsserts = 0;
};
}

TEST_F(SpacePhenomena, TheNebulaGlowsInPlaceOfItsModelAndFillsOnlyWhileTheShipFliesStraightAtIt)
{
    // Each case: half filled by ten seconds straight at it, then one second
    // with the nose that far off.
    const struct
    {
        float degrees;
        // Starting from 0.5, a second on target adds 1/20 and gives 0.55, while a second off
        // target takes 7.5/20 and gives 0.125. The cases at 2.5 and 3.5 degrees bracket the angle
        // at which filling turns into draining.
        float after;
    } cases[] = {{0.0f, 0.55f}, {2.5f, 0.55f}, {3.5f, 0.5f - 7.5f / 20.0f}, {90.0f, 0.5f - 7.5f / 20.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.degrees);
        // Each case places a fresh nebula whose intensity starts at zero. Those of earlier cases
        // are not removed, but Run no longer updates them.
        Device* nebula = Place("shimmering nebula", Ogre::Vector3(0.0f, 0.0f, -5000.0f));
        auto* script = dynamic_cast<ShimmeringNebulaCustomScript*>(nebula->GetCustomScript());
        ASSERT_TRUE(script);
        EXPECT_FALSE(nebula->GetEntity()->isVisible());
        particles::ParticleEffect* glow =
            particles::ParticleManager::Instance().Find(nebula->GetDebugName() + ": Particles");
        ASSERT_TRUE(glow);
        EXPECT_EQ(glow->GetTemplateName(), "ShimmeringNebula");
        EXPECT_EQ(glow->GetSystem()->getRenderQueueGroup(), 81);

        Aim(0.0f);
        // 200 frames of 0.0025 make 0.5. The tolerance of 0.001 is smaller than one frame's share,
        // so a single frame too many or too few fails.
        Run(nebula, 10.0f);
        EXPECT_NEAR(script->GetIntensity(), 0.5f, 1e-3f);
        Aim(c.degrees);
        Run(nebula, 1.0f);
        EXPECT_NEAR(script->GetIntensity(), c.after, 1e-3f);
        // Looking away drains it to nothing, never below.
        Aim(90.0f);
        // Three seconds would drain 1.125, more than the 0.55 or 0.125 left, so the exact zero
        // shows that the value is clamped.
        Run(nebula, 3.0f);
        EXPECT_EQ(script->GetIntensity(), 0.0f);
    }
    EXPECT_EQ(ship->GetOwnScene(), velmora);
}

TEST_F(SpacePhenomena, TwentySecondsStraightAtTheNebulaTakeTheShipIntoTheAlienStarSystemWithAGrowingDrone)
{
    world.StartSound({{ShimmeringNebulaCustomScript::kDrone, kDroneHz}});
    SoundSystem* sound = SoundSystem::Get();
    Device* nebula = Place("shimmering nebula", Ogre::Vector3(0.0f, 0.0f, -5000.0f));

    // No Aim is needed, since the ship enters the scene already facing the nebula. The volume
    // follows the intensity: 5 s give 0.25, and 15 s in all give 0.75.
    Run(nebula, 5.0f);
    ASSERT_TRUE(sound->IsSoundStreamActive(ShimmeringNebulaCustomScript::kDrone));
    EXPECT_NEAR(sound->GetStreamChannel(ShimmeringNebulaCustomScript::kDrone).GetVolume(), 0.25f, 1e-3f);
    const double quiet = world.ToneLevel(kDroneHz);
    Run(nebula, 10.0f);
    EXPECT_NEAR(sound->GetStreamChannel(ShimmeringNebulaCustomScript::kDrone).GetVolume(), 0.75f, 1e-3f);
    const double loud = world.ToneLevel(kDroneHz);
    EXPECT_GT(quiet, 0.0);
    // The volume has tripled between the two measurements, so asking for more than double leaves
    // room for measuring error.
    EXPECT_GT(loud, quiet * 2.0) << "the drone grows with the pull";

    // This brings the total to 19.9 s, an intensity of about 0.995, just short of the switch.
    Run(nebula, 4.9f);
    EXPECT_EQ(ship->GetOwnScene(), velmora) << "not before twenty seconds";
    // Three frames reach 20.05 s, one frame past the nominal end, because 400 summed float steps
    // may stop slightly below 1.
    Run(nebula, 0.15f);
    EXPECT_EQ(ship->GetOwnScene(), passage);
    EXPECT_EQ(ship->GetWormholeExitScene(), "Phoenix 6");
    EXPECT_TRUE(ship->GetWormholeExitPosition().positionEquals(Ogre::Vector3(0.0f, 0.0f, 10000.0f)));
    EXPECT_TRUE(WormholeSystem::Get()->IsPlayerOnPathToFinalBattle());
}

TEST_F(SpacePhenomena, TheRedStarsPullLikeTheNebula)
{
    Device* stars = Place("three red stars", Ogre::Vector3(0.0f, 0.0f, -5000.0f));
    const float start = TimeSystem::Get()->GetGameTime();
    auto* script = dynamic_cast<ThreeRedStarsCustomScript*>(stars->GetCustomScript());
    ASSERT_TRUE(script);
    EXPECT_TRUE(particles::ParticleManager::Instance().Find(stars->GetDebugName() + ": Particles"));
    Run(stars, 4.0f);
    EXPECT_NEAR(script->GetIntensity(), 0.2f, 1e-3f);
    // One frame at a time, so that updating stops as soon as the ship has changed scene. About 320
    // frames are still due after the first 80; the cap of 400 ends the loop if the pull never
    // completes.
    for (int i = 0; i < 400 && ship->GetOwnScene() == velmora; ++i)
        Run(stars, kSpacePhenomenaDt);
    EXPECT_EQ(ship->GetOwnScene(), passage);
    EXPECT_NEAR(TimeSystem::Get()->GetGameTime() - start, 20.0f, 0.1f);
    // The stars are never to be updated while the switch is under way.
    const int before = NewAsserts();
    // One update after the switch must report exactly once, hence the count taken just before it.
    Run(stars, kSpacePhenomenaDt);
    EXPECT_EQ(NewAsserts(), before + 1);
}

TEST_F(SpacePhenomena, ThePhenomenaAndTheUnstableWormholeShowTheirOwnPicturesAndNames)
{
    Device* nebula = Place("shimmering nebula", Ogre::Vector3(0.0f, 0.0f, -5000.0f));
    Device* stars = Place("three red stars", Ogre::Vector3(0.0f, 0.0f, 5000.0f));
    // This script is built directly on the nebula, without a device of its own, and the nebula
    // keeps the script it came with. Being local, it is gone before the fixture closes the scene.
    UnstableWormholeCustomScript rift(nebula);
    const struct
    {
        CustomScript* script;
        const char* portrait;
        // One flag covers both the selection text and the story target, which go together in all
        // three cases.
        bool named;
    } cases[] = {{nebula->GetCustomScript(), "ShimmeringNebulaPortrait", true},
                 {stars->GetCustomScript(), "ThreeRedStarsPortrait", true},
                 {&rift, "UnstableWormholePortrait", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.portrait);
        ASSERT_TRUE(c.script);
        EXPECT_TRUE(c.script->HasPortrait());
        EXPECT_EQ(c.script->GetPortrait(), c.portrait);
        EXPECT_EQ(c.script->HasSelectionText(), c.named);
        EXPECT_EQ(c.script->IsStoryTarget(), c.named);
    }
    EXPECT_EQ(nebula->GetCustomScript()->GetSelectionText(), GetMobileName(nebula));
    // Two empty strings would also pass the comparison above, so the name must be shown to exist.
    EXPECT_FALSE(nebula->GetCustomScript()->GetSelectionText().empty());
    EXPECT_EQ(NewAsserts(), 0);
}
