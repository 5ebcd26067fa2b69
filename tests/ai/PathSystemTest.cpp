// Searches on a planet surface: a generated height map (flat ground, a
// cliff) with real Bullet obstacles. The cost of stepping into a cell with
// blocked or unwalkable cells around it, ways round walls, the first cell
// that is never walkable, a start on a slope exactly at the walker's limit,
// positions in one cell, walkable places near a point, cells under a box and
// a turned capsule, and the cover claims a save keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreMaterialManager.h>
#include <OgreSceneManager.h>
#include <OgreStringConverter.h>

#include "ai/PathData.h"
#include "ai/PathMap.h"
#include "ai/PathSystem.h"
#include "combat/DamageRecord.h"
#include "combat/HealthData.h"
#include "console/DiagnosticsSystem.h"
#include "core/OptionSystem.h"
#include "core/TimeSystem.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/ActionDirectory.h"
#include "objects/Building.h"
#include "objects/PersonFactory.h"
#include "objects/Person.h"
#include "physics/ActorUserData.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "strategy/Faction.h"
#include "support/LandscapeTestTerrain.h"
#include "support/ObjectWorld.h"
#include "support/PersonTestWorld.h"
#include "world/Landscape.h"

namespace
{
constexpr int kGroundSize = 65;
constexpr float kGroundWorld = 128.0f;
constexpr float kGroundCell = kGroundWorld / (kGroundSize - 1);
constexpr float kGroundHeight = 20.0f;
// Flat ground at 20 west of x = 80; there a cliff climbs 80 within 8 units
// to a flat top.
constexpr int kCliffSample = 40;

// The debug markers' material, which the game's media define.
void DebugMaterial(const char* name)
{
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    if (!materials.resourceExists(name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME))
        materials.create(name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
}

unsigned CliffSample(int column, int)
{
    if (column <= kCliffSample)
        return 13107;
    if (column >= kCliffSample + 4)
        return 65535;
    return 13107 + unsigned(column - kCliffSample) * (65535 - 13107) / 4;
}

class PathSystemTest : public ::testing::Test
{
protected:
    PathSystemTest()
    {
        landscape = world.GetScene().AsLandscape();
        landscape->SetActive(true);
        landscape->BuildPathMap();
        PathSystem::Get()->OnLandscapeActivated(landscape);
        walker.GetPathData()->deg_max_walkable_slope = 35.0f;
    }
    ~PathSystemTest() override { PathSystem::Get()->OnLandscapeDeactivated(); }

    PathMap& Map() const { return *landscape->GetPathMap(); }
    static int Cell(int row, int column) { return row * (kGroundSize - 1) + column; }
    static Ogre::Vector3 Centre(int row, int column)
    {
        return Ogre::Vector3((row + 0.5f) * kGroundCell, kGroundHeight, (column + 0.5f) * kGroundCell);
    }
    int Solve(int fromRow, int fromColumn, int toRow, int toColumn)
    {
        return PathSystem::Get()->Solve(&walker, Centre(fromRow, fromColumn), Centre(toRow, toColumn), path, cost);
    }

    // A person with a small capsule whose actions include every one the
    // movement asks for.
    Person* AddWalker(const Ogre::Vector3& position)
    {
        std::string actions;
        for (const char* type :
             {"Walk", "Run", "TurnLeft", "TurnRight", "StrafeLeft", "StrafeRight", "RunJump", "Idle"})
            actions += std::string("<action><type>") + type + "</type><animation>A</animation></action>";
        ActionDirectory::Get()->LoadXML(ParseElement("<action_maps><action_map><template>walking</template>" + actions +
                                                     "</action_map></action_maps>"));
        PersonFactory::Get()->LoadXML(
            ParseElement("<people><person><template>walker</template><mesh>Person.mesh</mesh>"
                         "<action_data><action_map>walking</action_map></action_data><person_movement_data>"
                         "<capsule_radius>0.5</capsule_radius><capsule_height>1</capsule_height></person_movement_data>"
                         "</person></people>"));
        const Person* tmpl = PersonFactory::Get()->FindTemplate("walker");
        return tmpl ? world.AddPerson(*tmpl, position) : nullptr;
    }

    // Another person of the template AddWalker made.
    Person* AddPeer(const Ogre::Vector3& position)
    {
        const Person* tmpl = PersonFactory::Get()->FindTemplate("walker");
        return tmpl ? world.AddPerson(*tmpl, position) : nullptr;
    }

    physics::Actor* AddShape(const Ogre::Vector3& centre, const physics::ShapeDesc& shape,
                             const Ogre::Quaternion& orientation) const
    {
        physics::ActorDesc desc;
        desc.type = physics::ActorType::Static;
        desc.pose = physics::Pose(PhysicsSystem::ToPhysics(centre), PhysicsSystem::ToPhysics(orientation));
        desc.shapes.push_back(shape);
        return PhysicsFactory::Get()->CreateActor(&world.World(), desc, ActorUserData::ForPagedGeometry());
    }

    PersonTestWorld world{Scene::KindLandscape, -50.0f};
    Landscape* landscape = nullptr;
    LandscapeTestTerrain terrain{
        world.GetSceneManager(), *world.GetScene().AsLandscape(), kGroundSize, kGroundWorld, 100.0f, CliffSample};
    Person walker;
    std::vector<int> path;
    float cost = 0.0f;
};
}

TEST_F(PathSystemTest, SteppingIntoACellCostsMoreForEachBlockedOrUnwalkableCellAroundIt)
{
    // Each case far enough from the others that no search sees another's
    // cells. The way is one step: what it costs is the cost of the cell
    // stepped into.
    struct Case
    {
        int fromRow, fromColumn, toRow, toColumn;
        std::vector<int> blocked;
        float cost;
        const char* what;
    };
    const Case cases[] = {
        {10, 10, 10, 11, {}, 1.0f, "open ground"},
        {10, 30, 10, 31, {Cell(10, 31)}, 26.0f, "a blocked cell"},
        {10, 50, 10, 51, {Cell(10, 52)}, 5.0f, "beside a blocked cell"},
        {20, 10, 20, 11, {Cell(19, 12), Cell(21, 12)}, 9.0f, "beside two blocked cells"},
        {20, 30, 20, 31, {Cell(20, 31), Cell(20, 32)}, 30.0f, "blocked, beside a blocked cell"},
        {1, 30, 0, 30, {}, 7.0f, "at the map's edge: three neighbours off the map"},
        {1, 1, 0, 1, {}, 9.0f, "beside the first cell, which counts as unwalkable"},
        {38, 20, 39, 20, {}, 7.0f, "at the cliff's foot: three steep neighbours"},
    };
    for (const Case& c : cases)
        for (int cell : c.blocked)
            Map().SetBlocked(cell, MID(7));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Solve(c.fromRow, c.fromColumn, c.toRow, c.toColumn), SolveResult_Solved);
        EXPECT_EQ(path, (std::vector<int>{Cell(c.fromRow, c.fromColumn), Cell(c.toRow, c.toColumn)}));
        EXPECT_FLOAT_EQ(cost, c.cost);
    }
    EXPECT_EQ(world.Asserts(), 0);
}

TEST_F(PathSystemTest, AWayGoesRoundAShortWallAndThroughOneThatSpansTheMap)
{
    // Blocked cells across column 30, the whole map: the way has to cross,
    // through one blocked cell.
    for (int row = 0; row < kGroundSize - 1; ++row)
        Map().SetBlocked(Cell(row, 30), MID(0));
    ASSERT_EQ(Solve(25, 20, 25, 40), SolveResult_Solved);
    EXPECT_EQ(path.front(), Cell(25, 20));
    EXPECT_EQ(path.back(), Cell(25, 40));
    EXPECT_EQ(std::count_if(path.begin(), path.end(), [&](int cell) { return Map().IsBlocked(cell); }), 1);
    EXPECT_GT(cost, 26.0f + 20.0f);

    // The wall shrinks to rows 20 to 30. Told through an obstacle put down
    // (a box far off), the next search walks round its end.
    Map().UnblockOwner(MID(0));
    for (int row = 20; row <= 30; ++row)
        Map().SetBlocked(Cell(row, 30), MID(0));
    PathSystem::Get()->BlockActorCells(
        landscape, world.AddBox(Ogre::Vector3(10, kGroundHeight, 120), Ogre::Vector3(1, 1, 1), 0), MID(0));
    ASSERT_EQ(Solve(25, 20, 25, 40), SolveResult_Solved);
    EXPECT_EQ(std::count_if(path.begin(), path.end(), [&](int cell) { return Map().IsBlocked(cell); }), 0);
    EXPECT_EQ(world.Asserts(), 0);
}

TEST_F(PathSystemTest, TheFirstCellIsNeverWalkableAndASlopeAtTheLimitNeitherStartsNorEndsASearch)
{
    PathSystem* paths = PathSystem::Get();
    // Nothing leads into the first cell, flat as it is.
    EXPECT_EQ(Solve(2, 2, 0, 0), SolveResult_NoSolution);
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(world.Asserts(), 0);
    EXPECT_FALSE(paths->IsCellWalkable(0, &walker));
    EXPECT_EQ(world.Asserts(), 1);

    // A walker whose limit is exactly the cliff's slope may cross the cliff
    // but neither starts nor ends a search on it.
    const int cliff = Cell(41, 20);
    const float slope = Map().GetSlope(cliff);
    ASSERT_GT(slope, 35.0f);
    walker.GetPathData()->deg_max_walkable_slope = slope;
    EXPECT_TRUE(paths->IsCellWalkable(cliff, &walker));
    EXPECT_EQ(Solve(41, 20, 30, 20), SolveResult_StartNodeNotWalkable);
    EXPECT_EQ(Solve(30, 20, 41, 20), SolveResult_EndNodeNotWalkable);
    // From the foot of the cliff to its top.
    ASSERT_EQ(Solve(35, 20, 50, 20), SolveResult_Solved);
    EXPECT_NE(std::find(path.begin(), path.end(), cliff), path.end());
    // The usual limit: the cliff is a wall across the whole map.
    walker.GetPathData()->deg_max_walkable_slope = 35.0f;
    EXPECT_FALSE(paths->IsCellWalkable(cliff, &walker));
    EXPECT_EQ(Solve(35, 20, 50, 20), SolveResult_NoSolution);

    // Two positions in one cell.
    path = {5};
    EXPECT_EQ(paths->Solve(&walker, Centre(12, 12) + Ogre::Vector3(0.4f, 0, 0.3f),
                           Centre(12, 12) - Ogre::Vector3(0.4f, 0, 0.3f), path, cost),
              SolveResult_StartEndSame);
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(world.Asserts(), 1);
}

TEST_F(PathSystemTest, WalkablePlacesNearAPointAndStraightWays)
{
    PathSystem* paths = PathSystem::Get();
    // On the cliff (x 80 to 88): 10 units west is the first walkable point
    // tried that is flat.
    const Ogre::Vector3 onCliff(83, 40, 60);
    EXPECT_EQ(paths->FindNearbyWalkablePosition(onCliff, &walker), onCliff + Ogre::Vector3(-10, 0, 0));
    // Off the map nothing within 50 is walkable.
    const Ogre::Vector3 away(-100, 0, -100);
    EXPECT_EQ(paths->FindNearbyWalkablePosition(away, &walker), away);
    // The first walkable cell round a cliff cell at its foot: North, the row
    // before, on the ground.
    Ogre::Vector3 snapped(81, 30, 61);
    ASSERT_TRUE(paths->SnapToAdjacentWalkable(&walker, snapped));
    EXPECT_TRUE(snapped.positionEquals(Centre(39, 30), 0.01f)) << snapped;
    Ogre::Vector3 deep(85, 30, 61);
    EXPECT_FALSE(paths->SnapToAdjacentWalkable(&walker, deep));

    // Straight ways: over flat ground; up the cliff; past a blocked cell.
    EXPECT_TRUE(paths->IsStraightPathWalkable(Ogre::Vector3(70, 0, 10), Ogre::Vector3(10, 0, 100), &walker, true));
    EXPECT_FALSE(paths->IsStraightPathWalkable(Ogre::Vector3(100, 0, 50), Ogre::Vector3(60, 0, 50), &walker, false));
    Map().SetBlocked(Map().GetCellIndex(Ogre::Vector3(40, 0, 52)), MID(3));
    EXPECT_TRUE(paths->IsStraightPathWalkable(Ogre::Vector3(60, 0, 50), Ogre::Vector3(20, 0, 50), &walker, false));
    EXPECT_FALSE(paths->IsStraightPathWalkable(Ogre::Vector3(60, 0, 50), Ogre::Vector3(20, 0, 50), &walker, true));
    EXPECT_TRUE(PathSystem::IsWithinPathRange(1999.0f));
    EXPECT_FALSE(PathSystem::IsWithinPathRange(2000.0f));
    EXPECT_EQ(world.Asserts(), 0);
}

TEST_F(PathSystemTest, TheCellsUnderABoxAndATurnedCapsuleAreBlocked)
{
    // A box 6 x 2 (x 17..23, z 29..31) and a capsule of radius 1 and length
    // 10 between its cap centres, turned to lie along x (x 44..56 at z 30).
    PathSystem* paths = PathSystem::Get();
    physics::ShapeDesc box;
    box.type = physics::ShapeType::Box;
    box.halfExtents = PhysicsSystem::ToPhysics(Ogre::Vector3(3, 2, 1));
    physics::ShapeDesc capsule;
    capsule.type = physics::ShapeType::Capsule;
    capsule.radius = 1.0f;
    capsule.height = 10.0f;
    const Ogre::Quaternion lying(Ogre::Degree(90), Ogre::Vector3::UNIT_Z);
    paths->BlockActorCells(landscape, AddShape(Ogre::Vector3(20, kGroundHeight + 1, 30), box, {}), MID(5));
    paths->BlockActorCells(landscape, AddShape(Ogre::Vector3(50, kGroundHeight + 1, 30), capsule, lying), MID(6));

    const auto blockedAt = [&](float x, float z) {
        return Map().IsBlocked(Map().GetCellIndex(Ogre::Vector3(x, 0, z)));
    };
    for (float x : {17.0f, 21.0f, 23.0f, 45.0f, 49.0f, 55.0f})
        for (float z : {29.0f, 31.0f})
            EXPECT_TRUE(blockedAt(x, z)) << x << ", " << z;
    for (const Ogre::Vector2& free :
         {Ogre::Vector2(15, 30), Ogre::Vector2(25, 30), Ogre::Vector2(21, 27), Ogre::Vector2(41, 30),
          Ogre::Vector2(59, 30), Ogre::Vector2(50, 27), Ogre::Vector2(50, 33)})
        EXPECT_FALSE(blockedAt(free.x, free.y)) << free;
    // Standing upright the capsule covers only the cells about its foot.
    Map().UnblockOwner(MID(6));
    paths->BlockActorCells(landscape, AddShape(Ogre::Vector3(50, kGroundHeight + 1, 50), capsule, {}), MID(6));
    EXPECT_TRUE(blockedAt(49, 49));
    EXPECT_FALSE(blockedAt(45, 49));
    EXPECT_FALSE(blockedAt(49, 30));
    EXPECT_TRUE(blockedAt(21, 29)) << "the box's cells stay";
    EXPECT_EQ(world.Asserts(), 0);
}

TEST_F(PathSystemTest, CoverClaimsAreSavedInPairsAndAClaimHidesItsPoint)
{
    PathSystem* paths = PathSystem::Get();
    const Ogre::Vector3 a(10, 20, 10), b(20, 20, 10), c(90, 20, 90);
    for (const Ogre::Vector3& p : {a, b, c})
        paths->AddCoverPoint(p);
    paths->ClaimCover(MID(12), b);
    EXPECT_EQ(paths->GetCoverCandidates(Ogre::Vector3(15, 20, 10), 20.0f), (std::vector<Ogre::Vector3>{a}));
    EXPECT_TRUE(paths->IsCoverClaimed(b));

    // A second claim without a release: reported, and only the new one holds.
    paths->ClaimCover(MID(12), a);
    EXPECT_EQ(world.Asserts(), 1);
    EXPECT_FALSE(paths->IsCoverClaimed(b));
    paths->ClaimCover(MID(4), c);
    // Saved owner by owner, each position followed by its owner.
    const XmlElement saved = paths->SaveState();
    std::vector<std::string> order;
    for (const XmlElement& child : saved.Children())
        order.push_back(child.GetName() + "=" + [&] {
            std::string text;
            child.GetText(text);
            return text;
        }());
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0].rfind("cover_position=90 20 90", 0), 0u) << order[0];
    EXPECT_EQ(order[1], "cover_position_owner=4");
    EXPECT_EQ(order[2].rfind("cover_position=10 20 10", 0), 0u) << order[2];
    EXPECT_EQ(order[3], "cover_position_owner=12");

    // Releasing another point than the one held is reported; the claim goes.
    paths->ReleaseCover(MID(4), a);
    EXPECT_EQ(world.Asserts(), 2);
    EXPECT_FALSE(paths->IsCoverClaimed(c));

    // Three positions and two owners: reported, and two claims restored.
    PathSystem::Get()->OnLandscapeDeactivated();
    paths->LoadState(ParseElement("<PathSystem><cover_position>1 2 3</cover_position>"
                                  "<cover_position_owner>31</cover_position_owner>"
                                  "<cover_position>4 5 6</cover_position>"
                                  "<cover_position_owner>32</cover_position_owner>"
                                  "<cover_position>7 8 9</cover_position></PathSystem>"));
    EXPECT_EQ(world.Asserts(), 3);
    EXPECT_EQ(paths->GetCoverClaims(),
              (std::map<MID, Ogre::Vector3>{{31, Ogre::Vector3(1, 2, 3)}, {32, Ogre::Vector3(4, 5, 6)}}));
    PathSystem::Get()->OnLandscapeActivated(landscape);
}

TEST(PathSystemWithoutLandscape, EveryQuestionIsReportedAndAnsweredNeutrally)
{
    PersonTestWorld world{Scene::KindLandscape, -50.0f};
    PathSystem* paths = PathSystem::Get();
    Person walker;
    std::vector<int> path{1};
    float cost = 0.0f;
    const int before = world.Asserts();
    EXPECT_EQ(paths->Solve(&walker, Ogre::Vector3(1, 0, 1), Ogre::Vector3(9, 0, 9), path, cost), SolveResult_None);
    EXPECT_FALSE(paths->IsPositionWalkable(Ogre::Vector3(1, 0, 1), &walker));
    EXPECT_EQ(paths->GetCellIndex(Ogre::Vector3(1, 0, 1)), 0);
    EXPECT_EQ(paths->FindNearbyWalkablePosition(Ogre::Vector3(1, 0, 1), &walker), Ogre::Vector3(1, 0, 1));
    EXPECT_EQ(world.Asserts(), before + 4);
    // A landscape whose terrain never came has no path map: searches on it
    // are reported too.
    Landscape* landscape = world.GetScene().AsLandscape();
    landscape->BuildPathMap();
    EXPECT_EQ(landscape->GetPathMap(), nullptr);
    paths->OnLandscapeActivated(landscape);
    EXPECT_EQ(paths->Solve(&walker, Ogre::Vector3(1, 0, 1), Ogre::Vector3(9, 0, 9), path, cost), SolveResult_None);
    EXPECT_EQ(world.Asserts(), before + 6);
    paths->OnLandscapeDeactivated();
}

TEST_F(PathSystemTest, AGoal2000UnitsAwayIsTooFarAndAStuckWalkerStaysStuckUntilItEscapes)
{
    PathSystem* paths = PathSystem::Get();
    Person* mover = AddWalker(Centre(20, 20));
    ASSERT_NE(mover, nullptr);
    const Ogre::Vector3 here = mover->GetPosition();
    TimeSystem::Get()->SetGameTime(10.0f);
    std::set<int>& requested = mover->GetActionData()->GetRequested();
    EXPECT_EQ(paths->MoveToPosition(here + Ogre::Vector3(2000, 0, 0), mover, 1, 0.1f, 1, 2, 45), PathResult_TooFar);
    EXPECT_TRUE(requested.empty()) << "nothing is done";
    EXPECT_NE(paths->MoveToPosition(here + Ogre::Vector3(1999, 0, 0), mover, 1, 0.1f, 1, 2, 45), PathResult_TooFar);
    // (Off the small map: the search that follows reports its goal.)
    const int afterFar = world.Asserts();

    // Walking (the request stands) without getting anywhere: stuck after
    // the timeout (5 s), and stuck until 20 units from where it got stuck.
    requested = {1};
    mover->GetPathData()->m_progressTime = -1.0f;
    EXPECT_FALSE(paths->IsStuck(mover));
    TimeSystem::Get()->SetGameTime(14.9f);
    EXPECT_FALSE(paths->IsStuck(mover));
    TimeSystem::Get()->SetGameTime(15.1f);
    EXPECT_TRUE(paths->IsStuck(mover));
    struct Step
    {
        float away;
        bool stuck;
    };
    for (const Step& step : {Step{5.0f, true}, Step{19.0f, true}, Step{21.0f, false}, Step{5.0f, false}})
    {
        mover->SetPosition(here + Ogre::Vector3(0, 0, step.away));
        requested = {1};
        EXPECT_EQ(paths->IsStuck(mover), step.stuck) << step.away << " away";
    }
    // Standing still is never stuck.
    requested.clear();
    TimeSystem::Get()->SetGameTime(30.0f);
    EXPECT_FALSE(paths->IsStuck(mover));
    EXPECT_EQ(world.Asserts(), afterFar);
}

TEST_F(PathSystemTest, ABuildingWithNoReachableEdgeIsApproachedAtItsOwnPosition)
{
    PathSystem* paths = PathSystem::Get();
    Person* mover = AddWalker(Centre(20, 20));
    ASSERT_NE(mover, nullptr);
    // Off the map: none of the eight points at any of the twelve distances
    // is walkable.
    Building building;
    building.SetStoredPosition(Ogre::Vector3(-400, 20, -400));
    const int before = world.Asserts();
    EXPECT_EQ(paths->GetTargetStandPosition(mover, &building), Ogre::Vector3(-400, 20, -400));
    EXPECT_GT(world.Asserts(), before);
    // A person's stand position is where it stands.
    EXPECT_EQ(paths->GetTargetStandPosition(mover, mover), mover->GetPosition());
}

TEST_F(PathSystemTest, AGoalJustOffTheFacingIsFacedDirectlyAndHysteresisHoldsATurn)
{
    PathSystem* paths = PathSystem::Get();
    Person* mover = AddWalker(Centre(20, 20));
    ASSERT_NE(mover, nullptr);
    // (The short walker template lacks keys a full one has.)
    const int before = world.Asserts();
    const Ogre::Vector3 here = mover->GetPosition();
    std::set<int>& requested = mover->GetActionData()->GetRequested();
    TimeSystem::Get()->SetGameTime(50.0f);
    // 5 degrees to the right of straight ahead (-Z): turned by 5 x 5 x 0.1
    // = 2.5 degrees toward it, and no turn asked for.
    const Ogre::Vector3 goal =
        here + Ogre::Quaternion(Ogre::Degree(-5), Ogre::Vector3::UNIT_Y) * Ogre::Vector3(0, 0, -50);
    requested = {4, 5};
    paths->TurnTowards(mover, goal, 0.1f, true);
    EXPECT_TRUE(requested.empty());
    const Ogre::Vector3 facing = mover->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    EXPECT_NEAR(facing.angleBetween(Ogre::Vector3::NEGATIVE_UNIT_Z).valueDegrees(), 2.5f, 0.05f);
    EXPECT_GT(facing.x, 0.0f) << "toward the right";

    // Far to the right: a right turn. The goal swaps sides within the
    // second: with hysteresis both turns stop; without, it turns left.
    mover->GetPathData()->m_steeringState = 0;
    mover->GetPathData()->m_steeringStateTime = -1.0f;
    requested.clear();
    const Ogre::Vector3 right = mover->GetPosition() + mover->GetOrientation() * Ogre::Vector3(30, 0, -10);
    const Ogre::Vector3 left = mover->GetPosition() + mover->GetOrientation() * Ogre::Vector3(-30, 0, -10);
    paths->TurnTowards(mover, right, 0.1f, true);
    EXPECT_EQ(requested, (std::set<int>{5}));
    TimeSystem::Get()->SetGameTime(50.5f);
    paths->TurnTowards(mover, left, 0.1f, true);
    EXPECT_TRUE(requested.empty());
    paths->TurnTowards(mover, left, 0.1f, false);
    EXPECT_EQ(requested, (std::set<int>{4}));
    // A second after the left turn began it may swap back.
    TimeSystem::Get()->SetGameTime(51.6f);
    paths->TurnTowards(mover, right, 0.1f, true);
    EXPECT_EQ(requested, (std::set<int>{5}));
    EXPECT_EQ(world.Asserts(), before);
}

TEST_F(PathSystemTest, CoverIsBestWithTheHostilesOnOneSideAtADistance)
{
    // A pirate near the far corner; the walker is a zid.
    Person* pirate = AddWalker(Ogre::Vector3(120, kGroundHeight, 120));
    Person* mover = AddPeer(Ogre::Vector3(60, kGroundHeight, 60));
    ASSERT_TRUE(pirate && mover);
    pirate->SetFaction(Faction_Pirate);
    mover->SetFaction(Faction_Zid);
    const int asserts = world.Asserts();
    const Ogre::Vector3 clear(10, kGroundHeight, 10);      // 155 from the pirate
    const Ogre::Vector3 tooNear(115, kGroundHeight, 120);  // 5 from the pirate
    const Ogre::Vector3 good(90, kGroundHeight, 120);      // 30 from the pirate
    PathSystem* paths = PathSystem::Get();
    Ogre::Vector3 best = Ogre::Vector3::ZERO;
    ASSERT_TRUE(paths->PickBestCover(mover, {clear, tooNear, good}, best));
    EXPECT_EQ(best, good);
    // Without hostiles near any candidate, or for a neutral, none is picked.
    best = Ogre::Vector3::ZERO;
    EXPECT_FALSE(paths->PickBestCover(mover, {clear}, best));
    mover->SetFaction(Faction_Neutral);
    EXPECT_FALSE(paths->PickBestCover(mover, {clear, tooNear, good}, best));
    EXPECT_EQ(best, Ogre::Vector3::ZERO);
    EXPECT_EQ(world.Asserts(), asserts);
}

TEST_F(PathSystemTest, TheThreatLiesTowardTheHostilesAndMostTowardThoseThatHurtUs)
{
    Person* east = AddWalker(Ogre::Vector3(90, kGroundHeight, 60));
    Person* north = AddPeer(Ogre::Vector3(60, kGroundHeight, 90));
    Person* friendly = AddPeer(Ogre::Vector3(30, kGroundHeight, 60));
    Person* mover = AddPeer(Ogre::Vector3(60, kGroundHeight, 60));
    ASSERT_TRUE(east && north && friendly && mover);
    east->SetFaction(Faction_Pirate);
    north->SetFaction(Faction_Pirate);
    friendly->SetFaction(Faction_Zid);
    mover->SetFaction(Faction_Zid);
    const int asserts = world.Asserts();
    PathSystem* paths = PathSystem::Get();
    // Level with the hostiles: the threat lies in the ground's plane.
    const Ogre::Vector3 at(60, east->GetPosition().y, 60);
    // Two hostiles alike: between them.
    const Ogre::Vector3 even = paths->GetThreatDirection(Faction_Zid, at, 50.0f, mover);
    EXPECT_TRUE(even.positionEquals(Ogre::Vector3(1, 0, 1).normalisedCopy(), 1e-3f)) << even;
    // The one that hurt the mover lately counts fifteen times.
    ASSERT_TRUE(mover->GetHealthData());
    mover->GetHealthData()->GetDamageRecord().AddEntry(north->GetMID(), Faction_Pirate, 10.0f, 0,
                                                       Ogre::ColourValue::White);
    const Ogre::Vector3 hurt = paths->GetThreatDirection(Faction_Zid, at, 50.0f, mover);
    EXPECT_TRUE(hurt.positionEquals(Ogre::Vector3(1, 0, 15).normalisedCopy(), 1e-3f)) << hurt;
    EXPECT_EQ(paths->GetThreatDirection(Faction_Neutral, at, 50.0f, mover), Ogre::Vector3::ZERO);
    EXPECT_EQ(paths->GetThreatDirection(Faction_Zid, at, 10.0f, mover), Ogre::Vector3::ZERO);
    EXPECT_EQ(world.Asserts(), asserts);
}

TEST_F(PathSystemTest, TheDebugMarkersShowAPathAndTheCellsAroundAPointByTheirSlope)
{
    PathSystem* paths = PathSystem::Get();
    Ogre::SceneManager* manager = world.GetSceneManager();
    DebugMaterial("pathnode");
    ASSERT_EQ(Solve(2, 2, 2, 10), SolveResult_Solved);
    paths->DisplayPathNodes(path);
    ASSERT_TRUE(manager->hasBillboardSet("PathSystem::DisplayPathNodes"));
    Ogre::BillboardSet* nodes = manager->getBillboardSet("PathSystem::DisplayPathNodes");
    ASSERT_EQ(nodes->getNumBillboards(), static_cast<int>(path.size()));
    EXPECT_EQ(nodes->getMaterialName(), "pathnode");
    EXPECT_TRUE(nodes->getBillboard(0)->getPosition().positionEquals(Centre(2, 2), 0.01f));
    EXPECT_EQ(nodes->getBillboard(0)->getColour(), Ogre::ColourValue::White);

    // Around a cell by the cliff: 25 x 25 cells, blocked violet, the cliff
    // red, the ground green. A second call replaces the first.
    PathSystem::Get()->BlockActorCells(
        landscape, AddShape(Centre(30, 34) + Ogre::Vector3(0, 1, 0), physics::ShapeDesc(), {}), MID(5));
    for (int call = 0; call < 2; ++call)
        paths->DisplayPathMap(&walker, Centre(30, kCliffSample));
    Ogre::BillboardSet* cells = manager->getBillboardSet("PathSystem::DisplayPathMap");
    ASSERT_EQ(cells->getNumBillboards(), 625);
    std::set<std::string> colours;
    for (int i = 0; i < cells->getNumBillboards(); ++i)
    {
        const Ogre::Billboard* marker = cells->getBillboard(i);
        const int cell = Map().GetCellIndex(marker->getPosition());
        const Ogre::ColourValue colour = marker->getColour();
        Ogre::ColourValue expected = colour;
        if (Map().IsBlocked(cell))
            expected = Ogre::ColourValue(0.45f, 0.11f, 1.0f, 1.0f);
        else if (Map().GetSlope(cell) > 35.0f)
            expected = Ogre::ColourValue::Red;
        else if (Map().GetSlope(cell) == 0.0f)
            expected = Ogre::ColourValue::Green;
        EXPECT_EQ(colour, expected) << "slope " << Map().GetSlope(cell);
        colours.insert(Ogre::StringConverter::toString(colour));
    }
    EXPECT_GE(colours.size(), 3u);
    EXPECT_EQ(world.Asserts(), 0);
}

TEST_F(PathSystemTest, TheDiagnosedWalkersSearchIsDrawnAndTracedAndNoOtherOnes)
{
    PathSystem* paths = PathSystem::Get();
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    DebugMaterial("pathnode");
    Person* mover = AddWalker(Centre(25, 20));
    Person* peer = AddPeer(Centre(20, 20));
    ASSERT_TRUE(mover && peer);
    for (Person* person : {mover, peer})
        person->GetPathData()->deg_max_walkable_slope = 35.0f;
    TimeSystem::Get()->SetGameTime(10.0f);
    OptionSystem::Get()->m_enableDiagnostics = true;
    diagnostics->SetDiagnosedMID(mover->GetMID());
    diagnostics->ClearDiagnosis();
    const int asserts = world.Asserts();

    // The way found is drawn whole, and told with the cells still ahead; the
    // search starts the text afresh.
    diagnostics->AppendText("Before the search\n");
    EXPECT_EQ(paths->FollowPathToTarget(mover, Centre(25, 30), 0.1f, 0), 1);
    Ogre::SceneManager* manager = world.GetSceneManager();
    ASSERT_TRUE(manager->hasBillboardSet("PathSystem::DisplayPathNodes"));
    const int drawn = manager->getBillboardSet("PathSystem::DisplayPathNodes")->getNumBillboards();
    EXPECT_GT(drawn, 5);
    EXPECT_EQ(diagnostics->GetDiagnosis(), "Seeking Path to target: Solved\nNum path steps left: " +
                                               std::to_string(drawn) + "\n > A* PathToTarget\n");

    // Following the way found searches no more.
    diagnostics->ClearDiagnosis();
    EXPECT_EQ(paths->FollowPathToTarget(mover, Centre(25, 30), 0.1f, 0), 1);
    EXPECT_EQ(diagnostics->GetDiagnosis().find("Seeking"), std::string::npos);

    // Up the cliff there is no way.
    mover->GetPathData()->ClearPath();
    diagnostics->ClearDiagnosis();
    EXPECT_EQ(paths->FollowPathToTarget(mover, Centre(50, 20), 0.1f, 0), SolveResult_NoSolution);
    EXPECT_EQ(diagnostics->GetDiagnosis(), "Seeking Path to target: NoSolution\n - no solution!\n");

    // Another walker, or diagnostics switched off, leave the text alone.
    diagnostics->ClearDiagnosis();
    EXPECT_EQ(paths->FollowPathToTarget(peer, Centre(20, 30), 0.1f, 0), 1);
    OptionSystem::Get()->m_enableDiagnostics = false;
    mover->GetPathData()->ClearPath();
    mover->GetPathData()->m_lastNoSolution = -1.0f;
    EXPECT_EQ(paths->FollowPathToTarget(mover, Centre(25, 30), 0.1f, 0), 1);
    EXPECT_EQ(diagnostics->GetDiagnosis(), "");
    EXPECT_EQ(world.Asserts(), asserts);
    diagnostics->SetDiagnosedMID(0);
}

TEST_F(PathSystemTest, AWalkerOnHisWayStrafesAwayFromABumpAndKeepsOnForFourTenthsOfASecondAfterIt)
{
    PathSystem* paths = PathSystem::Get();
    Person* mover = AddWalker(Centre(25, 20));
    ASSERT_TRUE(mover);
    PathData& data = *mover->GetPathData();
    data.deg_max_walkable_slope = 35.0f;
    TimeSystem::Get()->SetGameTime(10.0f);
    ActionData& actions = *mover->GetActionData();
    const auto strafesLeft = [&] { return actions.IsActionRequested(ActionType_StrafeLeft); };

    // A rock on his right: he steps left, away from it, while he runs into it.
    physics::ShapeDesc rock;
    rock.type = physics::ShapeType::Box;
    rock.halfExtents = PhysicsSystem::ToPhysics(Ogre::Vector3(0.5f, 0.5f, 0.5f));
    const Ogre::Vector3 right = mover->GetOrientation() * Ogre::Vector3::UNIT_X;
    physics::Actor* bumped = AddShape(mover->GetPosition() + right * 2.0f, rock, Ogre::Quaternion::IDENTITY);
    ASSERT_TRUE(bumped);
    data.SetBump(bumped, mover->GetPosition() + right * 1.5f);
    ASSERT_EQ(paths->FollowPathToTarget(mover, Centre(25, 30), 0.1f, 0), 1);
    EXPECT_TRUE(strafesLeft());

    // The bump is over: the sidestep goes on for 0.4 s after it, then stops.
    data.ClearBump();
    struct Case
    {
        float after;
        bool strafes;
    };
    for (const Case& c : {Case{0.3f, true}, Case{0.5f, false}})
    {
        TimeSystem::Get()->SetGameTime(10.0f + c.after);
        actions.GetRequested().clear();
        ASSERT_EQ(paths->FollowPathToTarget(mover, Centre(25, 30), 0.1f, 0), 1);
        EXPECT_EQ(strafesLeft(), c.strafes) << c.after << " s after the bump";
        EXPECT_TRUE(actions.IsActionRequested(ActionType_Walk)) << "he walks on along his way";
    }
}

TEST_F(PathSystemTest, AfterASearchFindsNoWayTheWalkerSearchesAgainOnlyFiveToSixSecondsLater)
{
    PathSystem* paths = PathSystem::Get();
    Person* mover = AddWalker(Centre(25, 20));
    ASSERT_TRUE(mover);
    mover->GetPathData()->deg_max_walkable_slope = 35.0f;
    TimeSystem::Get()->SetGameTime(10.0f);
    // Up the cliff there is no way.
    EXPECT_EQ(paths->FollowPathToTarget(mover, Centre(50, 20), 0.1f, 0), SolveResult_NoSolution);
    // A goal he could reach is not even searched for within 5 s...
    TimeSystem::Get()->SetGameTime(14.9f);
    EXPECT_EQ(paths->FollowPathToTarget(mover, Centre(25, 30), 0.1f, 0), SolveResult_NoSolution);
    EXPECT_FALSE(mover->GetPathData()->HasPath());
    // ...and is found once at most 6 s have passed.
    TimeSystem::Get()->SetGameTime(16.01f);
    EXPECT_EQ(paths->FollowPathToTarget(mover, Centre(25, 30), 0.1f, 0), 1);
    EXPECT_TRUE(mover->GetPathData()->HasPath());
}

TEST_F(PathSystemTest, AnObstacleOnTheWayIsPassedOnTheSideAwayFromItsMiddle)
{
    PathSystem* paths = PathSystem::Get();
    Person* mover = AddWalker(Centre(25, 20));
    ASSERT_TRUE(mover);
    PathData& data = *mover->GetPathData();
    TimeSystem::Get()->SetGameTime(10.0f);
    const Ogre::Vector3 goal = Centre(25, 30);
    const Ogre::Vector3 here = mover->GetPosition();
    // He faces his goal, along +Z.
    PhysicsSystem::Get()->SetMobileOrientation(mover, Ogre::Quaternion(Ogre::Degree(180), Ogre::Vector3::UNIT_Y));
    EXPECT_FALSE(paths->AvoidObstacles(0, mover, nullptr, goal, 0.1f)) << "an open way";
    EXPECT_EQ(data.m_avoidPoint, Ogre::Vector3::ZERO);

    // A crate 5 along the way, its middle a little to one side of it.
    const Ogre::Vector3 crate = here + Ogre::Vector3(0.5f, 0.0f, 5.0f);
    const Ogre::Vector3 half(1.0f, 2.0f, 0.5f);
    world.AddBox(crate, half, CollisionGroup_CollidableEnvironment);
    TimeSystem::Get()->SetGameTime(10.3f);
    EXPECT_FALSE(paths->AvoidObstacles(0, mover, nullptr, goal, 0.1f)) << "looked for at most every 0.5 s";
    TimeSystem::Get()->SetGameTime(10.6f);
    mover->GetActionData()->GetRequested().clear();
    EXPECT_TRUE(paths->AvoidObstacles(0, mover, nullptr, goal, 0.1f));
    EXPECT_TRUE(mover->GetActionData()->IsActionRequested(ActionType_Run)) << "passing it at a run";
    // Beside the crate, on the other side of the way from its middle, as far
    // out as the walker's size and the crate's half diagonal.
    EXPECT_LT(data.m_avoidPoint.x, here.x);
    EXPECT_NEAR(data.m_avoidPoint.z, crate.z, 0.01f);
    EXPECT_NEAR(data.m_avoidPoint.distance(crate), mover->GetLengthPlusHalfWidth() + half.length(), 0.05f);
}

TEST_F(PathSystemTest, AStuckWalkerWalksOnTurnsAtRandomAndJumpsAtMostOnceInFourSeconds)
{
    PathSystem* paths = PathSystem::Get();
    Person* mover = AddWalker(Centre(25, 20));
    ASSERT_TRUE(mover);
    mover->GetPathData()->deg_max_walkable_slope = 35.0f;
    ActionData& actions = *mover->GetActionData();
    TimeSystem::Get()->SetGameTime(10.0f);
    const auto handle = [&] {
        actions.GetRequested().clear();
        paths->HandleStuck(mover);
        const int turns =
            int(actions.IsActionRequested(ActionType_TurnLeft)) + int(actions.IsActionRequested(ActionType_TurnRight));
        EXPECT_LE(turns, 1) << "one way at a time";
        EXPECT_TRUE(actions.IsActionRequested(ActionType_Walk));
        return actions.IsActionRequested(ActionType_RunJump);
    };
    EXPECT_TRUE(handle()) << "flat ground ahead";
    TimeSystem::Get()->SetGameTime(13.9f);
    EXPECT_FALSE(handle()) << "3.9 s after the jump";
    TimeSystem::Get()->SetGameTime(14.1f);
    EXPECT_TRUE(handle()) << "4.1 s after the jump";
    // Turns are drawn from left, right and none: over many seconds each comes.
    std::set<int> drawn;
    for (int second = 0; second < 60; ++second)
    {
        TimeSystem::Get()->SetGameTime(20.0f + float(second) * 1.01f);
        handle();
        drawn.insert(actions.IsActionRequested(ActionType_TurnLeft)    ? 1
                     : actions.IsActionRequested(ActionType_TurnRight) ? 2
                                                                       : 0);
    }
    EXPECT_EQ(drawn, (std::set<int>{0, 1, 2}));
}

TEST_F(PathSystemTest, WithNoWayUpTheCliffAWalkerBacksUpStraightAndOnlyAWildCreatureCloseByWalksAtItsPrey)
{
    PathSystem* paths = PathSystem::Get();
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    DebugMaterial("pathnode");
    OptionSystem::Get()->m_enableDiagnostics = true;
    TimeSystem::Get()->SetGameTime(10.0f);
    // The prey stands on the cliff top, 80 above the flat ground.
    Person* first = AddWalker(Centre(10, 10));
    Person* prey = AddPeer(Centre(48, 20) + Ogre::Vector3(0, 80, 0));
    ASSERT_TRUE(first && prey);
    struct Case
    {
        const char* what;
        Ogre::Vector3 from;
        bool wild;
        int result;
        const char* told;
        bool walksAtPrey;
    };
    // From 67 the point 10 toward the prey is still on the flat; from 79 it
    // lies on the cliff's face. A ledge 70 up at 79 leaves the prey 21 away.
    const Ogre::Vector3 ledge = Centre(39, 20) + Ogre::Vector3(0, 70, 0);
    const Case cases[] = {
        {"well before the cliff", Centre(33, 20), false, PathResult_StraightPath,
         " > NoSolution: Attempting StraightChase Backup\n", false},
        {"a wild creature on a ledge close by", ledge, true, PathResult_Unreachable,
         " > NoSolution: trying direct MoveTowardsPosition\n", true},
        {"anyone else on that ledge", ledge, false, PathResult_Unreachable, " > NoSolution: complete failure.\n",
         false},
        {"a wild creature at the cliff's foot, 80 below", Centre(39, 20), true, PathResult_Unreachable,
         " > NoSolution: complete failure.\n", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Person* mover = AddPeer(c.from);
        ASSERT_TRUE(mover);
        mover->GetPathData()->deg_max_walkable_slope = 35.0f;
        mover->SetFaction(c.wild ? Faction_Wild : Faction_Zid);
        // Facing the cliff.
        PhysicsSystem::Get()->SetMobileOrientation(mover, Ogre::Quaternion(Ogre::Degree(-90), Ogre::Vector3::UNIT_Y));
        diagnostics->SetDiagnosedMID(mover->GetMID());
        diagnostics->ClearDiagnosis();
        const int asserts = world.Asserts();
        EXPECT_EQ(paths->MoveToTarget(prey, mover, 1.0f, 0.1f, ActionType_Walk, ActionType_Run, 45.0f), c.result);
        EXPECT_EQ(world.Asserts(), asserts);
        const std::string diagnosis = diagnostics->GetDiagnosis();
        EXPECT_NE(diagnosis.find(c.told), std::string::npos) << diagnosis;
        EXPECT_EQ(mover->GetPathData()->IsTargetUnreachable(prey->GetMID(), 20.0f), c.result == PathResult_Unreachable);
        EXPECT_EQ(mover->GetActionData()->IsActionRequested(ActionType_Walk),
                  c.walksAtPrey || c.result == PathResult_StraightPath);
    }
    OptionSystem::Get()->m_enableDiagnostics = false;
    diagnostics->SetDiagnosedMID(0);
}

TEST_F(PathSystemTest, AStraightChaseLooksAgainAtMostEveryHalfSecondUnlessItsTargetIsNearOrMovedOn)
{
    PathSystem* paths = PathSystem::Get();
    Person* mover = AddWalker(Centre(25, 20));
    ASSERT_TRUE(mover);
    mover->GetPathData()->deg_max_walkable_slope = 35.0f;
    const Ogre::Vector3 open = Centre(25, 40);
    const Ogre::Vector3 clifftop = Centre(50, 20) + Ogre::Vector3(0, 80, 0);
    const auto chase = [&](const Ogre::Vector3& point, Mobile* target) {
        return paths->StraightChaseToTarget(point, 0.1f, ActionType_Walk, ActionType_Run, 45.0f, false, mover, target);
    };
    TimeSystem::Get()->SetGameTime(10.0f);
    EXPECT_FALSE(chase(clifftop, nullptr)) << "no straight way up the cliff";
    TimeSystem::Get()->SetGameTime(10.4f);
    EXPECT_FALSE(chase(open, nullptr)) << "an open way, but not looked at again within half a second";
    TimeSystem::Get()->SetGameTime(10.5f);
    EXPECT_TRUE(chase(open, nullptr)) << "looked at again after half a second";

    // A building stays where it is: the way to it is not looked at again
    // within half a second.
    Building building;
    building.SetStoredPosition(open);
    ASSERT_TRUE(building.IsStationary());
    TimeSystem::Get()->SetGameTime(10.6f);
    EXPECT_TRUE(chase(clifftop, &building)) << "the earlier look holds";
    // A person may have moved: a goal other than where the way was looked
    // at is looked at anew, and so is any goal of a target within 25.
    Person* runner = AddPeer(open);
    ASSERT_TRUE(runner);
    TimeSystem::Get()->SetGameTime(10.7f);
    EXPECT_FALSE(chase(clifftop, runner)) << "a person 40 away, the goal somewhere else";
    TimeSystem::Get()->SetGameTime(11.3f);
    EXPECT_TRUE(chase(open, runner));
    PhysicsSystem::Get()->SetMobilePosition(Centre(25, 30), runner);
    TimeSystem::Get()->SetGameTime(11.4f);
    EXPECT_FALSE(chase(clifftop, runner)) << "a person within 25";
}

TEST_F(PathSystemTest, ABuildingIsApproachedAtTheNearestReachablePointOfARingRoundItKeptFiveSeconds)
{
    PathSystem* paths = PathSystem::Get();
    Person* mover = AddWalker(Centre(20, 20));
    ASSERT_TRUE(mover);
    mover->GetPathData()->deg_max_walkable_slope = 35.0f;
    TimeSystem::Get()->SetGameTime(10.0f);
    // On the cliff top, 3 from its edge: only the ring's points below it
    // can be reached.
    Building building;
    const Ogre::Vector3 centre = Centre(45, 20) + Ogre::Vector3(0, 80, 0);
    building.SetStoredPosition(centre);
    const float radius = building.GetBoundingRadius();
    const Ogre::Vector3 west = paths->GetTargetStandPosition(mover, &building);
    const auto flat = [](Ogre::Vector3 v) {
        v.y = 0.0f;
        return v;
    };
    EXPECT_LT(west.x, 80.0f) << "at the cliff's foot";
    EXPECT_NEAR(west.z, centre.z, 0.01f) << "straight west, the nearest of the ring to the walker";
    const float ring = flat(west).distance(flat(centre)) - radius;
    EXPECT_NEAR(ring, 10.0f * std::round(ring / 10.0f), 0.01f) << "the ring grows 10 at a time";
    EXPECT_TRUE(paths->IsPositionWalkable(west, mover));

    // The walker moves round to the south-west: the point is kept 5 s, then
    // the nearer one of the ring is taken.
    PhysicsSystem::Get()->SetMobilePosition(Centre(30, 2), mover);
    TimeSystem::Get()->SetGameTime(14.9f);
    EXPECT_EQ(paths->GetTargetStandPosition(mover, &building), west);
    TimeSystem::Get()->SetGameTime(15.1f);
    const Ogre::Vector3 later = paths->GetTargetStandPosition(mover, &building);
    EXPECT_NE(later, west);
    EXPECT_LT(later.squaredDistance(mover->GetPosition()), west.squaredDistance(mover->GetPosition()));
    EXPECT_LT(later.x, 80.0f);
}

TEST_F(PathSystemTest, ATargetOnUnwalkableGroundIsSoughtBesideItAndTheDiagnosisIsTold)
{
    PathSystem* paths = PathSystem::Get();
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    Person* mover = AddWalker(Centre(20, 20));
    Person* target = AddPeer(Centre(25, 40));
    ASSERT_TRUE(mover && target);
    mover->GetPathData()->deg_max_walkable_slope = 35.0f;
    OptionSystem::Get()->m_enableDiagnostics = true;
    diagnostics->SetDiagnosedMID(mover->GetMID());
    PathData& data = *mover->GetPathData();
    // On open ground: its own position, kept as the reachable one.
    diagnostics->ClearDiagnosis();
    const Ogre::Vector3 open = target->GetPosition();
    EXPECT_EQ(paths->GetReachableTargetPosition(target, mover), open);
    EXPECT_EQ(data.m_reachableTargetPosition, target->GetPosition());
    EXPECT_TRUE(data.m_targetPositionWalkable);
    EXPECT_EQ(diagnostics->GetDiagnosis(), "");
    // Just over the cliff's foot: the walkable cell beside it.
    const auto onTheFace = [&](int row, float up) {
        PhysicsSystem::Get()->SetMobilePosition(Centre(row, 20) + Ogre::Vector3(0, up, 0), target);
        EXPECT_FALSE(paths->IsPositionWalkable(target->GetPosition(), mover));
        diagnostics->ClearDiagnosis();
        return paths->GetReachableTargetPosition(target, mover);
    };
    const Ogre::Vector3 beside = onTheFace(40, 5);
    EXPECT_FALSE(data.m_targetPositionWalkable);
    EXPECT_TRUE(paths->IsPositionWalkable(beside, mover));
    Ogre::Vector3 apart = beside - target->GetPosition();
    apart.y = 0.0f;
    EXPECT_LT(apart.length(), 2.0f * kGroundCell);
    EXPECT_EQ(diagnostics->GetDiagnosis(), "Target pos unwalkable, using adjacent.\n");
    // Higher up with no walkable cell beside it: the last reachable place,
    // or, with none, the nearest walkable place found round it.
    EXPECT_EQ(onTheFace(41, 30), open);
    EXPECT_EQ(diagnostics->GetDiagnosis(), "Target pos unwalkable, using fallback.\n");
    data.m_reachableTargetPosition = Ogre::Vector3::ZERO;
    EXPECT_TRUE(paths->IsPositionWalkable(onTheFace(41, 30), mover));
    EXPECT_EQ(diagnostics->GetDiagnosis(), "Target pos unwalkable, searching nearby.\n");
    OptionSystem::Get()->m_enableDiagnostics = false;
    diagnostics->SetDiagnosedMID(0);
}

TEST_F(PathSystemTest, AWalkerArrivingOnlyTurnsAndAPlaceWithNoWayIsGivenUpWithoutABackup)
{
    PathSystem* paths = PathSystem::Get();
    Person* mover = AddWalker(Centre(33, 20));
    Person* friendNear = AddPeer(Centre(33, 20) + Ogre::Vector3(0.5f, 0, 0.5f));
    ASSERT_TRUE(mover && friendNear);
    PathData& data = *mover->GetPathData();
    data.deg_max_walkable_slope = 35.0f;
    TimeSystem::Get()->SetGameTime(10.0f);
    // A way is being followed; the target steps up beside him.
    ASSERT_EQ(paths->FollowPathToTarget(mover, Centre(33, 30), 0.1f, 0), 1);
    ASSERT_TRUE(data.HasPath());
    TimeSystem::Get()->SetGameTime(11.0f);
    mover->GetActionData()->GetRequested().clear();
    EXPECT_EQ(paths->MoveToTarget(friendNear, mover, 1.0f, 0.1f, ActionType_Walk, ActionType_Run, 45.0f),
              PathResult_Found);
    EXPECT_FALSE(data.HasPath()) << "the way is dropped";
    EXPECT_FLOAT_EQ(data.m_progressTime, 11.0f);
    EXPECT_FALSE(mover->GetActionData()->IsActionRequested(ActionType_Walk)) << "he only turns";

    // A place up the cliff: no way, and no straight backup as a target gets.
    data.m_reachableTargetPosition = Centre(33, 30);
    mover->GetActionData()->GetRequested().clear();
    EXPECT_EQ(paths->MoveToPosition(Centre(48, 20) + Ogre::Vector3(0, 80, 0), mover, 1.0f, 0.1f, ActionType_Walk,
                                    ActionType_Run, 45.0f),
              PathResult_Unreachable);
    EXPECT_FALSE(mover->GetActionData()->IsActionRequested(ActionType_Walk));
    EXPECT_EQ(data.m_reachableTargetPosition, Ogre::Vector3::ZERO);
}
