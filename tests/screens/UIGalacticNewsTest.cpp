// The galactic news report over the galaxy map on the real renderer (under
// Xvfb): each kind's headline, place, frames and summary colour, the map
// aimed at the event with its planet marked, the sides of a space battle by
// the station fought over and their losses by kind, a new technology's
// picture, a portal that is gone, the report opened from the news offer and
// closed by its button, the picture kept square and the unit record.
#include <gtest/gtest.h>

#include <unistd.h>

#include <CEGUI/CEGUI.h>
#include <OgreParticleSystem.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "app/LoadSaveSystem.h"
#include "core/EnumMap.h"
#include "core/TechType.h"
#include "core/TextDirectory.h"
#include "fleets/AlienPlanetInvasionNewsItem.h"
#include "fleets/AlienSpacePortalNewsItem.h"
#include "fleets/EnergyFluctuationNewsItem.h"
#include "fleets/NewBattleShipNewsItem.h"
#include "fleets/NewColonyNewsItem.h"
#include "fleets/NewStationNewsItem.h"
#include "fleets/NewTechNewsItem.h"
#include "fleets/NewsSystem.h"
#include "fleets/PlanetBattleNewsItem.h"
#include "fleets/SpaceBattleNewsItem.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "render/CameraSystem.h"
#include "screens/GalaxyModel.h"
#include "screens/UIGalacticNews.h"
#include "screens/UIGalaxyView.h"
#include "story/IntroSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "sound/SoundSystem.h"
#include "support/GameWindow.h"
#include "support/LoopbackSound.h"
#include "support/ObjectWorld.h"
#include "ui/SceneImage.h"
#include "ui/UIScanDetails.h"
#include "ui/UISystem.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
// Builds one stellar element for the universe document. Both arguments go in as they are, so they
// must hold no characters that XML reserves. The galaxy text comes back later as the viewed
// galaxy, such as "Virgo", which the tests compare letter for letter.
std::string NewsStellarXml(const std::string& name, const std::string& galaxy)
{
    return "<stellar><name>" + name + "</name><galaxy>" + galaxy +
           "</galaxy><skybox>Sky/Test</skybox><allow_pirates>false</allow_pirates></stellar>";
}

// Velmora with Velmora Prime in Virgo, Ashkar with Cinder Hollow in Orion,
// the game's factions and texts, and the player: an Ostravine person in
// Velmora whom the camera watches.
class GalacticNewsScreen
{
public:
    // Works in order of need: factions and stellars are loaded first, then planets and the player
    // enter those stellars, and the player's number goes to the systems that look him up. The two
    // screens are fetched last and kept for the whole test.
    GalacticNewsScreen()
    {
        FactionSystem::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
        UniverseSystem::Get()->LoadUniverse(
            m_files.Write("universe.xml", "<universe>" + NewsStellarXml("Velmora", "Virgo") +
                                              NewsStellarXml("Ashkar", "Orion") + "</universe>"));
        velmora = UniverseSystem::Get()->GetStellar("Velmora", false);
        ashkar = UniverseSystem::Get()->GetStellar("Ashkar", false);
        prime = AddPlanet(velmora, "Velmora Prime", 7301);
        hollow = AddPlanet(ashkar, "Cinder Hollow", 7302);
        // Adds the template when none called "marine" is known yet; one that is already loaded is
        // kept and used as it is.
        if (!PersonFactory::Get()->FindTemplate("marine"))
            PersonFactory::Get()->LoadXML(ParseElement(
                "<people><person><template>marine</template><name>marine</name><mesh>Person.mesh</mesh></person>"
                "</people>"));
        player = PersonFactory::Get()->Instantiate("marine");
        player->SetFaction(Faction_Ostravine);
        SceneSystem::Get()->EnterScene(player, velmora, Ogre::Vector3(0, 0, 100));
        IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);
        // The watched object decides how the news is coloured. The first test shows the same
        // battleship item twice, and its summary turns from hostile to neutral once a neutral ship
        // is watched instead of this Ostravine person.
        CameraSystem::Get()->SetWatchedMID(player->GetMID());
        NewsSystem::Get()->ResetState();
        news = UISystem::Get()->GetScreen<UIGalacticNews>();
        map = UISystem::Get()->GetScreen<UIGalaxyView>();
    }
    // Undoes the setup from the outside in: the report closes while the map and its objects still
    // exist, then the map's scene goes. The camera and the intro are set back to 0 before the
    // mobiles are deleted, so neither keeps the number of an object that is gone.
    ~GalacticNewsScreen()
    {
        if (news->IsActive())
            news->SetActive(false, false);
        UISystem::Get()->DestroyGalaxyMapScene();
        NewsSystem::Get()->ResetState();
        CameraSystem::Get()->SetWatchedMID(0);
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
        LoadSaveSystem::Get()->DeleteAllMobiles();
    }
    GalacticNewsScreen(const GalacticNewsScreen&) = delete;
    GalacticNewsScreen& operator=(const GalacticNewsScreen&) = delete;

    // The caller chooses the MID, which must differ from that of any other object in the test,
    // because the news items refer to planets and ships by number. The pointer returned is for
    // use, not for deleting.
    static Planet* AddPlanet(Stellar* stellar, const std::string& name, int mid)
    {
        auto* planet = new Planet();
        planet->LoadXML(
            ParseElement("<planet><MID>" + std::to_string(mid) + "</MID><name>" + name + "</name></planet>"));
        SceneSystem::Get()->EnterScene(planet, stellar, Ogre::Vector3(100, 0, 0));
        return planet;
    }
    // Makes the ship straight from XML, without a factory template. All ships from here stand at
    // the same point of their stellar, which does not matter to the tests, as they look at
    // numbers, names and factions. The faction is set after loading because the XML names none.
    static Ship* AddShip(Stellar* stellar, const std::string& name, int mid, int faction)
    {
        auto* ship = new Ship();
        ship->LoadXML(ParseElement("<ship><MID>" + std::to_string(mid) + "</MID><name>" + name +
                                   "</name><mesh>Debris.mesh</mesh></ship>"));
        ship->SetFaction(faction);
        SceneSystem::Get()->EnterScene(ship, stellar, Ogre::Vector3(0, 0, -200));
        return ship;
    }
    // Shows the item and closes the report first when it is open.
    void Show(NewsItem& item) const
    {
        if (news->IsActive())
            news->SetActive(false, false);
        // Dropping the map's scene makes the next report start from a fresh one, so pings, camera
        // and effects seen afterwards come from this item and not from the one shown before.
        UISystem::Get()->DestroyGalaxyMapScene();
        news->ShowNewsItem(&item);
    }
    // The path must name a window of a loaded layout, since the result is used without a null
    // check.
    static std::string Text(const std::string& path) { return UISystem::FindWindow(path)->getText().c_str(); }
    // Reads the window's own visible flag. In CEGUI this says nothing about hidden parents, so a
    // true result means that the window itself was not hidden.
    static bool Shown(const std::string& path) { return UISystem::FindWindow(path)->isVisible(); }
    static std::string SummaryColours()
    {
        // CEGUI writes the colours back in capitals.
        std::string colours = UISystem::FindWindow("GalacticNews/Summary/Text")->getProperty("TextColours").c_str();
        // Lower case, with FF becoming ff, lets the result be compared directly with what
        // GetRelationColours returns.
        std::transform(colours.begin(), colours.end(), colours.begin(), [](char c) { return std::tolower(c); });
        return colours;
    }
    static std::string Lookup(const std::string& id) { return TextDirectory::Get()->LookupText(id); }
    static std::string FactionText(int faction) { return EnumMap::GetEnumText(EnumMap::Faction, faction); }
    // Asked anew on each call and not stored, because Show destroys the map's scene and a model
    // pointer from before would not outlast that. It can be null, which Marked allows for.
    const GalaxyModel* Model() const { return map->GetGalaxyView3D().GetModel(); }
    // The planet the enemy (or friendly) ping sits on; empty when none.
    std::string Marked(bool enemy) const
    {
        // Gives one of three kinds of answer: an empty string when there is no model or no ping in
        // the scene, the planet's name when the ping hangs on its node, or "?" when it hangs
        // anywhere else. The last matches no expected value, so a misplaced ping fails the test
        // even where no mark is expected.
        const GalaxyModel* model = Model();
        const Ogre::ParticleSystem* ping = model ? (enemy ? model->GetEnemyPing() : model->GetFriendlyPing()) : nullptr;
        // A ping can exist without being attached to a scene node; that counts as no mark.
        if (!ping || !ping->getParentSceneNode())
            return "";
        // Tries the fixture's two planets by name. A planet added to the fixture must be listed
        // here too, or a ping on it is reported as "?".
        for (const char* planet : {"Velmora Prime", "Cinder Hollow"})
            if (ping->getParentSceneNode() == model->FindPlanetNodeByName(planet))
                return planet;
        return "?";
    }

    // Must stay the first member. Members are built in the order of declaration and before the
    // constructor's body, and destroyed after the destructor's body in reverse, so the window is
    // there for as long as the code above works with the game's systems.
    GameWindow window;
    TempDir m_files;
    Stellar* velmora = nullptr;
    Stellar* ashkar = nullptr;
    Planet* prime = nullptr;
    Planet* hollow = nullptr;
    Person* player = nullptr;
    UIGalacticNews* news = nullptr;
    UIGalaxyView* map = nullptr;
};
}

// One window per test: a second game window in one process does not draw.
TEST(UIGalacticNews, EachKindShowsItsHeadlinePlaceSidesAndColourOverTheMapAimedAtIt)
{
    GalacticNewsScreen screen;
    // A real ship, because the last check of this test expects the scan details to show the object
    // behind the item's MID.
    Ship* battleship = GalacticNewsScreen::AddShip(screen.velmora, "Hammer", 7310, Faction_Zid);
    // The braces set all counters to zero. Kinds that are not filled in below must leave no line
    // in the loss texts.
    PlanetBattleNewsItem::Counts counts{};
    // Enemy and friendly are meant from the invaders' point of view: the 12 troops and 2 mechs
    // counted as enemy losses appear on the defender's side of the report, and the 5 friendly
    // troops on the attacker's.
    counts[PlanetBattleNewsItem::EnemyTroopDestroyed] = 12;
    counts[PlanetBattleNewsItem::EnemyMechDestroyed] = 2;
    counts[PlanetBattleNewsItem::FriendlyTroopDestroyed] = 5;
    NewBattleShipNewsItem builtShip(Faction_Zid, battleship->GetMID(), "Hammer", "Velmora Station",
                                    screen.prime->GetMID(), "Velmora", "Velmora Prime", 10.0f);
    NewColonyNewsItem colony(Faction_Ostravine, screen.hollow->GetMID(), 11.0f, "Cinder Hollow");
    NewStationNewsItem station(Faction_Ostravine, "Hollow Station", 0, screen.hollow->GetMID(), "Ashkar",
                               "Cinder Hollow", 12.0f);
    PlanetBattleNewsItem planetBattle(Faction_Zid, Faction_Ostravine, Faction_Ostravine, screen.prime->GetMID(),
                                      "Velmora", 13.0f, "Zid Station", counts, "Velmora Prime");
    // Carries nothing but its time. With no place to aim at, the report leaves the location empty
    // and the map on Virgo, the player's galaxy.
    EnergyFluctuationNewsItem surge(14.0f);
    AlienPlanetInvasionNewsItem invasion(Faction_Ostravine, false, true, screen.hollow->GetMID(), "Ashkar",
                                         "Cinder Hollow", 15.0f);

    const std::string green = UISystem::GetRelationColours(Relation_Same);
    const std::string hostile = UISystem::GetRelationColours(Relation_Hostile);
    const std::string neutral = UISystem::GetRelationColours(Relation_Neutral);
    // Fills in the location text as the report should show it for Cinder Hollow. The planet's name
    // goes in as written, while the stellar's name is looked up in the text directory first.
    const auto place = [](const char* id) {
        std::string text = GalacticNewsScreen::Lookup(id);
        TextDirectory::InsertVar(text, "$PLANET$", "Cinder Hollow");
        TextDirectory::InsertVar(text, "$STELLAR$", GalacticNewsScreen::Lookup("Ashkar"));
        return text;
    };
    const struct
    {
        // The rows point to the items above, which have to live until the loop and the checks
        // after it are done.
        NewsItem* item;
        std::string location;
        // True for the planet battle and the invasion, the two items in the table that have two
        // sides to show.
        bool frames;
        std::string colours;
        std::string galaxy;
        // The mark does not follow the summary's colour: the planet battle is green, as the
        // player's faction won it, yet Velmora Prime carries the enemy ping.
        std::string enemyMark;
        std::string friendlyMark;
    } rows[] = {
        {&builtShip, "Hammer", false, hostile, "Virgo", "Velmora Prime", ""},
        {&colony, place("UI_NEWS_NEW_COLONY_LOCATION"), false, green, "Orion", "", "Cinder Hollow"},
        {&station, place("UI_NEWS_NEW_STATION_LOCATION"), false, green, "Orion", "", "Cinder Hollow"},
        {&planetBattle, GalacticNewsScreen::Lookup("Velmora"), true, green, "Virgo", "Velmora Prime", ""},
        {&surge, "", false, neutral, "Virgo", "", ""},
        {&invasion, GalacticNewsScreen::Lookup("Ashkar"), true, hostile, "Orion", "Cinder Hollow", ""},
    };
    for (const auto& row : rows)
    {
        screen.Show(*row.item);
        // The kind's number labels each failure, so that the row can be told from the message.
        const int kind = row.item->GetType();
        // Ends the test at once if the report did not open, since the checks below would then read
        // windows and a map left in some other state.
        ASSERT_TRUE(screen.news->IsActive()) << kind;
        EXPECT_TRUE(screen.map->IsActive()) << kind << ": the map opens under the report";
        EXPECT_EQ(screen.map->GetViewedGalaxy(), row.galaxy) << kind;
        EXPECT_EQ(GalacticNewsScreen::Text("GalacticNews/Event"), row.item->GetTitle()) << kind;
        EXPECT_EQ(GalacticNewsScreen::Text("GalacticNews/Location"), row.location) << kind;
        EXPECT_EQ(GalacticNewsScreen::Shown("GalacticNews/Defender/Frame"), row.frames) << kind;
        EXPECT_EQ(GalacticNewsScreen::Shown("GalacticNews/Attacker/Frame"), row.frames) << kind;
        EXPECT_EQ(GalacticNewsScreen::Text("GalacticNews/Summary/Text"), row.item->GetSummary()) << kind;
        EXPECT_EQ(GalacticNewsScreen::SummaryColours(), row.colours) << kind;
        EXPECT_EQ(screen.Marked(true), row.enemyMark) << kind;
        EXPECT_EQ(screen.Marked(false), row.friendlyMark) << kind;
        EXPECT_FALSE(GalacticNewsScreen::Shown("GalacticNews/Image")) << kind;
        for (const auto& [planet, icon] : screen.map->GetColonyIcons())
            EXPECT_TRUE(icon->isDisabled()) << kind << ": the map behind takes no clicks";
        // Also covers the way back: the invasion follows the energy fluctuation in the table, and
        // there the effect must be off again.
        EXPECT_EQ(screen.map->GetGalaxyView3D().IsEnergyFluctuating(), kind == NewsType_EnergyFluctuation) << kind;
    }

    // The sides of the planet battle: the defended colony's faction on the
    // left with its losses by kind, the invaders on the right.
    screen.Show(planetBattle);
    EXPECT_EQ(GalacticNewsScreen::Text("GalacticNews/Defender/Faction"),
              GalacticNewsScreen::FactionText(Faction_Ostravine));
    // The two sides get their home base from different places: the defender's is the item's own
    // location, the attacker's the station name given to the item.
    EXPECT_EQ(GalacticNewsScreen::Text("GalacticNews/Defender/HomeBase"), planetBattle.GetLocation());
    // Kinds are joined by line breaks, without one after the last, and kinds with a count of zero
    // are left out.
    EXPECT_EQ(GalacticNewsScreen::Text("GalacticNews/Defender/UnitsDestroyed"), "Troops lost: 12\nMechs lost: 2");
    EXPECT_EQ(GalacticNewsScreen::Text("GalacticNews/Attacker/Faction"), GalacticNewsScreen::FactionText(Faction_Zid));
    EXPECT_EQ(GalacticNewsScreen::Text("GalacticNews/Attacker/HomeBase"), "Zid Station");
    EXPECT_EQ(GalacticNewsScreen::Text("GalacticNews/Attacker/UnitsDestroyed"), "Troops lost: 5");
    // The report has shown two-sided items several times by now, so exactly one entity also means
    // that earlier emblems were cleared and did not pile up.
    const std::vector<Ogre::Entity*>& emblems = screen.news->GetDefenderEmblem()->GetEntities();
    ASSERT_EQ(emblems.size(), 1u) << "the defender's emblem turns in its frame";

    // Watching a neutral object, news of things built are neutral.
    Ship* neutral8 = GalacticNewsScreen::AddShip(screen.velmora, "Trader", 7311, Faction_Neutral);
    // Has to come before the item is shown, because the colour expected below follows from who is
    // watched at that time.
    CameraSystem::Get()->SetWatchedMID(neutral8->GetMID());
    screen.Show(builtShip);
    EXPECT_EQ(GalacticNewsScreen::SummaryColours(), neutral);
    EXPECT_EQ(UISystem::Get()->GetScreen<UIScanDetails>()->GetShownMID(), battleship->GetMID())
        << "the battleship that still exists is shown in detail";
}

TEST(UIGalacticNews, ASpaceBattleShowsTheDefendedSideOnTheLeftWithItsLossesCountedByKind)
{
    GalacticNewsScreen screen;
    // One entry for each lost unit, in mixed order. The report counts them by kind: three fighters
    // and one battleship give "Fighters lost: 3" and "Battleships lost: 1", while the single troop
    // gets no line in a space battle.
    const std::vector<int> zidLosses = {UnitKind_FighterShip, UnitKind_Troop, UnitKind_FighterShip, UnitKind_BattleShip,
                                        UnitKind_FighterShip};
    const std::vector<int> ostravineLosses = {UnitKind_Station};
    const struct
    {
        int winner;
        int loser;
        // The faction whose station was fought over, or 0 when there was none. It decides the left
        // side; with 0 the loser takes that place.
        int defended;
        std::string orbitPlanet;
        int leftFaction;
        std::string colours;
    } rows[] = {
        // The Zid took a station of the player's faction.
        {Faction_Zid, Faction_Ostravine, Faction_Ostravine, "Velmora Prime", Faction_Ostravine,
         UISystem::GetRelationColours(Relation_Hostile)},
        // The player's faction held its station.
        {Faction_Ostravine, Faction_Zid, Faction_Ostravine, "Velmora Prime", Faction_Ostravine,
         UISystem::GetRelationColours(Relation_Same)},
        // No station: the loser stands on the left.
        {Faction_Ostravine, Faction_Zid, 0, "", Faction_Zid, UISystem::GetRelationColours(Relation_Same)},
    };
    for (const auto& row : rows)
    {
        const bool zidWon = row.winner == Faction_Zid;
        // Losses and station names are passed winner first, then loser, so they are swapped with
        // the outcome. In the first row the Zid win, and zidLosses and "Zid Station" come first;
        // in the other two they come second. No object with number 7320 exists here, so the report
        // has to manage with what the item itself carries.
        SpaceBattleNewsItem battle("Velmora", row.winner, zidWon ? zidLosses : ostravineLosses, row.loser,
                                   zidWon ? ostravineLosses : zidLosses, row.orbitPlanet, 20.0f,
                                   zidWon ? "Zid Station" : "Velmora Station",
                                   zidWon ? "Velmora Station" : "Zid Station", row.defended ? 7320 : 0, row.defended);
        screen.Show(battle);
        const std::string label = std::to_string(row.winner) + " over " + std::to_string(row.loser);
        EXPECT_EQ(screen.map->GetViewedGalaxy(), "Virgo") << label;
        EXPECT_EQ(GalacticNewsScreen::Text("GalacticNews/Defender/Faction"),
                  GalacticNewsScreen::FactionText(row.leftFaction))
            << label;
        // True in the third row alone, where the Zid lost and no station was defended. There the
        // left side reads three fighters and one battleship; in the first two rows it reads one
        // station.
        const bool zidLeft = row.leftFaction == Faction_Zid;
        EXPECT_EQ(GalacticNewsScreen::Text("GalacticNews/Defender/UnitsDestroyed"),
                  zidLeft ? "Fighters lost: 3\nBattleships lost: 1" : "Stations lost: 1")
            << label;
        EXPECT_EQ(GalacticNewsScreen::Text("GalacticNews/Attacker/UnitsDestroyed"),
                  zidLeft ? "Stations lost: 1" : "Fighters lost: 3\nBattleships lost: 1")
            << label;
        EXPECT_EQ(GalacticNewsScreen::Text("GalacticNews/Defender/HomeBase"),
                  zidLeft ? "Zid Station" : "Velmora Station")
            << label;
        EXPECT_EQ(GalacticNewsScreen::SummaryColours(), row.colours) << label;
        // Without a planet the location is just the stellar's name and nothing is marked.
        if (row.orbitPlanet.empty())
        {
            EXPECT_EQ(GalacticNewsScreen::Text("GalacticNews/Location"), GalacticNewsScreen::Lookup("Velmora"));
            EXPECT_EQ(screen.Marked(true), "") << label;
        }
        else
        {
            std::string place = GalacticNewsScreen::Lookup("ORBIT_PLANET");
            // Here the planet's name is looked up as well, unlike in the first test's location
            // texts, where it goes in as written.
            TextDirectory::InsertVar(place, "$PLANET$", GalacticNewsScreen::Lookup("Velmora Prime"));
            EXPECT_EQ(GalacticNewsScreen::Text("GalacticNews/Location"), place) << label;
            // The enemy ping is expected in both rows with a planet, including the one that the
            // player's faction won.
            EXPECT_EQ(screen.Marked(true), "Velmora Prime") << label;
        }
    }

    // A battle without losses shows both sides with empty loss texts.
    SpaceBattleNewsItem quiet("Velmora", Faction_Zid, {}, Faction_ZozarOvizo, {}, "", 21.0f, "Zid Station",
                              "Drone Base");
    screen.Show(quiet);
    EXPECT_TRUE(GalacticNewsScreen::Shown("GalacticNews/Defender/Frame"));
    EXPECT_TRUE(GalacticNewsScreen::Shown("GalacticNews/Attacker/Frame"));
    // With no losses on either side the text is empty, not a row of zeros, and the frames stay.
    EXPECT_EQ(GalacticNewsScreen::Text("GalacticNews/Defender/UnitsDestroyed"), "");
    EXPECT_EQ(GalacticNewsScreen::Text("GalacticNews/Attacker/UnitsDestroyed"), "");
    // Neither side is the player's faction, so a Zid victory is neutral here, though the same
    // victory over Ostravine is hostile in the table above.
    EXPECT_EQ(GalacticNewsScreen::SummaryColours(), UISystem::GetRelationColours(Relation_Neutral));
}

// A new technology shows its picture (and only it does); a portal that is
// gone opens nothing; the report turns the map while it shows, and its
// close button closes it and the map.
TEST(UIGalacticNews, ATechnologyShowsItsPictureAGonePortalNothingAndTheCloseButtonClosesAll)
{
    GalacticNewsScreen screen;
    NewTechNewsItem tech(TechType_Mech, 30.0f);
    screen.Show(tech);
    ASSERT_TRUE(screen.news->IsActive());
    // For a technology the texts change places: the event line holds the general heading, and the
    // item's own title moves to the location line.
    EXPECT_EQ(GalacticNewsScreen::Text("GalacticNews/Event"), GalacticNewsScreen::Lookup("NEW_TECH"));
    EXPECT_EQ(GalacticNewsScreen::Text("GalacticNews/Location"), tech.GetTitle());
    EXPECT_TRUE(GalacticNewsScreen::Shown("GalacticNews/Image"));
    EXPECT_EQ(std::string(UISystem::FindWindow("GalacticNews/Image")->getProperty("Image").c_str()),
              "NewTech_Mech/NewTech_Mech");
    EXPECT_EQ(screen.map->GetViewedGalaxy(), "Virgo") << "the player's galaxy";

    // The map turns behind the report once the camera rests.
    GalaxyView3D& view = screen.map->GetGalaxyView3D();
    // Puts the camera where it was heading, which ends the move begun by the opening. Without this
    // the yaw measured below would mix that move with the slow turn.
    view.SetCameraNow(view.GetTargetYaw(), view.GetTargetPitch(), view.GetTargetDistance());
    const float yaw = view.GetYaw();
    // Two seconds in one step must turn the map by twice the rate per second.
    screen.news->Update(2.0f);
    EXPECT_NEAR(view.GetYaw(), yaw + 2.0f * UIGalacticNews::kMapTurnRate, 1e-3f);

    CEGUI::Window* close = UISystem::FindWindow("GalacticNews/CloseButton");
    // The click is raised directly on the button, so this tests the button's handler and not the
    // mouse.
    CEGUI::WindowEventArgs args(close);
    close->fireEvent(CEGUI::PushButton::EventClicked, args);
    EXPECT_FALSE(screen.news->IsActive());
    EXPECT_FALSE(screen.map->IsActive()) << "the map goes with the report";
    EXPECT_EQ(screen.news->GetNewsMusicType(), 0);

    // The portal went before the player read of it: no report.
    UISystem::Get()->DestroyGalaxyMapScene();
    // No object is ever made with number 7399, which is how this portal counts as gone.
    AlienSpacePortalNewsItem portal(7399, "Velmora", 31.0f);
    screen.news->ShowNewsItem(&portal);
    EXPECT_FALSE(screen.news->IsActive());
    EXPECT_FALSE(screen.map->IsActive());

    // One that is still there opens the report, hostile.
    Ship* gate = GalacticNewsScreen::AddShip(screen.velmora, "AlienSpacePortal", 7398, Faction_Alien);
    // Uses the number of a ship that is in the scene; that is what separates this case from the
    // one above.
    AlienSpacePortalNewsItem open(gate->GetMID(), "Velmora", 32.0f);
    screen.Show(open);
    ASSERT_TRUE(screen.news->IsActive());
    EXPECT_EQ(GalacticNewsScreen::Text("GalacticNews/Location"), GalacticNewsScreen::Lookup("Velmora"));
    EXPECT_EQ(GalacticNewsScreen::SummaryColours(), UISystem::GetRelationColours(Relation_Hostile));
    EXPECT_FALSE(GalacticNewsScreen::Shown("GalacticNews/Image")) << "hidden again on each opening";
}

// Taking up the news offer opens the report on the offered item.
TEST(UIGalacticNews, ThePendingNewsOpensTheReport)
{
    GalacticNewsScreen screen;
    // Ownership moves into the news system, and the pointer returned serves to name the item
    // afterwards. The items in the other tests are locals handed straight to the report.
    NewsItem* item = NewsSystem::Get()->AddNewsItem(std::make_unique<EnergyFluctuationNewsItem>(40.0f));
    NewsSystem::Get()->SetPendingNewsItem(item);
    NewsSystem::Get()->ShowPendingReport();
    ASSERT_TRUE(screen.news->IsActive());
    EXPECT_EQ(GalacticNewsScreen::Text("GalacticNews/Event"), item->GetTitle());
    // Opening the report by way of the offer also marks the item as reported.
    EXPECT_TRUE(item->IsReported());
}

TEST(UIGalacticNews, OnWideScreensThePictureStaysSquareInTheMiddleAndTheButtonNarrows)
{
    GalacticNewsScreen screen;
    CEGUI::Window* image = UISystem::FindWindow("GalacticNews/Image");
    CEGUI::Window* close = UISystem::FindWindow("GalacticNews/CloseButton");
    // Read once, before any fitting, so each expected value starts from the same base and a fit
    // that built on the one before would fail. Both are fractions of the parent's size, not
    // pixels.
    const float height = image->getHeight().d_scale;
    const float button = close->getWidth().d_scale;
    for (float ratio : {16.0f / 9.0f, 4.0f / 3.0f, 1.25f})
    {
        screen.news->FitToAspectRatio(ratio);
        // Height is a fraction of the screen's height and width one of its width, so dividing by
        // the ratio gives equal pixels. A height of 0.4 at 16:9 would need a width of 0.4 / 1.778
        // = 0.225, and the left edge at (1 - 0.225) / 2 = 0.3875.
        EXPECT_NEAR(image->getWidth().d_scale, height / ratio, 1e-5f) << ratio;
        EXPECT_NEAR(image->getXPosition().d_scale, (1.0f - height / ratio) / 2, 1e-5f) << ratio;
        // The button's own width belongs to 4:3. At 16:9 it shrinks to 0.75 of that, at 4:3 it
        // stays, and at 1.25 it grows to about 1.07.
        EXPECT_NEAR(close->getWidth().d_scale, button * (4.0f / 3.0f) / ratio, 1e-5f) << ratio;
    }
}

TEST(UIGalacticNews, AUnitRecordKeepsItsFieldsAndReadsMissingKeysAsTheyWere)
{
    GalacticNewsUnitInfo unit;
    EXPECT_EQ(unit.m_unitType, 0);
    EXPECT_EQ(unit.m_mid, 0u);
    EXPECT_FALSE(unit.m_destroyed);
    unit.m_unitType = 6;
    unit.m_name = "Hammer";
    unit.m_upgradeLevel = 2;
    unit.m_mid = 7310;
    unit.m_destroyed = true;
    const XmlElement saved = unit.SaveXML("unit");
    std::vector<std::string> keys;
    for (const XmlElement& child : saved.Children())
        keys.push_back(child.GetName());
    // Pins the names and the order of the saved keys, so renaming or reordering one shows up here.
    EXPECT_EQ(keys, (std::vector<std::string>{"unit_type", "name", "upgrade_level", "mid", "destroyed"}));
    GalacticNewsUnitInfo loaded;
    loaded.LoadXML(saved);
    EXPECT_EQ(loaded.m_name, "Hammer");
    EXPECT_EQ(loaded.m_upgradeLevel, 2);
    EXPECT_EQ(loaded.m_mid, 7310u);
    EXPECT_TRUE(loaded.m_destroyed);
    // Loads into the same object on purpose: with a name as the sole key, the type must still be
    // the 6 from the first load. That also proves the first load had read it.
    loaded.LoadXML(ParseElement("<unit><name>Anvil</name></unit>"));
    EXPECT_EQ(loaded.m_name, "Anvil");
    EXPECT_EQ(loaded.m_unitType, 6) << "a missing key leaves the value";
}

// The report's music plays on the interface's group: the battle's own
// stream, and for a portal a stream of its own beside it; closing the
// report stops both, whichever plays.
TEST(UIGalacticNews, ClosingTheReportStopsTheNewsMusicAndThePortalMusic)
{
    GalacticNewsScreen screen;
    TempDir files;
    const std::string staged = std::string(TALMIREK_STAGE_DIR) + "/media/sound/music/";
    for (const char* music : {"galactic_news.ogg", "space_battle.ogg"})
        files.Write(std::string("media/sound/music/") + music, ReadTextFile(staged + music));
    // The portal's own music, as the build generates it.
    const std::string portalMusic =
        ReadTextFile(std::string(TALMIREK_STAGE_DIR) + "/media/sound/" + UIGalacticNews::kPortalMusic);
    // Stops here when the generated file is missing or empty; otherwise the failure would show up
    // much later as a stream that never plays.
    ASSERT_FALSE(portalMusic.empty());
    files.Write("media/sound/" + UIGalacticNews::kPortalMusic, portalMusic);
    // The sounds are read from their own folder; the map's from the game's.
    const std::string oldCwd = StartLoopbackSound(files);
    ASSERT_EQ(chdir(oldCwd.c_str()), 0);
    SoundSystem* sound = SoundSystem::Get();

    EnergyFluctuationNewsItem surge(50.0f);
    screen.Show(surge);
    EXPECT_TRUE(sound->IsLibrarySoundStreamActive(UIGalacticNews::kNewsMusic));
    // Closed by hand, where Show would close the report and open the next at once, so that the
    // silence in between can be checked.
    screen.news->SetActive(false, true);
    sound->Tick(0.016f);
    EXPECT_FALSE(sound->IsLibrarySoundStreamActive(UIGalacticNews::kNewsMusic)) << "stopped at once";
    SpaceBattleNewsItem battle("Velmora", Faction_Zid, {}, Faction_Ostravine, {}, "", 51.0f);
    screen.Show(battle);
    EXPECT_TRUE(sound->IsLibrarySoundStreamActive(UIGalacticNews::kSpaceBattleMusic));

    Ship* gate = GalacticNewsScreen::AddShip(screen.velmora, "AlienSpacePortal", 7397, Faction_Alien);
    AlienSpacePortalNewsItem portal(gate->GetMID(), "Velmora", 52.0f);
    // Calls the screen directly and not through Show, which would close the open report and with
    // it the battle's music. The portal's report has to open over the battle's so that both
    // streams run together.
    screen.news->ShowNewsItem(&portal);
    // The portal's music is asked for by its file, the other two as library streams, so closing
    // has to deal with both ways of playing.
    EXPECT_TRUE(sound->IsSoundStreamActive(UIGalacticNews::kPortalMusic));
    EXPECT_TRUE(sound->IsLibrarySoundStreamActive(UIGalacticNews::kSpaceBattleMusic)) << "a portal stops no music";

    screen.news->SetActive(false, true);
    // Twenty ticks of 0.1 s give the two streams two seconds to end, where the news music above
    // had a single tick of 16 ms.
    for (int i = 0; i < 20; ++i)
        sound->Tick(0.1f);
    EXPECT_FALSE(sound->IsLibrarySoundStreamActive(UIGalacticNews::kSpaceBattleMusic));
    EXPECT_FALSE(sound->IsSoundStreamActive(UIGalacticNews::kPortalMusic));
    // Replaces the sound system that ran on the loopback device before the fixture closes down, so
    // its destructor finds a fresh one. The pointer held in sound must not be used after this.
    SoundSystem::Destroy();
    SoundSystem::Create();
}
