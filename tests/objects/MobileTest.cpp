/*
 * Checks how ships, persons and asteroids behave as mobiles: ids, copying from templates, reading
 * and saving XML, damage, and carrying passengers. Most tests parse a short XML text into a
 * template or an object, act on it, and compare getters, saved text or the log. Reported errors
 * are observed through the world's assert counter, read just before the step under test and
 * compared afterwards. Ids, registered mobiles and scenes are reached through shared systems, so
 * objects alive in the same test affect each other's results.
 */
#include <gtest/gtest.h>

#include <OgreMath.h>

#include "support/SceneSupport.h"
#include "support/TemplatedShip.h"
#include "combat/HealthData.h"
#include "support/ObjectWorld.h"
#include "objects/Asteroid.h"
#include "objects/CustomScript.h"
#include "objects/MobileIds.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "objects/UsageData.h"
#include "world/Stellar.h"

namespace
{
// Stands in for an object's script and stores the amounts its OnDamage receives, in call order, so
// a test can compare the whole sequence, zero amounts included.
class MobileRecordingScript : public CustomScript
{
public:
    using CustomScript::CustomScript;
    void OnDamage(float amount) override { damage.push_back(amount); }
    std::vector<float> damage;
};

// Googletest builds a new fixture for each test, so every test gets its own world and an empty
// template list. Tests that expect the first id to be 1000 depend on this.
class MobileTest : public ::testing::Test
{
protected:
    // A template as a factory reads it during start-up.
    Ship* MakeTemplate(const std::string& xml)
    {
        // The vector takes ownership and the caller only borrows the pointer, which stays valid
        // until the fixture is torn down. Adding further templates moves the owning pointers, not
        // the ships.
        Ship* tmpl = new Ship();
        tmpl->LoadXML(ParseElement(xml));
        tmpl->SetTemplate(true);
        m_templates.emplace_back(tmpl);
        return tmpl;
    }

    ObjectWorld world;
    // Declared after world, so it is destroyed first: the templates go while the world still
    // exists. Copies local to a test body are gone before either.
    std::vector<std::unique_ptr<Ship>> m_templates;
};

TEST_F(MobileTest, TemplatesStayUnregisteredAndInstancesCountFrom1000)
{
    Ship* tmpl = MakeTemplate("<ship><name>Scout</name><short_description>Fast.</short_description></ship>");
    EXPECT_EQ(tmpl->GetMID(), -1);
    EXPECT_TRUE(UniverseSystem::Get()->GetMobiles().empty());

    TemplatedShip first(tmpl);
    TemplatedShip second(tmpl);
    EXPECT_EQ(first.GetMID(), 1000);
    EXPECT_EQ(second.GetMID(), 1001);
    EXPECT_EQ(UniverseSystem::Get()->GetMobile(1001), &second);
    // The template is called Scout, yet its copy starts as "unknown": unlike the short
    // description, the name has no fallback to the template.
    EXPECT_EQ(first.GetName(), "unknown");
    // Empty descriptions fall back to the template; a template never asks.
    EXPECT_EQ(first.GetShortDescription(), "Fast.");
    Ship bare;
    bare.SetTemplate(true);
    EXPECT_EQ(bare.GetShortDescription(), "");
    EXPECT_EQ(first.GetDebugName(), "unknown (MID:1000)");
}

TEST_F(MobileTest, CopyKeepsHealthButStartsWithoutUsage)
{
    Ship* tmpl = MakeTemplate("<ship><health_data><health>70</health><max_health>90</max_health></health_data>"
                              "<usage_data><context_sensitive_usage><type>EnterShip</type><target>5</target>"
                              "<timeout>-1</timeout></context_sensitive_usage><context_sensitive_usage>"
                              "<type>EnterDropShip</type><target>5</target><timeout>-1</timeout>"
                              "</context_sensitive_usage></usage_data></ship>");
    // Both entries share target 5 and differ only in type, and both count. Checking 2 here gives
    // the 0 on the copy its meaning, since entries that failed to parse would produce 0 as well.
    ASSERT_EQ(tmpl->GetUsageData()->GetNumEntries(), 2u);
    TemplatedShip ship(tmpl);
    EXPECT_EQ(ship.GetHealthData()->m_health, 70.0f);
    // The copied health data must point at the copy, not at the template its values came from.
    EXPECT_EQ(ship.GetHealthData()->GetOwner(), &ship);
    EXPECT_EQ(ship.GetHealthData()->GetType(), MobileData_Health);
    EXPECT_EQ(ship.GetUsageData()->GetNumEntries(), 0u);
    EXPECT_EQ(ship.GetUsageData()->GetType(), MobileData_Usage);
}

TEST_F(MobileTest, DownCastsAndStationaryKinds)
{
    Person person;
    // Taken after the person is built, so only the failed cast is counted. A wrong down cast
    // yields null and one assert; a right one returns the same object.
    const int before = world.Asserts();
    EXPECT_EQ(person.AsShip(), nullptr);
    EXPECT_EQ(world.Asserts(), before + 1);
    EXPECT_EQ(person.AsPerson(), &person);

    const std::set<int> stationary = {MobileType_Building, MobileType_Device, MobileType_Planet, MobileType_Turret,
                                      MobileType_Wormhole};
    // Runs through the valid type values 1 to 12; the set holds the stationary ones and the rest
    // must report false.
    for (int type = 1; type <= 12; ++type)
        EXPECT_EQ(Mobile(static_cast<MobileType>(type), true).IsStationary(), stationary.count(type) == 1) << type;
    // The values just outside the range, 0 and 13, are each reported once and then treated as
    // stationary.
    for (int type : {0, 13})
    {
        const int beforeBad = world.Asserts();
        EXPECT_TRUE(Mobile(static_cast<MobileType>(type), true).IsStationary()) << type;
        EXPECT_EQ(world.Asserts(), beforeBad + 1) << type;
    }
}

TEST_F(MobileTest, ReadingFollowsTheKeyRules)
{
    // The three cases cover an axis that is not of unit length (0 0 5 acts as the Z axis), a
    // missing axis, which means Y, and a rotation given next to rotate_degrees, which wins. In "1
    // 0 0 0" the 1 is w, hence the identity.
    struct Case
    {
        const char* xml;
        Ogre::Quaternion rotation;
    } cases[] = {
        {"<ship><rotate_degrees>90</rotate_degrees><rotate_axis>0 0 5</rotate_axis></ship>",
         Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z)},
        {"<ship><rotate_degrees>90</rotate_degrees></ship>", Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y)},
        {"<ship><rotate_degrees>90</rotate_degrees><rotation>1 0 0 0</rotation></ship>", Ogre::Quaternion::IDENTITY},
    };
    for (const Case& c : cases)
    {
        Ship ship;
        ship.LoadXML(ParseElement(c.xml));
        EXPECT_TRUE(ship.GetRotation().equals(c.rotation, Ogre::Radian(0.001f))) << c.xml;
    }

    // Lists: an absent child list keeps what the template gave; the bone
    // pairs are always rebuilt, and unequal lists pair only their common part.
    Ship* tmpl = MakeTemplate("<ship><child_entity><child_name>a</child_name><mesh>a.mesh</mesh></child_entity>"
                              "<attach_mesh>gun.mesh</attach_mesh><attach_to_bone>arm</attach_to_bone></ship>");
    TemplatedShip copy(tmpl);
    // The copy starts with the template's pair of arm and gun.mesh, so the single pair found after
    // the next read has to be a replacement and not an addition.
    ASSERT_EQ(copy.Look().GetBoneMeshes().size(), 1u);
    const int before = world.Asserts();
    // Two meshes meet one bone: hand is paired with a.mesh, b.mesh is dropped, and the mismatch is
    // reported once. The element has no child_entity, so the one from the template survives.
    copy.LoadXML(ParseElement("<ship><MID>1500</MID><attach_mesh>a.mesh</attach_mesh><attach_mesh>b.mesh</attach_mesh>"
                              "<attach_to_bone>hand</attach_to_bone></ship>"));
    EXPECT_EQ(world.Asserts(), before + 1);
    ASSERT_EQ(copy.Look().GetBoneMeshes().size(), 1u);
    EXPECT_EQ(copy.Look().GetBoneMeshes()[0], std::make_pair(std::string("hand"), std::string("a.mesh")));
    EXPECT_EQ(copy.Look().GetChildEntities().size(), 1u);
}

TEST_F(MobileTest, ACopyChangingItsLookLeavesItsTemplateAndSiblingsAlone)
{
    Ship* tmpl = MakeTemplate("<ship><short_description>Fast.</short_description><scythe>scout.scythe</scythe>"
                              "<attach_mesh>gun.mesh</attach_mesh><attach_to_bone>arm</attach_to_bone></ship>");
    // Both copies are made before either is altered, so anything they share with the template
    // would show up in the sibling once changed reads its own texts and meshes.
    TemplatedShip changed(tmpl);
    TemplatedShip sibling(tmpl);
    const auto gunOnArm = std::make_pair(std::string("arm"), std::string("gun.mesh"));

    // Read from a file with texts and bone meshes of its own.
    changed.LoadXML(ParseElement("<ship><MID>1500</MID><short_description>Mine.</short_description>"
                                 "<attach_mesh>axe.mesh</attach_mesh><attach_to_bone>hand</attach_to_bone></ship>"));
    EXPECT_EQ(changed.GetShortDescription(), "Mine.");
    ASSERT_EQ(changed.Look().GetBoneMeshes().size(), 1u);
    EXPECT_EQ(changed.Look().GetBoneMeshes()[0].first, "hand");

    // The casts give both pointers one type, which the braced list needs, as a Ship* and a pointer
    // to a const TemplatedShip would not agree on an element type.
    for (const Ship* untouched : {static_cast<const Ship*>(tmpl), static_cast<const Ship*>(&sibling)})
    {
        EXPECT_EQ(untouched->GetShortDescription(), "Fast.");
        EXPECT_EQ(untouched->Look().GetScythe(), "scout.scythe");
    }
    ASSERT_EQ(tmpl->Look().GetBoneMeshes().size(), 1u);
    EXPECT_EQ(tmpl->Look().GetBoneMeshes()[0], gunOnArm);

    // A copy made after all that still looks like the template, and one read
    // from a file that gives nothing of its own keeps it too.
    TemplatedShip later(tmpl);
    // The bone pair is repeated here because pairs are rebuilt on each read; the short description
    // is left out and so still comes from the template.
    later.LoadXML(ParseElement("<ship><MID>1600</MID><attach_mesh>gun.mesh</attach_mesh>"
                               "<attach_to_bone>arm</attach_to_bone></ship>"));
    EXPECT_EQ(later.GetShortDescription(), "Fast.");
    ASSERT_EQ(later.Look().GetBoneMeshes().size(), 1u);
    EXPECT_EQ(later.Look().GetBoneMeshes()[0], gunOnArm);
}

// A copy starts without descriptions, alternate meshes or a berth of its own
// and with nobody having left it; an assignment keeps the object's own.
TEST_F(MobileTest, ACopyStartsFreshAndAnAssignmentKeepsTheObjectsOwnTextsMeshesAndBerth)
{
    Ship* tmpl = MakeTemplate("<ship><short_description>Fast.</short_description>"
                              "<long_description>Very fast.</long_description><alternate_mesh>b.mesh</alternate_mesh>"
                              "<home_base_planet_name>Velmora Prime</home_base_planet_name>"
                              "<dock_spot>pad 1</dock_spot><dock_station>Keep</dock_station>"
                              "<time_last_disembark>12</time_last_disembark></ship>");
    TemplatedShip copy(tmpl);
    EXPECT_EQ(copy.GetShortDescription(), "Fast.");  // falls back to the template
    EXPECT_EQ(copy.GetLongDescription(), "Very fast.");
    EXPECT_FALSE(copy.HasDockSpot());
    // The home planet does carry over to a copy, unlike the dock spot read from the same template.
    EXPECT_EQ(copy.GetHomeBasePlanetName(), "Velmora Prime");
    EXPECT_EQ(copy.GetTimeLastDisembark(), -1.0f);
    ASSERT_EQ(tmpl->Look().GetAlternateMeshes().size(), 1u);  // the template keeps its own
    EXPECT_TRUE(tmpl->HasDockSpot());

    Ship own;
    own.LoadXML(ParseElement("<ship><MID>1700</MID><short_description>Mine.</short_description>"
                             "<long_description>All mine.</long_description>"
                             "<alternate_mesh>mine.mesh</alternate_mesh></ship>"));
    own.SetDockSpot("pad 9", "Home");
    // Assignment mixes two sources: texts, alternate meshes and dock spot stay as own had them,
    // while the home planet and the last disembark time come from the template. That time becomes
    // 12 here, whereas a copy starts at -1.
    own = *tmpl;
    EXPECT_EQ(own.GetShortDescription(), "Mine.");
    EXPECT_EQ(own.GetLongDescription(), "All mine.");
    EXPECT_EQ(own.Look().GetAlternateMeshes(), std::vector<std::string>{"mine.mesh"});
    EXPECT_EQ(own.GetDockSpotName(), "pad 9");
    EXPECT_EQ(own.GetHomeBasePlanetName(), "Velmora Prime");
    EXPECT_EQ(own.GetTimeLastDisembark(), 12.0f);
}

// Copying or assigning from a template that has an entity of its own is
// reported.
TEST_F(MobileTest, ATemplateWithAnEntityIsReportedWhenCopiedOrAssigned)
{
    // Deriving from Ship gives access to m_entity, so a test can fake an entity without any
    // rendering. MakeTemplate cannot be used here, as it builds a plain Ship.
    struct Shown : Ship
    {
        void Pretend(Ogre::Entity* entity) { m_entity = entity; }
    };
    Shown tmpl;
    tmpl.LoadXML(ParseElement("<ship><MID>-1</MID></ship>"));
    tmpl.SetTemplate(true);
    // Never drawn: only its presence is looked at.
    tmpl.Pretend(reinterpret_cast<Ogre::Entity*>(&tmpl));
    Shown assigned;
    int before = world.Asserts();
    assigned = tmpl;
    EXPECT_GE(world.Asserts(), before + 1);
    // The pointer does not lead to a real entity, so it is cleared on every object that may hold
    // it before that object's destructor runs.
    assigned.Pretend(nullptr);
    before = world.Asserts();
    {
        Shown copy(tmpl);
        EXPECT_GE(world.Asserts(), before + 1);
        copy.Pretend(nullptr);
    }
    tmpl.Pretend(nullptr);
}

TEST_F(MobileTest, TheDockSpotAndHomePlanetAreSavedAndReadBack)
{
    Ship* tmpl = MakeTemplate("<ship><name>Hauler</name><home_base_planet_name>Velmora Prime</home_base_planet_name>"
                              "</ship>");
    TemplatedShip docked(tmpl);
    EXPECT_FALSE(docked.HasDockSpot());
    docked.SetDockSpot("pad 2", "Ashkar Station");
    const XmlElement saved = docked.SaveXML("ship");

    TemplatedShip read(tmpl);
    // The saved element carries the MID of docked, which is still alive, so read cannot take that
    // id over. The test compares only the berth and the home planet, not ids or asserts.
    read.LoadXML(saved);
    EXPECT_TRUE(read.HasDockSpot());
    EXPECT_EQ(read.GetDockSpotName(), "pad 2");
    EXPECT_EQ(read.GetDockStation(), "Ashkar Station");
    const std::string text = xmlp::FormatDocument(read.SaveXML("ship"));
    // The home planet is written even though it equals the template's value, unlike fields such as
    // the name, which are left out when they match.
    EXPECT_NE(text.find("<home_base_planet_name>Velmora Prime</home_base_planet_name>"), std::string::npos);

    // Undocked, the ship is saved without a spot.
    docked.ClearDockSpot();
    EXPECT_FALSE(docked.HasDockSpot());
    EXPECT_EQ(docked.GetDockStation(), "");
    TemplatedShip undocked(tmpl);
    undocked.LoadXML(docked.SaveXML("ship"));
    EXPECT_FALSE(undocked.HasDockSpot());
    EXPECT_EQ(xmlp::FormatDocument(undocked.SaveXML("ship")).find("<dock_spot>"), std::string::npos);
}

TEST_F(MobileTest, ATakenMIDGetsAFreshOneAndPersonsGoInside)
{
    Ship holder;
    holder.LoadXML(ParseElement("<ship><MID>1200</MID></ship>"));
    Ship ship;
    const int before = world.Asserts();
    // 1200 belongs to holder, so the read reports it and gives ship a fresh id, 1000, while
    // looking up 1200 still finds holder. The persons' ids are free and are kept.
    ship.LoadXML(ParseElement("<ship><MID>1200</MID><person><name>A</name><MID>1300</MID></person>"
                              "<person><name>B</name><MID>1301</MID></person></ship>"));
    EXPECT_GE(world.Asserts(), before + 1);
    EXPECT_EQ(ship.GetMID(), 1000);
    EXPECT_EQ(UniverseSystem::Get()->GetMobile(1200), &holder);
    ASSERT_EQ(ship.GetPassengers().size(), 2u);
    Mobile* person = UniverseSystem::Get()->GetMobile(1300);
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->GetParent(), &ship);

    // Both come back as "person" elements; deleting the ship deletes them.
    const std::string saved = xmlp::FormatDocument(ship.SaveXML("ship"));
    EXPECT_EQ(CountOccurrences(saved, "<person>"), 2);
}

TEST_F(MobileTest, FreshIdsPassOverTakenOnesAndGoOnAtOneAfterTheLargest)
{
    Ship holder;
    holder.LoadXML(ParseElement("<ship><MID>1001</MID></ship>"));
    // With the counter at 1000 and 1001 held by holder, the two calls return 1000 and then 1002.
    MobileIds::SetNextMID(1000);
    EXPECT_EQ(MobileIds::AllocateMID(), 1000);
    EXPECT_EQ(MobileIds::AllocateMID(), 1002) << "1001 is taken";

    // 2147483647 is the largest signed 32-bit value. After handing it out the counter restarts at
    // 1, not at 0, a negative number or 1000, and so stands at 2 after the last call.
    MobileIds::SetNextMID(2147483646);
    EXPECT_EQ(MobileIds::AllocateMID(), 2147483646);
    EXPECT_EQ(MobileIds::AllocateMID(), 2147483647);
    EXPECT_EQ(MobileIds::AllocateMID(), 1);
    EXPECT_EQ(MobileIds::GetNextMID(), 2);
}

TEST_F(MobileTest, OnlyPositiveDecimalIdsParse)
{
    // Whitespace around the digits is accepted, as in " 42\n"; the list of bad texts shows that a
    // space between digits is not.
    const std::pair<const char*, MID> good[] = {{"1", 1}, {"1000", 1000}, {" 42\n", 42}, {"2147483647", 2147483647}};
    for (const auto& c : good)
    {
        MID value = 0;
        EXPECT_TRUE(MobileIds::ParseMID(c.first, value)) << c.first;
        EXPECT_EQ(value, c.second) << c.first;
    }
    // 2147483648 is one above the largest id, and 4294967295 would turn into -1 if it were
    // squeezed into 32 bits. Starting value at 7 shows that a refused text leaves the output
    // untouched.
    for (const char* bad : {"", "0", "-1", "4294967295", "2147483648", "12x", "x12", "+5", "1 2", "99999999999"})
    {
        MID value = 7;
        EXPECT_FALSE(MobileIds::ParseMID(bad, value)) << bad;
        EXPECT_EQ(value, 7) << bad;
    }
}

TEST_F(MobileTest, RemovingAnAbsentPassengerChangesNothing)
{
    Ship ship;
    Person outsider;
    const int before = world.Asserts();
    ship.RemovePassenger(&outsider);
    EXPECT_EQ(world.Asserts(), before + 1);
    // -1 still means that nobody has left: a refused removal must not count as a disembarkation.
    EXPECT_EQ(ship.GetTimeLastDisembark(), -1.0f);
}

TEST_F(MobileTest, SavingAgainstATemplateWritesOnlyTheDifferences)
{
    Ship* tmpl = MakeTemplate("<ship><name>Scout</name><mesh>scout.mesh</mesh>"
                              "<health_data><health>50</health></health_data></ship>");
    TemplatedShip ship(tmpl);
    // A copy starts as "unknown", so the name has to be set to the template's own for it to count
    // as unchanged and be left out.
    ship.SetName("Scout");
    ship.SetStoredPosition(Ogre::Vector3(1, 2, 3));
    const std::string saved = xmlp::FormatDocument(ship.SaveXML("ship"));
    // These are written for every ship here, even the rotation, which the test never touches.
    for (const char* key : {"<MID>", "<position>", "<rotation>"})
        EXPECT_NE(saved.find(key), std::string::npos) << key;
    for (const char* key : {"<name>", "<mesh>", "<health_data>", "<can_be_selected>", "<velocity>", "<faction>",
                            "<short_description>", "<home_base_MID>"})
        EXPECT_EQ(saved.find(key), std::string::npos) << key;

    // Without a template everything is written.
    Ship plain;
    const std::string full = xmlp::FormatDocument(plain.SaveXML("ship"));
    for (const char* key : {"<name>", "<mesh>", "<can_be_selected>", "<faction>", "<health_data>"})
        EXPECT_NE(full.find(key), std::string::npos) << key;
}

TEST_F(MobileTest, DamageAppliesReductionsAndDeathExplodesOnce)
{
    Stellar stellar;
    stellar.SetName("Test");
    Asteroid rock;
    rock.LoadXML(ParseElement("<asteroid><MID>1100</MID><health_data><health>30</health>"
                              "<m_fPercentDamageReduction>0.25</m_fPercentDamageReduction>"
                              "<m_fPointsDamageReduction>5</m_fPointsDamageReduction></health_data></asteroid>"));
    SceneSystem::Get()->EnterScene(&rock, &stellar, Ogre::Vector3::ZERO);
    auto* script = new MobileRecordingScript(&rock);
    rock.SetCustomScript(script);

    // The percentage comes off before the points: 40 less a quarter is 30, less 5 is 25. The other
    // order would give 26.25. Health falls from 30 to 5.
    EXPECT_FLOAT_EQ(rock.TakeDamage(40, 0, 7, 0), 25.0f);
    // 4 less a quarter is 3, and less 5 would be -2, so the result is held at 0 instead of
    // healing. The script is still told about the hit, with an amount of 0.
    EXPECT_FLOAT_EQ(rock.TakeDamage(4, 0, 7, 0), 0.0f);
    EXPECT_EQ(script->damage, (std::vector<float>{25.0f, 0.0f}));
    EXPECT_FALSE(rock.IsDestroyed());
    // Exactly used up: killed, exploded and queued for deletion.
    rock.GetHealthData()->m_health = 25.0f;
    EXPECT_FLOAT_EQ(rock.TakeDamage(40, 0, 7, 0), 25.0f);
    EXPECT_TRUE(rock.IsDestroyed());
    EXPECT_TRUE(rock.IsDeleteQueued());
    EXPECT_NE(world.LogText().find("unknown was killed by MID:7"), std::string::npos);
    // Once destroyed nothing more is taken.
    rock.GetHealthData()->m_health = 10.0f;
    EXPECT_EQ(rock.TakeDamage(40, 0, 7, 0), 0.0f);
    EXPECT_EQ(rock.GetHealthData()->m_health, 10.0f);
    // rock is a local variable, so it leaves the scene and loses its deletion mark before the test
    // ends; its lifetime belongs to this function, not to a deletion queue.
    TakeFromScene(stellar, &rock);
    rock.SetDeleteQueued(false);

    // never_die keeps 0.1; a person is killed but not exploded.
    Person hero;
    hero.GetHealthData()->m_neverDie = true;
    hero.TakeDamage(1000, 0, 0, 0);
    EXPECT_FLOAT_EQ(hero.GetHealthData()->m_health, 0.1f);
    Person crew;
    crew.TakeDamage(1000, 0, 0, 0);
    EXPECT_FALSE(crew.IsDestroyed());
}

TEST_F(MobileTest, PassengersFollowTheirParentsScene)
{
    // Counts the calls and does nothing else, as neither override calls the one in Person.
    struct Counting : Person
    {
        void Update(float) override { ++updates; }
        void UpdateInactive(float) override { ++inactive; }
        int updates = 0;
        int inactive = 0;
    };
    Stellar here;
    Stellar elsewhere;
    Ship ship;
    // Allocated with new because a ship deletes its passengers; the test itself must not delete
    // it.
    auto* passenger = new Counting();
    SceneSystem::Get()->EnterScene(&ship, &here, Ogre::Vector3::ZERO);
    SceneSystem::Get()->EnterMobile(&ship, passenger);
    SceneSystem::Get()->SetCurrentScene(&here);
    // The current scene is switched along with the call: Update while the ship's scene is current,
    // UpdateInactive while another one is. Each must reach the passenger once and in the same
    // form, so both counters end at 1.
    ship.Update(0.1f);
    SceneSystem::Get()->SetCurrentScene(&elsewhere);
    ship.UpdateInactive(0.1f);
    EXPECT_EQ(passenger->updates, 1);
    EXPECT_EQ(passenger->inactive, 1);
    // Both scenes are locals, so the current scene is reset and the ship taken out of here before
    // any of them is destroyed.
    SceneSystem::Get()->SetCurrentScene(nullptr);
    TakeFromScene(here, &ship);
}
}
