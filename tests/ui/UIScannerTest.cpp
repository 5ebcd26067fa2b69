// The scanner panel on the game's layout in a star system: rows for the
// objects around the player with their distance bands and standing colours,
// one row's band looked at again per frame, rows following objects that come,
// go and board, the row picked becoming the HUD target, pirates left out during
// the flight instruction, a soul of the tombs that has spoken, Scan and Hail,
// the fleet's target and the confirmation of a jump elsewhere, and the Jump
// button initiating a jump or engaging a pending one.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <string>
#include <vector>

#include "core/TextDirectory.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "objects/ObjectNames.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Ship.h"
#include "screens/UITextMessage.h"
#include "story/ConversationData.h"
#include "story/TutorialSystem.h"
#include "strategy/Faction.h"
#include "support/HudWorld.h"
#include "support/SceneSupport.h"
#include "ui/UIScanDetails.h"
#include "ui/UIScanner.h"
#include "core/UIScreenType.h"
#include "ui/UISelection.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
constexpr float kScannerDt = 1.0f / 60.0f;

// The fixture leaves the panel closed, so each test can arrange its objects before opening it.
// That order matters wherever a test checks what the panel does on opening.
class Scanner : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SceneName is virtual and is called from here rather than from a constructor, so a
        // derived fixture's override takes effect.
        m_stellar = m_world.MakeFlightScene(SceneName());
        m_ship = m_world.FlyPlayersShip(m_stellar);
        ASSERT_TRUE(m_ship);
        m_world.Frames(1, kScannerDt);
        // The cast is unchecked, so the layout must keep this window a multi-column list. The
        // assertion below notices just a missing window.
        m_list = static_cast<CEGUI::MultiColumnList*>(UISystem::FindWindow("Scanner/ObjectList"));
        ASSERT_TRUE(m_list);
    }
    // The instructor's id is held by the tutorial singleton and not by the fixture, so it is put
    // back to 0 here. TearDown runs even after a failed assertion in a test, and a value left
    // behind would hide pirates from later tests.
    void TearDown() override { TutorialSystem::Get()->SetInstructorShipMID(0); }
    virtual const char* SceneName() const { return "Velmora"; }

    UIScanner* Panel() const { return m_world.GetScreen<UIScanner>(); }
    void Open() const { UISystem::Get()->SetScreenActive(UIScreen_Scanner, true, true); }
    void Close() const { UISystem::Get()->SetScreenActive(UIScreen_Scanner, false, true); }
    Ship* ShipAt(const Ogre::Vector3& position) { return m_world.EnterShip("scout", m_stellar, position); }
    // A row's ID is the MID of its object, so the search goes by identity and two ships with the
    // same name are not confused.
    bool Listed(const Mobile* mobile) const
    {
        for (CEGUI::uint row = 0; row < m_list->getRowCount(); ++row)
            if (m_list->getRowID(row) == static_cast<CEGUI::uint>(mobile->GetMID()))
                return true;
        return false;
    }
    // CEGUI throws an exception when no row has the ID, so the object must be listed before its
    // cell is asked for. Where absence is possible, Listed is the call to use.
    CEGUI::ListboxItem* Cell(const Mobile* mobile, int column) const
    {
        const CEGUI::uint row = m_list->getRowWithID(static_cast<CEGUI::uint>(mobile->GetMID()));
        return m_list->getItemAtGridReference(CEGUI::MCLGridRef(row, static_cast<CEGUI::uint>(column)));
    }
    // This reads the text in the list and not the object's present distance, so it shows what the
    // panel last wrote there.
    std::string Band(const Mobile* mobile) const { return Cell(mobile, UIScanner::Column_Distance)->getText().c_str(); }
    static std::string Text(const char* id) { return TextDirectory::Get()->LookupText(id); }

    HudWorld m_world;
    Stellar* m_stellar = nullptr;
    Ship* m_ship = nullptr;
    CEGUI::MultiColumnList* m_list = nullptr;
};

// The place of the entombed souls, who speak to a visitor only once.
class ScannerAmongTheTombs : public Scanner
{
protected:
    // The scene's name is all that differs from the base fixture, so a different result comes from
    // the place.
    const char* SceneName() const override { return "Vevudav"; }
};
}

// DistanceBand is static and works on plain numbers, so this needs neither a world nor the
// fixture.
TEST(ScannerBands, TheBandsOfAStarSystemAndOfPlacesOnFoot)
{
    const struct
    {
        // Each pair of rows brackets a limit, and the limit itself belongs to the nearer band:
        // 5000 in a star system is near and 5001 is medium. Stations and landscapes share the
        // limits 250, 500 and 1000, with the middle one checked on a landscape and the outer two
        // on a station.
        int kind;
        float distance;
        const char* band;
    } rows[] = {
        {Scene::KindStellar, 5000.0f, "DISTANCE_NEAR"},    {Scene::KindStellar, 5001.0f, "DISTANCE_MEDIUM"},
        {Scene::KindStellar, 20000.0f, "DISTANCE_MEDIUM"}, {Scene::KindStellar, 20001.0f, "DISTANCE_FAR"},
        {Scene::KindStellar, 1000000.0f, "DISTANCE_FAR"},  {Scene::KindStellar, 1000001.0f, "DISTANCE_VERY_FAR"},
        {Scene::KindStation, 250.0f, "DISTANCE_NEAR"},     {Scene::KindStation, 251.0f, "DISTANCE_MEDIUM"},
        {Scene::KindLandscape, 500.0f, "DISTANCE_MEDIUM"}, {Scene::KindLandscape, 501.0f, "DISTANCE_FAR"},
        {Scene::KindStation, 1000.0f, "DISTANCE_FAR"},     {Scene::KindStation, 1001.0f, "DISTANCE_VERY_FAR"},
    };
    for (const auto& row : rows)
        EXPECT_STREQ(UIScanner::DistanceBand(row.kind, row.distance), row.band) << row.kind << " " << row.distance;
}

TEST_F(Scanner, ListsTheObjectsAroundWithTheirBandsSortedByDistance)
{
    // The two distances sit on either side of the near limit, and the ships lie along different
    // axes, so the distance cannot come from a single coordinate.
    Ship* near = ShipAt(Ogre::Vector3(0, 0, -5000));
    Ship* medium = ShipAt(Ogre::Vector3(0, 5001, 0));
    ASSERT_TRUE(near && medium);
    Open();
    ASSERT_TRUE(Panel()->IsActive());
    ASSERT_TRUE(Listed(near) && Listed(medium));
    EXPECT_EQ(Band(near), Text("DISTANCE_NEAR"));
    EXPECT_EQ(Band(medium), Text("DISTANCE_MEDIUM"));
    EXPECT_EQ(std::string(Cell(near, UIScanner::Column_Name)->getText().c_str()), GetMobileName(near));
    // Sorted by distance, nearest first: the player's own ship, then the two.
    ASSERT_EQ(m_list->getRowCount(), 3u);
    EXPECT_EQ(m_list->getRowID(0), static_cast<CEGUI::uint>(m_ship->GetMID()));
    EXPECT_EQ(m_list->getRowID(1), static_cast<CEGUI::uint>(near->GetMID()));
    EXPECT_EQ(m_list->getRowID(2), static_cast<CEGUI::uint>(medium->GetMID()));
    EXPECT_EQ(std::string(UISystem::FindWindow("Scanner/SceneName")->getText().c_str()), GetSceneName(m_stellar));

    // Picking a row makes its object the HUD target.
    m_list->setItemSelectState(CEGUI::MCLGridRef(2, 0), true);
    // The pick travels from the list to the panel and on to the HUD's selection, and both ends are
    // checked. Row 2 can be addressed by index because the order was verified just above.
    EXPECT_EQ(Panel()->GetSelectedMobile(), medium);
    EXPECT_EQ(m_world.GetScreen<UISelection>()->GetTarget(), medium->GetMID());

    // Closed, the panel keeps no rows.
    Close();
    // Rows exist only while the panel is open. Other tests rely on this when they close and reopen
    // it to have the list built afresh.
    EXPECT_EQ(m_list->getRowCount(), 0u);
}

TEST_F(Scanner, TheTypeColumnShowsDescriptionsThatAreNoTextIdsQuietly)
{
    Ship* scout = ShipAt(Ogre::Vector3(0, 0, -700));
    ASSERT_TRUE(scout);
    const std::string description = scout->GetShortDescription();
    // With an empty description, an empty cell would pass the comparison below.
    ASSERT_FALSE(description.empty());
    // The count is taken before opening because the rows, and with them the type texts, are filled
    // in as the panel opens.
    const int asserts = m_world.UI().Asserts();
    Open();
    ASSERT_TRUE(Listed(scout));
    EXPECT_EQ(std::string(Cell(scout, UIScanner::Column_Type)->getText().c_str()), description);
    EXPECT_EQ(m_world.UI().Asserts(), asserts);
    EXPECT_EQ(m_world.UI().LogText().find("Failed LookupText"), std::string::npos);
}

TEST_F(Scanner, OneRowsBandIsLookedAtAgainPerFrame)
{
    // The ships start 100 to 500 away, all well inside the near band.
    std::vector<Ship*> ships;
    for (int i = 1; i <= 5; ++i)
        ships.push_back(ShipAt(Ogre::Vector3(0, 0, -100.0f * i)));
    Open();
    // Five ships and the player's own make six rows.
    ASSERT_EQ(m_list->getRowCount(), 6u);
    // Every ship moves out past the near band at once.
    for (Ship* ship : ships)
        ship->SetPosition(ship->GetPosition() + Ogre::Vector3(0, 0, -10000));
    // The ships now stand 10100 to 10500 away, which is medium in a star system. The lambda counts
    // the rows that already say so, and therefore trails the real positions until the panel has
    // looked at each row.
    const auto changed = [&] {
        int count = 0;
        for (Ship* ship : ships)
            count += Band(ship) == Text("DISTANCE_MEDIUM");
        return count;
    };
    int before = changed();
    // No frame has run since the move, so moving a ship must not rewrite its row by itself.
    EXPECT_EQ(before, 0);
    // One row a frame: a row whose band changed sorts anew, so the walk
    // through the rows takes a few rounds to meet every one.
    for (int frame = 0; frame < 30 && before < 5; ++frame)
    {
        // Frames run singly so that the change in each one can be measured. The limit of 30 frames
        // allows five rounds over the six rows and keeps the loop from running forever if a row is
        // never reached.
        m_world.Frames(1, kScannerDt);
        const int now = changed();
        // Two rows changing in one frame would mean that the work is no longer spread over frames.
        EXPECT_LE(now - before, 1) << "frame " << frame;
        before = now;
    }
    EXPECT_EQ(before, 5) << "every row was looked at again";
    // The rows re-sorted by their new distances: the player's ship first.
    EXPECT_EQ(m_list->getRowID(0), static_cast<CEGUI::uint>(m_ship->GetMID()));
}

TEST_F(Scanner, RowsFollowObjectsThatComeAndGo)
{
    Open();
    // The ship enters after the panel was opened, so its row has to come from the entry itself and
    // not from the filling at opening.
    Ship* comer = ShipAt(Ogre::Vector3(0, 0, -300));
    ASSERT_TRUE(comer);
    EXPECT_TRUE(Listed(comer)) << "entering the scene adds a row";
    // Even with no delay the ship is only queued here, yet its row must go at once, before any
    // frame runs. The three frames below then let the deletion happen, and comer must not be used
    // after them.
    SceneSystem::Get()->QueueDelete(comer, 0.0f);
    EXPECT_FALSE(Listed(comer)) << "queued for deletion, the row goes";
    const int asserts = m_world.UI().Asserts();
    m_world.Frames(3, kScannerDt);
    EXPECT_EQ(m_world.UI().Asserts(), asserts);

    // Someone who boards a ship is no longer listed, and the next refresh
    // does not bring him back.
    Ship* carrier = ShipAt(Ogre::Vector3(0, 0, -500));
    ASSERT_TRUE(carrier);
    PersonFactory::Get()->LoadXML(ParseElement("<people><person><template>deckhand</template><name>Deckhand</name>"
                                               "<mesh>Person.mesh</mesh></person></people>"));
    Person* boarder = PersonFactory::Get()->Instantiate("deckhand");
    ASSERT_TRUE(boarder);
    SceneSystem::Get()->EnterScene(boarder, m_stellar, Ogre::Vector3(0, 0, -490));
    ASSERT_TRUE(Listed(boarder));
    // Boarding makes the person a passenger of the carrier, and the row must go without a refresh.
    SceneSystem::Get()->EnterMobile(carrier, boarder);
    EXPECT_FALSE(Listed(boarder));
    // A refresh gathers the objects anew, so it has to leave passengers out by itself. The carrier
    // staying listed shows that the list was not simply emptied.
    Panel()->RefreshList();
    EXPECT_FALSE(Listed(boarder));
    EXPECT_TRUE(Listed(carrier));
    EXPECT_EQ(m_world.UI().Asserts(), asserts);
    // Boarding is undone in both directions before the delete: the carrier forgets its passenger
    // and the person its parent. Otherwise the carrier would keep a pointer to a deleted object.
    carrier->RemovePassenger(boarder);
    boarder->SetParent(nullptr);
    delete boarder;

    // Hidden, the panel lists nothing and entries change nothing.
    Close();
    ShipAt(Ogre::Vector3(0, 0, -400));
    EXPECT_EQ(m_list->getRowCount(), 0u);
}

TEST_F(Scanner, PiratesAreLeftOutDuringTheFlightInstruction)
{
    Ship* pirate = ShipAt(Ogre::Vector3(0, 0, -600));
    ASSERT_TRUE(pirate);
    // The faction is set before the panel opens, so the row is made for a ship that is already a
    // pirate.
    pirate->SetFaction(Faction_Pirate);
    Open();
    EXPECT_TRUE(Listed(pirate));
    // Closing drops the rows, so the next opening has to choose its objects again with the
    // instructor set.
    Close();
    // Any id other than 0 serves here, since the test needs the instruction to count as running
    // and not a real instructor.
    TutorialSystem::Get()->SetInstructorShipMID(m_ship->GetMID() + 100);
    Open();
    EXPECT_FALSE(Listed(pirate));
    // The player's ship still being listed shows that the pirate was filtered out and the list is
    // not just empty.
    EXPECT_TRUE(Listed(m_ship));
}

TEST_F(Scanner, JumpInitiatesAJumpToThePickedObjectAndEngagesAPendingOne)
{
    // Far enough for the drive: twelve thousand beyond the target's size.
    Ship* target = ShipAt(Ogre::Vector3(0, 0, -80000));
    ASSERT_TRUE(target);
    Open();
    CEGUI::Window* jump = UISystem::FindWindow("Scanner/JumpButton");
    ASSERT_TRUE(jump);
    CEGUI::WindowEventArgs args(jump);
    // Nothing picked: refused, the panel stays.
    jump->fireEvent(CEGUI::PushButton::EventClicked, args);
    EXPECT_FALSE(m_ship->IsJumpPending());
    EXPECT_TRUE(Panel()->IsActive());

    // The row is found by the target's MID, so the test does not depend on where sorting has put
    // it.
    m_list->setItemSelectState(CEGUI::MCLGridRef(m_list->getRowWithID(static_cast<CEGUI::uint>(target->GetMID())), 0),
                               true);
    EXPECT_TRUE(Panel()->RequestJumpTo(target->GetMID())) << "no fleet target to confirm";
    jump->fireEvent(CEGUI::PushButton::EventClicked, args);
    EXPECT_TRUE(m_ship->IsJumpPending());
    EXPECT_EQ(m_ship->GetJumpDestinationMID(), target->GetMID());
    EXPECT_FALSE(Panel()->IsActive()) << "the panel closes on the jump";

    // The jump closed the panel, so it is opened again for the second click.
    Open();
    // The test picks no row before this click: with a jump already pending, the same button
    // engages it instead of asking for a new target.
    jump->fireEvent(CEGUI::PushButton::EventClicked, args);
    // A single frame of 0.05 s is enough, which shows that the click cut the countdown short.
    m_world.RunFrames(1, 0.05f);
    EXPECT_TRUE(m_ship->IsJumpEngaged()) << "a pending jump's countdown ends and it engages";
}

TEST_F(ScannerAmongTheTombs, ASoulThatHasSpokenSaysSoWhenPickedAndAnotherPickClearsTheWords)
{
    Person soulTemplate;
    soulTemplate.SetTemplate(true);
    auto* soul = new Person(soulTemplate);
    soul->SetTemplate(false);
    soul->SetStoredPosition(Ogre::Vector3(0, 0, -40));
    PutInScene(*m_stellar, soul);
    ASSERT_TRUE(soul->GetConversationData());
    // The disabled talk is how a soul that has already spoken is recognised. The flag sits in its
    // conversation data, which is why that is asserted first.
    soul->GetConversationData()->SetTalkDisabled(true);
    Ship* ship = ShipAt(Ogre::Vector3(0, 0, -600));
    ASSERT_TRUE(ship);
    Open();
    ASSERT_TRUE(Listed(soul) && Listed(ship));
    // The old selection is cleared first, so each pick leaves exactly one object selected.
    const auto pick = [&](const Mobile* mobile) {
        m_list->clearAllSelections();
        m_list->setItemSelectState(
            CEGUI::MCLGridRef(m_list->getRowWithID(static_cast<CEGUI::uint>(mobile->GetMID())), 0), true);
    };
    const UITextMessage* message = m_world.GetScreen<UITextMessage>();
    ASSERT_TRUE(message);

    pick(soul);
    EXPECT_EQ(m_world.GetScreen<UISelection>()->GetTarget(), soul->GetMID()) << "still the HUD's target";
    EXPECT_TRUE(message->IsActive());
    EXPECT_EQ(message->GetText(), Text("VEVUDAV_ALREADY_SPOKE_TO_ENTOMBED_SOUL"));
    // If the text were missing and the lookup handed back the id, both sides of the comparison
    // above would agree on it. Looking for a piece of the id rules that out.
    EXPECT_EQ(message->GetText().find("VEVUDAV"), std::string::npos) << "a text of the game's";

    pick(ship);
    EXPECT_FALSE(message->IsActive()) << "picking anything else there clears the words";

    // A soul that may still speak says nothing when picked.
    soul->GetConversationData()->SetTalkDisabled(false);
    pick(soul);
    EXPECT_FALSE(message->IsActive());

    // The panel is closed before the soul is removed and deleted, so no row still refers to it.
    Close();
    TakeFromScene(*m_stellar, soul);
    delete soul;
}

TEST_F(Scanner, ASoulThatHasSpokenElsewhereIsPickedQuietly)
{
    Person soulTemplate;
    soulTemplate.SetTemplate(true);
    auto* soul = new Person(soulTemplate);
    soul->SetTemplate(false);
    soul->SetStoredPosition(Ogre::Vector3(0, 0, -40));
    PutInScene(*m_stellar, soul);
    // The soul is in the same state as among the tombs, so the place alone must account for the
    // silence.
    soul->GetConversationData()->SetTalkDisabled(true);
    Open();
    ASSERT_TRUE(Listed(soul));
    m_list->setItemSelectState(CEGUI::MCLGridRef(m_list->getRowWithID(static_cast<CEGUI::uint>(soul->GetMID())), 0),
                               true);
    EXPECT_FALSE(m_world.GetScreen<UITextMessage>()->IsActive()) << "only among the tombs";
    Close();
    TakeFromScene(*m_stellar, soul);
    delete soul;
}

TEST_F(Scanner, TheFleetsTargetIsPickedAtOpeningAndJumpingElsewhereWaitsForTheAnswer)
{
    Ship* fleetTarget = ShipAt(Ogre::Vector3(0, 0, -80000));
    Ship* elsewhere = ShipAt(Ogre::Vector3(0, 0, 80000));
    ASSERT_TRUE(fleetTarget && elsewhere);
    FleetSystem* fleets = FleetSystem::Get();
    // CreateFleet returns an id and not the fleet, hence the second lookup.
    Fleet* fleet = fleets->FindFleet(fleets->CreateFleet(fleetTarget->GetMID() + 50));
    ASSERT_TRUE(fleet);
    fleets->BindToFleet(fleet, m_ship);
    // The fleet gets its activity and target, and the player's ship its place in the fleet, before
    // the panel opens, because the target is picked during opening.
    fleet->SetActivity(FleetActivity_DestroyStation);
    fleet->SetTarget(fleetTarget->GetMID());
    ASSERT_EQ(Panel()->GetFleetJumpTarget(), fleetTarget->GetMID());

    Open();
    EXPECT_EQ(Panel()->GetSelectedMobile(), fleetTarget) << "the fleet's target comes picked";
    CEGUI::Window* jump = UISystem::FindWindow("Scanner/JumpButton");
    CEGUI::WindowEventArgs args(jump);
    // The fleet's target is already selected at this point and has to be cleared, or the click
    // might still go to it.
    m_list->clearAllSelections();
    m_list->setItemSelectState(
        CEGUI::MCLGridRef(m_list->getRowWithID(static_cast<CEGUI::uint>(elsewhere->GetMID())), 0), true);
    jump->fireEvent(CEGUI::PushButton::EventClicked, args);
    EXPECT_FALSE(m_ship->IsJumpPending()) << "not before the player confirms";
    ASSERT_TRUE(UISystem::Get()->IsScreenActive(UIScreen_Dialog));
    EXPECT_TRUE(Panel()->IsActive());
    // The expected question is put together from the same pattern, with both object names filled
    // in. It is searched for within the dialog's text, so anything the dialog adds around it does
    // no harm.
    std::string question = Text("CONFIRM_FLEET_JUMP_TARGET");
    TextDirectory::InsertVar(question, "$FLEET_TARGET$", GetMobileName(fleetTarget));
    TextDirectory::InsertVar(question, "$REQUESTED_TARGET$", GetMobileName(elsewhere));
    EXPECT_NE(std::string(UISystem::FindWindow("Dialog/OKCancel")->getText().c_str()).find(question),
              std::string::npos);

    CEGUI::Window* ok = UISystem::FindWindow("Dialog/OKCancel/OKButton");
    ASSERT_TRUE(ok);
    CEGUI::WindowEventArgs okArgs(ok);
    // The confirmation carries out the waiting request, so the destination must be the object
    // picked earlier and not the fleet's target.
    ok->fireEvent(CEGUI::PushButton::EventClicked, okArgs);
    EXPECT_TRUE(m_ship->IsJumpPending());
    EXPECT_EQ(m_ship->GetJumpDestinationMID(), elsewhere->GetMID()) << "to the object the player asked for";
    EXPECT_FALSE(Panel()->IsActive());

    // Jumping to the fleet's own target asks nothing.
    m_ship->ResetJump();
    EXPECT_TRUE(Panel()->RequestJumpTo(fleetTarget->GetMID()));
    // The ship is released from the fleet before the fixture takes its world down.
    fleets->RemoveShipFromFleet(fleet, m_ship);
}

TEST_F(Scanner, ScanShowsThePickedObjectsDetailsAndHailSaysWhyNothingAnswers)
{
    Ship* scout = ShipAt(Ogre::Vector3(0, 0, -900));
    ASSERT_TRUE(scout);
    Open();
    // A failed assertion inside the lambda leaves only the lambda, so a missing button is reported
    // but the test goes on with the next step.
    const auto click = [](const char* name) {
        CEGUI::Window* button = UISystem::FindWindow(name);
        ASSERT_TRUE(button);
        CEGUI::WindowEventArgs args(button);
        button->fireEvent(CEGUI::PushButton::EventClicked, args);
    };
    const UITextMessage* message = m_world.GetScreen<UITextMessage>();
    const UIScanDetails* details = m_world.GetScreen<UIScanDetails>();
    ASSERT_TRUE(message && details);

    // Clearing makes sure that nothing is picked, whatever the opening may have selected.
    m_list->clearAllSelections();
    click("Scanner/ScanButton");
    EXPECT_FALSE(details->IsActive()) << "nothing picked, nothing scanned";
    click("Scanner/HailButton");
    EXPECT_TRUE(message->IsActive());
    EXPECT_EQ(message->GetText(), Text("NEED_HAIL_TARGET"));

    m_list->setItemSelectState(CEGUI::MCLGridRef(m_list->getRowWithID(static_cast<CEGUI::uint>(scout->GetMID())), 0),
                               true);
    click("Scanner/ScanButton");
    EXPECT_TRUE(details->IsActive());
    // The MID is compared too, since an open panel alone would not prove that the picked ship was
    // scanned.
    EXPECT_EQ(details->GetShownMID(), scout->GetMID());

    // A ship without a crew to talk to does not respond, and says which.
    click("Scanner/HailButton");
    // The expected answer is built with the ship's name in it, which tells it apart from the
    // earlier message about a missing target.
    std::string silent = Text("DOES_NOT_RESPOND");
    TextDirectory::InsertVar(silent, "$TARGET$", GetMobileName(scout));
    EXPECT_EQ(message->GetText(), silent);
    EXPECT_TRUE(Panel()->IsActive()) << "the panel stays for another try";
}

TEST_F(Scanner, RowsAreColouredByHowThePlayerStandsToTheirObjects)
{
    Ship* friendly = ShipAt(Ogre::Vector3(0, 0, -700));
    Ship* pirate = ShipAt(Ogre::Vector3(0, 0, -800));
    ASSERT_TRUE(friendly && pirate);
    // Both factions are set before opening, so the rows are coloured from them as they are made.
    friendly->SetFaction(m_ship->GetFaction());
    pirate->SetFaction(Faction_Pirate);
    Open();
    // A text item has a colour for each corner, and the top left one stands for the whole cell
    // here.
    const auto colour = [&](const Mobile* mobile, int column) {
        return static_cast<CEGUI::ListboxTextItem*>(Cell(mobile, column))->getTextColours().d_top_left;
    };
    const struct
    {
        // The green is expected for the player's own faction and the red for pirates. Alpha is not
        // compared below.
        const Mobile* mobile;
        CEGUI::Colour colour;
    } rows[] = {{friendly, CEGUI::Colour(0.2f, 0.8f, 0.2f, 1.0f)}, {pirate, CEGUI::Colour(0.85f, 0.1f, 0.1f, 1.0f)}};
    for (const auto& row : rows)
        for (int column = UIScanner::Column_Type; column <= UIScanner::Column_Distance; ++column)
        {
            // Each column from type to distance is checked because cells are coloured separately,
            // so a single cell left in the default colour would show up with its column number.
            const CEGUI::Colour shown = colour(row.mobile, column);
            EXPECT_NEAR(shown.getRed(), row.colour.getRed(), 0.01f) << GetMobileName(row.mobile) << " " << column;
            EXPECT_NEAR(shown.getGreen(), row.colour.getGreen(), 0.01f) << GetMobileName(row.mobile) << " " << column;
            EXPECT_NEAR(shown.getBlue(), row.colour.getBlue(), 0.01f) << GetMobileName(row.mobile) << " " << column;
        }
}
