/*
 * Keeps the troop invasion forces by id and carries their ground invasions from station to planet
 * and back. Membership is recorded twice, in the force and as a force id on the unit (0 for none),
 * and both change together. A launch with the player assembles, loads and sends real drop ships;
 * one without him goes to the battle simulation. UpdateInvasionForces watches the landed forces
 * and reports a finished battle before the recall wipes its target. The flight methods move one
 * ship a step per call, in order: drop spot, landing, disembarking, turn, climb, departure.
 */
#include "travel/DropShipSystem.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "ai/ActivityData.h"
#include "ai/ActivityWorld.h"
#include "ai/KnowledgeData.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/GameRun.h"
#include "core/GameScreens.h"
#include "core/Hud.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/SaveGames.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/UIScreenType.h"
#include "objects/Flier.h"
#include "objects/Planet.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "travel/InvasionWorld.h"
#include "travel/TroopInvasionForce.h"
#include "travel/VehicleMoves.h"
#include "world/Landscape.h"
#include "world/Scene.h"

namespace
{
// The object kinds and factions the invasions tell apart.
constexpr int kFactionWild = 6;
// Bounds the entries of a reserve list, not the units in it: one entry holds a type, a template
// and a number. StationBuildTroop checks it by assertion alone.
constexpr int kMaxReserveEntries = 100;
// More troops than this standing about make a station crowded.
constexpr int kMaxFreeTroopsInStation = 15;
constexpr float kInvasionUpdatePeriod = 2.27f;
constexpr float kBalancePeriod = 15.31f;
// Checked by an assertion in IsInvasionWon; a longer battle is not ended by it.
constexpr float kLongestGroundBattle = 3600.0f;
// Just under ten seconds, because the countdown shows the whole part of the remaining time plus
// one: 9.99 gives 10, where a full 10 would show 11 at the start.
constexpr float kRetreatCountdown = 9.99f;
// The player's rank must be above this for a mission retreat, so 5 is the lowest that will do.
constexpr int kRetreatRank = 4;
// A backstop for the boarding loop in RecallInvasion. A pass there moves on by one troop or one
// drop ship, so the loop needs no more passes than the two counts added together.
constexpr int kRecallStepLimit = 1000;
// Drop ships come down out of the sky here and leave above this height.
const Ogre::Vector3 kInvasionArrival(0.0f, 10000.0f, 0.0f);
const Ogre::Vector3 kPathToPlanetArrival(-10000.0f, 10000.0f, -10000.0f);
// Kept squared so that LandingStep can compare it with squaredDistance and spare the square root.
constexpr float kFarFromDropSpotSquared = 3000.0f * 3000.0f;
// Its length is about 1732, well inside the 3000 of kFarFromDropSpotSquared. A ship moved here by
// LandingStep therefore flies normally on the next step instead of being moved again.
const Ogre::Vector3 kBesideDropSpot(1000.0f, 1000.0f, 1000.0f);
// Compared with the ship's plain y coordinate, not with its height above the ground.
constexpr float kDepartedHeight = 1000.0f;
// Degrees per second. DepartTurn also passes it to SetEngineTilt as the opposite tilt of the two
// engines.
constexpr float kDepartTurnRate = 30.0f;
// Degrees to either side of the heading, a window of 10 in all. At 30 degrees a second, a step of
// up to a third of a second cannot jump over the window of a level heading.
constexpr float kDepartHeadingTolerance = 5.0f;
constexpr float kDisembarkScatter = 10.0f;

// Dereferences the world without a test, so it must exist by then. Methods that may be called
// without one fetch InvasionWorld::Get() themselves and check it.
InvasionWorld& World()
{
    return *InvasionWorld::Get();
}

float Now()
{
    return GameNow();
}

// Does nothing for a null person or one without activity data, so callers pass on what they have
// without a test of their own.
void StartActivity(Mobile* person, int activity)
{
    if (ActivityData* data = person ? ActivityWorld::Get()->GetActivityData(person) : nullptr)
        data->StartActivity(activity);
}

// False for null, as is IsDropShip, so the result of a lookup by MID or of GetParent can be passed
// in directly.
bool IsPerson(const Mobile* mobile)
{
    return mobile && mobile->IsMobileType(MobileType_Person);
}

bool IsDropShip(const Mobile* mobile)
{
    return mobile && mobile->IsMobileType(MobileType_DropShip);
}

std::string Text(const char* id)
{
    return TextDirectory::Get()->LookupText(id);
}

void ShowMessage(const std::string& text, float seconds)
{
    if (Hud* hud = Hud::Get())
        hud->ShowNotice(text, seconds);
}

// The rotation taking -Z to the direction (UNIT_Y the fallback axis).
Ogre::Quaternion Facing(const Ogre::Vector3& direction)
{
    // A zero vector has no direction to normalise; the identity leaves the object looking along
    // -Z.
    if (direction.isZeroLength())
        return Ogre::Quaternion::IDENTITY;
    // The fallback axis counts when the direction is +Z, exactly opposite: the half turn is then
    // made about the vertical, which keeps a ship upright.
    return Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(direction.normalisedCopy(), Ogre::Vector3::UNIT_Y);
}

// Drops the height difference, so that distances and headings built from the result lie in the
// ground plane.
Ogre::Vector3 Horizontal(Ogre::Vector3 v)
{
    v.y = 0.0f;
    return v;
}

// Forward and ascent both: full speed 3a above the landing height, a tenth
// of it at the landing height.
float ClimbRamp(float height, float a)
{
    // Below 3a the speed is linear and comes to a/10 + 0.3 * height. With a = 20, a height of 60
    // or more gives 20, a height of 30 gives 11 and a height of 0 gives 2, so a ship at the
    // landing height still gets away.
    if (height >= 3.0f * a)
        return a;
    return a / 10.0f + (height / (3.0f * a)) * (a - a / 10.0f);
}

// Full speed until 3a + 1 from the target, then a third of what remains beyond 1 unit. With a = 60
// the ship slows from 181 on, flies at 10 when 31 away and stops at 1; nearer than that the speed
// turns slightly negative and backs it off.
float LandingForwardSpeed(float distance, float a)
{
    return 3.0f * a <= distance - 1.0f ? a : (distance - 1.0f) / 3.0f;
}

float LandingDescentSpeed(float above, float distance, float a, float maxForward)
{
    // Close above the target the distance no longer matters: the speed falls from a at height a to
    // a tenth of it at height 0. With a = 20 and 10 to go it is 11. The remaining tenth keeps the
    // ship sinking, so it does reach the target height.
    if (above < a)
        return a + (1.0f - above / a) * (a / 10.0f - a);
    // Higher up, the ship holds its height until it is within the range where the forward speed
    // also tapers, then sinks faster the nearer it gets. With maxForward = 60 the range is 180: at
    // 180 the descent is 0, at 90 it is half of a.
    const float far = 3.0f * maxForward;
    return far <= distance ? 0.0f : a * (1.0f - distance / far);
}
}

// Constructor and destructor are defined here, where TroopInvasionForce is a complete type,
// because destroying m_forces deletes the forces it owns.
DropShipSystem::DropShipSystem() = default;

DropShipSystem::~DropShipSystem() = default;

void DropShipSystem::Init()
{
    LogMsg("DropShipSystem::Init", 3);
}

// --- Saved state ----------------------------------------------------------------------------

template <class Io>
void DropShipSystem::Fields(Io& io)
{
    // One template serves both directions. Writing takes the allocator's value from this local;
    // reading overwrites the local, which then goes back through Restore.
    int allocator = m_forceIds.GetSaved();
    io.Field("troop_invasion_force_id_allocator", allocator, AsId(kRequired));
    // Restore also gets the last id in the ordered map, or 0 without forces, so the forces must
    // already be in m_forces when the fields are read. LoadState keeps that order.
    if constexpr (Io::kReading)
        m_forceIds.Restore(allocator, m_forces.empty() ? 0 : m_forces.rbegin()->first);
    // The defaults given to Omit here and below equal the values ResetState sets; change them
    // together.
    io.Field("m_idMissionRequestRetreat", m_idMissionRequestRetreat, Omit(0));
    io.Field("m_tmRetreatRequest", m_tmRetreatRequest, Omit(-1.0f));
    io.Field("time_last_update_invasion_force", m_timeLastUpdateInvasionForce, Omit(-1.0f));
    io.Field("m_tmLastBalanceTweakForPlayerInvasions", m_tmLastBalanceTweakForPlayerInvasions, Omit(-1.0f));
}

// Writes one child element per force, in id order, and then the system's own fields on the same
// element. The child name must match the one LoadState looks for.
XmlElement DropShipSystem::SaveState()
{
    XmlElement e = XmlElement::Create("DropShipSystem");
    for (const auto& entry : m_forces)
    {
        XmlElement force = entry.second->SaveXML("troop_invasion_force");
        e.AttachChild(force);
    }
    FieldWriter<DropShipSystem> io(e, nullptr);
    Fields(io);
    return e;
}

// Adds to whatever m_forces holds and does not clear it first. A force left from an earlier game
// would make a loaded one with the same id count as a duplicate, so ResetState belongs before it.
void DropShipSystem::LoadState(const XmlElement& e)
{
    // Games saved before the forces were kept hold an empty element.
    if (e.CountAllChildren() == 0)
        return;
    for (const XmlElement& child : e.Children("troop_invasion_force"))
    {
        auto force = std::make_unique<TroopInvasionForce>();
        force->LoadXML(child);
        // Id 0 on a person or drop ship means that it is in no force, so a force with that id
        // could not be told from none.
        if (force->GetId() <= 0)
        {
            LogErr("DropShipSystem::LoadState: a troop invasion force without a \"tid\" is left out", 2);
            continue;
        }
        const int id = force->GetId();
        // operator[] makes an empty slot for a new id, so a filled one shows that the id was
        // already used. The reference also lets the force be stored without a second lookup.
        std::unique_ptr<TroopInvasionForce>& slot = m_forces[id];
        if (slot)
        {
            // Two saved forces with one id: the first is kept.
            LogErr("DropShipSystem::LoadState: a second troop invasion force has the id " + std::to_string(id) +
                       "; it is left out",
                   2);
            continue;
        }
        slot = std::move(force);
    }
    // Comes after the loop because Fields takes the highest id from the forces just loaded.
    FieldReader::Load(*this, e);
}

// Drops the forces without clearing the force ids on their troops and drop ships, which
// DeleteTroopInvasionForce does for a single force. In the times, -1 means that there is no
// retreat request, or no update or balancing yet.
void DropShipSystem::ResetState()
{
    m_forces.clear();
    m_forceIds.Reset();
    m_idMissionRequestRetreat = 0;
    m_tmRetreatRequest = -1.0f;
    m_timeLastUpdateInvasionForce = -1.0f;
    m_tmLastBalanceTweakForPlayerInvasions = -1.0f;
}

// --- The registry ------------------------------------------------------------------------------

int DropShipSystem::CreateTroopInvasionForce(MID homeBase, int faction)
{
    // Take gives kNoId when it has no id to hand out. That value goes back to the caller and no
    // force is made, so the caller has to test for it.
    const int id = m_forceIds.Take();
    if (id == IdAllocator::kNoId)
        return id;
    GAME_ASSERT(m_forces.count(id) == 0);
    // The map owns the force. Pointers handed out by the Find and Get methods stay good until the
    // force is deleted or the state is reset.
    m_forces[id] = std::make_unique<TroopInvasionForce>(id, homeBase, faction);
    LogMsg("DropShipSystem::CreateTroopInvasionForce fid:" + std::to_string(id) +
               ", home base MID:" + std::to_string(homeBase),
           3);
    return id;
}

// Takes the force out of the registry and then clears the force id of its members, so that none
// points to a force that is gone. The people and ships themselves stay. Pointers to the force are
// dead once this returns.
bool DropShipSystem::DeleteTroopInvasionForce(int id)
{
    auto it = m_forces.find(id);
    if (it == m_forces.end())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The force moves to a local owner first: lookups stop finding it at once, yet its member
    // lists can still be read until the end of the method.
    std::unique_ptr<TroopInvasionForce> force = std::move(it->second);
    m_forces.erase(it);
    GAME_ASSERT(!force->IsLanded());
    const InvasionWorld* world = InvasionWorld::Get();
    const ActivityWorld* objects = ActivityWorld::Get();
    for (const MID troop : force->GetTroopSet())
    {
        Mobile* person = objects->GetMobile(troop);
        if (!IsPerson(person))
        {
            GAME_ASSERT_FAIL();
            // One member that cannot be found is reported and passed over; the others still get
            // their ids cleared.
            continue;
        }
        world->SetForceId(person, 0);
    }
    for (const MID dropShip : force->GetDropShips())
    {
        Mobile* mobile = objects->GetMobile(dropShip);
        if (!IsDropShip(mobile))
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        world->SetForceId(mobile, 0);
    }
    LogMsg("DropShipSystem::DeleteTroopInvasionForce tid:" + std::to_string(id) +
               ", home base MID:" + std::to_string(force->GetHomeBase()),
           3);
    return true;
}

// Asserts on an unknown id. Code that expects a force may already be gone, such as
// RemoveFromTroopInvasionForce, searches m_forces itself instead.
TroopInvasionForce* DropShipSystem::GetTroopInvasionForce(int id) const
{
    auto it = m_forces.find(id);
    if (it == m_forces.end())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return it->second.get();
}

// With quiet set, a home base without a force is an ordinary answer; otherwise it asserts. Both
// give null.
TroopInvasionForce* DropShipSystem::FindTroopInvasionForceByHomeBase(MID homeBase, bool quiet) const
{
    // If two forces named the same home base, the one with the lower id would be found;
    // CreateTroopInvasionForce does not check for that.
    for (const auto& entry : m_forces)
        if (entry.second->GetHomeBase() == homeBase)
            return entry.second.get();
    if (!quiet)
        GAME_ASSERT_FAIL();
    return nullptr;
}

// A missing landscape or planet asserts, while null for a planet without a landed force is a
// normal answer. LaunchInvasionForce turns down a planet that already has one, so the first match
// is enough.
TroopInvasionForce* DropShipSystem::FindTroopInvasionForceOnPlanet(const Landscape* landscape) const
{
    const Planet* planet = landscape ? landscape->GetPlanet() : nullptr;
    if (!planet)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    for (const auto& entry : m_forces)
        if (entry.second->IsLanded() && entry.second->GetTargetPlanetMID() == planet->GetMID())
            return entry.second.get();
    return nullptr;
}

// Planet 0 asks about landings on whichever planet.
bool DropShipSystem::IsAnyForceLanded(MID planet) const
{
    for (const auto& entry : m_forces)
        if (entry.second->IsLanded() && (planet == 0 || entry.second->GetTargetPlanetMID() == planet))
            return true;
    return false;
}

bool DropShipSystem::IsStationCrowded(const Scene* station) const
{
    if (!station)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Counts the troops on the station floor, of whatever faction or force. With the limit at 15,
    // the station is crowded from 16 on.
    int standing = 0;
    for (const auto& entry : station->GetMobiles())
    {
        const Mobile* mobile = entry.second;
        if (!IsPerson(mobile) || !World().IsTroop(mobile))
            continue;
        // A passenger has left the scene for the object it is in.
        if (mobile->GetParent())
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        ++standing;
    }
    return standing > kMaxFreeTroopsInStation;
}

// Also true without a landed force while the planet's surface is the current scene.
bool DropShipSystem::IsPlanetInvasionUnderWay(MID planet) const
{
    if (IsAnyForceLanded(planet))
        return true;
    const Landscape* surface = World().GetPlanetLandscape(ActivityWorld::Get()->GetMobile(planet));
    return surface && World().IsCurrentScene(surface);
}

Mobile* DropShipSystem::FindDropShipWithRoom(const Scene* scene) const
{
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // Takes the first ship in the scene's order that has room. Null when they are full is a normal
    // answer, and CreateTroop then puts the person on the floor.
    for (const auto& entry : scene->GetMobiles())
        if (IsDropShip(entry.second) && World().CountTroopsAboard(entry.second) < kTroopsPerDropShip)
            return entry.second;
    return nullptr;
}

// A null home base gives null quietly, but one without a force asserts.
TroopInvasionForce* DropShipSystem::ForceOfHomeBase(const Mobile* homeBase) const
{
    return homeBase ? FindTroopInvasionForceByHomeBase(homeBase->GetMID(), false) : nullptr;
}

// --- Membership -------------------------------------------------------------------------------

void DropShipSystem::AddTroopToForce(Mobile* person, TroopInvasionForce* force)
{
    if (!person || !force)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const InvasionWorld& world = World();
    const int current = world.GetForceId(person);
    // Both records have to agree before there is nothing to do. If the person carries this force's
    // id but is missing from its list, the code below removes and adds him again, which brings the
    // two back together.
    if (current == force->GetId() && force->HasTroop(person->GetMID()))
        return;
    // The old force has to be left before the new one is joined: RemoveTroopFromForce sets the
    // person's id to 0 and would wipe the new id if it ran later.
    if (current != 0)
    {
        auto it = m_forces.find(current);
        if (it != m_forces.end())
            RemoveTroopFromForce(it->second.get(), person);
        else
        {
            GAME_ASSERT_FAIL();
            // The id names a force no longer in the registry, so there is no list to leave and
            // clearing the id is enough.
            world.SetForceId(person, 0);
        }
    }
    force->AddTroop(person->GetMID());
    world.SetForceId(person, force->GetId());
}

// Undoes both halves of AddTroopToForce. A mismatched id is reported by the assertion, yet the
// person is still taken off this force's list and left with id 0.
void DropShipSystem::RemoveTroopFromForce(TroopInvasionForce* force, Mobile* person)
{
    if (!person || !force)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    GAME_ASSERT(World().GetForceId(person) == force->GetId());
    force->RemoveTroop(person->GetMID());
    World().SetForceId(person, 0);
}

// Keeps the same two records for a drop ship as AddTroopToForce does for a person, in the same
// order of leaving and joining. People aboard are not moved with the ship; their force ids stay as
// they are.
void DropShipSystem::AddDropShipToForce(Mobile* dropShip, TroopInvasionForce* force)
{
    if (!dropShip || !force)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const InvasionWorld& world = World();
    const int current = world.GetForceId(dropShip);
    if (current == force->GetId() && force->HasDropShip(dropShip->GetMID()))
        return;
    if (current != 0)
    {
        auto it = m_forces.find(current);
        if (it != m_forces.end())
            RemoveDropShipFromForce(it->second.get(), dropShip);
        else
        {
            GAME_ASSERT_FAIL();
            world.SetForceId(dropShip, 0);
        }
    }
    force->AddDropShip(dropShip->GetMID());
    world.SetForceId(dropShip, force->GetId());
}

// Passengers keep their own membership, so a caller that removes the ship for good has to deal
// with them first, as ReturnUnitsToReserves does.
void DropShipSystem::RemoveDropShipFromForce(TroopInvasionForce* force, Mobile* dropShip)
{
    if (!dropShip || !force)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    GAME_ASSERT(World().GetForceId(dropShip) == force->GetId());
    force->RemoveDropShip(dropShip->GetMID());
    World().SetForceId(dropShip, 0);
}

// Starts from the person's own id, so the caller need not know the force. Null or a person without
// a force is ignored.
void DropShipSystem::RemoveFromTroopInvasionForce(Mobile* person)
{
    const int id = person ? World().GetForceId(person) : 0;
    if (id == 0)
        return;
    // A force already gone (its station with it) has nothing to leave.
    auto it = m_forces.find(id);
    if (it == m_forces.end())
    {
        World().SetForceId(person, 0);
        return;
    }
    RemoveTroopFromForce(it->second.get(), person);
}

// The drop ship's counterpart of RemoveFromTroopInvasionForce, with the same handling of an id
// whose force has gone.
void DropShipSystem::RemoveDropShipFromItsForce(Mobile* dropShip)
{
    const int id = dropShip ? World().GetForceId(dropShip) : 0;
    if (id == 0)
        return;
    auto it = m_forces.find(id);
    if (it == m_forces.end())
    {
        World().SetForceId(dropShip, 0);
        return;
    }
    RemoveDropShipFromForce(it->second.get(), dropShip);
}

void DropShipSystem::OnStationDestroyed(Mobile* ship)
{
    // Every ship that dies comes here; only a station has troops based at it.
    if (!ship || !InvasionWorld::Get()->IsStationShip(ship))
        return;
    // A station ship is expected to have a force, so a missing one asserts here; OnStationRemoved
    // asks quietly instead.
    TroopInvasionForce* force = FindTroopInvasionForceByHomeBase(ship->GetMID(), false);
    if (force)
        DeleteTroopInvasionForce(force->GetId());
}

// Makes no test for a station: a ship that is not the home base of a force is not found and
// nothing happens.
void DropShipSystem::OnStationRemoved(Mobile* ship)
{
    TroopInvasionForce* force = ship ? FindTroopInvasionForceByHomeBase(ship->GetMID(), true) : nullptr;
    if (force)
        DeleteTroopInvasionForce(force->GetId());
}

// --- Tallies ------------------------------------------------------------------------------------

TroopInvasionForce* DropShipSystem::FindForceAgainst(const Mobile* mobile) const
{
    // The mobile must not be null and must still be in its scene, so a loss has to be counted
    // before the mobile is taken out of the world.
    Scene* scene = mobile->GetScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // Losses in space or in a station are normal and belong to no ground battle.
    if (!scene->IsLandscape())
        return nullptr;
    TroopInvasionForce* force = FindTroopInvasionForceOnPlanet(scene->AsLandscape());
    // The loss counts when the mobile belonged to the faction under attack. The invaders' own
    // buildings, turrets and fliers are left out of the tally.
    return force && mobile->GetFaction() == force->GetTargetFaction() ? force : nullptr;
}

// This and the next two methods differ just in the counter they raise; FindForceAgainst decides
// whether the loss belongs to an invasion.
void DropShipSystem::OnBuildingKilled(const Mobile* building)
{
    if (TroopInvasionForce* force = FindForceAgainst(building))
        force->CountEnemyBuildingDestroyed();
}

void DropShipSystem::CountEnemyTurretDestroyed(const Mobile* turret)
{
    if (TroopInvasionForce* force = FindForceAgainst(turret))
        force->CountEnemyTurretDestroyed();
}

void DropShipSystem::CountEnemyFlierDestroyed(Flier* flier)
{
    if (TroopInvasionForce* force = FindForceAgainst(flier))
        force->CountEnemyFlierDestroyed();
}

// Unlike the three above it also counts the invaders' own losses, so it looks up the force itself
// instead of using FindForceAgainst.
void DropShipSystem::CountInvasionCasualty(Mobile* person)
{
    const InvasionWorld* world = InvasionWorld::Get();
    if (!world || !person || person->GetFaction() == kFactionWild)
        return;
    const bool troop = world->IsTroop(person);
    const bool mech = world->IsMech(person);
    if (!troop && !mech)
        return;
    TroopInvasionForce* force = nullptr;
    Scene* scene = person->GetScene();
    // On a planet the force that landed there takes the count, whatever force id the person
    // carries. Elsewhere his own id decides, and the count() test guards against an id that
    // outlived its force.
    if (scene && scene->IsLandscape())
        force = FindTroopInvasionForceOnPlanet(scene->AsLandscape());
    else if (const int id = world->GetForceId(person); id != 0 && m_forces.count(id))
        force = m_forces.at(id).get();
    if (!force)
        return;
    // Sides are told apart by faction, not by membership. Mechs are counted for the attacked
    // faction alone, and a person of a third faction changes nothing.
    if (troop && person->GetFaction() == force->GetFaction())
        force->CountFriendlyTroopDestroyed();
    else if (troop && person->GetFaction() == force->GetTargetFaction())
        force->CountEnemyTroopDestroyed();
    else if (mech && person->GetFaction() == force->GetTargetFaction())
        force->CountEnemyMechDestroyed();
}

// --- Reserves and units ----------------------------------------------------------------------

void DropShipSystem::InstantiateEntireTroopInvasionForce(Scene* station)
{
    const InvasionWorld& world = World();
    const Mobile* stationShip = station ? world.GetStationShip(station) : nullptr;
    TroopInvasionForce* force = stationShip ? FindTroopInvasionForceByHomeBase(stationShip->GetMID(), false) : nullptr;
    if (!force || !world.HasFaction(force->GetFaction()))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    LogMsg("DropShipSystem::InstantiateEntireTroopInvasionForce " + station->GetName(), 2);
    // Works on a copy of the list, read twice below: once for the drop ships and once for the
    // troops.
    const std::list<ReserveUnit> units = force->GetReserves().GetUnits();
    // Drop ships come first because CreateTroop seats new troops in one when the station is
    // crowded. With 16 already standing, the 17th needs a ship to go to.
    for (const ReserveUnit& unit : units)
    {
        if (unit.m_type == MobileType_DropShip)
            for (int i = 0; i < unit.m_number; ++i)
                CreateDropShipAtStation(force->GetFaction(), force, station, unit.m_template);
        else if (unit.m_type != MobileType_Person)
            GAME_ASSERT_FAIL();
    }
    // The first troops stand at the station's destinations, the rest around
    // its spawn point.
    const std::vector<Ogre::Vector3> destinations = world.GetPathDestinations(station);
    // Counts across the reserve entries, not within one. With three destinations and two entries
    // of two troops, the first three people get a destination and the fourth does not.
    size_t made = 0;
    for (const ReserveUnit& unit : units)
    {
        if (unit.m_type != MobileType_Person)
            continue;
        for (int i = 0; i < unit.m_number; ++i, ++made)
        {
            // ZERO is the signal for CreateTroop to choose a spot itself. A destination is raised
            // by 2 units.
            const Ogre::Vector3 at =
                made < destinations.size() ? destinations[made] + Ogre::Vector3(0.0f, 2.0f, 0.0f) : Ogre::Vector3::ZERO;
            CreateTroop(force->GetFaction(), station, force, unit.m_template, at);
        }
    }
    // The units now exist as mobiles. AssembleInvasionForce calls this method for a launch, so
    // reserves left standing would be created a second time.
    force->GetReserves() = ReserveData();
}

// The reverse of InstantiateEntireTroopInvasionForce: turns the force faction's troops and drop
// ships in the station back into reserve entries. An entry holds type, template and number, so
// names and upgrades are lost and CreateTroop makes them anew.
void DropShipSystem::ReturnUnitsToReserves(Scene* station)
{
    const GameRun* run = GameRun::Get();
    const SaveGames* saves = SaveGames::Get();
    const InvasionWorld* world = InvasionWorld::Get();
    // While the game quits, a save loads or the station is about to be deleted, the units are left
    // as they are.
    if (!world || !station || (run && run->ShouldQuit()) ||
        (saves && (saves->IsLoadPending() || saves->IsLoadingSaveGame())) || world->IsScenePendingDelete(station))
        return;
    const Mobile* stationShip = world->GetStationShip(station);
    TroopInvasionForce* force = stationShip ? FindTroopInvasionForceByHomeBase(stationShip->GetMID(), false) : nullptr;
    if (!force)
        return;
    // Reserves and mobiles are alternatives: while the units stand in the station, the reserves
    // should be empty.
    GAME_ASSERT(force->GetReserves().IsEmpty());
    const Mobile* player = world->GetPlayerPerson();
    // A copy, since the loop takes mobiles out of the world and must not depend on what that does
    // to the station's own map.
    const std::map<MID, Mobile*> mobiles = station->GetMobiles();
    bool removed = false;
    for (const auto& entry : mobiles)
    {
        Mobile* mobile = entry.second;
        // The player is kept as he is, and units of other factions do not belong in this force's
        // reserves.
        if (mobile == player || mobile->GetFaction() != force->GetFaction())
            continue;
        if (IsDropShip(mobile))
        {
            // Troops aboard are booked before their ship is removed, as they are not found
            // standing in the station. The set is copied because membership and passengers may
            // change on the way.
            const std::set<Mobile*> passengers = mobile->GetPassengers();
            for (Mobile* passenger : passengers)
            {
                if (!IsPerson(passenger))
                {
                    GAME_ASSERT_FAIL();
                    continue;
                }
                // Whoever is not a troop, such as a pilot, gets no entry; CreateDropShipAtStation
                // makes a new pilot for the ship.
                if (!world->IsTroop(passenger))
                    continue;
                force->GetReserves().AddUnits(MobileType_Person, passenger->GetTemplateName(), 1);
                RemoveFromTroopInvasionForce(passenger);
            }
            force->GetReserves().AddUnits(MobileType_DropShip, mobile->GetTemplateName(), 1);
            RemoveDropShipFromItsForce(mobile);
            world->RemoveMobile(mobile);
            removed = true;
        }
        else if (IsPerson(mobile) && world->IsTroop(mobile) && !mobile->GetParent())
        {
            // The test for a parent keeps a passenger from being booked a second time apart from
            // his drop ship.
            force->GetReserves().AddUnits(MobileType_Person, mobile->GetTemplateName(), 1);
            RemoveFromTroopInvasionForce(mobile);
            world->RemoveMobile(mobile);
            removed = true;
        }
    }
    // The removals are flushed once, after the loop, and just when there was something to remove.
    if (removed)
        world->FlushRemovals();
}

// Adds one troop in the form the station is in at the moment: a real person while it is the
// current scene, a reserve entry otherwise.
void DropShipSystem::StationBuildTroop(int forceId)
{
    TroopInvasionForce* force = GetTroopInvasionForce(forceId);
    const InvasionWorld& world = World();
    Mobile* homeBase = force ? ActivityWorld::Get()->GetMobile(force->GetHomeBase()) : nullptr;
    Scene* station = homeBase ? world.GetShipStation(homeBase->GetMID()) : nullptr;
    if (!station || !world.HasFaction(homeBase->GetFaction()))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const std::string troopTemplate = world.GetNewTroopTemplate(homeBase->GetFaction());
    if (world.IsCurrentScene(station))
    {
        // ZERO leaves the choice of the spot to CreateTroop.
        CreateTroop(homeBase->GetFaction(), station, force, troopTemplate, Ogre::Vector3::ZERO);
        return;
    }
    GAME_ASSERT(force->GetReserves().GetUnits().size() < kMaxReserveEntries);
    force->GetReserves().AddUnits(MobileType_Person, troopTemplate, 1);
}

// Makes one person of the force in the station, which must be the current scene. A position of
// ZERO asks for a random spot at the spawn point. Gives null when the template is unknown.
Mobile* DropShipSystem::CreateTroop(int faction, Scene* station, TroopInvasionForce* force,
                                    const std::string& templateName, const Ogre::Vector3& position)
{
    const InvasionWorld& world = World();
    if (!station || !force || !world.IsCurrentScene(station))
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    Mobile* person = world.CreatePerson(templateName);
    if (!person)
    {
        GAME_ASSERT_FAIL();
        LogErr("DropShipSystem::CreateTroop: no person template \"" + templateName + "\"", 2);
        return nullptr;
    }
    person->SetName(world.FormatRankTitle(faction, 1));
    const Mobile* stationShip = world.GetStationShip(station);
    world.SetHomeBase(person, stationShip ? stationShip->GetMID() : 0, "");
    person->SetFaction(faction);
    StartActivity(person, ActivityData::Activity_WanderStation);
    // The rank comes from the force's own counter, so it is bound to the force rather than to the
    // template. From rank 2 on the person gets the upgrades; rank 1 matches the title given above.
    const int rank = world.GetUnitRank(force->PseudoRandomCounter(), faction);
    if (rank >= 2)
        world.ApplyTroopUpgrade(person, rank);
    // A crowded station sends its new troop straight into a drop ship.
    if (IsStationCrowded(station))
        if (Mobile* dropShip = FindDropShipWithRoom(station))
        {
            world.EnterMobile(dropShip, person);
            // Membership has to be set on this path as well, since the method returns before the
            // usual call at its end.
            AddTroopToForce(person, force);
            return person;
        }
    Ogre::Vector3 at = position;
    if (at == Ogre::Vector3::ZERO)
    {
        const Ogre::Radian angle(MathUtil::RangeRandom(0.0f, Ogre::Math::TWO_PI));
        // The spot lies on the rim of the spawn circle, not inside it: a random angle gives a
        // vector of length 1, scaled by the radius.
        at = world.GetTroopSpawnLocation(station) +
             Ogre::Vector3(Ogre::Math::Cos(angle), 0.0f, Ogre::Math::Sin(angle)) * world.GetTroopSpawnRadius(station);
    }
    // A random turn about the vertical, so that troops made together do not look the same way.
    const Ogre::Quaternion facing(Ogre::Degree(MathUtil::RangeRandom(0.0f, 360.0f)), Ogre::Vector3::UNIT_Y);
    world.EnterScene(person, station, at, facing, "");
    world.PlayParticlesAt(station, person->GetDebugName() + " arrival", "TeleportToHoloRoom", at, 10.0f);
    AddTroopToForce(person, force);
    return person;
}

// Builds ship, pilot and parking spot in that order. A failure removes what was made so far, and
// the ship enters the scene and the force after the last check, so no half-made ship stays behind.
Mobile* DropShipSystem::CreateDropShipAtStation(int faction, TroopInvasionForce* force, Scene* station,
                                                const std::string& templateName)
{
    const InvasionWorld& world = World();
    // The station must orbit a planet, whose name goes into the ship's name and home base.
    if (!station || !force || !world.IsCurrentScene(station) || world.GetOrbitPlanet(station) == 0)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    const Mobile* planet = ActivityWorld::Get()->GetMobile(world.GetOrbitPlanet(station));
    const std::string planetName = planet ? planet->GetName() : std::string();
    Mobile* dropShip = world.CreateDropShip(templateName);
    if (!dropShip)
    {
        GAME_ASSERT_FAIL();
        LogErr("DropShipSystem::CreateDropShipAtStation: no drop ship template \"" + templateName + "\"", 2);
        return nullptr;
    }
    const Mobile* stationShip = world.GetStationShip(station);
    const MID homeBase = stationShip ? stationShip->GetMID() : 0;
    dropShip->SetName(world.FormatBaseName(faction, planetName));
    dropShip->SetFaction(faction);
    world.SetHomeBase(dropShip, homeBase, planetName);
    Mobile* pilot = world.CreatePerson(world.GetNewPilotTemplate(faction));
    if (!pilot)
    {
        GAME_ASSERT_FAIL();
        world.RemoveMobile(dropShip);
        return nullptr;
    }
    std::string spot;
    // The spot must be assigned before the ship enters, because EnterScene is given its name along
    // with a zero position.
    if (!world.AssignDropShipSpot(station, dropShip, spot))
    {
        GAME_ASSERT_FAIL();
        LogErr("DropShipSystem::CreateDropShipAtStation: no free drop ship spot in " + station->GetName(), 2);
        world.RemoveMobile(pilot);
        world.RemoveMobile(dropShip);
        return nullptr;
    }
    // The pilot's name is formed from the ship's, so the ship must have been named already.
    pilot->SetName(world.FormatShipName(faction, dropShip->GetName()));
    pilot->SetFaction(faction);
    world.SetHomeBase(pilot, homeBase, planetName);
    world.EnterScene(dropShip, station, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, spot);
    world.BindPilot(dropShip, pilot);
    // From here the pilot counts among the passengers. Other methods rely on this and read a
    // passenger count of 1 as a ship with no one but its pilot.
    world.EnterMobile(dropShip, pilot);
    AddDropShipToForce(dropShip, force);
    return dropShip;
}

// --- Ground invasions ---------------------------------------------------------------------------

bool DropShipSystem::LaunchInvasionForce(Mobile* homeBase, MID planetMID, bool includePlayer)
{
    const InvasionWorld& world = World();
    // One landed force per planet: FindTroopInvasionForceOnPlanet and the loss counters depend on
    // it.
    if (IsAnyForceLanded(planetMID))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    TroopInvasionForce* force = ForceOfHomeBase(homeBase);
    Mobile* planet = ActivityWorld::Get()->GetMobile(planetMID);
    // The target must be a hostile planet with a colony, and the home base must have a force and a
    // station. Nothing has been changed up to this point.
    if (!force || !planet || !world.AreHostile(planet, homeBase) || !world.HasColony(planet) ||
        !world.GetShipStation(homeBase->GetMID()))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    Landscape* landscape = world.GetPlanetLandscape(planet);
    if (!landscape)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    LogMsg("DropShipSystem::LaunchInvasionForce " + homeBase->GetName() + " to " + landscape->GetName() +
               " i_bIncludePlayer=" + (includePlayer ? "1" : "0"),
           2);
    // An invasion cannot start on the surface being shown; the player has to be elsewhere at
    // launch.
    if (world.IsCurrentScene(landscape))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (includePlayer)
    {
        world.QueueUnshownTimeLine(planet->GetFaction());
        // The three stages run in this order and stop at the first failure: the force must be
        // complete before it is seated, and the ships seated before they are sent.
        if (!AssembleInvasionForce(homeBase, planetMID, true) || !LoadTroopsIntoDropShips(homeBase) ||
            !SendDropShipsToInvasionPlanet(homeBase))
        {
            GAME_ASSERT_FAIL();
            // Takes back the target set by AssembleInvasionForce, so that the force does not pass
            // for one on its way. People already seated stay in their ships.
            force->ClearTarget();
            force->SetDisembarkTime(-1.0f);
            return false;
        }
    }
    else
    {
        Mobile* player = world.GetPlayerPerson();
        // The player may still be listed from an earlier invasion and must not take part in a
        // battle that is simulated without him.
        if (player && force->HasTroop(player->GetMID()))
            RemoveTroopFromForce(force, player);
        force->SetTarget(planetMID, planet->GetFaction());
        // Without ships to fly, the landing counts from now, and the first round is simulated at
        // once. UpdateInvasionForces carries the battle on.
        force->SetDisembarkTime(Now());
        world.SimulatePlanetBattle(force);
    }
    world.RecordPlanetInvasion(force->GetFaction());
    return true;
}

bool DropShipSystem::AssembleInvasionForce(Mobile* homeBase, MID planetMID, bool includePlayer)
{
    const InvasionWorld& world = World();
    Scene* station = homeBase ? world.GetShipStation(homeBase->GetMID()) : nullptr;
    if (!station)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Turns the reserves into people and ships before anyone is gathered. CreateTroop and
    // CreateDropShipAtStation need the station as the current scene, so the launch has to be made
    // from inside it.
    InstantiateEntireTroopInvasionForce(station);
    TroopInvasionForce* force = ForceOfHomeBase(homeBase);
    Mobile* planet = ActivityWorld::Get()->GetMobile(planetMID);
    if (!force || !planet || !world.HasColony(planet) || !world.AreHostile(planet, homeBase))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    LogMsg("DropShipSystem::AssembleInvasionForce " + homeBase->GetName() + " to " + planet->GetName() +
               " i_bIncludePlayer=" + (includePlayer ? "1" : "0"),
           2);
    force->SetTarget(planetMID, planet->GetFaction());
    Mobile* player = world.GetPlayerPerson();
    // The player joins by the flag alone. Others must be troops whose home base is this ship, so
    // troops based elsewhere who happen to be here stay out.
    auto eligible = [&](const Mobile* mobile) {
        if (!IsPerson(mobile))
            return false;
        if (mobile == player)
            return includePlayer;
        return world.IsTroop(mobile) && world.GetHomeBase(mobile) == homeBase->GetMID();
    };
    const std::map<MID, Mobile*> mobiles = station->GetMobiles();
    for (const auto& entry : mobiles)
    {
        Mobile* mobile = entry.second;
        if (eligible(mobile))
            AddTroopToForce(mobile, force);
        // Passengers are not among the station's mobiles, so they are sought ship by ship. This
        // loop reads copies of both the map and the passenger sets.
        if (IsDropShip(mobile))
            for (Mobile* passenger : std::set<Mobile*>(mobile->GetPassengers()))
                if (eligible(passenger))
                    AddTroopToForce(passenger, force);
    }
    // Without the player the force must not hold him. If he sits in a drop ship he is also put out
    // of it and gets control and camera back, or he would leave with the ship.
    if (!includePlayer && player && force->HasTroop(player->GetMID()))
    {
        RemoveTroopFromForce(force, player);
        if (IsDropShip(player->GetParent()))
        {
            GAME_ASSERT(!world.IsPlayerControlled(player->GetParent()));
            world.ExitDropShip(player);
            world.ControlAndWatch(player);
        }
    }
    return true;
}

// Fills the ships one after another with the force's troops and readies both. Needs at least one
// troop and one ship.
bool DropShipSystem::LoadTroopsIntoDropShips(Mobile* homeBase)
{
    const InvasionWorld& world = World();
    const ActivityWorld* objects = ActivityWorld::Get();
    TroopInvasionForce* force = ForceOfHomeBase(homeBase);
    if (!force || force->GetNumTroops() < 1 || force->GetDropShips().empty())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const std::list<MID> troops = force->GetTroops();
    // One position in the troop list is shared by the ships, so the next ship goes on where the
    // last one was full.
    auto next = troops.begin();
    const std::set<MID> dropShips = force->GetDropShips();
    for (const MID mid : dropShips)
    {
        // Once the troops are placed, the remaining ships are left as they are, without their
        // health restored.
        if (next == troops.end())
            return true;
        Mobile* dropShip = objects->GetMobile(mid);
        if (!dropShip)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        world.RestoreHealth(dropShip);
        if (!world.GetPilot(dropShip))
        {
            GAME_ASSERT_FAIL();
            // A ship without a pilot cannot fly, so it takes no one and its share goes to the next
            // ship.
            continue;
        }
        // Those already aboard count towards the limit. If it were 4, nine troops and two empty
        // ships would give 4 and 4, with one left over for the assertion below.
        while (world.CountTroopsAboard(dropShip) < kTroopsPerDropShip && next != troops.end())
        {
            Mobile* troop = objects->GetMobile(*next++);
            if (!IsPerson(troop))
            {
                GAME_ASSERT_FAIL();
                continue;
            }
            world.ReplenishTroopSupplies(troop);
            world.RestoreHealth(troop);
            // A troop already aboard something gets supplies and health but keeps his seat.
            if (troop->GetParent())
                continue;
            world.EnterMobile(dropShip, troop);
            StartActivity(troop, 0);
        }
    }
    // More troops than the drop ships carry: the launch goes on without them.
    GAME_ASSERT(next == troops.end());
    return true;
}

// Moves the manned ships from the station into the planet's scene and starts the battle clock. The
// target must have been set by AssembleInvasionForce.
bool DropShipSystem::SendDropShipsToInvasionPlanet(Mobile* homeBase)
{
    const InvasionWorld& world = World();
    Scene* station = homeBase ? world.GetShipStation(homeBase->GetMID()) : nullptr;
    TroopInvasionForce* force = ForceOfHomeBase(homeBase);
    Mobile* planet = force ? ActivityWorld::Get()->GetMobile(force->GetTargetPlanetMID()) : nullptr;
    Landscape* landscape = planet ? world.GetPlanetLandscape(planet) : nullptr;
    if (!station || !landscape)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    LogMsg("DropShipSystem::SendDropShipsToInvasionPlanet " + homeBase->GetName() + " to " + planet->GetName(), 2);
    // A copy, because entering the landscape takes the ships out of the station while the loop
    // runs.
    const std::map<MID, Mobile*> mobiles = station->GetMobiles();
    for (const auto& entry : mobiles)
    {
        Mobile* dropShip = entry.second;
        // One passenger means the pilot alone, so the empty ship stays in its dock.
        if (!IsDropShip(dropShip) || dropShip->GetPassengers().size() == 1)
            continue;
        Mobile* pilot = world.GetPilot(dropShip);
        if (!pilot)
            continue;
        StartActivity(pilot, ActivityData::Activity_DropShipDeliver);
        // Leaves the name of the landscape in the pilot's knowledge, where GetDestinationScene
        // reads it for his flight.
        if (KnowledgeData* knowledge = world.GetKnowledgeData(pilot))
        {
            KnowledgeDesc fact(KnowledgeSubject_DestinationScene);
            fact.SetString(landscape->GetName());
            knowledge->SetFact(fact);
        }
        // The ships start at the same point high above the planet; SelectDropSpot later moves each
        // ship it serves to the entry position of its own spot.
        world.EnterScene(dropShip, landscape, kInvasionArrival, Ogre::Quaternion::IDENTITY, "");
    }
    // Resupplies the people already on the planet, whatever their faction, so the defenders start
    // with full supplies too.
    for (const auto& entry : landscape->GetMobiles())
        if (IsPerson(entry.second))
            world.ReplenishTroopSupplies(entry.second);
    // Must come before the disembark time is set, as the check covers this force as well.
    GAME_ASSERT(!IsAnyForceLanded(0));
    force->SetDisembarkTime(Now());
    return true;
}

void DropShipSystem::UpdateInvasionForces()
{
    const float now = Now();
    // Limits the work to one round per period. With the start value of -1 the first round runs
    // once the game time reaches 1.27.
    if (now < m_timeLastUpdateInvasionForce + kInvasionUpdatePeriod)
        return;
    m_timeLastUpdateInvasionForce = now;
    const InvasionWorld* world = InvasionWorld::Get();
    if (!world)
        return;
    // The ids are copied and looked up again one by one, because handling one force could remove
    // another from the map.
    std::vector<int> ids;
    for (const auto& entry : m_forces)
        ids.push_back(entry.first);
    for (const int id : ids)
    {
        auto it = m_forces.find(id);
        if (it == m_forces.end())
            continue;
        TroopInvasionForce* force = it->second.get();
        BalancePlayerInvasion(force);
        if (force->IsLanded())
        {
            Mobile* planet = ActivityWorld::Get()->GetMobile(force->GetTargetPlanetMID());
            Landscape* landscape = planet ? world->GetPlanetLandscape(planet) : nullptr;
            // A battle is simulated while its planet is out of sight. On the current scene it is
            // fought by the real units, and during a scene switch it waits.
            if (landscape && !world->IsCurrentScene(landscape) && !world->IsSceneSwitchPending())
                world->SimulatePlanetBattle(force);
        }
        // Checked after the simulation, so a battle decided in this round ends in this round.
        if (IsInvasionWon(force) || IsForceDefeated(force))
        {
            // The report needs the target planet and faction, which RecallInvasion clears.
            ReportPlanetBattle(force);
            RecallInvasion(force);
        }
    }
}

// Helps the player's side in a battle he can watch: when enemy buildings are at least as many as
// his people, some of them are given a stim.
void DropShipSystem::BalancePlayerInvasion(TroopInvasionForce* force)
{
    const InvasionWorld& world = World();
    if (!force || !force->IsLanded() || force->GetFaction() != world.GetPlayerFaction())
        return;
    Mobile* planet = ActivityWorld::Get()->GetMobile(force->GetTargetPlanetMID());
    Landscape* landscape = planet ? world.GetPlanetLandscape(planet) : nullptr;
    if (!landscape || !world.IsCurrentScene(landscape))
        return;
    const float now = Now();
    // -1 means that no round has run yet, so the first one is not held back.
    if (m_tmLastBalanceTweakForPlayerInvasions != -1.0f &&
        now < m_tmLastBalanceTweakForPlayerInvasions + kBalancePeriod)
        return;
    // Set before the strengths are compared, so a round that finds no need for help also waits out
    // the full period.
    m_tmLastBalanceTweakForPlayerInvasions = now;
    std::vector<Mobile*> own;
    int enemy = 0;
    for (const auto& entry : landscape->GetMobiles())
    {
        Mobile* mobile = entry.second;
        // Whoever the player controls gets nothing. As enemy counts a building of whatever other
        // faction, not just of the one under attack.
        if (IsPerson(mobile) && mobile->GetFaction() == force->GetFaction() && !world.IsPlayerControlled(mobile))
            own.push_back(mobile);
        else if (mobile->IsMobileType(MobileType_Building) && mobile->GetFaction() != force->GetFaction())
            ++enemy;
    }
    // With 5 buildings against 6 people nothing happens; with 5 against 5 the help is handed out.
    if (enemy < static_cast<int>(own.size()))
        return;
    for (Mobile* person : own)
        if (MathUtil::RandomInt(0, 1) == 1 && !world.IsDying(person) && world.CountStims(person) == 0 &&
            !world.GiveNanoSurgeryStim(person))
            GAME_ASSERT_FAIL();
}

bool DropShipSystem::IsInvasionWon(const TroopInvasionForce* force) const
{
    if (!force || !force->IsLanded())
        return false;
    GAME_ASSERT(Now() - force->GetDisembarkTime() <= kLongestGroundBattle);
    const InvasionWorld& world = World();
    Mobile* planet = ActivityWorld::Get()->GetMobile(force->GetTargetPlanetMID());
    Landscape* landscape = planet ? world.GetPlanetLandscape(planet) : nullptr;
    if (!landscape)
        return false;
    // One remaining mobile of the attacked faction, be it a building or a person, keeps the battle
    // going.
    for (const auto& entry : landscape->GetMobiles())
        if (entry.second->GetFaction() == force->GetTargetFaction())
            return false;
    const Mobile* player = world.GetPlayerPerson();
    // While the player is in the force and his invasion mission names this planet, the battle is
    // not closed here, even with the enemy gone. The recall would otherwise pull the force away
    // from under his mission.
    if (player && force->HasTroop(player->GetMID()) &&
        world.FindPlayerInvasionMission().targetPlanet == force->GetTargetPlanetMID())
        return false;
    return true;
}

// A force is lost when its troop list is empty, so dead troops must have been taken off it. Drop
// ships do not count.
bool DropShipSystem::IsForceDefeated(const TroopInvasionForce* force) const
{
    return force && force->IsLanded() && force->GetNumTroops() < 1;
}

void DropShipSystem::ReportPlanetBattle(TroopInvasionForce* force)
{
    Mobile* homeBase = force ? ActivityWorld::Get()->GetMobile(force->GetHomeBase()) : nullptr;
    Mobile* planet = force ? ActivityWorld::Get()->GetMobile(force->GetTargetPlanetMID()) : nullptr;
    if (!homeBase || !homeBase->IsMobileType(MobileType_Ship) || !planet)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The invader wins if he has a troop left. This fits the two cases in which
    // UpdateInvasionForces calls, a cleared planet or an empty force.
    const int winner = force->GetNumTroops() <= 0 ? force->GetTargetFaction() : homeBase->GetFaction();
    // The six tallies are passed by position, so their order must follow that of the receiving
    // type.
    World().AddPlanetBattleNews(
        planet, force->GetTargetFaction(), homeBase->GetFaction(), winner, World().GetDisplayName(homeBase),
        {force->GetEnemyBuildingDestroyed(), force->GetEnemyFlierDestroyed(), force->GetEnemyMechDestroyed(),
         force->GetEnemyTroopDestroyed(), force->GetEnemyTurretDestroyed(), force->GetFriendlyTroopDestroyed()});
}

// Seats the troops in the force's drop ships and ends the invasion. It flies no ship home, and the
// force stays registered for its next launch.
void DropShipSystem::RecallInvasion(TroopInvasionForce* force)
{
    const ActivityWorld* objects = ActivityWorld::Get();
    Mobile* homeBase = force ? objects->GetMobile(force->GetHomeBase()) : nullptr;
    if (!homeBase || !homeBase->IsMobileType(MobileType_Ship))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    LogMsg("DropShipSystem::RecallInvasion for tid=" + std::to_string(force->GetId()) + ", base=" + homeBase->GetName(),
           2);
    const InvasionWorld& world = World();
    // Copies, because taking the player out of the force changes the list while the loop runs.
    const std::list<MID> troops = force->GetTroops();
    const std::set<MID> dropShips = force->GetDropShips();
    int load = 0;
    for (const MID mid : dropShips)
        if (const Mobile* dropShip = objects->GetMobile(mid))
            load += world.CountTroopsAboard(dropShip);
    const int capacity = kTroopsPerDropShip * static_cast<int>(dropShips.size());
    // Too few seats are reported but do not stop the recall; as many as fit are taken aboard.
    if (static_cast<int>(troops.size()) > capacity)
    {
        GAME_ASSERT_FAIL();
        LogErr("DropShipSystem::RecallInvasion - DropShip capacity check failed!  nNumDropShips=" +
                   std::to_string(dropShips.size()) + " nNumTroops=" + std::to_string(troops.size()) +
                   " nDropShipLoad=" + std::to_string(load) + " nDropShipCapacity=" + std::to_string(capacity),
               1);
    }
    const Mobile* player = world.GetPlayerPerson();
    auto troop = troops.begin();
    auto dropShip = dropShips.begin();
    int steps = 0;
    // Walks both lists side by side: a full or missing ship moves the ship on, and a troop looked
    // at moves the troop on.
    while (troop != troops.end() && dropShip != dropShips.end())
    {
        if (++steps >= kRecallStepLimit)
        {
            GAME_ASSERT_FAIL();
            break;
        }
        Mobile* carrier = objects->GetMobile(*dropShip);
        // Tested before a troop is taken from the list, so a troop facing a full ship is offered
        // to the next one instead of being skipped.
        if (!carrier || world.CountTroopsAboard(carrier) >= kTroopsPerDropShip)
        {
            ++dropShip;
            continue;
        }
        Mobile* person = objects->GetMobile(*troop++);
        if (!person || person->IsDestroyed() || person->IsDeleteQueued())
            continue;
        // Troops already aboard stay where they are; the assertion expects that to be a drop ship
        // of this same force.
        if (Mobile* parent = person->GetParent())
        {
            GAME_ASSERT(IsDropShip(parent) && force->HasDropShip(parent->GetMID()));
            continue;
        }
        // Asked before he boards, since boarding may change who is under the player's control.
        const bool controlled = world.IsPlayerControlled(person);
        world.EnterMobile(carrier, person);
        // The camera follows the ship when the player's person boards. The others get the activity
        // they will have back in the station.
        if (controlled)
            world.Watch(carrier);
        else
            StartActivity(person, ActivityData::Activity_WanderStation);
        // The player joins for one invasion at a time; AssembleInvasionForce adds him again at the
        // next launch.
        if (person == player)
            RemoveTroopFromForce(force, person);
    }
    GAME_ASSERT(troop == troops.end());
    world.CountPlanetBattleFought();
    // Undoes what the launch set, so the force no longer stands as landed or bound for a planet.
    force->SetDisembarkTime(-1.0f);
    force->ClearTarget();
}

// Boards the player and launches the invasion of his mission right away. The checks come first and
// change nothing, so a refusal leaves him standing in the station.
void DropShipSystem::PlayerEnterDropShip(Mobile* person, Mobile* dropShip, bool checkStims)
{
    const InvasionWorld& world = World();
    const Scene* scene = person ? person->GetOwnScene() : nullptr;
    const Mobile* homeBase = scene && scene->IsStation() ? world.GetStationShip(scene) : nullptr;
    if (!person || person != world.GetPlayerPerson() || !homeBase || !IsDropShip(dropShip))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A drop ship takes the player only to an invasion he was given; its
    // boarding is offered only while one is under way.
    const InvasionWorld::InvasionMission mission = world.FindPlayerInvasionMission();
    if (mission.id == 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!world.HasWeaponInSlots(person))
    {
        SoundSystem::Get()->PlayUISound(UISound_Error, true);
        ShowMessage(Text("NEED_EQUIP_WEAPON_FOR_DROPSHIP"), 4.0f);
        return;
    }
    const int stims = world.CountStims(person);
    // Asks first when he has two stims or fewer, with a text of its own for none. The call then
    // ends without boarding; a call with checkStims false goes ahead without asking.
    if (checkStims && stims <= 2)
    {
        world.AskToBoardWithFewStims(
            Text(stims == 0 ? "ENTER_DROPSHIP_WARN_NO_STIMS" : "ENTER_DROPSHIP_WARN_LOW_STIMS"), dropShip);
        return;
    }
    LogMsg("DropShipSystem::PlayerEnterDropShip " + dropShip->GetName() + " in " + homeBase->GetName() + " for " +
               mission.title,
           2);
    // Boarding comes before the launch because LoadTroopsIntoDropShips leaves someone who is
    // already aboard in his seat, so the player keeps the ship he chose.
    VehicleMoves::Get()->EnterDropShip(person, dropShip->GetMID());
    // Looked up again by MID because the launch needs a pointer that is not const.
    Mobile* base = ActivityWorld::Get()->GetMobile(homeBase->GetMID());
    LaunchInvasionForce(base, mission.targetPlanet, true);
    // Counted after the launch, when the force has been gathered and includes the player.
    if (const TroopInvasionForce* force = ForceOfHomeBase(base))
        world.SetMissionFriendlyUnits(mission.id, force->GetNumTroops());
}

// --- Landing and departure -----------------------------------------------------------------

Mobile* DropShipSystem::GetContainingDropShip(const Mobile* pilot) const
{
    // For a pilot who must be aboard: being anywhere else asserts and gives null.
    Mobile* parent = pilot ? pilot->GetParent() : nullptr;
    if (!IsDropShip(parent))
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return parent;
}

// Null in space or in a station, without an assertion, so callers can use it as a test.
Landscape* DropShipSystem::GetLandscapeOf(const Mobile* mobile) const
{
    Scene* scene = mobile ? mobile->GetScene() : nullptr;
    return scene && scene->IsLandscape() ? scene->AsLandscape() : nullptr;
}

// -1 stands for no drop spot, and also for no ship.
int DropShipSystem::GetDropSpotIndex(const Mobile* dropShip) const
{
    return dropShip ? World().GetDropSpot(dropShip) : -1;
}

// Stage 0 lasts while someone besides the pilot is aboard; stage 1 follows when he is alone, and
// also for a null ship.
int DropShipSystem::GetDisembarkStage(const Mobile* dropShip) const
{
    return HasPassengersBesidesPilot(dropShip) ? 0 : 1;
}

// Reads the fact that SendDropShipsToInvasionPlanet left with the pilot. On failure the text is
// not touched.
bool DropShipSystem::GetDestinationScene(Mobile* pilot, std::string& landscape) const
{
    const KnowledgeData* knowledge = pilot ? World().GetKnowledgeData(pilot) : nullptr;
    KnowledgeDesc fact;
    if (!knowledge || !knowledge->GetFact(KnowledgeSubject_DestinationScene, fact))
        return false;
    landscape = fact.GetString();
    return true;
}

bool DropShipSystem::FlyToLandscape(Mobile* dropShip, const std::string& name)
{
    Landscape* landscape = World().GetLandscape(name);
    if (!dropShip || !landscape)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // A ship already in the landscape is left where it is, so repeated calls do not throw it back
    // to the arrival point.
    if (dropShip->GetScene() != landscape)
        World().EnterScene(dropShip, landscape, kPathToPlanetArrival, Ogre::Quaternion::IDENTITY, "");
    return true;
}

// Claims a free spot for the ship and puts it at the spot's entry position. The heading, landing
// height and disembarking depend on this claim, so it has to come before them.
bool DropShipSystem::SelectDropSpot(Landscape* landscape, Mobile* dropShip)
{
    if (!landscape || !dropShip || landscape->GetNumDropSpots() == 0)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const InvasionWorld& world = World();
    const Mobile* player = world.GetPlayerPerson();
    int chosen = -1;
    // The ship carrying the player gets the spot meant for him, provided the landscape has that
    // many spots. If it is taken, he gets the first free one like the other ships.
    if (player && player->GetParent() == dropShip && landscape->GetNumDropSpots() > kPlayerDropSpot)
    {
        if (!landscape->IsDropSpotTaken(kPlayerDropSpot))
            chosen = kPlayerDropSpot;
        else
            GAME_ASSERT_FAIL();
    }
    for (int i = 0; chosen == -1 && i < landscape->GetNumDropSpots(); ++i)
        if (!landscape->IsDropSpotTaken(i))
            chosen = i;
    if (chosen == -1)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    GAME_ASSERT(world.GetDropSpot(dropShip) == -1);
    // The claim is kept on both sides, in the landscape and as an index on the ship.
    // ReleaseDropSpot undoes the two together.
    landscape->ClaimDropSpot(dropShip, chosen);
    world.SetDropSpot(dropShip, chosen);
    DropSpot* spot = landscape->GetDropSpot(chosen);
    world.SetPosition(dropShip, spot->m_enterPosition);
    float height = 0.0f;
    // The drop height is taken from the terrain, not from the spot's data, and written back into
    // the spot, where GetLandingHeight reads it. Without a terrain height it becomes 0.
    if (!landscape->InqTerrainHeight(spot->m_dropPosition.x, spot->m_dropPosition.z, height))
    {
        GAME_ASSERT_FAIL();
        height = 0.0f;
    }
    spot->m_dropPosition.y = height;
    world.StartEngineSound(dropShip);
    return true;
}

// A ship without a spot is ignored. The ship's index is cleared even when the landscape does not
// know the spot, so the ship can claim a new one.
void DropShipSystem::ReleaseDropSpot(Landscape* landscape, Mobile* dropShip)
{
    const int index = GetDropSpotIndex(dropShip);
    if (index == -1)
        return;
    if (!landscape || index >= landscape->GetNumDropSpots())
        GAME_ASSERT_FAIL();
    else
        landscape->ReleaseDropSpot(index);
    World().SetDropSpot(dropShip, -1);
}

// Asks the landscape which spot the ship holds. The height is the terrain height stored by
// SelectDropSpot.
Ogre::Vector3 DropShipSystem::GetDropPosition(const Mobile* dropShip) const
{
    const Landscape* landscape = GetLandscapeOf(dropShip);
    const DropSpot* spot = landscape ? landscape->GetDropSpotOfDropShip(dropShip) : nullptr;
    if (!spot)
    {
        GAME_ASSERT_FAIL();
        return Ogre::Vector3::ZERO;
    }
    return spot->m_dropPosition;
}

Ogre::Vector3 DropShipSystem::GetDepartHeading(const Mobile* dropShip) const
{
    const Landscape* landscape = GetLandscapeOf(dropShip);
    const DropSpot* spot = landscape ? landscape->GetDropSpotOfDropShip(dropShip) : nullptr;
    // Without a spot the heading is quietly +X. The ship has to keep its spot until DepartTurn is
    // done, or it would turn towards that instead.
    return spot ? spot->m_departHeading : Ogre::Vector3::UNIT_X;
}

float DropShipSystem::GetLandingHeight(const Mobile* dropShip) const
{
    const Landscape* landscape = GetLandscapeOf(dropShip);
    if (!landscape)
    {
        GAME_ASSERT_FAIL();
        return 0.0f;
    }
    Mobile* ship = const_cast<Mobile*>(dropShip);
    const float height = ship->GetBoundingBox().getSize().y;
    // With a spot, 3 units are added to one and a half times the ship's height: ground at 20 and a
    // ship 10 high give 38. Without one, the ground under the ship counts and the same numbers
    // give 35.
    if (GetDropSpotIndex(dropShip) != -1)
        return GetDropPosition(dropShip).y + 1.5f * height + 3.0f;
    float ground = 0.0f;
    landscape->InqTerrainHeight(dropShip->GetPosition().x, dropShip->GetPosition().z, ground);
    return ground + 1.5f * height;
}

// True at or below the landing height, so a step that goes a little too deep still counts as
// arrived.
bool DropShipSystem::HasReachedLandingHeight(const Mobile* dropShip) const
{
    return dropShip && dropShip->GetPosition().y <= GetLandingHeight(dropShip);
}

// Sways the ship by up to 15 degrees of roll, repeating after about 12.6 seconds, and 10 degrees
// of yaw after about 18.8. The turns are about the ship's own axes. Callers keep the true heading
// in the intended direction, so the sway does not add up.
Ogre::Quaternion DropShipSystem::Wobble(const Ogre::Quaternion& orientation, float t)
{
    const Ogre::Quaternion roll(Ogre::Degree(15.0f * std::sin(t / 2.0f)), Ogre::Vector3::UNIT_Z);
    const Ogre::Quaternion yaw(Ogre::Degree(10.0f * std::sin(t / 3.0f)), Ogre::Vector3::UNIT_Y);
    return orientation * roll * yaw;
}

void DropShipSystem::SetEngineTilt(Mobile* dropShip, float forward, float vertical, float turn) const
{
    const InvasionWorld& world = World();
    if (!world.HasDropShipScript(dropShip))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The tilt is forward's share of the total speed times 30 degrees: 30 forward and 10 vertical
    // give 22.5. A hovering ship passes zeros, and the test avoids the division. A turn tilts the
    // engines apart, with 30 giving +30 and -30.
    const float a = forward + vertical > 0.0f ? forward * 30.0f / (forward + vertical) : 0.0f;
    world.SetEngineTilt(dropShip, a + turn, a - turn);
}

// Moves the ship one step towards the target and returns true even when it has arrived; false
// means no ship. Whether it is down is asked with HasReachedLandingHeight.
bool DropShipSystem::LandingStep(const Ogre::Vector3& target, Mobile* dropShip, float dt)
{
    if (!dropShip)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const InvasionWorld& world = World();
    const Ogre::Vector3 position = dropShip->GetPosition();
    // A ship too far off is set down near the target instead of flying the whole way, and the
    // flight starts with the next step.
    if (position.squaredDistance(target) > kFarFromDropSpotSquared)
    {
        world.SetPosition(dropShip, target + kBesideDropSpot);
        return true;
    }
    const InvasionWorld::DropShipSpecs specs = world.GetDropShipSpecs(dropShip);
    const Ogre::Vector3 toTarget = Horizontal(target - position);
    const float distance = toTarget.length();
    const float forward = LandingForwardSpeed(distance, specs.maxForwardSpeed);
    const float descent =
        LandingDescentSpeed(position.y - target.y, distance, specs.maxDescendSpeed, specs.maxForwardSpeed);
    // Straight above the target there is no direction to face, so the ship keeps its orientation.
    const Ogre::Quaternion facing = toTarget.isZeroLength() ? dropShip->GetOrientation() : Facing(toTarget);
    const Ogre::Vector3 ahead = facing * Ogre::Vector3::NEGATIVE_UNIT_Z;
    world.SetPosition(dropShip, position + ahead * forward * dt + Ogre::Vector3::NEGATIVE_UNIT_Y * descent * dt);
    world.SetOrientation(dropShip, Wobble(facing, Now()));
    SetEngineTilt(dropShip, forward, descent, 0.0f);
    // Stored without the sway. HoldHeading keeps the ship on it while it stands, and DepartTurn
    // starts turning from it.
    world.SetIntendedDirection(dropShip, ahead);
    return true;
}

// Renews the sway and levels the engines without moving the ship; needed in each step while it
// hovers.
void DropShipSystem::HoldHeading(Mobile* dropShip) const
{
    const InvasionWorld& world = World();
    world.SetOrientation(dropShip, Wobble(Facing(world.GetIntendedDirection(dropShip)), Now()));
    SetEngineTilt(dropShip, 0.0f, 0.0f, 0.0f);
}

// Called step after step while passengers remain, and lets out one at most per call. The order is
// fixed: wait for the delay, lower the legs, then send someone out. True means that the work goes
// on, not that it is done.
bool DropShipSystem::BeginDisembark(Mobile* dropShip, Mobile* pilot)
{
    const InvasionWorld& world = World();
    if (!dropShip || !world.HasDropShipScript(dropShip))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    HoldHeading(dropShip);
    const InvasionWorld::DropShipSpecs specs = world.GetDropShipSpecs(dropShip);
    // The ship keeps hovering while the time line screen is open or the delay since the last
    // passenger has not passed.
    if (GameScreens::Get()->IsScreenActive(UIScreen_TimeLine) ||
        Now() <= dropShip->GetTimeLastDisembark() + specs.disembarkDelay)
        return true;
    if (world.AreLegsDown(dropShip))
    {
        // Call this while GetDisembarkStage gives 0; with the pilot alone the selection asserts
        // and finds no one.
        if (Mobile* passenger = SelectPassengerToDisembark(pilot, dropShip))
            DisembarkPassenger(dropShip, passenger);
        return true;
    }
    // The first call of a lowering plays the drop ship's disembark sound.
    world.LowerLegs(dropShip);
    return true;
}

// Raises the legs a little with each call and reports true once they are fully up. A missing ship
// counts as finished, so a caller does not wait for it without end.
bool DropShipSystem::IsDisembarkFinished(Mobile* dropShip)
{
    if (!dropShip)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    HoldHeading(dropShip);
    const InvasionWorld& world = World();
    if (world.GetLegAngle(dropShip) <= 0.0f)
        return true;
    world.RaiseLegs(dropShip);
    return false;
}

bool DropShipSystem::HasPassengersBesidesPilot(const Mobile* dropShip) const
{
    // The pilot is one of the passengers, so a count of 1 means that he is alone.
    return dropShip && dropShip->GetPassengers().size() != 1;
}

Mobile* DropShipSystem::SelectPassengerToDisembark(const Mobile* pilot, const Mobile* dropShip) const
{
    if (!dropShip)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    const InvasionWorld& world = World();
    const Mobile* player = world.GetPlayerPerson();
    // Sorts the passengers by MID, because the passenger set is ordered by pointer and would give
    // a different order from run to run.
    std::map<MID, Mobile*> byMID;
    for (Mobile* passenger : dropShip->GetPassengers())
        if (passenger != pilot)
            byMID[passenger->GetMID()] = passenger;
    Mobile* waitingPlayer = nullptr;
    for (const auto& entry : byMID)
    {
        // A player of rank 1 or lower goes last; with a higher rank he takes his turn by MID. For
        // MIDs 12, 15 and 20 with the player as 12, the order is 15, 20, 12 at rank 1 and 12, 15,
        // 20 at rank 2.
        if (entry.second == player && world.GetPersonRank(player) <= 1)
        {
            waitingPlayer = entry.second;
            continue;
        }
        return entry.second;
    }
    if (!waitingPlayer)
        GAME_ASSERT_FAIL();
    return waitingPlayer;
}

void DropShipSystem::DisembarkPassenger(Mobile* dropShip, Mobile* passenger)
{
    const InvasionWorld& world = World();
    Landscape* landscape = GetLandscapeOf(dropShip);
    const int spot = GetDropSpotIndex(dropShip);
    if (!landscape || spot < 0 || spot >= landscape->GetNumDropSpots() || !passenger)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Up to 10 units to either side in x and z, so that passengers do not come out on top of each
    // other. The height still is the ship's and is replaced by the terrain below.
    Ogre::Vector3 at =
        dropShip->GetPosition() + Ogre::Vector3(MathUtil::RangeRandom(-kDisembarkScatter, kDisembarkScatter), 0.0f,
                                                MathUtil::RangeRandom(-kDisembarkScatter, kDisembarkScatter));
    landscape->ProjectOntoTerrain(at, true);
    // Raises the point by three quarters of the passenger's height, which is 1.5 above the ground
    // for someone 2 units tall.
    at.y += 0.75f * passenger->GetHeight();
    // Turned level towards the centre of the colony, as seen from the ship.
    const Ogre::Quaternion facing = Facing(Horizontal(landscape->GetColonyCenter() - dropShip->GetPosition()));
    // Read before he changes scenes, as that may alter who is controlled.
    const bool controlled = world.IsPlayerControlled(passenger);
    world.EnterScene(passenger, landscape, at, facing, "");
    if (const ActivityData* data = IsPerson(passenger) ? ActivityWorld::Get()->GetActivityData(passenger) : nullptr)
        StartActivity(passenger, data->GetCombatActivity());
    // The player's person gets control and camera back from the ship. The display stays off while
    // a story camera runs.
    if (controlled)
    {
        world.ControlAndWatch(passenger);
        if (!world.IsStoryCameraOn())
            world.ShowPersonHud();
        if (const Planet* planet = landscape->GetPlanet())
            world.OnPlanetDescent(planet);
        else
            GAME_ASSERT_FAIL();
    }
    world.PlayParticlesAt(landscape, passenger->GetDebugName() + " disembark", "TeleportToHoloRoom", at, 5.0f);
    SoundSystem::Get()->PlaySound3DAt("tutorial/Transporter 8007_86_2.ogg", at, 10.0f, 0.4f, 0.5f, false, -1.0f, -1.0f);
}

// Turns the ship towards its departure heading while it already climbs. False means call again;
// true means aligned, and that call moves nothing, so DepartClimb takes over from there.
bool DropShipSystem::DepartTurn(Mobile* dropShip, Landscape* landscape, float dt)
{
    const InvasionWorld& world = World();
    Ogre::Vector3 direction = world.GetIntendedDirection(dropShip);
    const Ogre::Vector3 heading = GetDepartHeading(dropShip);
    if (!direction.isZeroLength() && !heading.isZeroLength() &&
        direction.angleBetween(heading) <= Ogre::Degree(kDepartHeadingTolerance))
        return true;
    // Turns one way only, by 3 degrees for a dt of 0.1. A heading 10 degrees to the other side is
    // reached the long way round, after 345 degrees or 11.5 seconds.
    direction = Ogre::Quaternion(Ogre::Degree(kDepartTurnRate * dt), Ogre::Vector3::UNIT_Y) * direction;
    world.SetIntendedDirection(dropShip, direction);
    const Ogre::Quaternion orientation = Wobble(Facing(direction), Now());
    world.SetOrientation(dropShip, orientation);
    SetEngineTilt(dropShip, 0.0f, 0.0f, kDepartTurnRate);
    const InvasionWorld::DropShipSpecs specs = world.GetDropShipSpecs(dropShip);
    const float above = dropShip->GetPosition().y - GetLandingHeight(dropShip);
    // Flies along the swaying orientation, not the stored direction, so the path weaves with the
    // ship. The climb adds to it at a speed that grows with the height above the landing height.
    world.SetPosition(dropShip, dropShip->GetPosition() +
                                    (orientation * Ogre::Vector3::NEGATIVE_UNIT_Z) *
                                        ClimbRamp(above, specs.maxForwardSpeed) * dt +
                                    Ogre::Vector3::UNIT_Y * ClimbRamp(above, specs.maxAscendSpeed) * dt);
    return false;
}

// Flies on along the direction DepartTurn reached and gains speed with height. It has no end of
// its own; CompleteDeparture notices when the ship is high enough.
void DropShipSystem::DepartClimb(Mobile* dropShip, Landscape* landscape, float dt)
{
    const InvasionWorld& world = World();
    const InvasionWorld::DropShipSpecs specs = world.GetDropShipSpecs(dropShip);
    const float above = dropShip->GetPosition().y - GetLandingHeight(dropShip);
    const float forward = ClimbRamp(above, specs.maxForwardSpeed);
    const float up = ClimbRamp(above, specs.maxAscendSpeed);
    const Ogre::Vector3 direction = world.GetIntendedDirection(dropShip);
    // The direction is used at its stored length. LandingStep stores a unit vector and the turn
    // keeps its length, so the forward speed comes out as computed.
    world.SetPosition(dropShip, dropShip->GetPosition() + direction * forward * dt + Ogre::Vector3::UNIT_Y * up * dt);
    world.SetOrientation(dropShip, Wobble(Facing(direction), Now()));
    SetEngineTilt(dropShip, forward, up, 0.0f);
}

bool DropShipSystem::CompleteDeparture(Landscape* landscape, Mobile* dropShip)
{
    // Meant to be asked after each climbing step: false below the departure height is the normal
    // answer and changes nothing.
    if (!dropShip || dropShip->GetPosition().y < kDepartedHeight)
        return false;
    const InvasionWorld& world = World();
    Mobile* homeBase = ActivityWorld::Get()->GetMobile(world.GetHomeBase(dropShip));
    Scene* station =
        homeBase && homeBase->IsMobileType(MobileType_Ship) ? world.GetShipStation(homeBase->GetMID()) : nullptr;
    if (!landscape || !landscape->GetPlanet() || !station)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    std::string spot;
    // The dock spot is assigned before the ship enters; without a free one the ship stays in the
    // landscape.
    if (!world.AssignDropShipSpot(station, dropShip, spot))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    LogMsg("DropShipSystem::CompleteDeparture " + dropShip->GetName() + " from " + landscape->GetName() + " to " +
               station->GetName(),
           2);
    world.DropShipEnterStation(homeBase, dropShip);
    Mobile* pilot = world.GetPilot(dropShip);
    if (pilot)
        StartActivity(pilot, 0);
    else
        GAME_ASSERT_FAIL();
    return true;
}

// Brings the ship into the station directly, without the height test of CompleteDeparture. The
// home base is taken from the pilot, not from the ship.
bool DropShipSystem::EnterHomeDock(Mobile* dropShip, Mobile* pilot)
{
    const InvasionWorld& world = World();
    Mobile* homeBase = pilot ? ActivityWorld::Get()->GetMobile(world.GetHomeBase(pilot)) : nullptr;
    if (!dropShip || !homeBase)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The typed cast reports a home base of another kind, and so does the task.
    if (!homeBase->AsShip())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    Scene* station = world.GetShipStation(homeBase->GetMID());
    std::string spot;
    if (!station || !world.AssignDropShipSpot(station, dropShip, spot))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    world.DropShipEnterStation(homeBase, dropShip);
    StartActivity(pilot, 0);
    return true;
}

// --- Retreat --------------------------------------------------------------------------------------

bool DropShipSystem::IsRefusedRetreat(std::string& text, const char* textId) const
{
    // Fills in the reason and returns false, so that RequestRetreat can refuse in one statement.
    // An empty id gives an empty text instead of a lookup.
    text = textId[0] ? Text(textId) : std::string();
    return false;
}

// Decides whether the player may retreat and puts the question or the reason for refusal into
// text. With checkOnly nothing is stored; otherwise the countdown starts. ExecuteRetreat uses the
// check alone to test the same rules again at the end.
bool DropShipSystem::RequestRetreat(bool checkOnly, std::string& text)
{
    const InvasionWorld* world = InvasionWorld::Get();
    Mobile* player = world ? world->GetPlayerPerson() : nullptr;
    if (!player)
        return IsRefusedRetreat(text, "");
    if (player->GetParent())
        return IsRefusedRetreat(text, "");
    if (world->IsDying(player))
        return IsRefusedRetreat(text, "RETREAT_FAILED_DEAD");
    Landscape* landscape = GetLandscapeOf(player);
    const Planet* planet = landscape ? landscape->GetPlanet() : nullptr;
    if (!planet)
    {
        GAME_ASSERT(!landscape);
        return IsRefusedRetreat(text, "RETREAT_NOTHING_TO_RETREAT_FROM");
    }
    // A player in a force retreats from the mission with his troops; one without a force goes back
    // to his own ship by the rules further down.
    if (world->GetForceId(player) != 0)
    {
        const InvasionWorld::InvasionMission mission = world->FindInvasionMissionAgainst(planet->GetMID());
        if (mission.id == 0 || !mission.underway)
            return IsRefusedRetreat(text, "RETREAT_MISSION_NOT_UNDERWAY");
        if (world->GetPlayerRank() <= kRetreatRank)
            return IsRefusedRetreat(text, "RETREAT_TOO_LOW_RANK");
        // One drop ship on the planet, of whatever force, rules the retreat out.
        for (const auto& entry : landscape->GetMobiles())
            if (IsDropShip(entry.second))
                return IsRefusedRetreat(text, "RETREAT_NOT_WHILE_DROPSHIPS");
        if (!checkOnly)
        {
            // The mission id also records which kind of retreat was asked for: 0 is the return to
            // the ship, as set further down. The time other than -1 is what starts the countdown.
            m_idMissionRequestRetreat = mission.id;
            m_tmRetreatRequest = Now();
            LogMsg("DropShipSystem::RequestRetreat for " + mission.title + " on " + landscape->GetName(), 2);
        }
        text = Text("CONFIRM_MISSION_RETREAT");
        return true;
    }
    // The player's ship must be in this same landscape for him to return to it.
    if (!landscape->GetMobile(world->GetPlayerShipMID()))
        return IsRefusedRetreat(text, "RETREAT_SHIP_NOT_HERE");
    if (world->IsRuneWaiting(landscape))
        return IsRefusedRetreat(text, "RETREAT_PICK_UP_RUNE_FIRST");
    if (!checkOnly)
    {
        m_idMissionRequestRetreat = 0;
        m_tmRetreatRequest = Now();
        LogMsg("DropShipSystem::RequestRetreat -> return to ship", 2);
    }
    text = Text("CONFIRM_SHIP_RETREAT");
    return true;
}

// Has to be called continually, as nothing else here drives the countdown. -1 means that no
// retreat is pending.
void DropShipSystem::UpdateRetreatCountdown()
{
    if (m_tmRetreatRequest == -1.0f)
        return;
    const float remaining = kRetreatCountdown - (Now() - m_tmRetreatRequest);
    if (remaining <= 0.0f)
    {
        ExecuteRetreat();
        return;
    }
    std::string text =
        Text(m_idMissionRequestRetreat != 0 ? "RETREAT_COUNTDOWN_MISSION" : "RETREAT_COUNTDOWN_NON_MISSION");
    // Rounds up to whole seconds: 9.99 left shows 10 and 0.5 left shows 1, so the display does not
    // reach 0.
    TextDirectory::InsertVar(text, "$SECONDS$", std::to_string(static_cast<int>(remaining + 1.0f)));
    // Shown for half a second and renewed by the next call, so the notice goes away by itself when
    // the countdown ends.
    ShowMessage(text, 0.5f);
}

void DropShipSystem::ExecuteRetreat()
{
    // The request is copied and cleared before anything else, so it runs once even when the
    // retreat is refused or fails further down.
    const int mission = m_idMissionRequestRetreat;
    m_tmRetreatRequest = -1.0f;
    m_idMissionRequestRetreat = 0;
    std::string text;
    // Things may have changed during the countdown, for instance the player may have died. The
    // refusal is then shown with its reason and nothing is moved.
    if (!RequestRetreat(true, text))
    {
        SoundSystem::Get()->PlayUISound(UISound_Error, true);
        ShowMessage(text, 6.0f);
        return;
    }
    const InvasionWorld& world = World();
    Mobile* player = world.GetPlayerPerson();
    if (!player)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (mission != 0)
    {
        // Read before the mission is removed and before the recall, which takes the player out of
        // the force and sets his id to 0.
        const int forceId = world.GetForceId(player);
        world.RemoveMission(mission);
        auto it = m_forces.find(forceId);
        if (it == m_forces.end())
        {
            GAME_ASSERT_FAIL();
            return;
        }
        // RequestRetreat has just made sure that no drop ship is on the planet, so this seats the
        // troops in ships that are elsewhere.
        RecallInvasion(it->second.get());
        return;
    }
    if (world.GetPlayerShipMID() == 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    world.EnterShip(player, world.GetPlayerShipMID());
}
