/*
 * Lets the flight code read and steer the game's ships without touching the systems behind them.
 * Questions come back as plain copies such as FlightBody, FlightEngine and FlightWeapons, while
 * orders go on to the engine, the weapons, the physics, the jumps or the fleets. Most methods
 * check the pointer and the kind of object first, and answer with a neutral value or do nothing
 * when these do not fit. The state shared between calls is the cache of extents:
 * CollectNearbyExtents checks and fills it, and MoveTo mends it after its own moves. Looking into
 * the cache does not test its age, so that check has to come first.
 */
#include "app/GameFlightWorld.h"

#include "ai/ActivityData.h"
#include "combat/BulletSystem.h"
#include "combat/CombatData.h"
#include "combat/CombatSystem.h"
#include "combat/DetectSystem.h"
#include "combat/DamageRecord.h"
#include "combat/HealthData.h"
#include "combat/WeaponStats.h"
#include "core/PlayerControl.h"
#include "console/DiagnosticsSystem.h"
#include "fleets/FleetSystem.h"
#include "items/PossessionData.h"
#include "missions/RankSystem.h"
#include "objects/Beam.h"
#include "objects/EnergyBank.h"
#include "objects/Engine.h"
#include "objects/MissileBay.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "objects/PersonFactory.h"
#include "objects/Shield.h"
#include "objects/Ship.h"
#include "objects/Wormhole.h"
#include "physics/PhysicsSystem.h"
#include "platform/physics/World.h"
#include "render/CameraSystem.h"
#include "strategy/FactionSystem.h"
#include "travel/JumpSystem.h"
#include "travel/WormholeSystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"
#include "world/Landscape.h"
#include "world/UniverseSystem.h"

#include <algorithm>

namespace
{
// The casts of objects whose kind the caller has just checked: Mobile's
// As... would check it again, out of line, on the pilots' every step.
Ship* CheckedShip(Mobile* mobile)
{
    // Nothing is checked here: with an object of another kind the result is undefined, so each use
    // needs its IsMobileType test just before it.
    return static_cast<Ship*>(mobile);
}

const Ship* CheckedShip(const Mobile* mobile)
{
    return static_cast<const Ship*>(mobile);
}

const Person* CheckedPerson(const Mobile* mobile)
{
    return static_cast<const Person*>(mobile);
}

// The radius of a ship's shield; 0 for a ship without one and for other objects.
float FlightShieldRadius(Mobile* mobile)
{
    if (!mobile->IsMobileType(MobileType_Ship))
        return 0.0f;
    const auto* shield = static_cast<const Shield*>(mobile->AsShip()->GetComponent(ShipComponent_Shield));
    return shield ? shield->GetRadius() : 0.0f;
}
}

void GameFlightWorld::Install()
{
    // Built on the first call only; the extent cache lives in this one object and so lasts as long
    // as the program.
    static GameFlightWorld world;
}

// Finds the ship a person owns by trying the object he is inside first and the whole universe
// second. If he owns ship 7 but stands in ship 9, aboardOnly gives null and the wider search gives
// ship 7.
Mobile* GameFlightWorld::GetShipOfPerson(Mobile* person, bool aboardOnly) const
{
    if (!person || !person->IsMobileType(MobileType_Person))
        return nullptr;
    const PossessionData* possessions = CheckedPerson(person)->GetPossessionData();
    const MID shipMID = possessions ? possessions->GetShipMID() : 0;
    if (shipMID == 0)
        return nullptr;
    // A parent with the right MID answers two questions at once: which ship it is, and that he is
    // aboard it.
    Mobile* ship = SceneSystem::Get()->GetParentMobile(person);
    if (!ship || !ship->IsMobileType(MobileType_Ship) || ship->GetMID() != shipMID)
    {
        if (aboardOnly)
            return nullptr;
        // The MID may outlive its ship or name something else, so what is found is checked again.
        ship = UniverseSystem::Get()->GetMobile(shipMID);
        if (!ship || !ship->IsMobileType(MobileType_Ship))
            return nullptr;
    }
    // The player's own ship names no pilot: he flies it as its owner.
    const MID pilot = CheckedShip(ship)->GetPilotMID();
    // The ship has to name this person or nobody. Another pilot's MID here means that the two
    // sides of the link have come apart.
    GAME_ASSERT(pilot == 0 || pilot == person->GetMID());
    return ship;
}

// The way back from GetShipOfPerson. The ship's own pilot MID decides, and only when it is 0 is
// the player considered, through the ship MID in his possessions.
Person* GameFlightWorld::GetPilotOfShip(const Ship* ship, bool aboardOnly) const
{
    if (!ship)
        return nullptr;
    if (ship->GetPilotMID() == 0)
    {
        // A ship without a pilot of its own is flown by the player when it
        // is his.
        Person* player = UniverseSystem::Get()->GetPlayerPerson();
        const PossessionData* possessions = player ? player->GetPossessionData() : nullptr;
        if (!possessions || possessions->GetShipMID() != ship->GetMID())
            return nullptr;
        if (aboardOnly && !SceneSystem::Get()->IsInsideParent(player, ship))
            return nullptr;
        return player;
    }
    Mobile* pilot = UniverseSystem::Get()->GetMobile(ship->GetPilotMID());
    if (!pilot || !pilot->IsMobileType(MobileType_Person))
        return nullptr;
    // The pilot MID says whose ship it is, not where he is, so being aboard needs its own look at
    // the scene tree.
    if (aboardOnly && !SceneSystem::Get()->IsInsideParent(pilot, ship))
        return nullptr;
    return pilot->AsPerson();
}

Mobile* GameFlightWorld::GetPlayerShip() const
{
    const PlayerControl* control = PlayerControl::Get();
    return control ? control->GetControlledShip() : nullptr;
}

Mobile* GameFlightWorld::GetMobileInCurrentScene(MID mid) const
{
    const Scene* scene = SceneSystem::Get()->GetCurrentScene();
    return scene ? scene->GetMobile(mid) : nullptr;
}

bool GameFlightWorld::HasCurrentScene() const
{
    return SceneSystem::Get()->GetCurrentScene() != nullptr;
}

Mobile* GameFlightWorld::GetMobileInActiveScene(MID mid) const
{
    return UniverseSystem::Get()->GetMobileInActiveScene(mid);
}

Mobile* GameFlightWorld::GetMobile(MID mid) const
{
    return UniverseSystem::Get()->GetMobile(mid);
}

// Takes a snapshot: later moves of the object do not show in it. A null object gives a FlightBody
// as its defaults leave it.
FlightBody GameFlightWorld::GetBody(Mobile* mobile) const
{
    FlightBody body;
    if (!mobile)
        return body;
    body.mid = mobile->GetMID();
    body.isShip = mobile->IsMobileType(MobileType_Ship);
    body.isWormhole = mobile->IsMobileType(MobileType_Wormhole);
    body.position = mobile->GetPosition();
    body.orientation = mobile->GetOrientation();
    body.speed = mobile->Body().GetVelocity();
    body.radius = mobile->GetBoundingRadius();
    // Stays 0 without a shield, unlike FlightExtent's reach, which then falls back to the bounding
    // radius.
    body.shieldRadius = FlightShieldRadius(mobile);
    body.destroyed = mobile->IsDestroyed();
    body.deleteQueued = mobile->IsDeleteQueued();
    return body;
}

float GameFlightWorld::GetSpeed(Mobile* mobile) const
{
    return mobile ? mobile->Body().GetVelocity() : 0.0f;
}

FlightPose GameFlightWorld::GetPose(Mobile* mobile) const
{
    FlightPose pose;
    if (!mobile)
        return pose;
    pose.position = mobile->GetPosition();
    pose.orientation = mobile->GetOrientation();
    return pose;
}

namespace
{
// Both GetExtent and the cache build their extents here, so a kept extent and a fresh one agree as
// long as the object has not changed.
FlightExtent FlightExtentOf(Mobile* mobile)
{
    FlightExtent extent;
    if (!mobile)
        return extent;
    extent.mobile = mobile;
    extent.mid = mobile->GetMID();
    extent.isShip = mobile->IsMobileType(MobileType_Ship);
    extent.position = mobile->GetPosition();
    // FlightShieldRadius with one look at the bounding radius (the shield
    // reaches round it).
    const float bounding = mobile->GetBoundingRadius();
    extent.radius = bounding;
    const bool shielded =
        mobile->IsMobileType(MobileType_Ship) && mobile->AsShip()->GetComponent(ShipComponent_Shield) != nullptr;
    const float shieldRadius = shielded ? Shield::RadiusAround(bounding) : 0.0f;
    // The reach is the outermost surface. With a bounding radius of 10 and no shield, radius and
    // reach are both 10; if the shield's radius comes to 14, the reach is 14 and the radius stays
    // 10.
    extent.reach = shieldRadius > 0.0f ? shieldRadius : bounding;
    return extent;
}
}

FlightExtent GameFlightWorld::GetExtent(Mobile* mobile) const
{
    return FlightExtentOf(mobile);
}

bool GameFlightWorld::GetBeamRange(const Mobile* ship, float& range) const
{
    const auto* beam = ship && ship->IsMobileType(MobileType_Ship)
                           ? static_cast<const Beam*>(ship->AsShip()->GetComponent(ShipComponent_Beam))
                           : nullptr;
    if (!beam)
        return false;
    // range is written only on success; after false the caller still has its old value.
    range = beam->GetWeaponStats().GetRange();
    return true;
}

int GameFlightWorld::TestLineOfFire(Mobile* shooter, Mobile* target) const
{
    return DetectSystem::Get()->TestLineOfFireFrom(shooter, target);
}

PilotData* GameFlightWorld::GetPilotData(const Mobile* person) const
{
    return person && person->IsMobileType(MobileType_Person) ? CheckedPerson(person)->GetPilotData() : nullptr;
}

const PilotData* GameFlightWorld::GetTemplatePilotData(const Mobile* person) const
{
    if (!person || !person->IsMobileType(MobileType_Person))
        return nullptr;
    // This is the data of the template the person was made from, not his own, which GetPilotData
    // gives. It is shared through the template and therefore const.
    const Person* tmpl = PersonFactory::Get()->FindTemplate(person->GetTemplateName());
    return tmpl ? tmpl->GetPilotData() : nullptr;
}

bool GameFlightWorld::IsEnemyNear(const Mobile* person, const Mobile* ship, float radius) const
{
    if (!person || !ship)
        return false;
    // The faction is the pilot's, while the scene and the place are the ship's: the pilot himself
    // may be in a scene inside the ship.
    return DetectSystem::Get()->IsEnemyNear(ship->GetScene(), person->GetFaction(), ship->GetPosition(), radius);
}

int GameFlightWorld::GetFaction(const Mobile* mobile) const
{
    return mobile ? mobile->GetFaction() : 0;
}

int GameFlightWorld::GetPlayerFaction() const
{
    return FactionSystem::Get()->GetPlayerFaction();
}

int GameFlightWorld::GetPlayerRank() const
{
    return RankSystem::Get()->GetPlayerRank();
}

int GameFlightWorld::GetSpaceDifficulty() const
{
    return CombatSystem::Get()->GetSpaceDifficulty();
}

bool GameFlightWorld::IsInCombat(const Mobile* person) const
{
    return person && person->IsMobileType(MobileType_Person) && CheckedPerson(person)->GetCombatData()->IsInCombat();
}

namespace
{
// Null for a null pointer, for an object that is no ship and for a ship without an engine. The
// control methods below rest on this and do nothing in all three cases.
Engine* FlownEngineOf(Mobile* ship)
{
    return ship && ship->IsMobileType(MobileType_Ship) ? CheckedShip(ship)->GetEngine() : nullptr;
}

const Ship* FlownShipOf(const Mobile* mobile)
{
    return mobile && mobile->IsMobileType(MobileType_Ship) ? CheckedShip(mobile) : nullptr;
}
}

FlightEngine GameFlightWorld::GetEngine(Mobile* ship) const
{
    FlightEngine state;
    const Engine* engine = FlownEngineOf(ship);
    if (!engine)
        return state;
    // Set only once an engine was found, so that a caller can tell an engine at rest from no
    // engine at all.
    state.present = true;
    state.maxPitchRate = engine->GetMaxPitchRate();
    state.thrustIntensity = engine->GetThrustIntensity();
    state.speedFraction = engine->GetSpeedFraction();
    state.headingRateFraction = engine->GetHeadingRateFraction();
    state.pitchRateFraction = engine->GetPitchRateFraction();
    state.rollRateFraction = engine->GetRollRateFraction();
    state.turnAcceleration = engine->GetTurnAcceleration();
    state.maxSpeed = engine->GetMaxSpeed();
    state.topSpeed = engine->GetTopSpeed();
    state.velPosNeededToManeuver = engine->GetVelPosNeededToManeuver();
    return state;
}

float GameFlightWorld::GetMaxSpeed(Mobile* ship) const
{
    const Engine* engine = FlownEngineOf(ship);
    return engine ? engine->GetMaxSpeed() : 0.0f;
}

float GameFlightWorld::GetTopSpeed(Mobile* ship) const
{
    const Engine* engine = FlownEngineOf(ship);
    return engine ? engine->GetTopSpeed() : 0.0f;
}

void GameFlightWorld::ApplyControl(Mobile* ship, int command, float amount) const
{
    if (Engine* engine = FlownEngineOf(ship))
        engine->ApplyControl(command, amount);
}

void GameFlightWorld::ApplyControlSmoothed(Mobile* ship, int command, float amount, float dt) const
{
    if (Engine* engine = FlownEngineOf(ship))
        engine->ApplyControlSmoothed(amount, dt, command);
}

void GameFlightWorld::ApplyThrottle(Mobile* ship, int command, float amount) const
{
    if (Engine* engine = FlownEngineOf(ship))
        engine->ApplyThrottle(command, amount);
}

void GameFlightWorld::SetHeadingRate(Mobile* ship, float fraction) const
{
    if (Engine* engine = FlownEngineOf(ship))
        engine->SetHeadingRate(fraction);
}

void GameFlightWorld::SetPitchRate(Mobile* ship, float fraction) const
{
    if (Engine* engine = FlownEngineOf(ship))
        engine->SetPitchRate(fraction);
}

void GameFlightWorld::SetRollRate(Mobile* ship, float fraction) const
{
    if (Engine* engine = FlownEngineOf(ship))
        engine->SetRollRate(fraction);
}

void GameFlightWorld::SetSpeedBoost(Mobile* ship, bool on) const
{
    if (Engine* engine = FlownEngineOf(ship))
        engine->SetSpeedBoost(on);
}

void GameFlightWorld::SetSpeed(Mobile* ship, float speed) const
{
    // Goes straight to the body and past the engine, so it works on objects that are not ships and
    // no engine limit is applied here.
    if (ship)
        ship->Body().SetVelocity(speed);
}

float GameFlightWorld::GetEnergyFraction(const Mobile* ship) const
{
    const Ship* s = FlownShipOf(ship);
    const auto* bank = s ? static_cast<const EnergyBank*>(s->GetComponent(ShipComponent_EnergyBank)) : nullptr;
    // -1 marks a ship without an energy bank, which must not be mistaken for an empty bank at 0.
    return bank ? bank->GetEnergyFraction() : -1.0f;
}

bool GameFlightWorld::IsInCurrentScene(const Mobile* mobile) const
{
    return mobile && SceneSystem::Get()->IsCurrentScene(mobile->GetScene());
}

bool GameFlightWorld::IsLanding(Mobile* ship) const
{
    return ship && ship->IsMobileType(MobileType_Ship) && CheckedShip(ship)->IsLanding();
}

bool GameFlightWorld::IsJumpEngaged(const Mobile* ship) const
{
    const Ship* s = FlownShipOf(ship);
    return s && s->IsJumpEngaged();
}

bool GameFlightWorld::IsJumpPending(const Mobile* ship) const
{
    const Ship* s = FlownShipOf(ship);
    return s && s->IsJumpPending();
}

bool GameFlightWorld::IsInStellar(const Mobile* ship) const
{
    const Scene* scene = ship ? ship->GetScene() : nullptr;
    return scene && scene->IsStellar();
}

bool GameFlightWorld::IsInWormholeTunnel(const Mobile* ship) const
{
    const Scene* scene = ship ? ship->GetScene() : nullptr;
    // The cast to Stellar is allowed only because IsStellar was asked first; keep that order.
    // Having stable points is what tells a tunnel from other space.
    return scene && scene->IsStellar() && static_cast<const Stellar*>(scene)->HasStablePoints();
}

void GameFlightWorld::TurnTo(Mobile* mobile, const Ogre::Quaternion& orientation) const
{
    if (mobile)
        PhysicsSystem::Get()->SetMobileOrientation(mobile, orientation);
}

void GameFlightWorld::SetBeamCharging(Mobile* ship, bool charging) const
{
    if (auto* beam = ship && ship->IsMobileType(MobileType_Ship)
                         ? static_cast<Beam*>(ship->AsShip()->GetComponent(ShipComponent_Beam))
                         : nullptr)
        beam->SetCharging(charging);
}

void GameFlightWorld::MoveTo(Mobile* mobile, const Ogre::Vector3& position) const
{
    if (!mobile)
        return;
    // Must be asked before the move. The move can change the very counts the cache is compared
    // with, and afterwards a good cache would look stale.
    const bool kept = IsExtentCacheCurrent();
    PhysicsSystem::Get()->SetMobilePosition(position, mobile);
    // Only this object moved, and those hung under its node: what is kept of
    // the others still holds.
    if (kept)
        KeepExtentCacheAfterMoving(mobile);
}

std::vector<Mobile*> GameFlightWorld::QueryNearbyMobiles(const Ogre::Vector3& centre, float radius) const
{
    std::vector<Mobile*> found;
    DetectSystem::Get()->CollectNearbyMobiles(centre, radius, found);
    return found;
}

namespace
{
// The slot an object's search starts at: the top bits of its address
// multiplied by the golden ratio.
size_t FlightExtentSlot(const void* mobile, size_t mask)
{
    // The shift leaves the top 24 bits of the 64-bit product, and the mask cuts them to the
    // table's size: with 256 slots the mask is 255 and the slot lies in 0 to 255. The mask works
    // only for sizes that are powers of two.
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(mobile) * 0x9E3779B97F4A7C15ull) >> 40) & mask;
}
}

// The cache holds only while three things are unchanged since it was stamped: the physics world,
// that world's state version, and the count of placements. Without a world the version counts as
// 0, here as well as where it is stamped.
bool GameFlightWorld::IsExtentCacheCurrent() const
{
    const physics::World* world = PhysicsSystem::GetPhysicsScene();
    const ExtentCache& cache = m_extentCache;
    return cache.world == world && cache.version == (world ? world->StateVersion() : 0) &&
           cache.placements == PhysicsSystem::GetPlacementCount();
}

// Call this only when the cache was current just before the move. It stamps the cache with the new
// counts, and would otherwise pass off old extents as current.
void GameFlightWorld::KeepExtentCacheAfterMoving(Mobile* mobile) const
{
    ExtentCache& cache = m_extentCache;
    const physics::World* world = PhysicsSystem::GetPhysicsScene();
    cache.version = world ? world->StateVersion() : 0;
    cache.placements = PhysicsSystem::GetPlacementCount();
    // Example: a turret is kept and hangs under the ship that moves. Its position changed too, but
    // the cache does not know whose child it is, so nothing kept can be relied on.
    if (cache.hung)
    {
        // One kept may hang under the one moved: all are read again.
        ForgetKeptExtents();
        return;
    }
    // Reads the moved object again in its own slot. One that was not kept is not added; it is read
    // when somebody asks for it.
    if (FlightExtent* kept = FindKeptExtent(mobile))
        *kept = FlightExtentOf(mobile);
}

// Walks from the object's first slot until it meets the object or an empty slot. KeepExtentOf
// leaves at least half the slots empty, so the walk ends. Single keys must never be taken out, as
// the gap would hide objects placed behind it. The pointer holds until the table next grows.
inline FlightExtent* GameFlightWorld::FindKeptExtent(const Mobile* mobile) const
{
    ExtentCache& cache = m_extentCache;
    if (cache.keys.empty())
        return nullptr;
    // The size is 256 or a doubling of it, so size minus 1 is a mask of ones, and the step after
    // the last slot wraps round to slot 0.
    const size_t mask = cache.keys.size() - 1;
    for (size_t slot = FlightExtentSlot(mobile, mask); cache.keys[slot]; slot = (slot + 1) & mask)
        if (cache.keys[slot] == mobile)
            return &cache.extents[slot];
    return nullptr;
}

void GameFlightWorld::ForgetKeptExtents() const
{
    ExtentCache& cache = m_extentCache;
    // Clearing the keys is enough: an extent without its key cannot be reached. The arrays keep
    // their size, so refilling them costs no new memory.
    std::fill(cache.keys.begin(), cache.keys.end(), nullptr);
    cache.used = 0;
    cache.hung = false;
}

// Does not ask whether the cache is current; CollectNearbyExtents has done that. The reference
// holds only until the table next grows, so copy it at once.
inline const FlightExtent& GameFlightWorld::CachedExtentOf(Mobile* mobile) const
{
    if (const FlightExtent* kept = FindKeptExtent(mobile))
        return *kept;
    return KeepExtentOf(mobile);
}

// Adds an object that is not in the table yet. It does not look for an earlier entry, so call it
// only after FindKeptExtent has failed.
const FlightExtent& GameFlightWorld::KeepExtentOf(Mobile* mobile) const
{
    ExtentCache& cache = m_extentCache;
    // Keeps the table at most half full. With 256 slots the 128th object still fits, as 2 * 128 is
    // not above 256, and the 129th makes the table grow to 512. An empty table starts at 256.
    if (2 * (cache.used + 1) > cache.keys.size())
    {
        // Twice as many slots, the kept extents placed again.
        std::vector<const Mobile*> keys(std::max<size_t>(256, 2 * cache.keys.size()), nullptr);
        std::vector<FlightExtent> extents(keys.size());
        const size_t mask = keys.size() - 1;
        for (size_t i = 0; i < cache.keys.size(); ++i)
        {
            if (!cache.keys[i])
                continue;
            // An object's slot depends on the mask, so each key is placed anew in the larger table
            // and not copied to its old index.
            size_t slot = FlightExtentSlot(cache.keys[i], mask);
            while (keys[slot])
                slot = (slot + 1) & mask;
            keys[slot] = cache.keys[i];
            extents[slot] = cache.extents[i];
        }
        cache.keys.swap(keys);
        cache.extents.swap(extents);
    }
    // Taken again after the growth above, because the table may now have another size.
    const size_t mask = cache.keys.size() - 1;
    size_t slot = FlightExtentSlot(mobile, mask);
    while (cache.keys[slot])
        slot = (slot + 1) & mask;
    cache.keys[slot] = mobile;
    cache.extents[slot] = FlightExtentOf(mobile);
    ++cache.used;
    // Once one object with a parent is kept, this stays set until the cache is emptied. From then
    // on a move through MoveTo drops all kept extents instead of mending one.
    cache.hung = cache.hung || mobile->GetParentMobileMID() != 0;
    return cache.extents[slot];
}

// Fills found with the extents of the objects near a point, reading each object anew only if the
// cache has no current entry for it. inOrder is for callers whose result depends on the order; the
// others can take the objects in any order.
void GameFlightWorld::CollectNearbyExtents(const Ogre::Vector3& centre, float radius, bool inOrder,
                                           std::vector<FlightExtent>& found) const
{
    found.clear();
    // Kept from call to call: the pilots ask hundreds of times a frame.
    static thread_local std::vector<Mobile*> mobiles;
    if (inOrder)
        DetectSystem::Get()->CollectNearbyMobiles(centre, radius, mobiles);
    else
        DetectSystem::Get()->CollectNearbyMobilesInAnyOrder(centre, radius, mobiles);
    // The objects found have their actors in this world: while nothing in it
    // moved or changed, their extents are what they were at the last call.
    if (!IsExtentCacheCurrent())
    {
        // Old entries go before the new stamps are set, or they would count as current under the
        // new version.
        ForgetKeptExtents();
        ExtentCache& cache = m_extentCache;
        const physics::World* world = PhysicsSystem::GetPhysicsScene();
        cache.world = world;
        cache.version = world ? world->StateVersion() : 0;
        cache.placements = PhysicsSystem::GetPlacementCount();
    }
    for (Mobile* mobile : mobiles)
        found.push_back(CachedExtentOf(mobile));
}

Mobile* GameFlightWorld::RayCast(const Ogre::Vector3& start, const Ogre::Vector3& direction, float length) const
{
    Ogre::Vector3 point;
    Mobile* hit = nullptr;
    // The detection also reports the point that was hit; it is dropped, since callers here want
    // only the object.
    if (!DetectSystem::Get()->RayCastDefault(start, direction, length, point, hit))
        return nullptr;
    return hit;
}

// Tells whether an object is big enough in kind to be steered round, and how far it reaches.
// Planets, asteroids, wormholes, stations and battleships count; for all others, other ships among
// them, the answer is false and radius is left untouched.
bool GameFlightWorld::GetLargeObstacleRadius(Mobile* mobile, float& radius) const
{
    if (!mobile)
        return false;
    if (mobile->IsMobileType(MobileType_Planet))
    {
        // For a planet its own size is used, not the bounding radius that serves for the other
        // kinds.
        radius = static_cast<Planet*>(mobile)->GetSize();
        return true;
    }
    const Ship* ship = FlownShipOf(mobile);
    if (mobile->IsMobileType(MobileType_Asteroid) || mobile->IsMobileType(MobileType_Wormhole) ||
        (ship && (ship->IsStation() || ship->IsBattleship())))
    {
        radius = mobile->GetBoundingRadius();
        return true;
    }
    return false;
}

FlightShipInfo GameFlightWorld::GetShipInfo(const Mobile* mobile) const
{
    FlightShipInfo info;
    const Ship* ship = FlownShipOf(mobile);
    if (!ship)
        return info;
    info.isStation = ship->IsStation();
    info.isBattleship = ship->IsBattleship();
    info.upgradeLevel = ship->GetUpgradeLevel();
    // A ship without health data reads as 0, the same as one with no health left.
    info.healthFraction = ship->GetHealthData() ? ship->GetHealthData()->GetHealthFraction() : 0.0f;
    info.timeJumpExit = ship->GetTimeJumpExit();
    info.timeEnteredScene = ship->GetTimeEnteredScene();
    return info;
}

std::vector<Mobile*> GameFlightWorld::GetShipsNear(const Mobile* ship, float radius) const
{
    std::vector<Mobile*> ships;
    const Scene* scene = ship ? ship->GetScene() : nullptr;
    if (!scene)
        return ships;
    const Ogre::Vector3 centre = ship->GetPosition();
    // Compares squares to spare a root for each ship: with a radius of 100, a squared distance of
    // 10000 is still inside. The ship asked about is not left out, so callers that want only the
    // others must skip it.
    for (const auto& entry : scene->GetMobiles())
        if (entry.second->IsMobileType(MobileType_Ship) &&
            entry.second->GetPosition().squaredDistance(centre) <= radius * radius)
            ships.push_back(entry.second);
    return ships;
}

int GameFlightWorld::GetRelation(int a, int b) const
{
    return FactionSystem::Get()->GetRelation(a, b);
}

bool GameFlightWorld::AreMobilesHostile(const Mobile* a, const Mobile* b) const
{
    return FactionSystem::Get()->AreMobilesHostile(a, b);
}

// Each group of fields is filled only when its component is fitted, so hasBeam and hasMissileBay
// should be looked at before the numbers beside them.
FlightWeapons GameFlightWorld::GetWeapons(const Mobile* mobile) const
{
    FlightWeapons weapons;
    const Ship* ship = FlownShipOf(mobile);
    if (!ship)
        return weapons;
    if (const auto* beam = static_cast<const Beam*>(ship->GetComponent(ShipComponent_Beam)))
    {
        weapons.hasBeam = true;
        weapons.beamCharging = beam->IsCharging();
        weapons.beamChargeStart = beam->GetChargeStartTime();
        weapons.beamChargeStop = beam->GetChargeStopTime();
        weapons.beamEnergyCost = beam->GetWeaponStats().GetEnergyCost();
        weapons.beamTechLevel = beam->GetTechLevel();
        weapons.beamSpeed = beam->GetWeaponStats().m_speed;
    }
    if (const auto* bank = static_cast<const EnergyBank*>(ship->GetComponent(ShipComponent_EnergyBank)))
        weapons.energy = bank->GetEnergy();
    if (const auto* bay = static_cast<const MissileBay*>(ship->GetComponent(ShipComponent_MissileBay)))
    {
        weapons.hasMissileBay = true;
        weapons.missileMaxAmmo = bay->GetWeaponStats().GetMaxAmmo();
        weapons.missileAmmo = bay->GetWeaponStats().GetAmmo();
        weapons.missileSpeed = bay->GetWeaponStats().m_speed;
        weapons.missileRange = bay->GetWeaponStats().GetRange();
    }
    return weapons;
}

void GameFlightWorld::LaunchMissile(Mobile* ship) const
{
    if (auto* bay = ship && ship->IsMobileType(MobileType_Ship)
                        ? static_cast<MissileBay*>(ship->AsShip()->GetComponent(ShipComponent_MissileBay))
                        : nullptr)
        bay->SetFiring(true);
}

bool GameFlightWorld::IsMissileTargetReserved(MID target) const
{
    // The reservation is held by the target's MID alone, so one made for any pilot is seen by all
    // of them.
    return BulletSystem::Get()->IsMissileTargetOnCooldown(target);
}

void GameFlightWorld::ReserveMissileTarget(MID target) const
{
    BulletSystem::Get()->StartMissileTargetCooldown(target);
}

void GameFlightWorld::Diagnose(const Mobile* mobile, const std::string& text) const
{
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    // Text is taken only for the one object being diagnosed. The caller has built its string by
    // then, so costly text is better avoided on busy paths.
    if (mobile && diagnostics && diagnostics->GetDiagnosedMID() == mobile->GetMID())
        diagnostics->AppendText(text + "\n");
}

std::string GameFlightWorld::GetName(const Mobile* mobile) const
{
    return mobile ? mobile->GetName() : std::string();
}

void GameFlightWorld::CountPathSolve() const
{
    if (DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get())
        diagnostics->CountPathSolve();
}

// Gives the space an object is in, looking one step outward. A pilot inside his ship is in a scene
// that is not stellar, so the scene of the ship around him is taken. If that is not stellar
// either, as with a ship on the ground, the answer is null.
Scene* GameFlightWorld::GetStellarOf(const Mobile* mobile) const
{
    if (!mobile)
        return nullptr;
    Scene* scene = mobile->GetScene();
    if (!scene || !scene->IsStellar())
        if (const Mobile* parent = SceneSystem::Get()->GetParentMobile(mobile))
            scene = parent->GetScene();
    return scene && scene->IsStellar() ? scene : nullptr;
}

bool GameFlightWorld::IsWormholeTunnel(const Scene* scene) const
{
    return scene && scene->IsStellar() && static_cast<const Stellar*>(scene)->HasStablePoints();
}

bool GameFlightWorld::IsCurrentScene(const Scene* scene) const
{
    return scene && SceneSystem::Get()->IsCurrentScene(scene);
}

bool GameFlightWorld::IsInScene(const Mobile* mobile, const Scene* scene) const
{
    return mobile && scene && mobile->GetScene() == scene;
}

bool GameFlightWorld::FindWormholeRoute(Scene* from, Scene* to, std::vector<MID>& route) const
{
    // Both scenes are proved stellar before the casts below; the caller must have checked this, as
    // a failure is an assert and not just a missing route.
    if (!from || !to || !from->IsStellar() || !to->IsStellar())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return UniverseSystem::Get()->FindWormholeRoute(static_cast<Stellar*>(from), static_cast<Stellar*>(to), route);
}

int GameFlightWorld::GetActivityTask(const Mobile* person) const
{
    const ActivityData* activity =
        person && person->IsMobileType(MobileType_Person) ? person->AsPerson()->GetActivityData() : nullptr;
    return activity ? activity->GetCurrentTask() : 0;
}

Mobile* GameFlightWorld::GetPilotOfMobile(const Mobile* ship, bool aboardOnly) const
{
    // An object that is no ship becomes null, which GetPilotOfShip answers with null.
    return GetPilotOfShip(FlownShipOf(ship), aboardOnly);
}

bool GameFlightWorld::IsBeyondJumpThreshold(Mobile* ship, Mobile* target) const
{
    return JumpSystem::Get()->IsBeyondJumpThreshold(ship, target);
}

bool GameFlightWorld::RequestJump(Mobile* target, Mobile* ship) const
{
    // False can mean that this is no ship or that the jump system refused; the caller cannot tell
    // which.
    return ship && ship->IsMobileType(MobileType_Ship) && JumpSystem::Get()->RequestJump(target, ship->AsShip());
}

void GameFlightWorld::EnterWormhole(Mobile* wormhole, Mobile* ship) const
{
    if (!wormhole || !wormhole->IsMobileType(MobileType_Wormhole) || !ship || !ship->IsMobileType(MobileType_Ship))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    WormholeSystem::Get()->EnterWormhole(static_cast<Wormhole*>(wormhole), ship->AsShip());
}

// Gives a point further along the tunnel, or the object's own position when it is not in one, so
// that a caller always has a point to use. Null gives the origin.
Ogre::Vector3 GameFlightWorld::FindPointAlongTunnel(const Mobile* mobile, float distance) const
{
    const Scene* scene = GetStellarOf(mobile);
    Ogre::Vector3 direction;
    // This also guards against null: GetStellarOf gives no scene for a null object, and no scene
    // is no tunnel. The position below can therefore be read without another test.
    if (!IsWormholeTunnel(scene))
        return mobile ? mobile->GetPosition() : Ogre::Vector3::ZERO;
    return WormholeSystem::FindPointAlongPath(static_cast<const Stellar*>(scene), mobile->GetPosition(), distance,
                                              direction);
}

bool GameFlightWorld::HasFleet(const Mobile* ship) const
{
    const Ship* s = FlownShipOf(ship);
    // Fleet id 0 means no fleet. Other ids are looked up as well, since a ship can carry the id of
    // a fleet that is no longer found.
    return s && s->GetFleetId() != 0 && FleetSystem::Get()->FindFleet(s->GetFleetId());
}

bool GameFlightWorld::IsFleetLeadShip(const Mobile* ship) const
{
    const Ship* s = FlownShipOf(ship);
    // HasFleet has to come first: it is false for anything that is no ship, which keeps the null s
    // from being used.
    return HasFleet(ship) && FleetSystem::Get()->IsFleetLeadShip(s->GetFleetId(), s);
}

bool GameFlightWorld::IsWatchedShipInTunnelWithFleet(const Mobile* ship) const
{
    const Ship* s = FlownShipOf(ship);
    const CameraSystem* cameras = CameraSystem::Get();
    const Ship* watched = cameras ? cameras->GetWatchedShip() : nullptr;
    // It is the watched ship's scene that is tested. The ship asked about may still be outside the
    // tunnel.
    return s && watched && watched->GetFleetId() == s->GetFleetId() && IsWormholeTunnel(watched->GetScene());
}

bool GameFlightWorld::IsWaitingForFleetLaunch(Mobile* pilot) const
{
    return FleetSystem::Get()->IsWaitingForFleetLaunch(pilot);
}

void GameFlightWorld::SendEngageJumpMessage(Mobile* target, Mobile* pilot) const
{
    FleetSystem::Get()->SendEngageJumpMessage(target, pilot);
}

void GameFlightWorld::SendFleetWaitingMessages(Mobile* pilot) const
{
    FleetSystem* fleets = FleetSystem::Get();
    fleets->SendWaitingForWormholeExitMessage(pilot);
    fleets->SendHurryPlayerMessage(pilot);
}

void GameFlightWorld::ResetFleetWaitingMessages(Mobile* pilot) const
{
    // Resets the same two messages that SendFleetWaitingMessages sends; a message added there
    // needs its reset here.
    FleetSystem* fleets = FleetSystem::Get();
    fleets->ResetWaitingForWormholeExitMessage(pilot);
    fleets->ResetHurryPlayerMessage(pilot);
}

PathData* GameFlightWorld::GetPathData(const Mobile* person) const
{
    return person && person->IsMobileType(MobileType_Person) ? person->AsPerson()->GetPathData() : nullptr;
}

float GameFlightWorld::GetSideReach(Mobile* person) const
{
    // Half of the length plus half width: a value of 2.4 gives a reach of 1.2 to the side.
    return person ? 0.5f * person->GetLengthPlusHalfWidth() : 0.0f;
}

int GameFlightWorld::TestRayBetweenPoints(const Ogre::Vector3& from, const Ogre::Vector3& to, uint32_t mask) const
{
    return DetectSystem::Get()->TestRayBetweenPoints(from, to, mask);
}

float GameFlightWorld::GetDamageBy(Mobile* victim, MID attacker, float seconds) const
{
    HealthData* health = victim ? victim->GetHealthData() : nullptr;
    // 0 stands both for no damage from this attacker and for a victim that is null or has no
    // health data.
    return health ? health->GetDamageRecord().GetDamageBy(attacker, seconds) : 0.0f;
}

int GameFlightWorld::GetPlanetFaction(const Scene* landscape) const
{
    if (!landscape || !landscape->IsLandscape())
        return 0;
    // A landscape of no planet (a test ground) belongs to nobody.
    const Planet* planet = UniverseSystem::Get()->GetPlanetByName(landscape->GetName());
    return planet ? planet->GetFaction() : 0;
}

Ogre::SceneManager* GameFlightWorld::GetActiveSceneManager() const
{
    const Scene* scene = SceneSystem::Get()->GetCurrentScene();
    // Null between scenes, so callers must test it before drawing.
    return scene ? scene->GetSceneManager() : nullptr;
}
