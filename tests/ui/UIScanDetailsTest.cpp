// The scan details on the game's layout in a star system: the power meter
// of a military unit at powers 5, 10 and 11, the unit's texts and relation,
// the reveal behind the sweeping scan line, the screens the panel closes,
// the panels of a person, a device and an asteroid, and an object that does
// not exist.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <string>

#include "core/TextDirectory.h"
#include "core/EnumMap.h"
#include "objects/Asteroid.h"
#include "objects/AsteroidFactory.h"
#include "objects/ObjectNames.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "strategy/Faction.h"
#include "support/DeviceSupport.h"
#include "support/HudWorld.h"
#include "support/SceneSupport.h"
#include "ui/UIScanDetails.h"
#include "core/UIScreenType.h"

namespace
{
// At 0.05 s a frame, twenty frames make one second, and the times in the reveal test are whole
// numbers of frames.
constexpr float kScanDetailsDt = 0.05f;

// Googletest builds a new fixture for each test, so no test sees the units or the panel state of
// another. The raw pointers are borrowed: the fixture looks them up and deletes none of them.
class ScanDetails : public ::testing::Test
{
protected:
    // The scene comes first because the ship is flown into it, and one frame runs before the panel
    // and its meter are looked up. A failed assertion here keeps the test body from running, so
    // the tests use m_ship, Panel() and m_meter without checking them again.
    void SetUp() override
    {
        m_stellar = m_world.MakeFlightScene("Velmora");
        m_ship = m_world.FlyPlayersShip(m_stellar);
        ASSERT_TRUE(m_ship);
        m_world.Frames(1, kScanDetailsDt);
        ASSERT_TRUE(Panel());
        m_meter = UISystem::FindWindow("ScanDetails/MilitaryUnit/Power/Meter");
        ASSERT_TRUE(m_meter);
    }

    UIScanDetails* Panel() const { return m_world.GetScreen<UIScanDetails>(); }
    // A window absent from the layout yields a marker text, so the comparison fails with a
    // readable message instead of reading through a null pointer.
    static std::string WindowText(const char* name)
    {
        CEGUI::Window* window = UISystem::FindWindow(name);
        return window ? window->getText().c_str() : "<missing>";
    }
    // Expected words come from the text directory, so rewording a text does not break a test.
    static std::string Text(const char* id) { return TextDirectory::Get()->LookupText(id); }
    // The power the panel shows is the ship's upgrade level. Both values are set before the ship
    // is returned, and a ship that could not be entered comes back as null, so callers assert on
    // the result.
    Ship* Unit(int power, int faction)
    {
        Ship* ship = m_world.EnterShip("scout", m_stellar, Ogre::Vector3(0, 0, -900));
        if (ship)
        {
            ship->SetUpgradeLevel(power);
            ship->SetFaction(faction);
        }
        return ship;
    }

    HudWorld m_world;
    Stellar* m_stellar = nullptr;
    Ship* m_ship = nullptr;
    CEGUI::Window* m_meter = nullptr;
};
}

TEST_F(ScanDetails, ThePowerMeterShowsTheUnitsPowerOutOfTen)
{
    // The full width has to be read before the first ShowFor, because showing a unit resizes the
    // meter. At power 5 the expected scale is then half of this value, whatever the layout chose.
    const float fullWidth = m_meter->getWidth().d_scale;
    ASSERT_GT(fullWidth, 0.0f);
    const struct
    {
        // The order matters: 11 follows 10, so a meter left at its old full width would be
        // noticed. Power 0 is empty as well but is a valid value, so it must add no report.
        int power;
        float share;
        bool asserts;
    } rows[] = {
        {5, 0.5f, false}, {10, 1.0f, false}, {11, 0.0f, true},  // out of range: reported and shown empty
        {0, 0.0f, false}, {3, 0.3f, false},
    };
    // This world has no image scene, which the scan image reports on its
    // own at every showing: a valid power gives the count to compare with.
    Ship* valid = Unit(1, m_ship->GetFaction());
    ASSERT_TRUE(valid);
    // This first showing lies before the count is taken, so anything reported just once does not
    // end up in the usual number.
    Panel()->ShowFor(valid->GetMID(), false);
    int before = m_world.UI().Asserts();
    Panel()->ShowFor(valid->GetMID(), false);
    const int usual = m_world.UI().Asserts() - before;
    for (const auto& row : rows)
    {
        Ship* unit = Unit(row.power, m_ship->GetFaction());
        ASSERT_TRUE(unit);
        before = m_world.UI().Asserts();
        Panel()->ShowFor(unit->GetMID(), false);
        EXPECT_TRUE(Panel()->IsActive());
        EXPECT_EQ(Panel()->GetShownMID(), unit->GetMID());
        EXPECT_NEAR(m_meter->getWidth().d_scale, fullWidth * row.share, 1e-5f) << "power " << row.power;
        // With no pixel offset the width is purely relative, so comparing the scale above covers
        // the whole width.
        EXPECT_EQ(m_meter->getWidth().d_offset, 0.0f);
        // The count must match exactly: if a usual showing reports 1, power 11 must add 2 and the
        // other rows 1 each.
        EXPECT_EQ(m_world.UI().Asserts() - before, usual + (row.asserts ? 1 : 0)) << "power " << row.power;
    }
}

TEST_F(ScanDetails, AUnitShowsItsNameDescriptionFactionAndRelation)
{
    // A unit of the player's own side reads as a friend.
    Ship* own = Unit(4, m_ship->GetFaction());
    // The unit copies the player's faction, so a player without one would leave the friendly
    // relation below untested.
    ASSERT_TRUE(own && own->GetFaction() != Faction_None);
    Panel()->ShowFor(own->GetMID(), false);
    EXPECT_EQ(WindowText("ScanDetails/Title"), GetMobileName(own));
    EXPECT_EQ(WindowText("ScanDetails/MilitaryUnit/Label"), own->GetShortDescription());
    EXPECT_EQ(WindowText("ScanDetails/MilitaryUnit/Relation"), Text("Friendly"));
    EXPECT_TRUE(UISystem::FindWindow("ScanDetails/MilitaryUnit")->isVisible());
    EXPECT_FALSE(UISystem::FindWindow("ScanDetails/Device")->isVisible());
    EXPECT_EQ(m_world.UI().LogText().find("Failed LookupText"), std::string::npos);

    // A pirate is hostile and named as one.
    Ship* pirate = Unit(6, Faction_Pirate);
    ASSERT_TRUE(pirate);
    // The pirate is shown without closing the panel first, so its texts have to replace those of
    // the friendly unit.
    Panel()->ShowFor(pirate->GetMID(), false);
    EXPECT_EQ(WindowText("ScanDetails/MilitaryUnit/FactionText"), Text("Pirate"));
    EXPECT_EQ(WindowText("ScanDetails/MilitaryUnit/Relation"), Text("Hostile"));
}

TEST_F(ScanDetails, APersonIsLabelledByItsOccupationWhenItHasOne)
{
    // The person is made by hand: a template on the stack, a heap copy of it, and the template
    // flag set to false on the copy before it enters the scene. The test owns that copy and
    // deletes it at the end.
    Person crewTemplate;
    crewTemplate.SetTemplate(true);
    auto* crew = new Person(crewTemplate);
    crew->SetTemplate(false);
    crew->SetStoredPosition(Ogre::Vector3(0, 0, -30));
    PutInScene(*m_stellar, crew);
    // The loop counts through the enum values, both ends included, so an occupation added between
    // these two is tested without a change here.
    for (int occupation = Occupation_MissionOfficer; occupation <= Occupation_FactionLeader; ++occupation)
    {
        crew->SetOccupation(occupation);
        // The same MID is shown on each round, so the label can follow the occupation only if a
        // repeated ShowFor fills the panel again.
        Panel()->ShowFor(crew->GetMID(), false);
        EXPECT_EQ(WindowText("ScanDetails/MilitaryUnit/Label"),
                  TextDirectory::Get()->LookupText(EnumMap::GetEnumName(EnumMap::Occupation, occupation)))
            << occupation;
    }
    EXPECT_EQ(m_world.UI().LogText().find("Failed LookupText"), std::string::npos) << "every occupation has its text";
    // Having no occupation is tried last, when the label still holds the last occupation's text
    // and must be replaced.
    crew->SetOccupation(Occupation_None);
    Panel()->ShowFor(crew->GetMID(), false);
    EXPECT_EQ(WindowText("ScanDetails/MilitaryUnit/Label"),
              TextDirectory::Get()->LookupTextOrSame(crew->GetShortDescription()))
        << "no occupation: the description";
    // The person leaves the scene before being deleted, so the scene is not left holding a dead
    // pointer.
    TakeFromScene(*m_stellar, crew);
    delete crew;
}

TEST_F(ScanDetails, TheInformationIsRevealedBehindTheSweepingScanLine)
{
    Ship* unit = Unit(5, m_ship->GetFaction());
    ASSERT_TRUE(unit);
    Panel()->ShowFor(unit->GetMID(), false);
    CEGUI::Window* panel = UISystem::FindWindow("ScanDetails/MilitaryUnit");
    CEGUI::Window* lines = UISystem::FindWindow("ScanDetails/ScanLines");
    ASSERT_TRUE(panel && lines);
    EXPECT_TRUE(lines->isVisible());
    // Time since the panel came up, the line's place (half the height per
    // second) and the information's alpha.
    const struct
    {
        // The line stands at half the elapsed time, while the alpha stays at 0 for the first
        // second and then grows by the time beyond it: at 1.5 s the line is at 0.75 and the alpha
        // at 0.5.
        float at;
        float line;
        float alpha;
    } rows[] = {{0.5f, 0.25f, 0.0f}, {1.0f, 0.5f, 0.0f}, {1.5f, 0.75f, 0.5f}, {1.9f, 0.95f, 0.9f}};
    float now = 0.0f;
    for (const auto& row : rows)
    {
        // The times are absolute, so each row runs just the difference: 10, 10, 10 and then 8
        // frames. Adding 0.5 rounds to the nearest count, as a quotient slightly under 8 would
        // otherwise be cut to 7.
        m_world.Frames(static_cast<int>((row.at - now) / kScanDetailsDt + 0.5f), kScanDetailsDt);
        now = row.at;
        // One frame moves the line by 0.025 and the alpha by 0.05, so the tolerance of 0.03
        // forgives one frame for the line but none for the alpha.
        EXPECT_NEAR(lines->getPosition().d_y.d_scale, row.line, 0.03f) << row.at;
        EXPECT_NEAR(panel->getAlpha(), row.alpha, 0.03f) << row.at;
        EXPECT_TRUE(lines->isVisible()) << row.at;
    }
    // Four more frames lead from 1.9 s to 2.1 s, just past the end of the sweep.
    m_world.Frames(4, kScanDetailsDt);
    EXPECT_FLOAT_EQ(panel->getAlpha(), 1.0f);
    EXPECT_FALSE(lines->isVisible()) << "the sweep ends after two seconds";
}

TEST_F(ScanDetails, OpeningClosesTheListedScreensAndCloseHidesIt)
{
    UISystem* ui = UISystem::Get();
    ui->SetScreenActive(UIScreen_CentralMenu, true, false);
    m_world.Frames(20, kScanDetailsDt);  // fully open: toggles while it moves are dropped
    ASSERT_TRUE(ui->IsScreenActive(UIScreen_CentralMenu));
    Ship* unit = Unit(2, m_ship->GetFaction());
    ASSERT_TRUE(unit);
    Panel()->ShowFor(unit->GetMID(), false);
    // Another second of frames gives the menu time to finish closing.
    m_world.Frames(20, kScanDetailsDt);
    EXPECT_FALSE(ui->IsScreenActive(UIScreen_CentralMenu));
    EXPECT_GE(Panel()->GetShownAt(), 0.0f);

    CEGUI::Window* close = UISystem::FindWindow("ScanDetails/CloseButton");
    ASSERT_TRUE(close);
    // The click is fired straight at the button, so the test needs no mouse position.
    CEGUI::WindowEventArgs args(close);
    close->fireEvent(CEGUI::PushButton::EventClicked, args);
    EXPECT_FALSE(Panel()->IsActive());
    // Closed, the panel goes back to MID 0 and time -1. The time cannot use 0 for this, since 0
    // counts as a real showing time above.
    EXPECT_EQ(Panel()->GetShownMID(), 0u);
    EXPECT_EQ(Panel()->GetShownAt(), -1.0f);
}

TEST_F(ScanDetails, AnObjectThatDoesNotExistShowsNothing)
{
    const int asserts = m_world.UI().Asserts();
    // Both values of the second argument are tried, and each call must report once, hence the two
    // extra asserts.
    Panel()->ShowFor(987654, false);
    Panel()->ShowFor(987654, true);
    EXPECT_EQ(m_world.UI().Asserts(), asserts + 2);
    EXPECT_FALSE(Panel()->IsActive());
    EXPECT_EQ(Panel()->GetShownMID(), 0u);
}

TEST_F(ScanDetails, ADeviceShowsItsKindSideAndDescriptionAndAnAsteroidItsName)
{
    // The device is defined in the test itself, so the expected kind, side and description can be
    // read off this XML.
    DeviceFactory::Get()->LoadXML(
        ParseElement("<devices><device><template>scan beacon</template><name>Signal Beacon</name>"
                     "<mesh>Beacon.mesh</mesh><faction>Zid</faction><short_description>Beacon</short_description>"
                     "<long_description>It calls its makers home.</long_description></device></devices>"));
    // The name must match the template element above, as that is how the device is found.
    Device* beacon = devicetest::PlaceDevice(*m_stellar, "scan beacon", Ogre::Vector3(0, 0, -60));
    ASSERT_TRUE(beacon);
    Panel()->ShowFor(beacon->GetMID(), false);
    EXPECT_EQ(WindowText("ScanDetails/Title"), GetMobileName(beacon));
    EXPECT_TRUE(UISystem::FindWindow("ScanDetails/Device")->isVisible());
    EXPECT_FALSE(UISystem::FindWindow("ScanDetails/MilitaryUnit")->isVisible());
    EXPECT_EQ(WindowText("ScanDetails/Device/Type"), TextDirectory::Get()->LookupTextOrSame("Beacon"));
    EXPECT_EQ(WindowText("ScanDetails/Device/Faction"), Text("Zid"));
    EXPECT_EQ(WindowText("ScanDetails/Device/Description"), "It calls its makers home.");

    // The asteroid comes from the game's own sheet in the source tree, so this part depends on
    // that file still having a rock_small entry.
    AsteroidFactory::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/asteroid.xml", "asteroids"));
    Asteroid* rock = AsteroidFactory::Get()->Instantiate("rock_small");
    ASSERT_TRUE(rock);
    SceneSystem::Get()->EnterScene(rock, m_stellar, Ogre::Vector3(0, 0, -1200));
    Panel()->ShowFor(rock->GetMID(), false);
    EXPECT_EQ(WindowText("ScanDetails/Title"), GetMobileName(rock));
    EXPECT_TRUE(UISystem::FindWindow("ScanDetails/Asteroid")->isVisible());
    // The device panel was showing a moment ago, so this proves that it is hidden on the change of
    // object.
    EXPECT_FALSE(UISystem::FindWindow("ScanDetails/Device")->isVisible()) << "one panel at a time";
    devicetest::DeleteDevices(*m_stellar);
}
