// The scan details of places on the game's layout: a planet's owners,
// surface, riches and life forms, where a wormhole leads, and a colony's
// owner and how it stands to the player.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <string>

#include "core/EnumMap.h"
#include "core/TextDirectory.h"
#include "objects/ObjectNames.h"
#include "world/UniverseSystem.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "objects/Wormhole.h"
#include "objects/WormholeFactory.h"
#include "strategy/Colony.h"
#include "strategy/ColonySystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "support/HudWorld.h"
#include "ui/UIScanDetails.h"
#include "ui/UISelection.h"
#include "world/Landscape.h"

namespace
{
// Checks the scan details panel, and at the end the selection text, by changing the world and then
// reading back what the CEGUI windows show. A fixture builds a flight scene in Velmora with four
// named landscapes, the player's ship, texts and two kinds of person. Each test then adds planets,
// colonies or a pair of wormholes, asks a screen to show one of them by its MID or colony id, and
// compares window texts, images and visibility. Expected texts mostly go through the same
// TextDirectory as the game's. The state is shared through singletons, so the fixture has to be
// set up before any helper is used.
constexpr float kScanDetailsPlacesDt = 0.05f;

const char* const kTexts = "<text><ID>Ashkar</ID><english>Ashkar</english>"
                           "<ID>Ashkar Prime</ID><english>Ashkar Prime</english>"
                           "<ID>Velmora</ID><english>Velmora</english></text>";
// The two kinds differ in what the life form test needs, their faction: Wild counts as alien,
// while Zid stands for everyone else and counts as humanoid.
const char* const kPeople = "<people>"
                            "<person><template>lizard</template><name>Lizard</name><mesh>Person.mesh</mesh>"
                            "<faction>Wild</faction></person>"
                            "<person><template>settler</template><name>Settler</name><mesh>Person.mesh</mesh>"
                            "<faction>Zid</faction></person></people>";
// The stability given here is what the wormhole tests expect to read back, looked up as the text
// of Fluctuating.
const char* const kWormholes = "<wormholes><wormhole><template>gate</template><name>Gate</name>"
                               "<mesh>WormholeRing.mesh</mesh><stability>Fluctuating</stability></wormhole>"
                               "</wormholes>";

// Builds the XML of a planet. This function has the same name as the class, so the class has to be
// written ::Planet throughout. The order of the two surface traits matters, since the panel is
// expected to list ice before craters. The rate goes through std::to_string and so has six
// decimals: 2.5 becomes 2.500000.
std::string Planet(const std::string& name, int mid, float rate)
{
    return "<planet><name>" + name + "</name><MID>" + std::to_string(mid) +
           "</MID><planet_type>rocky</planet_type><planet_size_type>tiny moon</planet_size_type>"
           "<surface_trait>ice</surface_trait><surface_trait>craters</surface_trait>"
           "<resource_extraction_rate>" +
           std::to_string(rate) + "</resource_extraction_rate></planet>";
}

// Holds the world, the Velmora scene and the player's ship for every test here. The helpers make
// places, people and planets in that world or read the windows by name.
class ScanDetailsOfPlaces : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_stellar = m_world.MakeFlightScene("Velmora");
        // Surface finds landscapes by these names, and a planet is matched to its surface by the
        // same name. A planet called anything else, such as Cloudtop, has no surface, which the
        // life form test relies on.
        m_world.LoadUniverse("<universe><landscape><name>Velmora Prime</name></landscape>"
                             "<landscape><name>Frost Moon</name></landscape>"
                             "<landscape><name>Dust Moon</name></landscape>"
                             "<landscape><name>Ghost Moon</name></landscape></universe>");
        // The ship needs the scene made above. If it is missing, the fatal check below ends SetUp
        // and the test body does not run, so tests may use m_ship without checking it.
        m_ship = m_world.FlyPlayersShip(m_stellar);
        ASSERT_TRUE(m_ship);
        TextDirectory::Get()->LoadXML(ParseElement(kTexts));
        PersonFactory::Get()->LoadXML(ParseElement(kPeople));
        m_world.Frames(1, kScanDetailsPlacesDt);
    }

    // A gate here in Velmora that leads to one in the star system Ashkar.
    struct GateToAshkar
    {
        Stellar* ashkar;
        Wormhole* near;
    };
    // Makes the far gate first, because the near one is linked to it by its MID. Only the near
    // gate is given a link here, from Velmora Prime to Ashkar Prime, and it is the one the tests
    // show.
    GateToAshkar MakeGateToAshkar()
    {
        Stellar* ashkar = m_world.MakeScene<Stellar>("Ashkar", false);
        WormholeFactory::Get()->LoadXML(ParseElement(kWormholes));
        Wormhole* far = WormholeFactory::Get()->Instantiate("gate");
        SceneSystem::Get()->EnterScene(far, ashkar, Ogre::Vector3(100, 0, 0));
        Wormhole* near = WormholeFactory::Get()->Instantiate("gate");
        WormholeFactory::SetWormholeLink(near, far->GetMID(), "Velmora Prime", "Ashkar Prime", "");
        SceneSystem::Get()->EnterScene(near, m_stellar, Ogre::Vector3(0, 0, -3000));
        return {ashkar, near};
    }

    UIScanDetails* Panel() const { return m_world.GetScreen<UIScanDetails>(); }
    // A missing window gives the text <missing>, so a wrong name fails the comparison instead of
    // dereferencing null.
    static std::string Shown(const std::string& name)
    {
        CEGUI::Window* window = UISystem::FindWindow(name);
        return window ? window->getText().c_str() : "<missing>";
    }
    // Unlike Shown, this does not check for null: the named window must exist in the layout.
    static std::string Image(const std::string& name)
    {
        return UISystem::FindWindow(name)->getProperty("Image").c_str();
    }
    static std::string Text(const std::string& id) { return TextDirectory::Get()->LookupText(id); }
    ::Planet* MakePlanet(const std::string& name, int mid, float rate = 2.5f)
    {
        auto* planet = new ::Planet();
        planet->LoadXML(ParseElement(Planet(name, mid, rate)));
        // Planets all go to the same spot and are told apart by MID alone, so callers pass a new
        // one each time.
        SceneSystem::Get()->EnterScene(planet, m_stellar, Ogre::Vector3(0, 0, -200000));
        return planet;
    }
    Landscape* Surface(const std::string& name) const { return UniverseSystem::Get()->GetLandscape(name, false); }
    // The fatal check leaves only this helper, not the calling test. It also needs the void return
    // type.
    void Settle(Landscape* landscape, const std::string& templateName) const
    {
        Person* person = PersonFactory::Get()->Instantiate(templateName);
        ASSERT_TRUE(person);
        SceneSystem::Get()->EnterScene(person, landscape, Ogre::Vector3::ZERO);
    }

    HudWorld m_world;
    Stellar* m_stellar = nullptr;
    Ship* m_ship = nullptr;
};
}

TEST_F(ScanDetailsOfPlaces, APlanetWithoutOwnersShowsTheEmptyCircleAndNone)
{
    ::Planet* planet = MakePlanet("Velmora Prime", 600);
    Panel()->ShowFor(planet->GetMID(), false);
    ASSERT_TRUE(Panel()->IsActive());
    EXPECT_TRUE(UISystem::FindWindow("ScanDetails/Planet")->isVisible());
    EXPECT_FALSE(UISystem::FindWindow("ScanDetails/MilitaryUnit")->isVisible());
    std::string title = Text("PLANET_NAME");
    TextDirectory::InsertVar(title, "$NAME$", GetMobileName(planet));
    EXPECT_EQ(Shown("ScanDetails/Title"), title);
    // The comparison above would also pass if the text had no $NAME$ in it, as both sides would
    // then lack the name. This makes sure the name really is in the title.
    EXPECT_NE(title.find(GetMobileName(planet)), std::string::npos);
    for (const std::string row : {"ScanDetails/Planet/Colony", "ScanDetails/Planet/Station"})
    {
        EXPECT_EQ(Image(row + "/FactionIcon"), "icon/null_circle_small") << row;
        EXPECT_EQ(Shown(row + "/FactionText"), Text("none")) << row;
    }
    // The surface types in their stored order, and the riches.
    EXPECT_EQ(Shown("ScanDetails/Planet/Surface"), Text("ice") + " " + Text("craters"));
    // MakePlanet's default rate of 2.5 lies in the Minimal band.
    EXPECT_EQ(Shown("ScanDetails/Planet/Resources"), Text("Minimal"));
    // Velmora Prime has a landscape, but nobody was settled on it. That gives LIFEFORMS_NONE,
    // which is a different text from the plain none of a planet without a surface.
    EXPECT_EQ(Shown("ScanDetails/Planet/Lifeforms"), Text("LIFEFORMS_NONE"));

    // A colony founded on it names its owner.
    ASSERT_TRUE(ColonySystem::Get()->CreateColony(planet, Faction_Zid));
    // The panel is filled again after the founding. Only the colony row may change; the station
    // row must still say none.
    Panel()->ShowFor(planet->GetMID(), false);
    EXPECT_EQ(Shown("ScanDetails/Planet/Colony/FactionText"), Text("Zid"));
    EXPECT_NE(Image("ScanDetails/Planet/Colony/FactionIcon"), "icon/null_circle_small");
    EXPECT_EQ(Shown("ScanDetails/Planet/Station/FactionText"), Text("none"));
}

TEST_F(ScanDetailsOfPlaces, RichesFollowTheExtractionRate)
{
    // The rows sit on and just past the edges of the bands: zero and below is none, 4 is still
    // Minimal while 4.5 is Average, and 7 is still Average while 7.5 is Abundant.
    const struct
    {
        float rate;
        const char* level;
    } rows[] = {{0.0f, "none"},    {-1.0f, "none"},   {0.5f, "Minimal"}, {4.0f, "Minimal"},
                {4.5f, "Average"}, {7.0f, "Average"}, {7.5f, "Abundant"}};
    int mid = 700;
    for (const auto& row : rows)
    {
        ::Planet* planet = MakePlanet("Velmora Prime", mid++, row.rate);
        Panel()->ShowFor(planet->GetMID(), false);
        EXPECT_EQ(Shown("ScanDetails/Planet/Resources"), Text(row.level)) << row.rate;
        // The galaxy map's planet labels name the same riches.
        EXPECT_EQ(UIScanDetails::GetPlanetResourceText(planet), Text(row.level)) << row.rate;
    }
}

TEST_F(ScanDetailsOfPlaces, LifeFormsCountWildCreaturesAsAlienAndOthersAsHumanoid)
{
    // Velmora Prime: only wild creatures live there.
    Settle(Surface("Velmora Prime"), "lizard");
    // A second wild creature must not change the kind of life reported: the text depends on which
    // kinds are present, not on how many.
    Settle(Surface("Velmora Prime"), "lizard");
    // Frost Moon: wild creatures, and its spawn point brings settlers.
    Settle(Surface("Frost Moon"), "lizard");
    // No settler stands on Frost Moon. The humanoid half of its text can come only from the spawn
    // point's template.
    Surface("Frost Moon")
        ->LoadState(ParseElement("<landscape><spawn_point><template>settler</template><position>0 0 0</position>"
                                 "<rotation>1 0 0 0</rotation></spawn_point></landscape>"));
    // Dust Moon: only settlers.
    Settle(Surface("Dust Moon"), "settler");
    const struct
    {
        const char* planet;
        const char* text;
    } rows[] = {{"Velmora Prime", "LIFEFORMS_ALIEN"},
                {"Frost Moon", "LIFEFORMS_ALIEN_AND_HUMANOID"},
                {"Dust Moon", "LIFEFORMS_HUMANOID"}};
    int mid = 800;
    for (const auto& row : rows)
    {
        ::Planet* planet = MakePlanet(row.planet, mid++);
        Panel()->ShowFor(planet->GetMID(), false);
        EXPECT_EQ(Shown("ScanDetails/Planet/Lifeforms"), Text(row.text)) << row.planet;
    }
    // A spawn point of a kind of person that does not exist is reported and
    // brings nobody.
    Surface("Ghost Moon")
        ->LoadState(ParseElement("<landscape><spawn_point><template>nobody</template><position>0 0 0</position>"
                                 "<rotation>1 0 0 0</rotation></spawn_point></landscape>"));
    // (What a showing of a sound planet reports in this world, for comparison.)
    ::Planet* dust = MakePlanet("Dust Moon", mid++);
    // Showing a sound planet may itself raise asserts in this world, so their number is measured
    // first. The two faulty planets below must raise more than that, rather than an exact count.
    int before = m_world.UI().Asserts();
    Panel()->ShowFor(dust->GetMID(), false);
    const int sound = m_world.UI().Asserts() - before;
    ::Planet* ghost = MakePlanet("Ghost Moon", mid++);
    // Counted again after the planet is made, so that whatever loading it reports is not mistaken
    // for a report by the panel.
    before = m_world.UI().Asserts();
    Panel()->ShowFor(ghost->GetMID(), false);
    EXPECT_GT(m_world.UI().Asserts() - before, sound);
    EXPECT_EQ(Shown("ScanDetails/Planet/Lifeforms"), Text("LIFEFORMS_NONE"));
    // A planet without a surface to walk on is reported and has none.
    ::Planet* gas = MakePlanet("Cloudtop", mid++);
    before = m_world.UI().Asserts();
    Panel()->ShowFor(gas->GetMID(), false);
    EXPECT_GT(m_world.UI().Asserts() - before, sound);
    EXPECT_EQ(Shown("ScanDetails/Planet/Lifeforms"), Text("none"));
}

TEST_F(ScanDetailsOfPlaces, AWormholeNamesWhereItLeadsUnlessThatIsUnknown)
{
    const GateToAshkar gate = MakeGateToAshkar();
    Stellar* ashkar = gate.ashkar;
    Wormhole* near = gate.near;

    // The first and third rows are both revealed and differ only in the galaxy, yet the third
    // names just the star system and leaves out Ashkar Prime. The second row shows that an
    // unrevealed system hides even its name.
    const struct
    {
        const char* galaxy;
        bool revealed;
        std::string destination;
    } rows[] = {{"", true, "Ashkar, Ashkar Prime"},
                {"Outer Reach", false, Text("LOCATION_UNKNOWN")},
                {"Outer Reach", true, "Ashkar"}};
    for (const auto& row : rows)
    {
        // The same star system serves all rows, so both its galaxy and its revealed flag are
        // written anew each time. Otherwise the second row would keep the true left by the first.
        ashkar->LoadXML(ParseElement(std::string("<stellar><name>Ashkar</name><galaxy>") + row.galaxy +
                                     "</galaxy><skybox>Sky</skybox></stellar>"));
        // Whether the player has found the star system is kept with the game.
        ashkar->LoadState(ParseElement(std::string("<stellar><revealed>") + (row.revealed ? "true" : "false") +
                                       "</revealed></stellar>"));
        Panel()->ShowFor(near->GetMID(), false);
        EXPECT_TRUE(UISystem::FindWindow("ScanDetails/Wormhole")->isVisible());
        EXPECT_EQ(Shown("ScanDetails/Title"), GetWormholeName(near));
        EXPECT_EQ(Shown("ScanDetails/Wormhole/Destination"), row.destination) << row.galaxy << row.revealed;
        EXPECT_EQ(Shown("ScanDetails/Wormhole/Stability"), Text("Fluctuating"));
    }
}

TEST_F(ScanDetailsOfPlaces, AColonyShowsItsOwnerAndTheRelation)
{
    ::Planet* planet = MakePlanet("Velmora Prime", 900);
    // The relation is seen from the player's side: a colony of his own ship's faction is Friendly,
    // a pirate one Hostile.
    const struct
    {
        int faction;
        const char* relation;
    } rows[] = {{m_ship->GetFaction(), "Friendly"}, {Faction_Pirate, "Hostile"}};
    for (const auto& row : rows)
    {
        // Both rows found their colony on the same planet, so the one from the row before has to
        // go first.
        ColonySystem::Get()->DeleteAllColonies();
        const Colony* colony = ColonySystem::Get()->CreateColony(planet, row.faction);
        ASSERT_TRUE(colony);
        Panel()->ShowForColony(colony->GetId());
        ASSERT_TRUE(Panel()->IsActive());
        // The panel is opened by colony id but reports the MID of the planet under it, even though
        // the planet's own section stays hidden.
        EXPECT_EQ(Panel()->GetShownMID(), planet->GetMID());
        EXPECT_TRUE(UISystem::FindWindow("ScanDetails/Colony")->isVisible());
        EXPECT_FALSE(UISystem::FindWindow("ScanDetails/Planet")->isVisible());
        std::string title = Text("COLONY_LOCATION");
        TextDirectory::InsertVar(title, "$PLANET$", GetMobileName(planet));
        EXPECT_EQ(Shown("ScanDetails/Title"), title);
        // The faction's enum name doubles as the id of its text.
        EXPECT_EQ(Shown("ScanDetails/Colony/FactionText"), Text(EnumMap::GetEnumName(EnumMap::Faction, row.faction)));
        EXPECT_EQ(Shown("ScanDetails/Colony/Relation"), Text(row.relation));
        EXPECT_EQ(Shown("ScanDetails/Colony/Description"), Text("COLONY_DESCRIPTION"));
    }
    // A colony that does not exist is reported and shows nothing.
    Panel()->SetActive(false, false);
    const int before = m_world.UI().Asserts();
    // The panel was closed just before, as the rows above leave it open. The last check therefore
    // shows that an unknown id does not open it.
    Panel()->ShowForColony(424242);
    EXPECT_EQ(m_world.UI().Asserts(), before + 1);
    EXPECT_FALSE(Panel()->IsActive());
}

// The selection's text of a wormhole: its name and distance lines, no health,
// where it leads once that star system is revealed, and its stability.
TEST_F(ScanDetailsOfPlaces, TheSelectionTextOfAWormholeSaysWhereItLeadsOnceRevealedAndHowStableItIs)
{
    const GateToAshkar gate = MakeGateToAshkar();
    Stellar* ashkar = gate.ashkar;
    Wormhole* near = gate.near;
    std::string stability = Text("SELECTION_STABILITY");
    TextDirectory::InsertVar(stability, "$STABILITY$", Text("Fluctuating"));
    ASSERT_NE(stability.find("Fluctuating"), std::string::npos);
    // A wormhole carries no health, so it shows no health line at all.
    std::string health = Text("SELECTION_HEALTH");
    // Keeps only the wording before the number, so the search below finds a health line whatever
    // its percentage.
    health = health.substr(0, health.find("$PERCENT$"));
    // An empty string is found in every text, so without this check the search at the end would
    // fail for the wrong reason.
    ASSERT_FALSE(health.empty());
    for (const bool revealed : {false, true})
    {
        ashkar->LoadState(
            ParseElement(std::string("<stellar><revealed>") + (revealed ? "true" : "false") + "</revealed></stellar>"));
        UISystem::Get()->SetScreenActive(UIScreen_Selection, true, false);
        m_world.GetScreen<UISelection>()->SetTarget(near->GetMID(), false);
        // The text is read only after a frame has run, to give the selection screen its update
        // with the new target.
        m_world.Frames(1, kScanDetailsPlacesDt);
        const std::string text = UISystem::FindWindow("Selection/Text")->getText().c_str();
        // Unrevealed, the stability follows straight after a line break; revealed, a line with
        // Ashkar comes between them.
        const std::string ending = (revealed ? "\nAshkar\n" : "\n") + stability;
        // If the text were shorter than the ending, the unsigned subtraction below would wrap
        // around and substr would throw.
        ASSERT_GE(text.size(), ending.size()) << text;
        EXPECT_EQ(text.substr(text.size() - ending.size()), ending) << revealed;
        // The ending for the unrevealed case would also match a text with an Ashkar line above the
        // stability. This searches the whole text, so the name cannot slip in anywhere.
        EXPECT_EQ(text.rfind("Ashkar") != std::string::npos, revealed) << text;
        EXPECT_EQ(text.find(health), std::string::npos) << text;
    }
}
