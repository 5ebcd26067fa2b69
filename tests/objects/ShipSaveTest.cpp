// The ship templates and the saved form of ships: an instance is written as
// its differences from its template and read back over a fresh copy of it.
#include <gtest/gtest.h>

#include <set>

#include "combat/HealthData.h"
#include "objects/Dock.h"
#include "objects/EMP.h"
#include "objects/EnergyBank.h"
#include "objects/Hull.h"
#include "objects/MissileBay.h"
#include "objects/MountedGunArray.h"
#include "objects/Shield.h"
#include "objects/ShieldGen.h"
#include "support/ShipWorld.h"
#include "objects/TeleportationDrive.h"

using shiptest::ShipWorld;

namespace
{
// Gathers the names of the direct children only. A set drops order and repeats, so tests that care
// about either, such as the one for techs, count or read the children instead.
std::set<std::string> ChildNames(const XmlElement& e)
{
    std::set<std::string> names;
    for (const XmlElement& child : e.Children())
        names.insert(child.GetName());
    return names;
}

// The world member outlives each test body, so ships held in a test's local unique_ptr are
// destroyed while the factories and the scene still exist. The scene belongs to the world; stellar
// only points at it.
class ShipSaveTest : public ::testing::Test
{
protected:
    ShipSaveTest() { stellar = world.MakeScene<Stellar>("Velmora", false); }

    // Saves the ship, deletes it and reads it back from what was saved.
    std::unique_ptr<Ship> RoundTrip(Ship* ship, XmlElement* saved = nullptr)
    {
        // The state is taken while the ship still stands in its scene. It then goes through text
        // and the parser, so a value that formatting loses or alters shows up in the loaded ship.
        const XmlElement e = ship->SaveXML("ship");
        const std::string text = xmlp::FormatDocument(e);
        // The ship leaves the scene before it is deleted, so the scene is not left with a dead
        // pointer. The old ship is gone before the new one loads, as both carry the same saved
        // MID. The caller's pointer, and whatever it fetched from the ship, must not be used after
        // this.
        TakeFromScene(*stellar, ship);
        delete ship;
        auto loaded = std::make_unique<Ship>();
        loaded->LoadXML(ParseElement(text));
        // Parsed again from the same text, so the caller inspects just what the load was given.
        if (saved)
            *saved = ParseElement(text);
        // The loaded ship is put into no scene; the caller alone owns it.
        return loaded;
    }

    ShipWorld world;
    Stellar* stellar = nullptr;
};
}

TEST_F(ShipSaveTest, ANewInstanceSavesOnlyItsPlaceAndTemplate)
{
    Ship* scout = world.MakeShip("scout", stellar, Ogre::Vector3(1, 2, 3));
    // The comparison is exact in both directions: one more key written for a fresh ship fails the
    // test just as a lost one does.
    EXPECT_EQ(ChildNames(scout->SaveXML("ship")),
              (std::set<std::string>{"MID", "position", "rotation", "ship_instance"}));
    // A carrier also keeps the time of its last launch; its empty queues
    // write nothing.
    Ship* station = world.MakeShip("station", stellar);
    const XmlElement saved = station->SaveXML("ship");
    EXPECT_EQ(ChildNames(saved),
              (std::set<std::string>{"MID", "position", "rotation", "ship_instance", "time_last_launched_ship"}));
    std::string instance;
    XML::ReadStdString(saved, "ship_instance", instance, true);
    EXPECT_EQ(instance, "station");
    EXPECT_EQ(world.Asserts(), 0);
}

// A ship is saved against its template: one that names none is reported
// and written with its object keys only.
TEST_F(ShipSaveTest, AShipWithoutATemplateIsReportedAndSavesOnlyItsObjectKeys)
{
    Ship bare;
    bare.LoadXML(ParseElement("<ship><MID>4321</MID><name>Drifter</name><hostiles_detected>true</hostiles_detected>"
                              "<position>1 2 3</position></ship>"));
    // Counted after the load, so the one report expected below can only come from SaveXML.
    const int before = world.Asserts();
    const std::set<std::string> keys = ChildNames(bare.SaveXML("ship"));
    EXPECT_EQ(world.Asserts(), before + 1);
    EXPECT_EQ(keys.count("MID"), 1u);
    EXPECT_EQ(keys.count("position"), 1u);
    EXPECT_EQ(keys.count("ship_instance"), 0u);
    EXPECT_EQ(keys.count("hostiles_detected"), 0u) << "no ship key without a template to differ from";
}

TEST_F(ShipSaveTest, DockQueuesAndTheShipsInTheBeamComeBack)
{
    Ship* station = world.MakeShip("station", stellar);
    Dock* dock = station->GetDock();
    // The queues and beams hold bare MIDs, so no ships are made for them. The six numbers all
    // differ; if two fields were swapped in saving or loading, a check below would fail.
    dock->GetDockEnterQueue() = {1201, 1202, 1205};
    dock->GetDockExitQueue() = {1203};
    dock->SetDockingShip(1204);
    dock->SetLaunchingShip(1206);
    dock->SetTimeOfLastLaunch(42.5f);
    // The dock pointer was fetched from the deleted station and is dead from here on; the checks
    // use the loaded ship's dock.
    std::unique_ptr<Ship> loaded = RoundTrip(station);
    const Dock* back = loaded->GetDock();
    // Lists compare element by element, so this also proves the order of waiting ships: 1201
    // first, 1205 last.
    EXPECT_EQ(back->GetDockEnterQueue(), (std::list<MID>{1201, 1202, 1205}));
    EXPECT_EQ(back->GetDockExitQueue(), (std::list<MID>{1203}));
    EXPECT_EQ(back->GetDockingShip(), 1204);
    EXPECT_EQ(back->GetLaunchingShip(), 1206);
    EXPECT_FLOAT_EQ(back->GetTimeOfLastLaunch(), 42.5f);
    EXPECT_EQ(world.Asserts(), 0);
}

TEST_F(ShipSaveTest, EnergyIsSavedAsAWholeNumberAndAbsentEnergyMeansFull)
{
    Ship* scout = world.MakeShip("scout", stellar);
    // The fraction tells cutting from rounding: 37.8 is written as 37, where rounding would give
    // 38. The loaded bank then holds 37.0, so a save and load can cost a ship up to one unit.
    scout->GetEnergyBank()->SetEnergy(37.8f);
    XmlElement saved;
    std::unique_ptr<Ship> loaded = RoundTrip(scout, &saved);
    int energy = 0;
    XML::ReadInt(saved, "energy", energy, true);
    EXPECT_EQ(energy, 37);
    EXPECT_FLOAT_EQ(loaded->GetEnergyBank()->GetEnergy(), 37.0f);

    // Without the key the bank is full.
    Ship plain;
    // This is the form a fresh scout is saved in: the first test shows that it writes no energy
    // key.
    plain.LoadXML(ParseElement("<ship><ship_instance>scout</ship_instance><MID>1300</MID></ship>"));
    EXPECT_FLOAT_EQ(plain.GetEnergyBank()->GetEnergy(), static_cast<float>(plain.GetEnergyBank()->GetMaxEnergy()));
    EXPECT_EQ(world.Asserts(), 0);
}

TEST_F(ShipSaveTest, TheStateOfEveryAbilityComponentComesBack)
{
    Ship* scout = world.MakeShip("scout", stellar);
    scout->GetEMP()->SetCharges(1);
    scout->GetMissileBay()->SetNumMissiles(3);
    // Zero is a real state here. It has to be written and read as 0, not taken for an absent key
    // that leaves the template's charges.
    scout->GetShieldGen()->SetCharges(0);
    // The world starts its clock at 100, so this time lies ahead while the regeneration and
    // activation times below lie behind. All of them must come back as plain values, without
    // regard to the clock.
    scout->GetShieldGen()->SetDisruptedUntil(130.0f);
    scout->GetShield()->SetLastRegenTime(95.0f);
    TeleportationDrive* drive = scout->GetTeleportationDrive();
    drive->SetActivationTime(98.0f);
    drive->SetDestination(1250);
    drive->SetCountdownStep(7);
    std::unique_ptr<Ship> loaded = RoundTrip(scout);
    EXPECT_EQ(loaded->GetEMP()->GetCharges(), 1);
    EXPECT_EQ(loaded->GetMissileBay()->GetNumMissiles(), 3);
    EXPECT_EQ(loaded->GetShieldGen()->GetCharges(), 0);
    EXPECT_FLOAT_EQ(loaded->GetShieldGen()->GetDisruptedUntil(), 130.0f);
    EXPECT_FLOAT_EQ(loaded->GetShield()->GetLastRegenTime(), 95.0f);
    EXPECT_FLOAT_EQ(loaded->GetTeleportationDrive()->GetActivationTime(), 98.0f);
    EXPECT_EQ(loaded->GetTeleportationDrive()->GetDestination(), 1250);
    EXPECT_EQ(loaded->GetTeleportationDrive()->GetCountdownStep(), 7);

    // The battleship's turret mounts keep their turrets and losses.
    Ship* battleship = world.MakeShip("battleship", stellar);
    // A reference into the battleship's own array: it dies with the ship in RoundTrip, which is
    // why the result is read through a new one.
    std::vector<MountPoint>& mounts = battleship->GetMountedGunArray()->GetMountPoints();
    // The indexing below needs both mounts, so the test stops here if the count is wrong.
    ASSERT_EQ(mounts.size(), 2u);
    // A mount links an object that exists: a link to a missing turret is a
    // fault the gun array reports when it takes its turrets away.
    const MID standing = world.MakeShip("scout", stellar)->GetMID();
    mounts[0].SetSpaceTurret(standing);
    mounts[1].SetTimeDestroyed(77.0f);
    std::unique_ptr<Ship> big = RoundTrip(battleship);
    const std::vector<MountPoint>& back = big->GetMountedGunArray()->GetMountPoints();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].GetSpaceTurret(), standing);
    EXPECT_FLOAT_EQ(back[1].GetTimeDestroyed(), 77.0f);
    // The test never sets an orientation, so this half turn about Z is the template's. It shows
    // that loading a mount's state leaves the mount's placement alone. The small tolerance allows
    // for float error.
    EXPECT_TRUE(back[1].GetOrientation().equals(Ogre::Quaternion(Ogre::Degree(180), Ogre::Vector3::UNIT_Z),
                                                Ogre::Degree(0.01f)));
    EXPECT_EQ(world.Asserts(), 0);
}

TEST_F(ShipSaveTest, ReplacedComponentsAreWrittenAndMissingOnesReturn)
{
    Ship* scout = world.MakeShip("scout", stellar);
    scout->AddComponent(ComponentFactory::Get()->CreateShield("Heavy Shield"));
    ShipComponent* radio = scout->GetComponent(ShipComponent_Transceiver);
    // RemoveComponent only detaches the radio and hands it back to the caller, who has to delete
    // it. The pointer is therefore fetched before the removal.
    scout->RemoveComponent(radio);
    delete radio;
    XmlElement saved;
    std::unique_ptr<Ship> loaded = RoundTrip(scout, &saved);
    std::string shield;
    XML::ReadStdString(saved, "shield", shield, true);
    EXPECT_EQ(shield, "Heavy Shield");
    EXPECT_FALSE(saved.GetChild("engine")) << "unchanged components are not written";
    EXPECT_EQ(loaded->GetShield()->GetName(), "Heavy Shield");
    EXPECT_FLOAT_EQ(loaded->GetHealthData()->m_maxHealth, 600.0f);
    // The removal is not part of the saved form: the template's radio is back.
    EXPECT_TRUE(loaded->HasComponent(ShipComponent_Transceiver));
    EXPECT_EQ(world.Asserts(), 0);
}

TEST_F(ShipSaveTest, TechsAreWrittenInOrderOnlyWhenTheyDiffer)
{
    Ship* scout = world.MakeShip("scout", stellar);
    // Added in the reverse of the order expected in the file, so the names check below fails if
    // techs are written in the order they were added.
    scout->AddExperimentalTech(ShipTech_LongRangeEMP);
    scout->AddExperimentalTech(ShipTech_AdvMissileCharge);
    // Saved directly first because RoundTrip deletes the scout; the second save inside RoundTrip
    // writes from the same unchanged ship.
    const XmlElement saved = scout->SaveXML("ship");
    ASSERT_EQ(saved.CountChildren("experimental_ship_tech"), 2);
    std::vector<std::string> names;
    XML::ReadStringVector(saved, "experimental_ship_tech", names, true);
    EXPECT_EQ(names, (std::vector<std::string>{"AdvMissileCharge", "LongRangeEMP"}));
    std::unique_ptr<Ship> loaded = RoundTrip(scout);
    EXPECT_TRUE(loaded->HasExperimentalTech(ShipTech_AdvMissileCharge));
    EXPECT_TRUE(loaded->HasExperimentalTech(ShipTech_LongRangeEMP));
    // A tech that was never added guards against a load that switches on too much.
    EXPECT_FALSE(loaded->HasExperimentalTech(ShipTech_BeamAccelerator));

    // The same techs as the template: nothing is written.
    Ship* plain = world.MakeShip("scout", stellar);
    EXPECT_EQ(plain->SaveXML("ship").CountChildren("experimental_ship_tech"), 0);
    // A tech twice is reported and kept once.
    const int before = world.Asserts();
    plain->AddExperimentalTech(ShipTech_BeamAccelerator);
    plain->AddExperimentalTech(ShipTech_BeamAccelerator);
    EXPECT_EQ(world.Asserts(), before + 1);
    EXPECT_EQ(plain->GetExperimentalTechs().size(), 1u);
}

TEST_F(ShipSaveTest, ANewShipStartsWithItsJumpResetAndItsPilotRules)
{
    Ship tmpl;
    tmpl.LoadXML(ParseElement("<ship><template>jumper</template><hull>Fighter Hull</hull>"
                              "<docked_camera_sequence>Ship-Docked</docked_camera_sequence>"
                              "<pilot_mid>77</pilot_mid><time_jump_init>5</time_jump_init>"
                              "<time_jump_engage>6</time_jump_engage><jump_speed>900</jump_speed></ship>"));
    tmpl.SetTemplate(true);
    EXPECT_EQ(tmpl.GetPilotMID(), 0) << "a template reads no pilot";
    // Copying a template is not a plain copy of its fields. The jump times 5 and 6 become -1, the
    // speed 900 becomes 0, and no jump is pending, while the hull is made anew under the same
    // name.
    Ship copy(tmpl);
    EXPECT_EQ(copy.GetTimeJumpInit(), -1.0f);
    EXPECT_EQ(copy.GetTimeJumpEngage(), -1.0f);
    EXPECT_EQ(copy.GetJumpSpeed(), 0.0f);
    EXPECT_FALSE(copy.IsJumpPending());
    EXPECT_EQ(copy.GetHull()->GetName(), "Fighter Hull");
    EXPECT_NE(copy.GetHull(), tmpl.GetHull()) << "a fresh copy of the component template";

    // An instance reads its pilot unless it is a station that is no
    // battleship.
    Ship flier;
    flier.LoadXML(ParseElement("<ship><ship_instance>scout</ship_instance><MID>1301</MID>"
                               "<pilot_mid>88</pilot_mid></ship>"));
    EXPECT_EQ(flier.GetPilotMID(), 88);
    Ship station;
    // The same pilot key as the scout's above, but here 88 is dropped and the pilot stays 0.
    station.LoadXML(ParseElement("<ship><ship_instance>station</ship_instance><MID>1302</MID>"
                                 "<pilot_mid>88</pilot_mid></ship>"));
    EXPECT_EQ(station.GetPilotMID(), 0);
}

TEST_F(ShipSaveTest, BadNamesAreReportedAndTheShipLoadsWithoutThem)
{
    // A save naming a template that was removed from ship.xml.
    int before = world.Asserts();
    Ship orphan;
    orphan.LoadXML(ParseElement("<ship><ship_instance>Removed</ship_instance><MID>1310</MID>"
                                "<name>Orphan</name><landing>true</landing></ship>"));
    // Only a lower bound: the number of reports for an unknown template is not fixed here, unlike
    // the exact counts in the cases below.
    EXPECT_GE(world.Asserts(), before + 1);
    EXPECT_EQ(orphan.GetName(), "Orphan") << "the rest of the element is read";
    // Components come from the template, so a ship whose template is unknown has none; code that
    // handles loaded ships must expect a null hull or engine.
    EXPECT_TRUE(orphan.GetComponents().empty());

    // A component name that no template bears.
    before = world.Asserts();
    Ship odd;
    odd.LoadXML(ParseElement("<ship><ship_instance>scout</ship_instance><MID>1311</MID>"
                             "<engine>No Such Engine</engine></ship>"));
    EXPECT_EQ(world.Asserts(), before + 2) << "the factory and the ship each report it";
    // The template's components are in place before the engine key is tried, so a name that cannot
    // be made replaces nothing.
    EXPECT_EQ(odd.GetEngine()->GetName(), "Ion Engine") << "the template's engine stays";
    EXPECT_TRUE(odd.HasComponent(ShipComponent_Hull));

    // A template without its camera sequence.
    before = world.Asserts();
    Ship bare;
    // The element has no name and no hull either, yet exactly one report is expected.
    bare.LoadXML(ParseElement("<ship><template>bare</template></ship>"));
    EXPECT_EQ(world.Asserts(), before + 1);
}

TEST(ShipFactorySample, TheFirstTemplateOfANameWinsAndInstancesKeepIt)
{
    ShipWorld world;
    // The world has already filled the factory from ship.xml. A new one holds just the twins
    // below, while the component factory stays filled so that their hulls can be found.
    ShipFactory::Destroy();
    ShipFactory::Create();
    ShipFactory::Get()->LoadXML(
        ParseElement("<ships><ship><template>twin</template><name>First</name><hull>Fighter Hull</hull>"
                     "<docked_camera_sequence>A</docked_camera_sequence></ship>"
                     "<ship><template>twin</template><name>Second</name><hull>Freighter Hull</hull>"
                     "<docked_camera_sequence>B</docked_camera_sequence></ship></ships>"));
    // Instantiate hands the new ship to the caller. Both owners are declared after the world and
    // so are destroyed before it.
    std::unique_ptr<Ship> plain(ShipFactory::Get()->Instantiate("twin"));
    std::unique_ptr<Ship> named(ShipFactory::Get()->InstantiateNamed("twin", "Kite"));
    EXPECT_EQ(plain->GetName(), "First");
    // The element names no mesh; it comes with the Fighter Hull, which also shows that the second
    // twin's Freighter Hull was not used.
    EXPECT_EQ(plain->GetMeshName(), "ShipFighter.mesh");
    EXPECT_EQ(named->GetName(), "Kite");
    // A given name replaces only the ship's own name. The template name has to stay, since a save
    // refers to the template by it.
    EXPECT_EQ(named->GetTemplateName(), "twin");
    EXPECT_FALSE(named->IsTemplate());
    EXPECT_EQ(named->GetDockedCameraSequence(), "A");
    for (Ship* tmpl : ShipFactory::Get()->GetTemplates())
        EXPECT_TRUE(tmpl->IsTemplate() && tmpl->GetMID() == -1);

    int before = world.Asserts();
    EXPECT_EQ(ShipFactory::Get()->Instantiate("none"), nullptr);
    // The two calls differ in their reports for an unknown name: Instantiate makes two,
    // InstantiateNamed one. Both return null, so callers have to check the result.
    EXPECT_EQ(world.Asserts(), before + 2);
    before = world.Asserts();
    EXPECT_EQ(ShipFactory::Get()->InstantiateNamed("none", "x"), nullptr);
    EXPECT_EQ(world.Asserts(), before + 1);
}
