// Target selection on the game's layout, in a star system with real physics
// and a real camera: which object the "Select Next" controls pick, the
// automatic picks after a kill and of what the player keeps hitting, the
// bracket and the pointer to a target off screen.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>
#include <OgreCamera.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "ai/ActivitySystem.h"
#include "app/DemoSystem.h"
#include "combat/DamageSystem.h"
#include "combat/HealthData.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "input/InputControl.h"
#include "input/InputSystem.h"
#include "input/ShipController.h"
#include "objects/Asteroid.h"
#include "objects/Shield.h"
#include "objects/ObjectNames.h"
#include "objects/SpaceTurret.h"
#include "physics/ActorUserData.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "ai/PilotData.h"
#include "objects/ActionDirectory.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "items/ItemFactory.h"
#include "items/PossessionData.h"
#include "missions/Mission.h"
#include "missions/MissionSystem.h"
#include "missions/SurveyPlanetProgress.h"
#include "story/IntroSystem.h"
#include "screens/UITextMessage.h"
#include "story/TutorialSystem.h"
#include "world/CrewRoles.h"
#include "world/SceneSystem.h"
#include "platform/physics/World.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "core/OptionSystem.h"
#include "core/StringUtil.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "support/HudWorld.h"
#include "support/PersonHudWorld.h"
#include "support/SceneSupport.h"
#include "ui/UISelection.h"

namespace
{
// The length of an ordinary frame. Where a test is about waiting, it passes longer frames to
// Frames, whose first argument is the number of frames and whose second is the seconds each one
// takes.
constexpr float kSelectionDt = 1.0f / 60.0f;

// Puts the player's ship into a star system with the selection screen up before each test. The
// tests add ships relative to the camera, run frames to let the screen react, and read the target
// back. A fatal failure in SetUp keeps the test body from running.
class Selection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_stellar = m_world.MakeFlightScene("Velmora");
        m_ship = m_world.FlyPlayersShip(m_stellar);
        ASSERT_TRUE(m_ship);
        m_selection = m_world.GetScreen<UISelection>();
        m_world.Frames(2, kSelectionDt);
        ASSERT_TRUE(m_selection->IsActive()) << "shown with the ship HUD";
    }

    // A ship seen from the camera: ahead by a distance, turned off the
    // line of sight by an angle to the right (and up).
    Ship* Add(const char* templateName, float distance, float right = 0.0f, float up = 0.0f)
    {
        // The direction starts as the camera's view along negative z, is tilted up, then turned
        // right, then brought into the world by the camera's orientation. A right angle of 90
        // gives the camera's right and 180 lies straight behind it. The distance counts from the
        // camera, not from the player's ship, and the place is fixed at the moment of the call.
        CameraSystem* cameras = CameraSystem::Get();
        const Ogre::Quaternion q = cameras->GetCameraOrientation();
        const Ogre::Vector3 dir =
            q * (Ogre::Quaternion(Ogre::Degree(-right), Ogre::Vector3::UNIT_Y) *
                 Ogre::Quaternion(Ogre::Degree(up), Ogre::Vector3::UNIT_X) * Ogre::Vector3::NEGATIVE_UNIT_Z);
        return m_world.EnterShip(templateName, m_stellar, cameras->GetCameraPosition() + dir * distance);
    }

    // 0 stands for no target, both here and in what the picking methods return.
    MID Target() const { return m_selection->GetTarget(); }
    int RelationOf(const Mobile* other) const
    {
        return FactionSystem::Get()->GetRelation(other->GetFaction(), m_ship->GetFaction());
    }

    HudWorld m_world;
    Stellar* m_stellar = nullptr;
    Ship* m_ship = nullptr;
    UISelection* m_selection = nullptr;
};
}

TEST(SelectionPointer, TheAngleRunsClockwiseFromUpAndHasAValueOnTheCameraAxis)
{
    const struct
    {
        // x runs to the right and y upwards. The angle stays between 0 and 360, so a point to the
        // left gives 270 and not -90.
        float x, y, angle;
    } cases[] = {{0.0f, 1.0f, 0.0f},
                 {1.0f, 0.0f, 90.0f},
                 {0.0f, -1.0f, 180.0f},
                 {-1.0f, 0.0f, 270.0f},
                 {1.0f, 1.0f, 45.0f},
                 {-1.0f, 1.0f, 315.0f},
                 // Straight behind or ahead on the axis: no division by zero.
                 {0.0f, 0.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(UISelection::PointerAngle(c.x, c.y), c.angle, 1e-4f) << c.x << "," << c.y;
}

TEST(SelectionPointer, ItSitsOnTheBorderWhereTheAngleMeetsIt)
{
    // ws and hs are the pointer's size as fractions of the screen: 32 / 1024 = 0.03125 and 32 /
    // 768 = 0.0417. Taking them off 1 on the right and bottom edges keeps the whole pointer
    // visible.
    const float W = 1024.0f, H = 768.0f, pw = 32.0f, ph = 32.0f, ws = pw / W, hs = ph / H;
    const struct
    {
        // The angle is a share of the way round the border, clockwise from the middle of the top.
        // The border is 2 * 1024 + 2 * 768 = 3584 pixels long, so 90 degrees is 896: 512 to the
        // corner and 384 down, the middle of the right edge. At 359 degrees 3574 pixels are behind
        // it; less the 3072 up to the top left corner, 502 remain along the top.
        float angle, x, y;
    } cases[] = {{0.0f, (W / 2) / (W + pw), 0.0f},
                 {90.0f, 1.0f - ws, (H / 2) / (H + ph)},
                 {180.0f, (1.0f - ws) - (W / 2) / (W + pw), 1.0f - hs},
                 {270.0f, 0.0f, (1.0f - hs) - (H / 2) / (H + ph)},
                 {359.0f, ((2 * W + 2 * H) * 359.0f / 360.0f - 1.5f * W - 2 * H) / (W + pw), 0.0f}};
    for (const auto& c : cases)
    {
        // Both results come back by reference. They start outside the expected range, so one that
        // was never written fails the comparison.
        float x = -1.0f, y = -1.0f;
        UISelection::PointerPosition(c.angle, W, H, pw, ph, ws, hs, x, y);
        EXPECT_NEAR(x, c.x, 1e-4f) << c.angle;
        EXPECT_NEAR(y, c.y, 1e-4f) << c.angle;
    }
}

TEST(SelectionScore, NearerAndMoreCentralWinsAsteroidsAndTurretsComeLater)
{
    // Declared before the objects, so it is destroyed after them and is there for their whole
    // life.
    ObjectWorld world;
    Ship ship;
    Asteroid rock;
    SpaceTurret turret;
    using C = UISelection::Candidate;
    const struct
    {
        const char* what;
        // A candidate holds the object, its distance and its place on the screen, where 0.5 by 0.5
        // is the middle.
        C candidate, best;
        // The comparison is strict: with equal scores the earlier best stays, so the result
        // doesn't flip between two equally good objects.
        bool better;
    } cases[] = {
        {"nearer at the same place", {&ship, 100, 0.6f, 0.5f}, {&ship, 200, 0.6f, 0.5f}, true},
        {"equal scores keep the best", {&ship, 100, 0.6f, 0.5f}, {&ship, 100, 0.6f, 0.5f}, false},
        {"central beats near", {&ship, 150, 0.5f, 0.5f}, {&ship, 100, 0.9f, 0.5f}, true},
        // An asteroid scores its distance as 1 and 0.8 more: a ship ten
        // times as far at the same place wins over it.
        {"asteroid", {&rock, 10, 0.5f, 0.5f}, {&ship, 100, 0.5f, 0.5f}, false},
        {"ship over asteroid", {&ship, 100, 0.5f, 0.5f}, {&rock, 10, 0.5f, 0.5f}, true},
        // Yet a near asteroid in the centre beats a far ship at the edge.
        {"central asteroid", {&rock, 10, 0.5f, 0.5f}, {&ship, 200, 0.7f, 0.5f}, true},
        // A turret pays 0.5: beaten by a ship a little farther off.
        {"turret", {&turret, 80, 0.5f, 0.5f}, {&ship, 100, 0.5f, 0.5f}, false},
        {"turret far ahead", {&turret, 10, 0.5f, 0.5f}, {&ship, 100, 0.5f, 0.5f}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UISelection::IsBetterCandidate(c.candidate, c.best), c.better) << c.what;
}

TEST_F(Selection, SelectNextPicksWhatTheCameraLooksAtThenWalksOnWithinASecond)
{
    // A far ship straight on the line of sight, a near one a little aside
    // (neutral haulers: nothing is picked for the player by itself).
    Ship* ahead = Add("freighter", 3000.0f);
    Ship* aside = Add("freighter", 400.0f, 8.0f);
    ASSERT_TRUE(ahead && aside);
    m_world.Frames(1, kSelectionDt);

    // The look is tried first: what lies on the line of sight wins although the other ship is more
    // than seven times nearer, 400 against 3000.
    EXPECT_EQ(m_selection->SelectBestTarget(), ahead->GetMID()) << "the look beats the score";
    m_world.Frames(1, 0.5f);
    // Within a second of the last pick the cycle goes on, and a ship already visited in it is
    // passed over.
    EXPECT_EQ(m_selection->SelectBestTarget(), aside->GetMID()) << "the next press visits another";
    m_world.Frames(1, 1.5f);
    // After 1.5 seconds the list of visited ships starts afresh, so the ship ahead can be picked
    // again.
    EXPECT_EQ(m_selection->SelectBestTarget(), ahead->GetMID()) << "a new cycle after a pause";
    m_world.Frames(1, 0.5f);
    EXPECT_EQ(m_selection->SelectBestTarget(), aside->GetMID());
    m_world.Frames(1, 0.5f);
    // Both ships have been visited in this cycle and only half a second has passed. The pick
    // returns 0 and clears the target instead of starting over, and the text is empty a frame
    // later.
    EXPECT_EQ(m_selection->SelectBestTarget(), 0) << "nothing left in the cycle";
    m_world.Frames(1, kSelectionDt);
    EXPECT_EQ(std::string(UISystem::FindWindow("Selection/Text")->getText().c_str()), "");
    EXPECT_EQ(m_world.Asserts(), 0);
}

// A pick while the current place is still loading, or already put away,
// finds nothing and is reported.
TEST_F(Selection, APickWhileThePlaceLoadsOrIsPutAwayIsReported)
{
    Ship* hauler = Add("freighter", 3000.0f);
    ASSERT_TRUE(hauler);
    // Active but never loaded, which is the state of a place still being brought in. It lives on
    // the stack, so the real star system must be current again before this test ends.
    Stellar loading;
    loading.SetActive(true);
    SceneSystem::Get()->SetCurrentScene(&loading);
    const int asserts = m_world.Asserts();
    EXPECT_EQ(m_selection->SelectBestTarget(), 0) << "not loaded";
    EXPECT_EQ(m_world.Asserts(), asserts + 1);
    SceneSystem::Get()->SetCurrentScene(m_stellar);
    // The other half of the check: the place is loaded, but no longer active. The picks for any
    // object and for enemies are both covered, one in each half.
    m_stellar->SetActive(false);
    EXPECT_EQ(m_selection->SelectNextTarget(false), 0) << "not active";
    EXPECT_EQ(m_world.Asserts(), asserts + 2);
    m_stellar->SetActive(true);
    // With the place in order again the same ship is found, so the two refused picks have not used
    // it up for the cycle.
    EXPECT_EQ(m_selection->SelectBestTarget(), hauler->GetMID());
}

TEST_F(Selection, TheSelectControlsOfTheShipControllerPick)
{
    Ship* hauler = Add("freighter", 3000.0f);
    Ship* pirate = Add("fighter", 6000.0f, 4.0f);
    ASSERT_TRUE(hauler && pirate);
    // The controller that turns controls into picks comes with the controlled ship, so this has to
    // be set before the active controller is fetched.
    InputSystem::Get()->SetControlledMobile(m_ship, false);
    auto* controller = static_cast<ShipController*>(InputSystem::Get()->GetActiveController());
    ASSERT_TRUE(controller);
    // Hidden on purpose: the control has to bring the screen up itself before it picks.
    UISystem::Get()->SetScreenActive(UIScreen_Selection, false, false, false);
    controller->DoControl(Control_SelectNext);
    EXPECT_TRUE(m_selection->IsActive()) << "the control shows the selection";
    EXPECT_EQ(Target(), hauler->GetMID());
    m_world.Frames(1, 1.5f);
    // The enemy control passes over the hauler although it is nearer and lies straight ahead. The
    // pause before it starts a new cycle.
    controller->DoControl(Control_SelectNextEnemy);
    EXPECT_EQ(Target(), pirate->GetMID());
}

TEST_F(Selection, SelectNextEnemyTakesAMuchNearerOneOffScreenSelectNextNever)
{
    // Enemies beyond the reach of the automatic pick of a near enemy.
    Ship* onScreen = Add("fighter", 5000.0f, 5.0f);
    Ship* behind = Add("fighter", 300.0f, 180.0f);
    Ship* friendOnAxis = Add("scout", 1000.0f);
    ASSERT_TRUE(onScreen && behind && friendOnAxis);
    m_world.Frames(1, kSelectionDt);
    // An enemy out of view is taken only when it is less than a tenth as far away as the best one
    // in view: 300 against 5000 is 0.06.
    EXPECT_EQ(m_selection->SelectNextTarget(false), behind->GetMID()) << "under a tenth of the best's distance";
    m_world.Frames(1, 1.5f);
    m_selection->ClearTarget();
    // The camera looks along negative z, so this puts the ship 600 behind it. 600 against 5000 is
    // 0.12, over the limit, and the enemy in view wins.
    behind->SetPosition(CameraSystem::Get()->GetCameraPosition() +
                        CameraSystem::Get()->GetCameraOrientation() * Ogre::Vector3(0.0f, 0.0f, 600.0f));
    EXPECT_EQ(m_selection->SelectNextTarget(false), onScreen->GetMID()) << "over a tenth: the one on screen";
    m_world.Frames(1, 1.5f);
    // The current target is never picked again, so it has to be cleared before a pick that may
    // return the same ship, and the pause before it empties the list of visited ones.
    m_selection->ClearTarget();
    EXPECT_EQ(m_selection->SelectBestTarget(), friendOnAxis->GetMID()) << "Select Next takes any, on screen only";
    m_world.Frames(1, 0.5f);
    // The ship on the axis is visited already. The one behind is nearer than the one in view and
    // would win if places off screen were looked at.
    EXPECT_EQ(m_selection->SelectBestTarget(), onScreen->GetMID()) << "never the one behind";
}

TEST_F(Selection, TheNextEnemyIsPickedASecondAfterAKill)
{
    Ship* first = Add("fighter", 5000.0f);
    Ship* second = Add("fighter", 5500.0f, 6.0f);
    ASSERT_TRUE(first && second);
    m_world.Frames(1, kSelectionDt);
    ASSERT_EQ(m_selection->SelectNextTarget(false), first->GetMID());

    // Far more damage than the ship can take, dealt in the name of the player's ship, so the kill
    // counts as the player's.
    DamageSystem::Get()->ApplyDamage(first, 1.0e6f, 0, m_ship->GetMID(), MobileType_Ship, m_ship->GetFaction(), 0,
                                     first->GetPosition(), Ogre::ColourValue::White, 0);
    m_world.Frames(1, 0.5f);
    EXPECT_NE(Target(), second->GetMID());
    // 0.5 and 0.6 seconds make 1.1, just past the wait of one second. At 0.5 the second enemy must
    // not be the target yet.
    m_world.Frames(1, 0.6f);
    EXPECT_EQ(Target(), second->GetMID());
}

TEST_F(Selection, TwoHitsOnAnotherEnemyMakeItTheTargetOnceTheManualPickIsSixSecondsOld)
{
    Ship* picked = Add("fighter", 5000.0f);
    Ship* hitOne = Add("fighter", 5000.0f, 10.0f);
    ASSERT_TRUE(picked && hitOne);
    m_world.Frames(1, kSelectionDt);
    ASSERT_EQ(m_selection->SelectBestTarget(), picked->GetMID());
    // One point of damage, enough to count as a hit by the player without destroying the ship over
    // the course of the test.
    const auto hit = [&] {
        DamageSystem::Get()->ApplyDamage(hitOne, 1.0f, 0, m_ship->GetMID(), MobileType_Ship, m_ship->GetFaction(), 0,
                                         hitOne->GetPosition(), Ogre::ColourValue::White, 0);
    };
    hit();
    hit();
    // Only 2.2 seconds after the manual pick, so two hits are not enough to replace it yet.
    m_world.Frames(2, 1.1f);
    EXPECT_EQ(Target(), picked->GetMID()) << "the manual pick is guarded";
    // Four more frames bring the time to 6.6 seconds and end the guard. The next hit alone changes
    // nothing, which also shows that the two early hits are no longer counted.
    m_world.Frames(4, 1.1f);
    hit();
    m_world.Frames(1, 1.1f);
    EXPECT_EQ(Target(), picked->GetMID()) << "one hit is not enough";
    // The second hit comes 1.1 seconds after the last one and the two still count together, so the
    // hits need not fall into the same moment.
    hit();
    m_world.Frames(1, 1.1f);
    EXPECT_EQ(Target(), hitOne->GetMID());
}

TEST_F(Selection, TheBracketShrinksOntoANewTargetAndTheTextTakesItsColour)
{
    Ship* hauler = Add("freighter", 800.0f, 3.0f);
    ASSERT_TRUE(hauler);
    m_world.Frames(1, kSelectionDt);
    ASSERT_EQ(m_selection->SelectBestTarget(), hauler->GetMID());
    CEGUI::Window* bracket = UISystem::FindWindow("Selection/SelectionBracket");
    CEGUI::Window* text = UISystem::FindWindow("Selection/Text");
    UISelection::Bounds bounds;
    ASSERT_TRUE(m_selection->ProjectTargetBounds(hauler, true, bounds));
    // The final width is 1.5 times the ship's width on the screen and the first one 2.25 times,
    // each held within limits. A ship 0.04 wide gets a bracket that shrinks from 0.09 to 0.06.
    const float end = std::min(std::max(1.5f * bounds.width, 0.02f), 0.5f);
    const float start = std::min(std::max(2.25f * bounds.width, 0.05f), 0.5f);

    // A frame of no length shows the bracket at the very start of its shrinking.
    m_world.Frames(1, 0.0f);
    EXPECT_TRUE(bracket->isVisible());
    EXPECT_NEAR(bracket->getWidth().d_scale, start, 1e-3f);
    // Relative height counts against the screen's height, so multiplying by the aspect ratio makes
    // the bracket square in pixels.
    EXPECT_NEAR(bracket->getHeight().d_scale, start * UISystem::Get()->GetAspectRatio(), 1e-3f);
    m_world.Frames(1, 0.15f);
    // Halfway after 0.15 seconds, so the shrinking takes 0.3 seconds at an even pace. The next
    // step passes that end, and the width must stop at the final value.
    EXPECT_NEAR(bracket->getWidth().d_scale, (start + end) / 2.0f, 1e-3f);
    m_world.Frames(1, 0.2f);
    EXPECT_NEAR(bracket->getWidth().d_scale, end, 1e-3f);
    // The bounds are measured from the screen's left edge and the bracket's position from the
    // middle, hence the 0.5.
    EXPECT_NEAR(bracket->getXPosition().d_scale, bounds.x - 0.5f, 1e-3f);
    EXPECT_TRUE(text->isVisible());
    EXPECT_NE(std::string(text->getText().c_str()).find(GetMobileName(hauler)), std::string::npos);
    EXPECT_NE(std::string(text->getText().c_str()).find("Health 100%"), std::string::npos);
    // The colours are compared in lower case because the property may give its hex digits back in
    // capitals.
    EXPECT_EQ(ToLower(text->getProperty("TextColours").c_str()), UISystem::GetRelationColours(RelationOf(hauler)));

    // Far off, the bracket keeps a fiftieth of the screen.
    hauler->SetPosition(CameraSystem::Get()->GetCameraPosition() +
                        CameraSystem::Get()->GetCameraDirection() * 20000.0f);
    m_world.Frames(1, kSelectionDt);
    // At 20000 the ship's own width would make the bracket too small to see, so the lower limit of
    // 0.02 decides.
    EXPECT_NEAR(bracket->getWidth().d_scale, 0.02f, 1e-4f);
}

// The central menu leaves the target's marks as they are: the bracket and
// the text stay up while it is open, the target kept.
TEST_F(Selection, TheTargetsMarksStayWhileTheCentralMenuIsUp)
{
    Ship* hauler = Add("freighter", 800.0f, 3.0f);
    ASSERT_TRUE(hauler);
    m_world.Frames(1, kSelectionDt);
    ASSERT_EQ(m_selection->SelectBestTarget(), hauler->GetMID());
    // The pick alone does not update the windows. A frame of no length does, without any time
    // passing.
    m_world.Frames(1, 0.0f);
    CEGUI::Window* bracket = UISystem::FindWindow("Selection/SelectionBracket");
    CEGUI::Window* text = UISystem::FindWindow("Selection/Text");
    ASSERT_TRUE(bracket->isVisible() && text->isVisible());
    // The menu opens, and closes once it has opened.
    UISystem::Get()->SetScreenActive(UIScreen_CentralMenu, true, true);
    // One second in small steps, enough for the menu to finish opening. It has to be fully open
    // before it is told to close, and gets the same time for that.
    m_world.Frames(20, 0.05f);
    ASSERT_TRUE(UISystem::Get()->IsScreenActive(UIScreen_CentralMenu));
    EXPECT_TRUE(bracket->isVisible());
    EXPECT_TRUE(text->isVisible());
    UISystem::Get()->SetScreenActive(UIScreen_CentralMenu, false, true);
    m_world.Frames(20, 0.05f);
    ASSERT_FALSE(UISystem::Get()->IsScreenActive(UIScreen_CentralMenu));
    EXPECT_EQ(Target(), hauler->GetMID());
    EXPECT_TRUE(bracket->isVisible());
    EXPECT_TRUE(text->isVisible());
    EXPECT_NE(std::string(text->getText().c_str()).find(GetMobileName(hauler)), std::string::npos);
    EXPECT_EQ(m_world.Asserts(), 0);
}

// The distance the text gives to a shielded ship counts from its shield's
// bubble, not from its hull.
TEST_F(Selection, TheDistanceToAShieldedShipCountsFromItsShield)
{
    Ship* hauler = Add("freighter", 800.0f, 3.0f);
    ASSERT_TRUE(hauler && hauler->GetShield());
    m_world.Frames(1, kSelectionDt);
    ASSERT_EQ(m_selection->SelectBestTarget(), hauler->GetMID());
    m_world.Frames(1, kSelectionDt);
    // The distance counts from the player's ship, while the ship was placed relative to the
    // camera, so it is measured here and not taken as 800.
    const float centre = hauler->GetPosition().distance(m_ship->GetPosition());
    const std::string byShield = UISystem::FormatDistance(centre - hauler->GetShield()->GetRadius(), true).c_str();
    const std::string byHull = UISystem::FormatDistance(centre - 0.7f * hauler->GetBoundingRadius(), true).c_str();
    // The two distances are rounded when they are turned into text. If they came out the same, the
    // checks below could not tell the shield from the hull.
    ASSERT_NE(byShield, byHull);
    const std::string shown = UISystem::FindWindow("Selection/Text")->getText().c_str();
    // The line breaks on both sides make this match a whole line, so the digits can't be found as
    // the end of a longer number.
    EXPECT_NE(shown.find("\n" + byShield + "\n"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("\n" + byHull + "\n"), std::string::npos) << shown;
}

TEST_F(Selection, ATargetOffScreenLosesItsBracketAndTextAndOneLeavingTheSceneIsDropped)
{
    Ship* pirate = Add("fighter", 300.0f, 90.0f);
    ASSERT_TRUE(pirate);
    m_selection->SetTarget(pirate->GetMID(), false);
    m_world.Frames(1, kSelectionDt);
    // Being out of view takes away the bracket and the text but not the target itself, so they can
    // return when the ship comes into view.
    EXPECT_EQ(Target(), pirate->GetMID());
    EXPECT_FALSE(UISystem::FindWindow("Selection/SelectionBracket")->isVisible());
    EXPECT_EQ(std::string(UISystem::FindWindow("Selection/Text")->getText().c_str()), "");

    pirate->RemoveFromScene();
    TakeFromScene(*m_stellar, pirate);
    // The target must be gone before the ship is deleted, since the selection would otherwise
    // still hold its MID. The frame after the delete shows that nothing looks for it any more.
    EXPECT_EQ(Target(), 0) << "a target leaving the scene is dropped";
    delete pirate;
    m_world.Frames(1, kSelectionDt);
    EXPECT_EQ(m_world.Asserts(), 0);
}

TEST_F(Selection, TheLookSeesThroughShieldsShotsAndJumpSpaceButNotThroughBodies)
{
    // A ship straight ahead, too far to be scored, is picked only by the
    // look; with the look blocked the near one aside is picked by the score.
    Ship* ahead = Add("freighter", 30000.0f);
    Ship* aside = Add("freighter", 400.0f, 8.0f);
    ASSERT_TRUE(ahead && aside);
    CameraSystem* cameras = CameraSystem::Get();
    physics::ActorDesc desc;
    desc.type = physics::ActorType::Static;
    // The box stands 1500 ahead, between the camera and the far ship. It is 200 wide, which covers
    // under 4 degrees to each side from there, so the ship 8 degrees aside stays clear of it.
    desc.pose =
        physics::Pose(PhysicsSystem::ToPhysics(cameras->GetCameraPosition() + cameras->GetCameraDirection() * 1500.0f),
                      PhysicsSystem::ToPhysics(Ogre::Quaternion::IDENTITY));
    physics::ShapeDesc shape;
    shape.type = physics::ShapeType::Box;
    shape.halfExtents = PhysicsSystem::ToPhysics(Ogre::Vector3(100.0f));
    // Only a first value: each case below sets its own group on this same shape, so nothing but
    // the group changes from one case to the next.
    shape.group = CollisionGroup_Bullet;
    desc.shapes.push_back(shape);
    physics::Actor* body =
        PhysicsFactory::Get()->CreateActor(m_stellar->GetPhysicsScene(), desc, ActorUserData::ForPagedGeometry());
    ASSERT_TRUE(body && body->Shapes().size() == 1);

    const struct
    {
        const char* what;
        uint32_t group;
        bool seen;  // whether the far ship is seen through it
    } cases[] = {
        {"a shot", CollisionGroup_Bullet, true},
        {"a shield", CollisionGroup_Shield, true},
        {"jump space", CollisionGroup_JumpSpace, true},
        {"a body without collisions", CollisionGroup_NonCollidable, true},
        {"a fixed body", CollisionGroup_CollidableNonMovable, false},
        {"a moving body", CollisionGroup_CollidableMovable, false},
        {"the environment", CollisionGroup_CollidableEnvironment, false},
        {"a level mesh", CollisionGroup_TriangleMesh, false},
        {"a flier", CollisionGroup_Flier, false},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(body->Shapes()[0]->SetGroup(c.group)) << c.what;
        m_selection->ClearTarget();  // the current target is never picked again
        m_world.Frames(1, 1.5f);     // a new cycle of picks
        // Blocked, the look finds no ship and the score decides. The far ship is out of its reach
        // at 30000, so the near one aside is the answer; which ship comes back therefore tells
        // whether the look passed through.
        EXPECT_EQ(m_selection->SelectBestTarget(), c.seen ? ahead->GetMID() : aside->GetMID()) << c.what;
    }
}

TEST_F(Selection, AFarPirateStaysSelectedUnlessAFleetAttacksHere)
{
    Ship* pirate = Add("fighter", 30000.0f);
    ASSERT_TRUE(pirate);
    pirate->SetFaction(Faction_Pirate);
    m_selection->SetTarget(pirate->GetMID(), false);
    m_world.Frames(1, kSelectionDt);
    // Distance alone does not drop a pirate. At 30000 it is already beyond the limit of 25000 and
    // still stays the target.
    EXPECT_EQ(Target(), pirate->GetMID()) << "no fleet attack";

    // A fleet whose lead flies at its target in this star system.
    Ship* lead = Add("fighter", 2000.0f, 30.0f);
    Ship* target = Add("freighter", 2500.0f, -30.0f);
    ASSERT_TRUE(lead && target);
    FleetSystem* fleets = FleetSystem::Get();
    Fleet* fleet = fleets->FindFleet(fleets->CreateFleet(m_ship->GetMID()));
    ASSERT_TRUE(fleet);
    // The attack needs the whole set: a lead ship present in this star system, a target that is
    // here as well, and a launch time that has come, which the current game time is.
    fleet->AddShip(lead->GetMID());
    fleet->SetLeadShip(lead->GetMID());
    fleet->SetTarget(target->GetMID());
    fleet->SetLaunchTime(TimeSystem::Get()->GetGameTime());
    m_world.Frames(1, kSelectionDt);
    EXPECT_EQ(Target(), 0) << "a pirate beyond 25000 is dropped while the fleet attacks";

    // Drops the target and puts the fleet away, so that no attack is under way when the fixture is
    // taken down.
    m_selection->SetTarget(0, false);
    fleets->ResetState();
}

// A presentation save of the Demo screen starts with the next enemy
// targeted, once its AI acts; only in the presentation mode, and once.
TEST_F(Selection, APresentationSaveTargetsTheNextEnemyOnceItsAIActs)
{
    Ship* friendOnAxis = Add("scout", 1000.0f);
    Ship* enemy = Add("fighter", 5000.0f, 5.0f);
    ASSERT_TRUE(friendOnAxis && enemy);
    m_world.Frames(1, kSelectionDt);
    DemoSystem* demo = DemoSystem::Get();
    ActivitySystem* activities = ActivitySystem::Get();

    m_selection->SetTarget(friendOnAxis->GetMID(), false);
    // The request waits as a flag until Tick finds its conditions met. Outside the presentation
    // mode Tick leaves the target alone.
    demo->SetSelectNextTargetPending(true);
    demo->Tick();
    EXPECT_EQ(Target(), friendOnAxis->GetMID()) << "outside the presentation mode";

    OptionSystem::Get()->m_gdcMode = true;
    activities->SetAIDisabled(true);
    demo->Tick();
    EXPECT_EQ(Target(), friendOnAxis->GetMID()) << "not while the AI is held";
    // Holding the AI only puts the pick off. The flag has to survive these ticks or the enemy
    // would not be picked once the AI acts again.
    EXPECT_TRUE(demo->IsSelectNextTargetPending());

    activities->SetAIDisabled(false);
    demo->Tick();
    EXPECT_EQ(Target(), enemy->GetMID());
    EXPECT_FALSE(demo->IsSelectNextTargetPending());

    // Enough time for a new cycle, so the enemy could be picked again. That the target stays shows
    // that the used flag prevents it and not the list of visited ships.
    m_world.Frames(1, 1.5f);
    m_selection->SetTarget(friendOnAxis->GetMID(), false);
    demo->Tick();
    EXPECT_EQ(Target(), friendOnAxis->GetMID()) << "once only";
    // The option belongs to the shared option system and not to this test, so it is set back.
    OptionSystem::Get()->m_gdcMode = false;
}

TEST_F(Selection, TheTutorialsLockHoldsTheTargetAndAPickByControlSaysSo)
{
    Ship* locked = Add("freighter", 3000.0f, 6.0f);
    Ship* ahead = Add("freighter", 800.0f);
    ASSERT_TRUE(locked && ahead);
    TutorialSystem* tutorial = TutorialSystem::Get();
    // The lock does not change the target at once; the selection takes it over in the next frame.
    tutorial->SetTargetLockMID(locked->GetMID());
    m_world.Frames(1, kSelectionDt);
    EXPECT_EQ(Target(), locked->GetMID()) << "the lock is the target";

    for (bool enemy : {false, true})
    {
        SCOPED_TRACE(enemy);
        // While the lock holds, both picks return 0, although a ship straight ahead is free to be
        // picked. The message tells the player why, and the locked ship stays the target.
        EXPECT_EQ(enemy ? m_selection->SelectNextTarget(false) : m_selection->SelectBestTarget(), 0);
        m_world.Frames(1, kSelectionDt);
        EXPECT_EQ(Target(), locked->GetMID()) << "the pick leaves the lock alone";
        EXPECT_EQ(m_world.GetScreen<UITextMessage>()->GetText(), "Target locked on " + GetMobileName(locked));
    }
    // The message stays for three seconds.
    m_world.Frames(1, 2.9f);
    EXPECT_TRUE(m_world.GetScreen<UITextMessage>()->IsActive());

    tutorial->SetTargetLockMID(0);
    m_world.Frames(1, 1.5f);
    EXPECT_EQ(m_selection->SelectBestTarget(), ahead->GetMID()) << "free to pick again";
    tutorial->SetTargetLockMID(0);
    EXPECT_EQ(m_world.Asserts(), 0);
}

TEST_F(Selection, NothingIsPickedForThePlayerWhileTheFlightInstructorTeaches)
{
    Ship* enemy = Add("fighter", 2000.0f, 3.0f);
    ASSERT_TRUE(enemy);
    TutorialSystem* tutorial = TutorialSystem::Get();
    tutorial->SetFlightInstructorMID(enemy->GetMID());
    // Three frames of 1.1 seconds are more than the two that are enough for the automatic pick
    // further down, so only the lesson can be what holds it back.
    m_world.Frames(3, 1.1f);
    EXPECT_EQ(Target(), 0);
    tutorial->SetFlightInstructorMID(0);
    m_world.Frames(2, 1.1f);
    EXPECT_EQ(Target(), enemy->GetMID()) << "the near enemy is picked once the lesson is over";
}

namespace
{
// A pilot of the game's people, not yet placed anywhere.
Person* NewPilot()
{
    ActionDirectory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("action.xml"), "action_maps"));
    ItemFactory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("item.xml"), "items"));
    PersonFactory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("person.xml"), "people"));
    const Person* tmpl = PersonFactory::Get()->FindTemplate("zid pilot");
    if (!tmpl)
        return nullptr;
    Person* pilot = new Person(*tmpl);
    // The copy takes over the template mark along with everything else, and a person who is to
    // live in a scene must not carry it.
    pilot->SetTemplate(false);
    return pilot;
}
}

TEST_F(Selection, APersonFallingDeadIsNoLongerTheTargetButItsTextStays)
{
    Person* person = NewPilot();
    ASSERT_TRUE(person);
    person->SetStoredPosition(CameraSystem::Get()->GetCameraPosition() +
                              CameraSystem::Get()->GetCameraDirection() * 50.0f);
    PutInScene(*m_stellar, person);
    m_selection->SetTarget(person->GetMID(), false);
    m_world.Frames(1, kSelectionDt);
    ASSERT_EQ(Target(), person->GetMID());

    // Only the dying action starts here. The person stays in the scene, so it is the falling that
    // ends the targeting, not a removal.
    person->GetActionData()->StartAction(ActionType_Die, true, false);
    m_world.Frames(1, kSelectionDt);
    EXPECT_EQ(Target(), 0);
    CEGUI::Window* text = UISystem::FindWindow("Selection/Text");
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the text begins with the person's name.
    EXPECT_EQ(std::string(text->getText().c_str()).rfind(GetMobileName(person), 0), 0u) << "its last text";
    EXPECT_GT(text->getAlpha(), 0.9f);
    m_world.Frames(1, 1.0f);
    // Half gone after one second, as in an even fade of two seconds. The tolerance leaves room for
    // the ordinary frame before it.
    EXPECT_NEAR(text->getAlpha(), 0.5f, 0.02f) << "and fades";
    m_world.Frames(1, kSelectionDt);
    m_selection->ClearTarget();
}

TEST_F(Selection, WatchingAnotherShipShowsWhatItsPilotAimsAt)
{
    Ship* other = Add("fighter", 500.0f, 20.0f);
    Ship* aimedAt = Add("freighter", 2500.0f, 2.0f);
    ASSERT_TRUE(other && aimedAt);
    Person* pilot = NewPilot();
    ASSERT_TRUE(pilot);
    // The link is made from all sides: the pilot is put into the ship, the ship is told its pilot,
    // the pilot his ship, and the pilot's own query gets the target.
    SceneSystem::Get()->EnterMobile(other, pilot);
    other->SetPilotMID(pilot->GetMID());
    pilot->GetPossessionData()->SetShipMID(other->GetMID());
    pilot->GetPilotData()->GetTargetQuery().SetTarget(aimedAt->GetMID());

    // From here on the target shown comes from the watched ship's pilot and follows his query in
    // the next frame, also when that is emptied.
    CameraSystem::Get()->SetWatchedMID(other->GetMID());
    m_world.Frames(1, kSelectionDt);
    EXPECT_EQ(Target(), aimedAt->GetMID());
    pilot->GetPilotData()->GetTargetQuery().SetTarget(0);
    m_world.Frames(1, kSelectionDt);
    EXPECT_EQ(Target(), 0) << "a pilot aiming at nothing shows nothing";
    // The camera goes back to the player's ship, the state in which the fixture set it up.
    CameraSystem::Get()->SetWatchedMID(m_ship->GetMID());
}

// What the player picked himself stays picked while he keeps hitting another
// enemy when it is where he is heading: a station or battleship beyond a
// jump, or a target of his planet survey.
TEST_F(Selection, HittingAnEnemyDoesNotTakeTheTargetOffAFarStationOrASurveyTarget)
{
    Ship* enemy = Add("fighter", 5000.0f, 10.0f);
    ASSERT_TRUE(enemy);
    // Whether the picked target is still the target after two hits on the
    // enemy, once the guard of the manual pick is over.
    const auto keptAgainstHits = [&](Mobile* picked) {
        m_selection->SetTarget(picked->GetMID(), false);
        // 6.6 seconds, past the six for which a manual pick is guarded. Without this wait the
        // target would be kept in every case and the test would show nothing.
        m_world.Frames(6, 1.1f);
        // Two hits, the number that otherwise makes the enemy the target, followed by one frame in
        // which the change can happen.
        for (int i = 0; i < 2; ++i)
            DamageSystem::Get()->ApplyDamage(enemy, 1.0f, 0, m_ship->GetMID(), MobileType_Ship, m_ship->GetFaction(), 0,
                                             enemy->GetPosition(), Ogre::ColourValue::White, 0);
        m_world.Frames(1, 1.1f);
        return Target() == picked->GetMID();
    };

    Ship* station = Add("station", 150000.0f);
    ASSERT_TRUE(station);
    EXPECT_TRUE(keptAgainstHits(station)) << "a station beyond a jump";
    // The same station, moved to 3000 from the player's ship, so only the distance differs from
    // the case before.
    station->SetPosition(m_ship->GetPosition() + CameraSystem::Get()->GetCameraDirection() * 3000.0f);
    EXPECT_FALSE(keptAgainstHits(station)) << "a station near by";

    Ship* surveyed = Add("freighter", 3000.0f, -6.0f);
    ASSERT_TRUE(surveyed);
    // The same freighter is tried before and after the mission exists. Losing the target now shows
    // that an ordinary ship near by is not kept.
    EXPECT_FALSE(keptAgainstHits(surveyed)) << "before the survey";
    Person* player = NewPilot();
    ASSERT_TRUE(player);
    player->SetFaction(m_ship->GetFaction());
    SceneSystem::Get()->EnterMobile(m_ship, player);
    // The survey is the player's, so there has to be a player: a person of the ship's faction,
    // inside the ship and known to the story as the one who flies it.
    IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), m_ship->GetMID());
    auto survey = std::make_unique<Mission>(MissionType_SurveyPlanet, m_ship->GetFaction());
    // The first argument lists the objects to survey, and the picked freighter is the only one.
    survey->GetSurveyPlanetProgress()->SetStoryFlags({surveyed->GetMID()}, 0, 0);
    // The mission system takes over the mission, so only its id is kept, for removing it at the
    // end.
    const int id = MissionSystem::Get()->RegisterMission(std::move(survey))->GetMissionId();
    EXPECT_TRUE(keptAgainstHits(surveyed)) << "a survey target";
    // The mission goes first and then the player's person is forgotten, leaving the story with the
    // ship alone.
    MissionSystem::Get()->RemoveMission(id);
    IntroSystem::Get()->SetPlayerMIDs(0, m_ship->GetMID());
    EXPECT_EQ(m_world.Asserts(), 0);
}

// In a station the crew say what they do there and pirates keep it to
// themselves; the player's own people show no health, everyone else does.
TEST(SelectionText, AStationsCrewShowTheirJobPiratesDoNotAndOwnPeopleShowNoHealth)
{
    PersonHudWorld world(Scene::KindStation);
    world.StartCamera();
    world.AddPlayer(Faction_Ostravine, Ogre::Vector3(0.0f, 0.0f, 5.0f));
    Ogre::Camera* camera = CameraSystem::Get()->GetCamera();
    // The camera stands at the origin, two units up, and looks along negative z. The people stand
    // ten units ahead at -2, 0 and 2, all in view side by side, while the player is behind it.
    camera->getParentSceneNode()->setPosition(0.0f, 2.0f, 0.0f);
    camera->getParentSceneNode()->setOrientation(Ogre::Quaternion::IDENTITY);
    UISelection* selection = world.GetScreen<UISelection>();
    selection->SetActive(true, false);
    TextDirectory* texts = TextDirectory::Get();
    // The expected lines are made from the same texts the game uses, so the test does not depend
    // on their wording. 40 is the health each person gets below.
    std::string health = texts->LookupText("SELECTION_HEALTH");
    TextDirectory::InsertVar(health, "$PERCENT$", 40);
    const std::string medic = texts->LookupText("Medic");
    const struct
    {
        int faction;
        bool job;
        bool healthLine;
    } rows[] = {{Faction_Ostravine, true, false}, {Faction_Pirate, false, true}, {Faction_Zid, true, true}};
    float x = -2.0f;
    for (const auto& row : rows)
    {
        Person* person = world.Add(row.faction, Ogre::Vector3(x, 0.0f, -10.0f));
        x += 2.0f;
        person->SetOccupation(Occupation_Medic);
        person->GetHealthData()->m_health = 40.0f;
        std::vector<std::string> lines;
        selection->SetTarget(person->GetMID(), false);
        // One frame writes the text for this person. The target is checked first, so that the
        // lines of the person before are not read by mistake.
        world.Frames(1, 1.0f / 60.0f);
        ASSERT_EQ(selection->GetTarget(), person->GetMID()) << "faction " << row.faction;
        std::istringstream text(UISystem::FindWindow("Selection/Text")->getText().c_str());
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        // Whole lines are counted, so a word inside a name or another line does not match, and a
        // line written twice fails as well.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), medic), row.job ? 1 : 0) << "faction " << row.faction;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), health), row.healthLine ? 1 : 0) << "faction " << row.faction;
    }
}
