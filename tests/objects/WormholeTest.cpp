// Wormholes: the stable gate and the hidden unstable rift in the current star
// system on Ogre and Bullet, who passes them and where a passing ship goes,
// the dream sequence of an unstable one, and saving as differences from the
// templates.
#include <gtest/gtest.h>

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreEntity.h>
#include <OgreParticleSystem.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/EnumMap.h"
#include "missions/MissionData.h"
#include "objects/Asteroid.h"
#include "objects/AsteroidFactory.h"
#include "objects/CustomScript.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Shield.h"
#include "objects/Wormhole.h"
#include "objects/WormholeFactory.h"
#include "platform/particles/ParticleEffect.h"
#include "story/StorySystem.h"
#include "support/ShipWorld.h"

using shiptest::ShipWorld;

namespace
{
// Step for the physics tick in the flying test. It doesn't set how far the ship gets, because that
// test moves the ship by hand before each tick.
constexpr float kWormholeDt = 1.0f / 60.0f;

// The two templates differ in more than stability. Only the first names a particle, so a rift has
// no particle system in its scene. The rift's wormhole_stellar is replaced on an instance by the
// link MakePair sets, which is why its ships end up in "Velmora Passage".
const char* const kWormholeTemplates =
    "<wormholes>"
    "<wormhole><template>stable wormhole</template><name>Gate</name><mesh>WormholeRing.mesh</mesh>"
    "<stability>Stable</stability><particle>Test/Swirl</particle></wormhole>"
    "<wormhole><template>unstable wormhole</template><name>Rift</name><mesh>WormholeRing.mesh</mesh>"
    "<stability>Chaotic</stability><wormhole_stellar>Chaotic Wormhole</wormhole_stellar></wormhole>"
    "</wormholes>";

// The system name must stay equal to the <particle> of the stable template, since that text is how
// the gate finds this script.
const char* const kSwirl = R"(
particle_system Test/Swirl
{
    material Generated/WormholeRing
    particle_width 50
    particle_height 50
    quota 10
    emitter Point
    {
        emission_rate 10
        time_to_live 1
    }
}
)";

// Velmora (current) with a wormhole leading to one in Ashkar through the
// tunnel space "Velmora Passage".
class WormholeWorld : public ::testing::Test
{
protected:
    // The order matters: the universe is read before the passage is looked up by name, and the
    // particle script is parsed before any wormhole that uses it can enter a scene.
    WormholeWorld()
    {
        velmora = world.MakeFlightScene("Velmora");
        ashkar = world.MakeScene<Stellar>("Ashkar", false);
        // "Vision" is the planet the dream test sends the player to. The first stable point of the
        // passage is the origin, the same point at which the watched ship is expected to be
        // stored.
        world.LoadUniverse("<universe><stellar><name>Velmora Passage</name><galaxy>Inner Reach</galaxy>"
                           "<skybox>Sky</skybox><allow_pirates>false</allow_pirates>"
                           "<stable_point>0 0 0</stable_point><stable_point>0 0 -5000</stable_point>"
                           "<wormhole_exit>0 0 -5000</wormhole_exit></stellar>"
                           "<landscape><name>Vision</name></landscape></universe>");
        passage = UniverseSystem::Get()->GetStellar("Velmora Passage", false);
        // The file has to be on disk before its folder is added, because Ogre lists a location's
        // files when it is added and parses the scripts when the group is initialised.
        m_scripts.Write("swirl/swirl.particle", kSwirl);
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.addResourceLocation(m_scripts.Path() + "/swirl", "FileSystem", "WormholeTest");
        groups.initialiseResourceGroup("WormholeTest");
        WormholeFactory::Get()->LoadXML(ParseElement(kWormholeTemplates));
    }
    // The group lives in an Ogre singleton, so each test has to remove it before the next fixture
    // adds it again. A destructor's body runs before the members are destroyed, so the world and
    // the script folder still exist here.
    ~WormholeWorld() override { Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup("WormholeTest"); }

    // A wormhole of a template in Velmora at a point, linked to a partner
    // of the same template in Ashkar.
    Wormhole* MakePair(const std::string& templateName, const Ogre::Vector3& at)
    {
        // The far end is made first because the near end's link needs its MID.
        Wormhole* far = WormholeFactory::Get()->Instantiate(templateName);
        // The quarter turn about Y makes the exit checks sensitive to the partner's orientation.
        // An offset of (0, 0, -2000) turns into (-2000, 0, 0), so the exit lies at (-1900, 0, 0).
        // Without the turn it would be (100, 0, -2000).
        SceneSystem::Get()->EnterScene(far, ashkar, Ogre::Vector3(100, 0, 0),
                                       Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y));
        Wormhole* near = WormholeFactory::Get()->Instantiate(templateName);
        // The link names the planets at both ends and the tunnel space between them. It is set on
        // the instance, so the template keeps its own values and a save shows the link as a
        // difference.
        WormholeFactory::SetWormholeLink(near, far->GetMID(), "Velmora Prime", "Ashkar Prime", "Velmora Passage");
        SceneSystem::Get()->EnterScene(near, velmora, at);
        return near;
    }

    // The player: a person holding the story flags, flying the ship.
    Person* MakePlayer(Ship* ship)
    {
        // The player is a copy of a template person, and the fixture keeps both. The returned
        // pointer is valid until the next call or the end of the test.
        m_personTemplate = std::make_unique<Person>();
        m_personTemplate->SetTemplate(true);
        m_player = std::make_unique<Person>(*m_personTemplate);
        m_player->SetTemplate(false);
        world.MakePlayers(ship);
        // Registers the person next to the ship, so that story flags added to the person's mission
        // data count when the ship meets a rift.
        IntroSystem::Get()->SetPlayerMIDs(m_player->GetMID(), ship->GetMID());
        return m_player.get();
    }

    // Declared first and so destroyed last: the persons and the script folder below go while the
    // world still exists. Keep it above them.
    ShipWorld world;
    Stellar* velmora = nullptr;
    Stellar* ashkar = nullptr;
    Stellar* passage = nullptr;

private:
    TempDir m_scripts;
    std::unique_ptr<Person> m_personTemplate;
    // Declared after the template it was copied from, so it is destroyed before it.
    std::unique_ptr<Person> m_player;
};
}

TEST_F(WormholeWorld, TheStableGateIsSolidWithABoxEntranceAndParticles)
{
    Wormhole* gate = MakePair("stable wormhole", Ogre::Vector3(0, 0, -3000));
    ASSERT_NE(gate->GetEntity(), nullptr);
    EXPECT_TRUE(gate->GetEntity()->isVisible());
    EXPECT_NE(gate->Body().GetActor(), nullptr);
    EXPECT_NE(gate->Body().GetSecondActor(), nullptr);
    ASSERT_NE(gate->GetParticleSystem(), nullptr);
    // Ogre returns the queue group as an 8-bit value, which a failed check would print as a
    // character. The cast makes it print as a number.
    EXPECT_EQ(static_cast<int>(gate->GetParticleSystem()->GetSystem()->getRenderQueueGroup()), 81);
    EXPECT_EQ(gate->GetParticleSystem()->GetName(), gate->GetDebugName() + ": Wormhole Particles");

    // Both ends lie in the same galaxy until the partner's star system is
    // read as one of another.
    EXPECT_FALSE(gate->IsLinkedToOtherGalaxy());
    // Only the partner's star system is read again and the gate is not touched, so its changed
    // answer has to come from the system's present galaxy and not from one noted when the link was
    // made.
    ashkar->LoadXML(ParseElement("<stellar><name>Ashkar</name><galaxy>Outer Reach</galaxy><skybox>Sky</skybox>"
                                 "<allow_pirates>true</allow_pirates></stellar>"));
    EXPECT_TRUE(gate->IsLinkedToOtherGalaxy());

    // Leaving the scene takes the particles down.
    const std::string name = gate->GetParticleSystem()->GetName();
    // The name was copied beforehand because the gate gives up its particle system here, and the
    // scene graph can then be searched by name alone.
    gate->RemoveFromScene();
    EXPECT_EQ(gate->GetParticleSystem(), nullptr);
    EXPECT_FALSE(velmora->Graph().HasParticleSystem(name));
}

TEST_F(WormholeWorld, AShipPassesTheStableGateWithinItsWidthAndShieldUnlessJumping)
{
    // Each case places a fresh ship at a chosen distance and calls the trigger handler directly.
    // No physics tick runs, so the outcome shows the handler's own decision and not Bullet's
    // overlap test.
    Wormhole* gate = MakePair("stable wormhole", Ogre::Vector3(0, 0, -3000));
    const Wormhole* far = UniverseSystem::Get()->GetWormhole(gate->GetLinkedWormholeMID());
    ASSERT_NE(far, nullptr);
    struct Case
    {
        const char* name;
        float beyondReach;  // distance minus (470 + shield radius)
        // The jumping case sits at the gate's centre, so distance can't be the reason it is
        // refused.
        bool jumping;
        bool passes;
    };
    // With a shield radius of 30 these are 480 and 510 from the gate.
    const Case cases[] = {
        {"20 inside its reach", -20.0f, false, true},
        {"10 beyond its reach", 10.0f, false, false},
        {"jumping at its centre", -500.0f, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ship* ship = world.EnterShip("scout", velmora, Ogre::Vector3(0, 0, 0));
        ASSERT_NE(ship->GetShield(), nullptr);
        // The limit grows with the shield: 470 plus a radius of 30 gives 500.
        const float reach = Wormhole::kEntranceDistance + ship->GetShield()->GetRadius();
        // The ship stands on the gate's Z axis. An offset of -20 gives 480, 10 gives 510, and -500
        // gives 0; the clamp keeps a smaller shield from pushing the last one behind the centre.
        PhysicsSystem::Get()->SetMobilePosition(
            gate->GetPosition() + Ogre::Vector3(0, 0, std::max(0.0f, reach + c.beyondReach)), ship);
        // The jump has to begin before the trigger call, since the handler looks at the ship's
        // state at that moment.
        if (c.jumping)
            ship->InitiateJump(far->GetMID(), Ogre::Vector3::ZERO);
        gate->OnTriggerEnter(ship, nullptr);
        if (c.passes)
        {
            EXPECT_EQ(ship->GetOwnScene(), passage);
            EXPECT_EQ(ship->GetEnteredWormholeMID(), gate->GetMID());
            // The exit scene is the star system's name, not the planet name "Ashkar Prime" that
            // the link also carries.
            EXPECT_EQ(ship->GetWormholeExitScene(), "Ashkar");
            // Nobody watches it: up to 400 off the exit 2000 in front of the
            // partner.
            const Ogre::Vector3 exit = far->GetPosition() + far->GetOrientation() * Ogre::Vector3(0, 0, -2000);
            const Ogre::Vector3 off = ship->GetWormholeExitPosition() - exit;
            // The spread is checked per axis, so an exit off by 400 on all three axes, about 693
            // in a straight line, still counts as correct.
            EXPECT_LE(std::max({std::fabs(off.x), std::fabs(off.y), std::fabs(off.z)}), 400.0f);
            EXPECT_TRUE(ship->GetWormholeExitOrientation().equals(far->GetOrientation(), Ogre::Degree(0.5f)));
        }
        else
            EXPECT_EQ(ship->GetOwnScene(), velmora);
    }

    // Nothing but ships pass.
    AsteroidFactory::Get()->LoadXML(ParseElement("<asteroids><asteroid><template>A</template><name>Rock</"
                                                 "name><mesh>Asteroid1.mesh</mesh></asteroid></asteroids>"));
    // The rock is put at the gate's centre, so its kind and not its distance decides.
    Asteroid* rock = AsteroidFactory::Get()->Instantiate("A");
    SceneSystem::Get()->EnterScene(rock, velmora, gate->GetPosition());
    gate->OnTriggerEnter(rock, nullptr);
    EXPECT_EQ(rock->GetOwnScene(), velmora);
}

TEST_F(WormholeWorld, TheWatchedShipFlyingIntoTheGateComesOutExactlyInFrontOfThePartner)
{
    Wormhole* gate = MakePair("stable wormhole", Ogre::Vector3(0, 0, -3000));
    const Wormhole* far = UniverseSystem::Get()->GetWormhole(gate->GetLinkedWormholeMID());
    Ship* ship = world.EnterShip("scout", velmora, Ogre::Vector3(0, 0, -2000));
    // Makes this the watched ship. That is what turns the exit from one scattered by up to 400
    // into an exact one, checked below to a hundredth.
    world.MakePlayers(ship);
    // Flying on real Bullet towards the gate until its entrance takes it.
    for (int step = 0; step < 100 && ship->GetOwnScene() == velmora; ++step)
    {
        // The ship starts 1000 from the gate and moves 20 a step, so it is 500 away after 25
        // steps. The 100 steps would carry it well past the gate, and the limit ends the loop if
        // the entrance never takes it.
        PhysicsSystem::Get()->SetMobilePosition(ship->GetPosition() + Ogre::Vector3(0, 0, -20), ship);
        // The tick is what reports the overlap to the gate; this test never calls the handler
        // itself.
        PhysicsSystem::Get()->Tick(kWormholeDt);
    }
    // Stops the test if the ship never passed, because the stored and exit positions checked next
    // are set by the passage.
    ASSERT_EQ(ship->GetOwnScene(), passage);
    EXPECT_TRUE(ship->GetStoredPosition().positionEquals(Ogre::Vector3::ZERO, 1e-3f));
    // With the partner at (100, 0, 0) and turned a quarter, this is (-1900, 0, 0).
    EXPECT_TRUE(ship->GetWormholeExitPosition().positionEquals(
        far->GetPosition() + far->GetOrientation() * Ogre::Vector3(0, 0, -2000), 1e-2f));
    // The camera follows it into the tunnel space.
    EXPECT_EQ(SceneSystem::Get()->GetRequestedScene(), passage);
}

TEST_F(WormholeWorld, TheUnstableRiftIsHiddenAndTakesOnlyThePlayersShip)
{
    Wormhole* rift = MakePair("unstable wormhole", Ogre::Vector3(0, 0, -3000));
    ASSERT_NE(rift->GetEntity(), nullptr);
    // The rift is hidden by its visibility flag and not by lacking an entity: the entity and both
    // actors exist just as for the stable gate.
    EXPECT_FALSE(rift->GetEntity()->isVisible());
    EXPECT_NE(rift->Body().GetActor(), nullptr);
    EXPECT_NE(rift->Body().GetSecondActor(), nullptr);
    EXPECT_EQ(rift->GetParticleSystem(), nullptr);

    // This ship stands at the rift's very centre and there is no player yet, so being someone
    // else's ship is what keeps it out.
    Ship* other = world.EnterShip("scout", velmora, rift->GetPosition());
    rift->OnTriggerEnter(other, nullptr);
    EXPECT_EQ(other->GetOwnScene(), velmora);

    // At 450 it is within the 470 of the entrance even without counting its shield.
    Ship* ship = world.EnterShip("scout", velmora, rift->GetPosition() + Ogre::Vector3(0, 0, 450));
    MakePlayer(ship);
    rift->OnTriggerEnter(ship, nullptr);
    EXPECT_EQ(ship->GetOwnScene(), passage);
    // A chaotic rift lets ships out 5000 in front of its partner.
    const Wormhole* far = UniverseSystem::Get()->GetWormhole(rift->GetLinkedWormholeMID());
    // The partner's quarter turn applies here too, so the exit is at (-4900, 0, 0).
    EXPECT_TRUE(ship->GetWormholeExitPosition().positionEquals(
        far->GetPosition() + far->GetOrientation() * Ogre::Vector3(0, 0, -5000), 1e-2f));

    // A wormhole without particles leaving the scene is reported.
    const int asserts = world.Asserts();
    // The counter is read just before, so the check covers this call alone and expects exactly one
    // report.
    rift->RemoveFromScene();
    EXPECT_EQ(world.Asserts(), asserts + 1);
}

TEST_F(WormholeWorld, AnUnstableRiftStartsItsDreamOnceThenLetsTheHolderOfItsFlagPass)
{
    // Two different flags are used so that the steps below can tell which of them the rift asks
    // for at each stage.
    const int dreamFlag = GetEnum(EnumMap::StoryFlag, "Tutorial_TalkedToTrainer");
    const int passFlag = GetEnum(EnumMap::StoryFlag, "Tutorial_ChallengeRaceDone");
    Wormhole* rift = MakePair("unstable wormhole", Ogre::Vector3(0, 0, -3000));
    // Set on this instance after it was made, since the rift template has no dream. The planet
    // name must match the landscape in the universe and the dream sequence loaded below.
    rift->SetDreamSequence("Vision", dreamFlag, passFlag, 0);
    Ship* ship = world.EnterShip("scout", velmora, rift->GetPosition());
    Person* player = MakePlayer(ship);
    // The dream the rift leads to: a spirit creature on the planet "Vision".
    PersonFactory::Get()->LoadXML(ParseElement("<people><person><template>spirit</template></person></people>"));
    // The creature refers to the person template loaded just before, and the planet to the
    // fixture's landscape.
    StorySystem::Get()->LoadXML(ParseElement(
        "<StorySystem><dream_sequence><planet>Vision</planet><duration>60</duration>"
        "<start_position>0 0 0</start_position><start_rotation>1 0 0 0</start_rotation><creature>spirit</creature>"
        "<creature_dam_mult>1</creature_dam_mult><creature_health_mult>1</creature_health_mult>"
        "<intro_text>IN</intro_text><exit_text>OUT</exit_text>"
        "<begin_story_flag>RevealPyroclast</begin_story_flag></dream_sequence></StorySystem>"));
    StorySystem::Get()->Reset();

    // Without the dream's flag nothing starts and the ship stays.
    rift->OnTriggerEnter(ship, nullptr);
    EXPECT_FALSE(StorySystem::Get()->IsDreamSequenceActive());
    EXPECT_EQ(ship->GetOwnScene(), velmora);

    // With it the dream starts, and the ship still stays.
    player->GetMissionData()->AddStoryFlag(dreamFlag);
    // The same call as before with one flag more. Starting the dream uses up this entry: the rift
    // notes that it was triggered and does not let the ship through in the same call.
    rift->OnTriggerEnter(ship, nullptr);
    EXPECT_TRUE(StorySystem::Get()->IsDreamSequenceActive());
    EXPECT_TRUE(rift->IsDreamSequenceTriggered());
    EXPECT_EQ(ship->GetOwnScene(), velmora);

    // Later the rift asks for its own flag.
    rift->OnTriggerEnter(ship, nullptr);
    // The dream's flag is still held but no longer enough: once triggered, the rift turns to the
    // second flag.
    EXPECT_EQ(ship->GetOwnScene(), velmora);
    player->GetMissionData()->AddStoryFlag(passFlag);
    rift->OnTriggerEnter(ship, nullptr);
    EXPECT_EQ(ship->GetOwnScene(), passage);
    // Nothing above ended the dream, so the test ends it before the fixture is torn down.
    StorySystem::Get()->EndDreamSequence();
}

// The story names the wormholes it opens; a new one bears no name of its own
// before that, not its template's.
TEST_F(WormholeWorld, ANewWormholeIsUnnamedUntilItsMakerNamesIt)
{
    const int asserts = world.Asserts();
    // This wormhole never enters a scene, so the test owns it and frees it itself.
    std::unique_ptr<Wormhole> gate(WormholeFactory::Get()->Instantiate("stable wormhole"));
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->GetName(), "unknown");
    // The template is called "Gate"; a copy that carried that name over would fail here.
    EXPECT_NE(gate->GetName(), WormholeFactory::Get()->FindTemplate("stable wormhole")->GetName());
    EXPECT_EQ(gate->GetTemplateName(), "stable wormhole");
    EXPECT_EQ(world.Asserts(), asserts);
}

TEST_F(WormholeWorld, ASavedWormholeWritesItsDifferencesFromItsTemplate)
{
    Wormhole* gate = MakePair("stable wormhole", Ogre::Vector3(0, 0, -3000));
    const XmlElement saved = gate->SaveXML("wormhole");
    EXPECT_EQ(ChildText(saved, "wormhole_instance"), "stable wormhole");
    // The stable template names no tunnel space, so the one from the link is a difference and gets
    // written.
    EXPECT_EQ(ChildText(saved, "wormhole_stellar"), "Velmora Passage");
    EXPECT_EQ(ChildText(saved, "linked_wormhole_MID"), std::to_string(gate->GetLinkedWormholeMID()));
    EXPECT_EQ(ChildText(saved, "planet1"), "Velmora Prime");
    // Equal to the template: not written.
    EXPECT_FALSE(saved.GetChild("stability"));
    // The particle is left out although the gate has one, because it matches the template. Reading
    // the element back therefore depends on the template still being loaded.
    EXPECT_FALSE(saved.GetChild("particle"));
    EXPECT_FALSE(saved.GetChild("dream_sequence"));
    EXPECT_FALSE(saved.GetChild("triggered_dream_sequence"));
    EXPECT_FALSE(saved.GetChild("unlock_wormhole_flag"));

    const MID linked = gate->GetLinkedWormholeMID();
    Wormhole restored;
    restored.LoadXML(saved);
    EXPECT_EQ(restored.GetStability(), Wormhole::Stable);
    EXPECT_EQ(restored.GetLinkedWormholeMID(), linked);
    // The saved element holds no particle, so this value can only have come from the template
    // named in wormhole_instance.
    EXPECT_EQ(restored.GetParticle(), "Test/Swirl");
    EXPECT_EQ(restored.GetWormholeStellar(), "Velmora Passage");
    EXPECT_EQ(restored.GetPlanet2(), "Ashkar Prime");
    EXPECT_TRUE(restored.HasBothPlanets());
}

// A saved wormhole whose template is gone: reading reports the missing
// template and keeps what the element says; saving reports it and writes
// nothing past the object's common part.
TEST_F(WormholeWorld, ASavedWormholeWhoseTemplateIsGoneSavesOnlyItsCommonPart)
{
    int asserts = world.Asserts();
    Wormhole orphan;
    orphan.LoadXML(ParseElement("<wormhole><name>Lost Gate</name><wormhole_instance>gone gate</wormhole_instance>"
                                "<stability>Fluctuating</stability><linked_wormhole_MID>77</linked_wormhole_MID>"
                                "<wormhole_stellar>Velmora Passage</wormhole_stellar></wormhole>"));
    // Checks that something was reported without fixing how many reports a missing template
    // causes.
    EXPECT_GT(world.Asserts(), asserts);
    // "Fluctuating" is read as 2, even though the template lookup failed.
    EXPECT_EQ(orphan.GetStability(), 2);
    EXPECT_EQ(orphan.GetLinkedWormholeMID(), 77u);

    // The counter is read again so that the reports from loading can't pass for one from saving.
    asserts = world.Asserts();
    const XmlElement saved = orphan.SaveXML("wormhole");
    EXPECT_GT(world.Asserts(), asserts);
    EXPECT_EQ(ChildText(saved, "name"), "Lost Gate") << "the common part is written";
    // The first four were in the element that was read and are known to the object, so their
    // absence shows that saving stopped after the common part.
    for (const char* key : {"wormhole_instance", "stability", "linked_wormhole_MID", "wormhole_stellar", "planet1"})
        EXPECT_FALSE(saved.GetChild(key)) << key;
}

TEST(WormholeTunnel, ARingGlowsAtEveryStablePointButTheFirstWhileTheTunnelSpaceIsCurrent)
{
    // This test goes without the fixture because the tunnel space itself has to be the current
    // flight scene.
    ShipWorld world;
    Stellar* tunnel = world.MakeFlightScene("Velmora Passage");
    TempDir scripts;
    // Written and parsed before CreateEnvironment builds the rings.
    scripts.Write("rings/rings.material", "material WormholeRing { technique { pass { lighting off } } }");
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation(scripts.Path() + "/rings", "FileSystem", "TunnelTest");
    groups.initialiseResourceGroup("TunnelTest");
    // Three stable points are given and the first gets no ring, which leaves two billboards in the
    // order of the elements.
    tunnel->LoadXML(ParseElement("<stellar><name>Velmora Passage</name><galaxy>Inner Reach</galaxy>"
                                 "<skybox>Sky</skybox><allow_pirates>false</allow_pirates>"
                                 "<stable_point>0 0 0</stable_point><stable_point>10 0 -4000</stable_point>"
                                 "<stable_point>-20 30 -9000</stable_point><wormhole_stability>None"
                                 "</wormhole_stability></stellar>"));
    tunnel->CreateEnvironment();
    Ogre::BillboardSet* rings = WormholeSystem::Get()->GetTunnelRings();
    ASSERT_NE(rings, nullptr);
    EXPECT_EQ(rings->getName(), "WormholeRings");
    // Must hold before billboards 0 and 1 are fetched by index.
    ASSERT_EQ(rings->getNumBillboards(), 2);
    EXPECT_TRUE(rings->getBillboard(0)->getPosition().positionEquals(Ogre::Vector3(10, 0, -4000), 1e-3f));
    EXPECT_TRUE(rings->getBillboard(1)->getPosition().positionEquals(Ogre::Vector3(-20, 30, -9000), 1e-3f));
    EXPECT_FLOAT_EQ(rings->getDefaultWidth(), 500.0f);

    // From here on the rings pointer must not be used, as the set is gone from the scene graph.
    // The checks ask the system and the graph afresh.
    tunnel->ReleaseSceneObjects();
    EXPECT_EQ(WormholeSystem::Get()->GetTunnelRings(), nullptr);
    EXPECT_FALSE(tunnel->Graph().HasBillboardSet("WormholeRings"));
    groups.destroyResourceGroup("TunnelTest");
}

namespace
{
// Which of the events a wormhole forwards its script was told.
class ListeningScript : public CustomScript
{
public:
    // The vector stays with the caller and has to be alive whenever one of the overridden events
    // is called.
    ListeningScript(Mobile* owner, std::vector<std::string>* heard) : CustomScript(owner), m_heard(heard) {}
    void PostAddToScene(Scene*) override { m_heard->push_back("PostAddToScene"); }
    void OnTriggerEnter(Mobile*, const ActorUserData*) override { m_heard->push_back("OnTriggerEnter"); }

private:
    std::vector<std::string>* m_heard;
};
}

TEST_F(WormholeWorld, ItsScriptHearsOfShipsEnteringButNotOfTheWormholeEnteringTheScene)
{
    std::vector<std::string> heard;
    Wormhole* gate = WormholeFactory::Get()->Instantiate("stable wormhole");
    // The script is attached before the gate enters the scene. Attached afterwards, it could not
    // have heard the entry anyway and the empty list would prove nothing.
    gate->SetCustomScript(new ListeningScript(gate, &heard));
    SceneSystem::Get()->EnterScene(gate, velmora, Ogre::Vector3(0, 0, -3000));
    ASSERT_EQ(gate->GetScene(), velmora);
    EXPECT_TRUE(heard.empty());
    gate->OnSceneActivated(velmora);
    EXPECT_TRUE(heard.empty()) << "nor when the scene becomes active";

    // The ship is 6000 from the gate and the gate has no link, so it could not pass. The script is
    // told all the same: the event doesn't depend on the ship being let through.
    Ship* ship = world.EnterShip("scout", velmora, Ogre::Vector3(0, 0, 3000));
    gate->OnTriggerEnter(ship, nullptr);
    EXPECT_EQ(heard, std::vector<std::string>{"OnTriggerEnter"});
}

// What a copy of a template and a saved wormhole's copy of its template take:
// a new wormhole starts with its dream not triggered, and a saved one keeps
// its own rune flag. A wormhole read without a stability is stable.
TEST_F(WormholeWorld, CopiesTakeTheTemplateButNotItsTriggeredDreamAndASavedOneKeepsItsRuneFlag)
{
    Wormhole tmpl;
    tmpl.LoadXML(ParseElement("<wormhole><template>dream rift</template><stability>Fluctuating</stability>"
                              "<dream_sequence>Vision</dream_sequence>"
                              "<triggered_dream_sequence>true</triggered_dream_sequence>"
                              "<acquire_rune_flag>Tutorial_TalkedToTrainer</acquire_rune_flag></wormhole>"));
    // The source has to be triggered, otherwise the copies below would be untriggered for no
    // particular reason.
    ASSERT_TRUE(tmpl.IsDreamSequenceTriggered());
    const int flag = tmpl.GetAcquireRuneFlag();
    // A flag other than 0 is needed to tell the copy, which takes it, from the assigned wormhole,
    // which keeps its own 0.
    ASSERT_NE(flag, 0);

    const Wormhole copy(tmpl);
    EXPECT_EQ(copy.GetStability(), 2);
    EXPECT_EQ(copy.GetDreamSequence(), "Vision");
    EXPECT_FALSE(copy.IsDreamSequenceTriggered());
    EXPECT_EQ(copy.GetAcquireRuneFlag(), flag);

    Wormhole saved;
    // Gives the target a dream of its own, so that "Vision" below shows the assignment replaced
    // it.
    saved.SetDreamSequence("Old", 0, 0, 0);
    // Assignment differs from copy construction in one point checked here: the rune flag stays the
    // target's. The stability and dream planet are taken over in both, and the triggered state in
    // neither.
    saved = tmpl;
    EXPECT_EQ(saved.GetStability(), 2);
    EXPECT_EQ(saved.GetDreamSequence(), "Vision");
    EXPECT_FALSE(saved.IsDreamSequenceTriggered());
    EXPECT_EQ(saved.GetAcquireRuneFlag(), 0) << "its own flag, not the template's";

    EXPECT_EQ(Wormhole().GetStability(), Wormhole::Stable);
    const int asserts = world.Asserts();
    Wormhole unnamed;
    unnamed.LoadXML(ParseElement("<wormhole><template>plain</template></wormhole>"));
    EXPECT_GT(world.Asserts(), asserts) << "the stability is required";
    // The missing stability is reported, but the wormhole keeps the stable state it was
    // constructed with.
    EXPECT_TRUE(unnamed.IsStable());
}
