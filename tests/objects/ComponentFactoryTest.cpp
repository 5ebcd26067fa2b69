// The component templates: the game's component.xml loads every kind, the
// first template of a name wins, copies are independent of their template,
// shields are scaled by the health multiplier, and bad entries are reported.
#include <gtest/gtest.h>

#include "objects/Beam.h"
#include "objects/Dock.h"
#include "objects/EMP.h"
#include "objects/EnergyBank.h"
#include "objects/Hull.h"
#include "objects/MissileBay.h"
#include "objects/MountedGunArray.h"
#include "objects/Reactor.h"
#include "objects/Shield.h"
#include "objects/ShieldGen.h"
#include "support/ShipWorld.h"
#include "objects/TeleportationDrive.h"
#include "objects/Transceiver.h"

using shiptest::ShipWorld;

namespace
{
// These keys go into each element built here, so a case's assert count comes from its body alone:
// a transceiver with an empty body loads with no report.
const char* const kItemKeys = "<description>X</description><item_type>ship component</item_type><cost>1</cost>";

// Joins the text as it stands, without escaping, so name and body must already be well-formed XML.
// Element("reactor", "Twin", body) gives a reactor tag holding the name, the shared keys and then
// the body.
std::string Element(const std::string& kind, const std::string& name, const std::string& body)
{
    return "<" + kind + "><name>" + name + "</name>" + kItemKeys + body + "</" + kind + ">";
}

// The factory read afresh from a small components document.
ComponentFactory* Factory(const std::string& elements)
{
    // Destroy comes first so that templates loaded earlier, the game's own included, cannot answer
    // for the ones under test. A second call in one test replaces the factory again, so a pointer
    // returned before it must not be used afterwards.
    ComponentFactory::Destroy();
    ComponentFactory::Create();
    ComponentFactory::Get()->LoadXML(ParseElement("<components>" + elements + "</components>"));
    return ComponentFactory::Get();
}

// The world is built before each test body runs and outlives the factory calls in it. The two
// plain TESTs of this suite make their own world instead.
class ComponentFactoryTest : public ::testing::Test
{
protected:
    ShipWorld world;
};
}

TEST(ComponentFactorySample, EveryKindOfTheGameLoadsWithoutComplaint)
{
    // The world must come before the Get below: the factory fetched there already holds the game's
    // templates, with no LoadXML in this test.
    ShipWorld world;
    const ComponentFactory* factory = ComponentFactory::Get();
    const struct
    {
        int kind;
        const char* name;
    } samples[] = {
        {ShipComponent_Hull, "Fighter Hull"},
        {ShipComponent_Engine, "Ion Engine"},
        {ShipComponent_Beam, "Pulse Beam"},
        {ShipComponent_MissileBay, "Missile Bay"},
        {ShipComponent_EMP, "EMP Emitter"},
        {ShipComponent_Shield, "Light Shield"},
        {ShipComponent_ShieldGen, "Shield Generator"},
        {ShipComponent_EnergyBank, "Standard Energy Bank"},
        {ShipComponent_Reactor, "Standard Reactor"},
        {ShipComponent_Transceiver, "Standard Transceiver"},
        {ShipComponent_MountedGunArray, "Battleship Guns"},
        {ShipComponent_TeleportationDrive, "Teleportation Drive"},
        {ShipComponent_Dock, "Station Dock"},
    };
    for (const auto& sample : samples)
    {
        SCOPED_TRACE(sample.name);
        // The caller owns what CreateComponent returns, hence the unique_ptr; each copy is gone
        // before the next one is made.
        std::unique_ptr<ShipComponent> made(factory->CreateComponent(sample.kind, sample.name));
        // An assertion rather than an expectation, because the lines below dereference the copy.
        ASSERT_TRUE(made);
        EXPECT_EQ(made->GetKind(), sample.kind);
        EXPECT_EQ(made->GetName(), sample.name);
        EXPECT_EQ(made->GetItemType(), ItemType_ShipComponent);
        EXPECT_FALSE(made->HasShip());
    }
    // The hulls carry both exhaust lists, a light and six thrusters.
    const Hull* hull = static_cast<const Hull*>(factory->FindTemplate(ShipComponent_Hull, "Fighter Hull"));
    // FindTemplate hands out the factory's own template, not a copy, so the hull is read through a
    // plain pointer and must not be deleted here.
    EXPECT_EQ(hull->GetPrimaryEngineHooks().size(), 2u);
    EXPECT_EQ(hull->GetSecondaryEngineHooks().size(), 1u);
    EXPECT_TRUE(hull->HasEngineLight());
    EXPECT_EQ(hull->GetThrusters().size(), 6u);
    // Counted last, so a report from any of the thirteen copies or from the hull lookup fails the
    // test.
    EXPECT_EQ(world.Asserts(), 0);
}

TEST_F(ComponentFactoryTest, TheFirstTemplateOfANameWinsAndCopiesAreIndependent)
{
    // The two reactors share the name Twin and differ only in their rate, 5 against 9, so the rate
    // of a copy tells which template it came from.
    auto factory = Factory(Element("reactor", "Twin", "<regen_per_sec>5</regen_per_sec>") +
                           Element("reactor", "Twin", "<regen_per_sec>9</regen_per_sec>") +
                           Element("energy_bank", "Bank", "<max_energy>100</max_energy>") +
                           Element("emp", "Pulse",
                                   "<range>1</range><reset_time>1</reset_time><charges>3</charges>"
                                   "<max_charges>3</max_charges>"));
    std::unique_ptr<Reactor> reactor(factory->CreateReactor("Twin"));
    EXPECT_FLOAT_EQ(reactor->GetRegenPerSec(), 5.0f);

    std::unique_ptr<EnergyBank> first(factory->CreateEnergyBank("Bank"));
    std::unique_ptr<EnergyBank> second(factory->CreateEnergyBank("Bank"));
    // Draws the first bank down from 100 to 40. The second bank was made before this and must
    // still read 100.
    first->UseEnergy(60.0f);
    EXPECT_FLOAT_EQ(second->GetEnergy(), 100.0f);
    // Made after the draw, unlike the second bank: if using a copy reached back into the template,
    // this one would start at 40.
    std::unique_ptr<EnergyBank> third(factory->CreateEnergyBank("Bank"));
    EXPECT_FLOAT_EQ(third->GetEnergy(), 100.0f) << "the template kept its energy";

    // The general CreateComponent returns the base type and needs the cast; CreateEMP below
    // returns the same kind ready typed. Both must copy the same template, so one is altered and
    // the other read.
    std::unique_ptr<EMP> emp(static_cast<EMP*>(factory->CreateComponent(ShipComponent_EMP, "Pulse")));
    emp->SetCharges(1);
    std::unique_ptr<EMP> fresh(factory->CreateEMP("Pulse"));
    EXPECT_EQ(fresh->GetCharges(), 3);
    // The second Twin was dropped without a report: a duplicate name is not treated as an error.
    EXPECT_EQ(world.Asserts(), 0);
}

TEST_F(ComponentFactoryTest, KindsWithoutAClassAndUnknownNamesAreRefused)
{
    auto factory = Factory(Element("transceiver", "Radio", ""));
    // Radio does exist as a transceiver, so these three lookups fail because of the kind and not
    // because of the name.
    for (int kind : {0, 11, 15})
    {
        SCOPED_TRACE(kind);
        const int before = world.Asserts();
        EXPECT_EQ(factory->CreateComponent(kind, "Radio"), nullptr);
        EXPECT_EQ(factory->FindTemplate(kind, "Radio"), nullptr);
        // One report comes from CreateComponent and one from FindTemplate, which is why the count
        // is taken anew in each pass.
        EXPECT_EQ(world.Asserts(), before + 2);
    }
    int before = world.Asserts();
    // Here the kind is a real one and only the name is unknown; that costs a single report.
    EXPECT_EQ(factory->CreateComponent(ShipComponent_Transceiver, "No such radio"), nullptr);
    EXPECT_EQ(world.Asserts(), before + 1);
    // The quiet finders answer without a report; the plain one reports.
    before = world.Asserts();
    // The second argument, true, is what keeps these two finders quiet when the name is missing.
    EXPECT_EQ(factory->FindBeamTemplate("No such beam", true), nullptr);
    EXPECT_EQ(factory->FindMissileBayTemplate("No such bay", true), nullptr);
    EXPECT_EQ(world.Asserts(), before);
    EXPECT_EQ(factory->FindTemplate(ShipComponent_Beam, "No such beam"), nullptr);
    EXPECT_EQ(world.Asserts(), before + 1);
}

TEST_F(ComponentFactoryTest, ShieldsAreScaledOnceByTheHealthMultiplier)
{
    // Set before the document is read, so the multiplier is in force both while the template loads
    // and while the copies are made.
    OptionSystem::Get()->m_shipHealthMultiplier = 1.5f;
    auto factory =
        Factory(Element("shield", "Guard", "<max_health>333</max_health><sound_damage>a.ogg</sound_damage>"));
    std::unique_ptr<Shield> shield(factory->CreateShield("Guard"));
    // 333 times 1.5 is 499.5, and the fraction is dropped rather than rounded up to 500.
    EXPECT_EQ(shield->GetMaxHealth(), 499);
    // A second copy shows that the scaling does not pile up: multiplying 499 again would give 748.
    EXPECT_EQ(std::unique_ptr<Shield>(factory->CreateShield("Guard"))->GetMaxHealth(), 499);
}

// Each case in a world of its own: the log stops counting a site after a
// few hits, and several kinds report through the same reader.
TEST(ComponentFactoryRequiredKeys, MissingRequiredKeysAreReportedAndDefaultsKept)
{
    // The asserts column is the number of reports expected while the element loads; no component
    // is created from these templates.
    const struct
    {
        const char* kind;
        const char* body;
        int asserts;
    } cases[] = {
        {"energy_bank", "", 1},                               // max_energy
        {"reactor", "", 1},                                   // regen_per_sec
        {"hull", "", 1},                                      // mesh
        {"engine", "<max_speed>50</max_speed>", 6},           // six sound files
        {"beam_weapon", "", 1},                               // weapon_stats
        {"dock", "<dock_beam_range>5</dock_beam_range>", 2},  // speed and ship length
        {"mounted_gun_array", "", 1},                         // space_turret_template
        {"transceiver", "", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        ShipWorld world;
        // Taken after the world is built, so only the reports of the Factory call on the next line
        // are counted.
        const int before = world.Asserts();
        Factory(Element(c.kind, "Thing", c.body));
        EXPECT_EQ(world.Asserts(), before + c.asserts);
    }
    // The worlds of the loop are gone by now, so there is still only one at a time.
    ShipWorld world;
    auto factory = Factory(Element("energy_bank", "Empty", ""));
    std::unique_ptr<EnergyBank> bank(factory->CreateEnergyBank("Empty"));
    ASSERT_TRUE(bank) << "the template stays in its list";
    EXPECT_EQ(bank->GetMaxEnergy(), 0);
    // The element has no tech_level either, yet the energy_bank case above counts one report, the
    // one for max_energy. A missing tech level is therefore accepted silently.
    EXPECT_EQ(bank->GetTechLevel(), 1) << "no tech_level: level 1";
}

TEST_F(ComponentFactoryTest, HullThrustersPairByIndexWithUnitDirections)
{
    // The n-th thruster takes the n-th offset and the n-th direction: Left gets 1 2 3 and 0 0 5,
    // Up gets 4 5 6 and 0 -2 0. Directions are brought to length 1, so 0 0 5 is read back as 0 0
    // 1.
    auto factory = Factory(Element("hull", "Good",
                                   "<mesh>a.mesh</mesh><thruster>Left</thruster><thruster>Up</thruster>"
                                   "<thruster_offset>1 2 3</thruster_offset>"
                                   "<thruster_offset>4 5 6</thruster_offset>"
                                   "<thruster_direction>0 0 5</thruster_direction>"
                                   "<thruster_direction>0 -2 0</thruster_direction>"));
    std::unique_ptr<Hull> hull(factory->CreateHull("Good"));
    Ogre::Vector3 offset, direction;
    // GetThruster returns whether the hull has a thruster for that flight direction and fills both
    // vectors by reference. Right is not in the document, so the last call answers false.
    ASSERT_TRUE(hull->GetThruster(Flight_Left, offset, direction));
    EXPECT_EQ(offset, Ogre::Vector3(1, 2, 3));
    EXPECT_EQ(direction, Ogre::Vector3(0, 0, 1));
    ASSERT_TRUE(hull->GetThruster(Flight_Up, offset, direction));
    EXPECT_EQ(direction, Ogre::Vector3(0, -1, 0));
    EXPECT_FALSE(hull->GetThruster(Flight_Right, offset, direction));

    // Two thrusters but one offset: reported, and only the first is kept.
    const int before = world.Asserts();
    // This replaces the factory that made the good hull; that hull is a copy owned by the test and
    // is unaffected.
    auto bad = Factory(Element("hull", "Bad",
                               "<mesh>a.mesh</mesh><thruster>Left</thruster><thruster>Up</thruster>"
                               "<thruster_offset>1 2 3</thruster_offset>"
                               "<thruster_direction>1 0 0</thruster_direction>"));
    // Offsets and directions are each one entry short of the two thrusters, and loading the hull
    // gives two reports.
    EXPECT_EQ(world.Asserts(), before + 2);
    std::unique_ptr<Hull> kept(bad->CreateHull("Bad"));
    EXPECT_EQ(kept->GetThrusters().size(), 1u);
    EXPECT_TRUE(kept->GetThruster(Flight_Left, offset, direction));
}

TEST_F(ComponentFactoryTest, AComponentOfAShipIsNeverCopiedIntoAnother)
{
    auto factory = Factory(Element("transceiver", "Radio", ""));
    Ship first;
    Ship second;
    ShipComponent* radio = factory->CreateTransceiver("Radio");
    // The ship takes the radio over, so the test does not delete it.
    ASSERT_TRUE(first.AddComponent(radio));
    const int before = world.Asserts();
    // The copy constructor reports the misuse but still yields an object, which carries over the
    // link to the first ship. That link is what makes the second ship refuse it.
    ShipComponent* copy = new Transceiver(*static_cast<Transceiver*>(radio));
    EXPECT_EQ(world.Asserts(), before + 1);
    EXPECT_FALSE(second.AddComponent(copy)) << "the copy still names the first ship";
    EXPECT_FALSE(second.HasComponent(ShipComponent_Transceiver));
    EXPECT_EQ(first.GetComponent(ShipComponent_Transceiver), radio);
    // A refused component stays with the caller, who has to delete it.
    delete copy;
}

TEST_F(ComponentFactoryTest, AShipFindsItsComponentsByKindAsTheyAreFittedReplacedAndTakenOut)
{
    auto factory =
        Factory(Element("transceiver", "Radio", "") + Element("reactor", "Core", "<regen_per_sec>5</regen_per_sec>"));
    // Taken after loading, so the final check covers everything the ship does below, including the
    // lookups that find nothing.
    const int asserts = world.Asserts();
    Ship ship;
    EXPECT_EQ(ship.GetComponent(ShipComponent_Transceiver), nullptr);
    ShipComponent* radio = factory->CreateTransceiver("Radio");
    ShipComponent* core = factory->CreateReactor("Core");
    ASSERT_TRUE(radio && core);
    ASSERT_TRUE(ship.AddComponent(radio));
    ASSERT_TRUE(ship.AddComponent(core));
    EXPECT_EQ(ship.GetComponent(ShipComponent_Transceiver), radio);
    EXPECT_EQ(ship.GetComponent(ShipComponent_Reactor), core);
    EXPECT_TRUE(ship.HasComponent(ShipComponent_Reactor));
    EXPECT_FALSE(ship.HasComponent(ShipComponent_Shield));
    // Kinds outside the valid range, below and above, give null like an empty place does, and
    // without a report.
    EXPECT_EQ(ship.GetComponent(-1), nullptr);
    EXPECT_EQ(ship.GetComponent(1000), nullptr);

    // A second radio takes the first one's place.
    ShipComponent* spare = factory->CreateTransceiver("Radio");
    // Each kind has one place, so the count stays at 2 and does not become 3. The replaced radio
    // is not touched again by the test.
    ASSERT_TRUE(ship.AddComponent(spare));
    EXPECT_EQ(ship.GetComponent(ShipComponent_Transceiver), spare);
    EXPECT_EQ(ship.GetComponents().size(), 2u);

    // Removing hands the spare back to the test, which deletes it at the end; the reactor stays
    // fitted.
    ASSERT_TRUE(ship.RemoveComponent(spare));
    EXPECT_EQ(ship.GetComponent(ShipComponent_Transceiver), nullptr);
    EXPECT_FALSE(ship.HasComponent(ShipComponent_Transceiver));
    EXPECT_EQ(ship.GetComponent(ShipComponent_Reactor), core);
    // The lookup by kind and the ship's own list must agree after the fitting, replacing and
    // removing above.
    for (const auto& [kind, component] : ship.GetComponents())
        EXPECT_EQ(ship.GetComponent(kind), component);
    EXPECT_EQ(world.Asserts(), asserts);
    delete spare;
}
