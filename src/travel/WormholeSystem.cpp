/*
 * Runs the tunnel spaces between linked wormholes. A link is registered once both ends are in
 * their scenes, and the lookups read it from there. EnterWormhole stores the way out on the ship
 * and puts it into the tunnel; UpdateWormholeStellar then checks the ships there, hurting and
 * turning back those at the wall and handing those at the end to ExitWormhole, which reads the
 * stored way out. Energy fluctuations and the space difficulty scale speeds, roll and damage. The
 * members hold the graphics of one tunnel at a time: after BuildTunnel, DestroyTunnel or
 * ForgetTunnel must run before the next one is built.
 */
#include "travel/WormholeSystem.h"

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include <cmath>
#include <vector>

#include "ai/FlightWorld.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/GameScreens.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/PlayerControl.h"
#include "core/TimeSystem.h"
#include "objects/Engine.h"
#include "objects/Ship.h"
#include "objects/Wormhole.h"
#include "render/CameraSystem.h"
#include "render/GraphicsSystem.h"
#include "sound/SoundSystem.h"
#include "travel/JumpSystem.h"
#include "travel/JumpWorld.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

WormholeSystem::WormholeSystem() = default;

WormholeSystem::~WormholeSystem() = default;

void WormholeSystem::Init()
{
    LogMsg("WormholeSystem::Init", 3);
}

// Only the flag and the count are written here; the links are not, so they have to be registered
// again after a load.
template <class Io>
void WormholeSystem::Fields(Io& io)
{
    io.Field("m_bIsPlayerOnPathToFinalBattle", m_isPlayerOnPathToFinalBattle, Omit(false));
    io.Field("m_nNumEnergyFluctuation", m_numEnergyFluctuation, Omit(0));
}

XmlElement WormholeSystem::SaveState()
{
    return FieldWriter<WormholeSystem>::Save(*this, "WormholeSystem");
}

void WormholeSystem::LoadState(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

void WormholeSystem::ResetState()
{
    m_linkedWormholes.clear();
    m_stellarLinks.clear();
    m_isPlayerOnPathToFinalBattle = false;
    m_numEnergyFluctuation = 0;
}

namespace
{
// How far along the tunnel a ship turned back is made to look.
constexpr float kSteerBackDistance = 500.0f;
// A ship this far from the centre line feels the wall at full strength.
constexpr float kTunnelWallDistance = 110.0f;
constexpr float kTunnelEndRadiusSquared = 500.0f * 500.0f;
// The tunnel's segments are modelled 1000 long and its joints 50.
constexpr float kSegmentMeshLength = 1000.0f;
constexpr float kJointMeshLength = 50.0f;
// The alien tunnel: four stages of two seconds, its texture scrolling.
constexpr int kAlienStages = 4;
// Four stages make a cycle of 8 seconds. AnimateAlienTunnel writes that cycle as 2 * kAlienStages,
// so a change to this length needs one there too.
constexpr float kAlienStageSeconds = 2.0f;
constexpr float kAlienScrollRate = 0.15f;

const char* const kCylinderMaterial = "WormholeCylinder";
const char* const kCylinderMaterialSimple = "WormholeCylinderNoReflection";
const char* const kCylinderMaterialAlien = "WormholeCylinderPhoenixUnknown";

// The factor of the space difficulty: easy, medium, hard.
float DifficultyFactor(float easy, float medium, float hard)
{
    // A difficulty other than 1, 2 or 3 asserts and gives 1.0, which leaves the caller's value
    // unscaled.
    switch (FlightWorld::Get()->GetSpaceDifficulty())
    {
    case 1:
        return easy;
    case 2:
        return medium;
    case 3:
        return hard;
    default:
        GAME_ASSERT_FAIL();
        return 1.0f;
    }
}

bool SimpleWormholeGraphics()
{
    return GraphicsSystem::Get()->GetSimpleWormholeGraphics();
}

// Null for no ship, a ship in no scene, or one whose scene has no stable points, which is what
// tells a tunnel space from an ordinary star system.
Stellar* TunnelOf(const Ship* ship)
{
    Scene* scene = ship ? ship->GetOwnScene() : nullptr;
    Stellar* stellar = scene && scene->IsStellar() ? scene->AsStellar() : nullptr;
    return stellar && stellar->HasStablePoints() ? stellar : nullptr;
}

bool IsWatched(const Ship* ship)
{
    return CameraSystem::Get()->IsWatchingMID(ship->GetMID());
}

Ogre::Quaternion FacingAlong(const Ogre::Vector3& direction)
{
    // Turns the -Z axis, the way a ship looks, onto the direction. UNIT_Y is the axis to turn
    // about when the direction is exactly +Z, where the two vectors alone give none.
    return Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(direction, Ogre::Vector3::UNIT_Y);
}
}

// --- Links -----------------------------------------------------------------------------

void WormholeSystem::RegisterWormholeLink(Wormhole* wormhole)
{
    if (!wormhole)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Mobile* partnerMobile = UniverseSystem::Get()->GetMobile(wormhole->GetLinkedWormholeMID());
    if (!partnerMobile || partnerMobile == wormhole)
        return;
    if (!partnerMobile->IsMobileType(MobileType_Wormhole))
    {
        GAME_ASSERT_FAIL();
        LogErr("WormholeSystem::RegisterWormholeLink: " + wormhole->GetDebugName() + " names " +
                   partnerMobile->GetDebugName() + ", which is no wormhole",
               2);
        return;
    }
    Wormhole* partner = partnerMobile->AsWormhole();
    // The partner's link is made when it enters its own scene.
    if (!partner->GetOwnScene())
        return;
    if (!wormhole->GetOwnScene())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Both MIDs go in together, so neither may be there yet; a second call for a linked pair trips
    // these checks.
    GAME_ASSERT(!m_linkedWormholes.count(wormhole->GetMID()));
    GAME_ASSERT(!m_linkedWormholes.count(partner->GetMID()));
    m_linkedWormholes.insert(wormhole->GetMID());
    m_linkedWormholes.insert(partner->GetMID());
    const std::string& here = wormhole->GetOwnScene()->GetName();
    const std::string& there = partner->GetOwnScene()->GetName();
    m_stellarLinks[here].insert(there);
    m_stellarLinks[there].insert(here);
}

// Has to run while both ends are still in their scenes, because the scene names are the keys of
// the link between the star systems.
void WormholeSystem::UnregisterWormholeLink(Wormhole* wormhole)
{
    if (!wormhole || !wormhole->GetOwnScene())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    GAME_ASSERT(m_linkedWormholes.erase(wormhole->GetMID()) == 1);
    Mobile* partner = UniverseSystem::Get()->GetMobile(wormhole->GetLinkedWormholeMID());
    if (!partner || !partner->GetOwnScene())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const std::string& here = wormhole->GetOwnScene()->GetName();
    const std::string& there = partner->GetOwnScene()->GetName();
    m_stellarLinks[here].erase(there);
    m_stellarLinks[there].erase(here);
}

// Returns the end that lies in a, whichever end the walk meets first. With W1 in a and W2 in b,
// meeting W1 returns W1 itself, and meeting W2 returns its partner W1. Null when no wormhole joins
// the two.
Wormhole* WormholeSystem::FindWormholeBetween(const Stellar* a, const Stellar* b) const
{
    if (!a || !b || a == b)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    UniverseSystem* universe = UniverseSystem::Get();
    for (const MID mid : m_linkedWormholes)
    {
        Mobile* mobile = universe->GetMobile(mid);
        if (!mobile || !mobile->IsMobileType(MobileType_Wormhole))
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        const Scene* scene = mobile->GetOwnScene();
        if (scene != a && scene != b)
            continue;
        Mobile* partner = universe->GetMobile(mobile->AsWormhole()->GetLinkedWormholeMID());
        if (!partner)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        if (scene == a && partner->GetOwnScene() == b)
            return mobile->AsWormhole();
        if (scene == b && partner->GetOwnScene() == a && partner->IsMobileType(MobileType_Wormhole))
            return partner->AsWormhole();
    }
    return nullptr;
}

std::set<std::string> WormholeSystem::GetLinkedStellars(const std::string& stellar) const
{
    // A name with no links gives an empty set, not an error. The set is a copy, so it does not
    // follow later changes.
    auto it = m_stellarLinks.find(stellar);
    return it == m_stellarLinks.end() ? std::set<std::string>() : it->second;
}

bool WormholeSystem::AreStellarsLinked(const std::string& from, const std::string& to) const
{
    auto it = m_stellarLinks.find(from);
    return it != m_stellarLinks.end() && it->second.count(to) != 0;
}

Stellar* WormholeSystem::GetLinkedStellar(const Wormhole* wormhole) const
{
    Mobile* partner = wormhole ? UniverseSystem::Get()->GetMobile(wormhole->GetLinkedWormholeMID()) : nullptr;
    Scene* scene = partner && partner->IsMobileType(MobileType_Wormhole) ? partner->GetOwnScene() : nullptr;
    if (!scene || !scene->IsStellar())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return scene->AsStellar();
}

// --- Speeds --------------------------------------------------------------------------------

float WormholeSystem::GetMaxSpeed(int stability) const
{
    // Indexed by stability; entry 0 is not reached, since the check below rejects it. Each
    // fluctuation adds 15 percent: stability 3 on medium with one fluctuation gives 2250 * 1.0 *
    // 1.15 = 2587.5.
    static const float speeds[] = {0.0f, 1500.0f, 1750.0f, 2250.0f, 2000.0f};
    if (stability < 1 || stability > 4)
    {
        GAME_ASSERT_FAIL();
        return 0.0f;
    }
    return speeds[stability] * DifficultyFactor(0.75f, 1.0f, 1.3f) *
           (1.0f + 0.15f * static_cast<float>(m_numEnergyFluctuation));
}

float WormholeSystem::GetAcceleration(int stability) const
{
    static const float accelerations[] = {100.0f, 75.0f, 150.0f, 200.0f, 75.0f};
    // Unlike in GetMaxSpeed, an unknown stability does not end in 0: it asserts, and then the
    // default of 100 is scaled like the others.
    float acceleration = 100.0f;
    if (stability >= 1 && stability <= 4)
        acceleration = accelerations[stability];
    else
        GAME_ASSERT_FAIL();
    return acceleration * DifficultyFactor(0.75f, 1.0f, 1.3f) *
           (1.0f + 0.15f * static_cast<float>(m_numEnergyFluctuation));
}

float WormholeSystem::GetRollRate(const Ship* ship) const
{
    const Stellar* tunnel = TunnelOf(ship);
    if (!tunnel)
        return 0.0f;
    const float maxSpeed = GetMaxSpeed(tunnel->GetWormholeStability());
    if (maxSpeed <= 0.0f)
        return 0.0f;
    // Roll grows with the ship's share of the top speed. At full speed on medium with two
    // fluctuations, velocity / maxSpeed is 1 and the fluctuation factor 2, so the rate is twice
    // the tunnel's roll adjustment.
    const float roll = ship->Body().GetVelocity() * tunnel->GetWormholeRollAdjustment() *
                       (1.0f + 0.5f * static_cast<float>(m_numEnergyFluctuation)) / maxSpeed;
    return roll * DifficultyFactor(0.5f, 1.0f, 1.5f);
}

void WormholeSystem::AddEnergyFluctuation()
{
    ++m_numEnergyFluctuation;
    // At the allowed 3, speeds are 1.45 times their base, the roll factor is 2.5 and the damage at
    // the wall is 60 before the doubling for the player.
    GAME_ASSERT(m_numEnergyFluctuation <= 3);
}

// --- Passing through -----------------------------------------------------------------------

void WormholeSystem::EnterWormhole(Wormhole* wormhole, Ship* ship)
{
    const Mobile* linked = wormhole ? UniverseSystem::Get()->GetMobile(wormhole->GetLinkedWormholeMID()) : nullptr;
    const Scene* linkedScene = linked && linked->IsMobileType(MobileType_Wormhole) ? linked->GetOwnScene() : nullptr;
    if (!ship || !linkedScene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Stellar* tunnel = UniverseSystem::Get()->GetStellar(wormhole->GetWormholeStellar(), false);
    if (!tunnel)
    {
        GAME_ASSERT_FAIL();
        LogErr("WormholeSystem: " + wormhole->GetDebugName() + " leads into no tunnel space \"" +
                   wormhole->GetWormholeStellar() + "\"",
               2);
        return;
    }
    // The way out is worked out on entry and kept on the ship, so ExitWormhole needs nothing from
    // the wormholes. It lies in front of the linked one, along its -Z, at a distance set by the
    // stability of the wormhole being entered.
    const Ogre::Quaternion exitOrientation = linked->GetOrientation();
    Ogre::Vector3 exitPosition = linked->GetPosition() + exitOrientation * Ogre::Vector3::NEGATIVE_UNIT_Z *
                                                             ExitDistance(wormhole->GetStability());
    // Ships the camera does not follow are scattered by up to 400 on each axis, so that several
    // using the same wormhole do not come out on one spot. The watched ship comes out exactly in
    // front.
    if (!IsWatched(ship))
        exitPosition += Ogre::Vector3(MathUtil::RangeRandom(-400.0f, 400.0f), MathUtil::RangeRandom(-400.0f, 400.0f),
                                      MathUtil::RangeRandom(-400.0f, 400.0f));
    ship->SetWormholeExit(wormhole->GetMID(), exitPosition, exitOrientation, linkedScene->GetName());
    // The exit is stored before this change of scene, so the ship is not in the tunnel without
    // one. It starts at the origin looking down -Z, the way the tunnel runs: HasReachedTunnelEnd
    // takes a z below the exit's as past it.
    SceneSystem::Get()->EnterScene(ship, tunnel, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    if (Engine* engine = ship->GetEngine())
        engine->ResetControls(true);
    JumpWorld::Get()->ClearPilotWormhole(ship);
}

// On the path to the final battle the answer is yes whatever the player's scene. Otherwise his
// star system must lie outside the home galaxy and not be a tunnel space; with no player, or a
// scene of another kind, the answer is no.
bool WormholeSystem::IsPlayerInDistantGalaxy() const
{
    if (m_isPlayerOnPathToFinalBattle)
        return true;
    const JumpWorld* world = JumpWorld::Get();
    const Mobile* player = world ? world->GetPlayerPerson() : nullptr;
    Scene* scene = player ? player->GetScene() : nullptr;
    if (!scene || (!scene->IsStellar() && !scene->IsLandscape() && !scene->IsStation()))
        return false;
    const Stellar* stellar = UniverseSystem::Get()->GetStellarOfScene(scene);
    return stellar && !stellar->HasStablePoints() && stellar->GetGalaxy() != kHomeGalaxy;
}

void WormholeSystem::EnterFinalBattlePath(Ship* ship)
{
    if (!ship || ship->GetMID() != PlayerControl::Get()->GetControlledMID())
        return;
    Stellar* passage = UniverseSystem::Get()->GetStellar("WormholeAlienStellar", true);
    if (!passage)
    {
        GAME_ASSERT_FAIL();
        LogErr("WormholeSystem: no passage \"WormholeAlienStellar\" into the alien star system", 2);
        return;
    }
    SoundSystem::Get()->PlaySound2D("jump/Whoosh 8010_81_1.ogg", 5, 1.0f, 0.5f, 0.0f, false);
    // No wormhole leads through this passage, so the way out is written by hand, with MID 0 and a
    // fixed spot. ExitWormhole then uses it like one stored by EnterWormhole.
    ship->SetWormholeExit(0, Ogre::Vector3(0.0f, 0.0f, 10000.0f), Ogre::Quaternion::IDENTITY, "Phoenix 6");
    GameScreens::Get()->SuppressNextLoadingHint();
    SceneSystem::Get()->EnterScene(ship, passage, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    if (Engine* engine = ship->GetEngine())
        engine->ResetControls(true);
    // Set last, so that a missing passage leaves the player's state as it was.
    m_isPlayerOnPathToFinalBattle = true;
}

// Within 500 of the exit, or past it on z. The second test catches a ship that goes by to one
// side: with the exit at z = -20000, one at z = -20001 has arrived however far off it is.
bool WormholeSystem::HasReachedTunnelEnd(const Stellar* stellar, const Ship* ship)
{
    const Ogre::Vector3 exit = stellar->GetWormholeExit();
    const Ogre::Vector3 position = ship->GetPosition();
    return position.squaredDistance(exit) < kTunnelEndRadiusSquared || position.z < exit.z;
}

void WormholeSystem::UpdateWormholeStellar(Stellar* stellar)
{
    if (!stellar || !stellar->HasStablePoints())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (SceneSystem::Get()->IsCurrentScene(stellar))
        AnimateAlienTunnel(stellar);
    // Ships at the end are set aside and leave after the walk, so the others are updated before
    // any ship is moved out.
    std::vector<Ship*> leaving;
    // The walk is over a copy: a ship hurt to death leaves the scene's list.
    const std::map<MID, Mobile*> mobiles = stellar->GetMobiles();
    for (const auto& entry : mobiles)
    {
        Mobile* mobile = entry.second;
        if (!mobile->IsMobileType(MobileType_Ship))
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        Ship* ship = mobile->AsShip();
        if (HasReachedTunnelEnd(stellar, ship))
            leaving.push_back(ship);
        else
            UpdateShipInTunnel(ship, stellar);
    }
    for (Ship* ship : leaving)
        ExitWormhole(stellar, ship);
}

void WormholeSystem::UpdateShipInTunnel(Ship* ship, Stellar* stellar)
{
    // In a tunnel that is not on screen, ships are neither hurt nor turned; UpdateWormholeStellar
    // still lets them out at the end.
    if (!SceneSystem::Get()->IsCurrentScene(stellar))
        return;
    int from = 0;
    int to = 0;
    // 0 on the centre line, 0.5 at a distance of 55 and 1 from 110 outwards. Only the full 1
    // counts as touching the wall; below it the value just drives the picture for the watched
    // ship.
    const float distortion =
        std::min(1.0f, DistanceToPath(stellar, ship->GetPosition(), from, to) / kTunnelWallDistance);
    if (IsWatched(ship))
        JumpWorld::Get()->ShowTunnelDistortion(distortion);
    if (distortion >= 1.0f)
    {
        DamageShipOffPath(stellar, ship);
        SteerBackToPath(stellar, ship);
    }
}

void WormholeSystem::DamageShipOffPath(Stellar* stellar, Ship* ship)
{
    const float now = GameNow();
    // Hurts at most once in a second of game time, although a ship at the wall comes here on each
    // update. The cut in speed below waits with it, or a few frames would brake the ship to the
    // minimum.
    if (now <= ship->GetTimeLastWormholeDamage() + 1.0f)
        return;
    // 15 with no fluctuation, 60 with three; for the player's ship on difficulty 3 this doubles,
    // to 30 and 120.
    float damage = 15.0f * static_cast<float>(m_numEnergyFluctuation + 1);
    if (PlayerControl::Get()->GetControlledMID() == ship->GetMID() && FlightWorld::Get()->GetSpaceDifficulty() == 3)
        damage *= 2.0f;
    const JumpWorld* world = JumpWorld::Get();
    world->DamageShipInTunnel(ship, damage);
    ship->SetTimeLastWormholeDamage(now);
    if (IsWatched(ship))
        world->PlayShipDamageSound(ship, 0.7f);
    const float factor = stellar->GetWormholeStability() == Wormhole::AlienStellar ? 0.9f : 0.5f;
    // Slows the ship but leaves it at least 50, so that it can get off the wall. With the factor
    // 0.5, 400 becomes 200, while 80 would become 40 and is set to 50.
    ship->Body().SetVelocity(std::max(ship->Body().GetVelocity() * factor, 50.0f));
}

void WormholeSystem::SteerBackToPath(Stellar* stellar, Ship* ship)
{
    if (!stellar || !ship || !stellar->HasStablePoints())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::Vector3 direction;
    // The target lies 500 further along the path, not at its nearest point, so the ship comes back
    // at a slant and keeps going towards the exit.
    const Ogre::Vector3 target = FindPointAlongPath(stellar, ship->GetPosition(), kSteerBackDistance, direction);
    const Ogre::Vector3 heading = target - ship->GetPosition();
    // A ship right on the target has no direction to turn to.
    if (heading.isZeroLength())
        return;
    // The ship's shapes turn with it, or the next physics step would turn it
    // back.
    FlightWorld::Get()->TurnTo(ship, FacingAlong(heading.normalisedCopy()));
    if (Engine* engine = ship->GetEngine())
        engine->ResetControls(false);
}

void WormholeSystem::ExitWormhole(Stellar* stellar, Ship* ship)
{
    // A ship put into the tunnel space by hand knows no way out: it stays.
    if (ship->GetWormholeExitScene().empty())
    {
        LogErr("WormholeSystem::ExitWormhole: " + ship->GetDebugName() + " has no way out of " + stellar->GetName(), 2);
        return;
    }
    const JumpWorld* world = JumpWorld::Get();
    if (world->IsPilotedByPlayer(ship))
        world->OnPlayerWormholeTravel(stellar->GetWormholeStability());
    // One flash is made before the move, where the ship leaves the tunnel, and the other after it,
    // at the destination, so the two calls have to stay on their sides of EnterScene.
    JumpSystem::Get()->CreateJumpFlash(ship, true);
    world->OnExitWormhole(stellar, ship);
    Stellar* destination = UniverseSystem::Get()->GetStellar(ship->GetWormholeExitScene(), false);
    if (!destination)
    {
        GAME_ASSERT_FAIL();
        LogErr("WormholeSystem::ExitWormhole: " + ship->GetDebugName() + " has no way out of " + stellar->GetName() +
                   " into \"" + ship->GetWormholeExitScene() + "\"",
               2);
        return;
    }
    LogMsg("WormholeSystem::ExitWormhole " + ship->GetName() + " from " + stellar->GetName() + " to " +
               destination->GetName(),
           2);
    SceneSystem::Get()->EnterScene(ship, destination, ship->GetWormholeExitPosition(),
                                   ship->GetWormholeExitOrientation());
    if (Engine* engine = ship->GetEngine())
        engine->ResetControls(true);
    JumpSystem::Get()->CreateJumpFlash(ship, false);
    // The watched ship is suddenly somewhere else, so its view is reset, not carried on from the
    // tunnel.
    if (IsWatched(ship))
        CameraSystem::Get()->SetResetShipView(true);
}

// --- The path --------------------------------------------------------------------------------

namespace
{
// The path of a tunnel space as GetStablePoint gives it (scaled by the
// fluctuations and the difficulty), read once a frame, with the middle and
// half the length of each stretch: every ship of a tunnel measures itself
// against the whole path.
struct TunnelPath
{
    // Stretch i runs from point i - 1 to point i. The arrays below use the same index, with three
    // floats for each middle, so their entry 0 belongs to no stretch.
    std::vector<Ogre::Vector3> points;
    // The middles as x, y, z in a row, read by every measure.
    std::vector<float> middles;
    std::vector<float> halfLengths;
    // A measure's squared distances to the middles.
    std::vector<float> toMiddles;
};

float SquaredDistanceToMiddle(const TunnelPath& path, size_t i, const Ogre::Vector3& position)
{
    const float dx = position.x - path.middles[3 * i];
    const float dy = position.y - path.middles[3 * i + 1];
    const float dz = position.z - path.middles[3 * i + 2];
    return dx * dx + dy * dy + dz * dz;
}

// Keeps a single path in static storage and refills it when the tunnel, the game time, the
// fluctuations, the difficulty or the number of points has changed. What the reference shows
// therefore holds only until a call with other values, and asking for two tunnels in turn rebuilds
// the path each time.
TunnelPath& PathOf(const Stellar* stellar)
{
    static const Stellar* s_stellar = nullptr;
    static float s_time = -1.0f;
    static int s_fluctuations = -1;
    static int s_difficulty = -1;
    static TunnelPath s_path;
    const float now = GameNow();
    const int fluctuations = WormholeSystem::Get()->GetNumEnergyFluctuations();
    const int difficulty = FlightWorld::Get() ? FlightWorld::Get()->GetSpaceDifficulty() : 0;
    const size_t count = static_cast<size_t>(stellar->GetNumStablePoints());
    if (stellar != s_stellar || now != s_time || fluctuations != s_fluctuations || difficulty != s_difficulty ||
        s_path.points.size() != count)
    {
        s_stellar = stellar;
        s_time = now;
        s_fluctuations = fluctuations;
        s_difficulty = difficulty;
        s_path.points.resize(count);
        for (size_t i = 0; i < count; ++i)
            s_path.points[i] = stellar->GetStablePoint(static_cast<int>(i));
        s_path.middles.assign(3 * count, 0.0f);
        s_path.halfLengths.assign(count, 0.0f);
        s_path.toMiddles.assign(count, 0.0f);
        for (size_t i = 1; i < count; ++i)
        {
            const Ogre::Vector3 middle = (s_path.points[i - 1] + s_path.points[i]) * 0.5f;
            s_path.middles[3 * i] = middle.x;
            s_path.middles[3 * i + 1] = middle.y;
            s_path.middles[3 * i + 2] = middle.z;
            s_path.halfLengths[i] = s_path.points[i - 1].distance(s_path.points[i]) * 0.5f;
        }
    }
    return s_path;
}
}

float WormholeSystem::DistanceToPath(const Stellar* stellar, const Ogre::Vector3& position, int& from, int& to)
{
    from = to = 0;
    if (!stellar || !stellar->HasStablePoints())
    {
        GAME_ASSERT_FAIL();
        return 0.0f;
    }
    TunnelPath& path = PathOf(stellar);
    const size_t count = path.points.size();
    // A single point makes no stretch: the distance is 0, so a ship there counts as being on the
    // path.
    if (count < 2)
        return 0.0f;
    // A first guess from the stretch whose middle is nearest; then only the
    // stretches that can come nearer than the best so far are measured, in
    // order, the first winning on ties. Each middle is measured once.
    float* toMiddles = path.toMiddles.data();
    size_t guess = 1;
    toMiddles[1] = SquaredDistanceToMiddle(path, 1, position);
    for (size_t i = 2; i < count; ++i)
    {
        toMiddles[i] = SquaredDistanceToMiddle(path, i, position);
        if (toMiddles[i] < toMiddles[guess])
            guess = i;
    }
    size_t best = guess;
    float nearest = MathUtil::SquaredDistanceToSegment(path.points[guess - 1], path.points[guess], position);
    float reach = std::sqrt(nearest);
    for (size_t i = 1; i < count; ++i)
    {
        // No point of a stretch is further from its middle than half its length, so the stretch
        // cannot come nearer than the distance to its middle less that half. With a half of 500
        // and a best of 80, a middle more than 580 away rules the stretch out. Comparing squares
        // saves a root for each stretch.
        const float bound = path.halfLengths[i] + reach;
        if (i == guess || toMiddles[i] > bound * bound)
            continue;
        const float squared = MathUtil::SquaredDistanceToSegment(path.points[i - 1], path.points[i], position);
        // The guess may be a later stretch than one equally near, as at a point two stretches
        // share. Giving ties to the lower index makes the result independent of the guess.
        if (squared < nearest || (squared == nearest && i < best))
        {
            nearest = squared;
            best = i;
            reach = std::sqrt(nearest);
        }
    }
    from = static_cast<int>(best) - 1;
    to = static_cast<int>(best);
    return reach;
}

Ogre::Vector3 WormholeSystem::FindPointAlongPath(const Stellar* stellar, const Ogre::Vector3& position, float distance,
                                                 Ogre::Vector3& direction)
{
    // Set first, so the caller gets a usable direction even when the path is too short to give
    // one.
    direction = Ogre::Vector3::NEGATIVE_UNIT_Z;
    int from = 0;
    int to = 0;
    DistanceToPath(stellar, position, from, to);
    if (!stellar || stellar->GetNumStablePoints() < 2)
        return stellar && stellar->HasStablePoints() ? stellar->GetStablePoint(0) : Ogre::Vector3::ZERO;
    const int count = stellar->GetNumStablePoints();
    const Ogre::Vector3 a = stellar->GetStablePoint(from);
    const Ogre::Vector3 b = stellar->GetStablePoint(to);
    const Ogre::Vector3 c = MathUtil::ClosestPointOnSegment(a, b, position);
    direction = (b - a).normalisedCopy();
    if (b.distance(c) >= distance)
        return c + direction * distance;
    // The walk starts at the point of the path nearest the position. If that is 300 short of b and
    // 500 are asked for, 200 are left and the result lies 200 into the next stretch.
    float rest = distance - b.distance(c);
    for (int i = to + 1; i < count; ++i)
    {
        const Ogre::Vector3 p = stellar->GetStablePoint(i - 1);
        const Ogre::Vector3 q = stellar->GetStablePoint(i);
        const float length = p.distance(q);
        direction = (q - p).normalisedCopy();
        if (length >= rest)
            return p + direction * rest;
        rest -= length;
    }
    // The path has run out, so its last stretch is continued in a straight line: near the exit the
    // target lies beyond it and ships are still steered forwards. The rest is above 0, because a
    // stretch is taken off only when it is shorter than the rest.
    GAME_ASSERT(rest > 0.0f);
    return stellar->GetStablePoint(count - 1) + direction * rest;
}

// --- The tunnel ------------------------------------------------------------------------------

void WormholeSystem::BuildTunnel(Stellar* stellar)
{
    if (!stellar || !SceneSystem::Get()->IsCurrentScene(stellar) || !stellar->GetSceneManager())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    GAME_ASSERT(!m_tunnelRings);
    const int points = stellar->GetNumStablePoints();
    m_tunnelRings = stellar->Graph().CreateBillboardSet("WormholeRings", static_cast<unsigned>(points), "WormholeRing");
    if (!m_tunnelRings)
    {
        GAME_ASSERT_FAIL();
        LogErr("WormholeSystem: no tunnel rings in " + stellar->GetName(), 2);
        return;
    }
    m_tunnelRings->setDefaultDimensions(500.0f, 500.0f);
    Ogre::SceneNode* node = stellar->GetSceneManager()->getRootSceneNode()->createChildSceneNode("WormholeRings");
    node->attachObject(m_tunnelRings);
    // Each segment reaches back from its point to the one before; the first
    // point, where the tunnel starts, has no ring and no joint.
    for (int i = 1; i < points; ++i)
    {
        const Ogre::Vector3 p = stellar->GetStablePoint(i);
        const Ogre::Vector3 q = stellar->GetStablePoint(i - 1);
        const Ogre::Vector3 d = (q - p).normalisedCopy();
        const Ogre::Quaternion facing = FacingAlong(d);
        if (Ogre::Entity* segment = CreateTunnelSegment(stellar, i, p, facing, p.distance(q)))
            m_tunnelCylinders.push_back(segment);
        // d points back along the tunnel, so minus d moves the joint 25 past the point, away from
        // the segment.
        CreateTunnelJoint(stellar, i, p - d * (kJointMeshLength * 0.5f), facing);
        m_tunnelRings->createBillboard(p, Ogre::ColourValue::White);
    }
    // Ogre culls the set by its bounds, so they are worked out once the rings are in place.
    m_tunnelRings->_updateBounds();
}

Ogre::Entity* WormholeSystem::CreateTunnelSegment(Stellar* stellar, int index, const Ogre::Vector3& at,
                                                  const Ogre::Quaternion& orientation, float length)
{
    // Ogre wants names to be unique within a scene manager; the point's index sees to that.
    const std::string name = "Wormhole tunnel segment #" + std::to_string(index);
    Ogre::SceneNode* node = stellar->Graph().CreateSceneNode(name, at, orientation);
    Ogre::Entity* entity = node ? stellar->Graph().CreateEntity(node, name, "WormholeCylinder.mesh") : nullptr;
    if (!entity)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // Simple graphics win over the alien look, in line with AnimateAlienTunnel, which then leaves
    // the tunnel alone.
    if (SimpleWormholeGraphics())
        entity->setMaterialName(kCylinderMaterialSimple);
    else if (stellar->GetWormholeStability() == Wormhole::AlienStellar)
        entity->setMaterialName(kCylinderMaterialAlien);
    else
        entity->setMaterialName(kCylinderMaterial);
    // Stretches the mesh along the tunnel only: a length of 1500 gives a z scale of 1.5 and the
    // same width.
    node->setScale(1.0f, 1.0f, length / kSegmentMeshLength);
    entity->setRenderingDistance(stellar->GetFogDistEnd());
    return entity;
}

void WormholeSystem::CreateTunnelJoint(Stellar* stellar, int index, const Ogre::Vector3& at,
                                       const Ogre::Quaternion& orientation)
{
    const std::string name = "Wormhole tunnel segment joint #" + std::to_string(index);
    Ogre::SceneNode* node = stellar->Graph().CreateSceneNode(name, at, orientation);
    // Joints are not kept in m_tunnelCylinders, so later changes of material pass them by.
    if (!node || !stellar->Graph().CreateEntity(node, name, "WormholeJoint.mesh"))
        GAME_ASSERT_FAIL();
}

void WormholeSystem::DestroyTunnel(Stellar* stellar)
{
    if (m_tunnelRings && stellar && stellar->GetSceneManager())
    {
        // Read before the set is destroyed, since the set can't be asked for its node afterwards.
        Ogre::SceneNode* node = m_tunnelRings->getParentSceneNode();
        stellar->Graph().DestroyBillboardSet(m_tunnelRings);
        if (node)
            stellar->GetSceneManager()->destroySceneNode(node);
    }
    // Done even without rings or a scene manager, so that BuildTunnel can start again. The
    // segments are only dropped from the list here, not destroyed.
    m_tunnelRings = nullptr;
    m_tunnelCylinders.clear();
}

// Drops the pointers without touching what they point at, so it can be used when the scene's Ogre
// objects are already gone.
void WormholeSystem::ForgetTunnel()
{
    m_tunnelRings = nullptr;
    m_tunnelCylinders.clear();
}

void WormholeSystem::AnimateAlienTunnel(Stellar* stellar)
{
    if (!stellar || stellar->GetWormholeStability() != Wormhole::AlienStellar || SimpleWormholeGraphics())
        return;
    const float elapsed = GameNow() - stellar->GetTimeActivated();
    if (elapsed < 0.0f)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const float whole = std::floor(elapsed);
    // The place in the 8 second cycle, from 0 up to but not including 8. At 13.25 seconds whole is
    // 13 and phase is 5 + 0.25 = 5.25, which gives stage 1 + int(2.625) = 3, x = 1.25 and fade =
    // 0.75.
    const float phase = std::fmod(whole, 2.0f * kAlienStages) + (elapsed - whole);
    int stage = 1 + static_cast<int>(phase / kAlienStageSeconds);
    if (stage > kAlienStages)
    {
        GAME_ASSERT_FAIL();
        stage = kAlienStages;
    }
    const float x = phase - kAlienStageSeconds * static_cast<float>(stage - 1);
    const float fade = kAlienStageSeconds - x;
    const std::string materialName = "WormholeCylinderPhoenixUnknownStage" + std::to_string(stage);
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(materialName);
    if (!material || m_tunnelCylinders.empty())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The segments share the one material of the stage, so setting its passes below changes the
    // whole tunnel at once.
    for (Ogre::Entity* segment : m_tunnelCylinders)
        segment->setMaterial(material);
    // Ogre sorts out which techniques the hardware supports when it loads a material, so this
    // comes before asking for the best one.
    material->load();
    Ogre::Technique* technique = material->getBestTechnique();
    if (!technique || technique->getNumPasses() < 3 || technique->getPass(2)->getNumTextureUnitStates() < 1)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // As x goes from 0 to 2, the first pass fades out and the second comes up, their sum staying
    // at 2.
    technique->getPass(0)->setSelfIllumination(fade, fade, fade);
    technique->getPass(1)->setSelfIllumination(x, x, x);
    // Scrolls by the whole elapsed time, not by phase: a cycle scrolls 8 * 0.15 = 1.2 textures, so
    // going by phase would make the picture jump at each wrap.
    technique->getPass(2)->getTextureUnitState(0)->setTextureVScroll(elapsed * kAlienScrollRate);
}

void WormholeSystem::UpdateCylinderMaterials()
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene)
        return;
    if (!scene->GetSceneManager() || !scene->IsActive())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!scene->IsStellar() || !scene->AsStellar()->HasStablePoints())
        return;
    // Puts the graphics setting on a tunnel that is already built. An alien tunnel gets the
    // ordinary material here too, and with full graphics AnimateAlienTunnel replaces it at the
    // tunnel's next update.
    const char* material = SimpleWormholeGraphics() ? kCylinderMaterialSimple : kCylinderMaterial;
    for (Ogre::Entity* segment : m_tunnelCylinders)
        segment->setMaterialName(material);
}
