/*
 * Flies a small aircraft along a route that all fliers share through static waypoints; whichever
 * flier arrives first moves it on. Update picks the waypoint, works out turn, avoidance and
 * terrain pitch, fires at the ground, then hands speed and rates to the physics body and may play
 * a sound. OnBump only records a contact, which makes the next updates evade instead. Direction
 * and distance to the waypoint are cached in each flier by game time, so ChooseWaypoint drops its
 * cache when it changes the route. Steering uses the flier's own frame, with -z ahead and +x
 * right.
 */
#include "objects/Flier.h"

#include <algorithm>
#include <cmath>

#include "ai/ActivitySystem.h"
#include "combat/BulletSystem.h"
#include "combat/DamageSystem.h"
#include "combat/DetectSystem.h"
#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/GameRun.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/SaveGames.h"
#include "core/TimeSystem.h"
#include "objects/FlierFactory.h"
#include "objects/TurretTargeting.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "travel/DropShipSystem.h"
#include "strategy/ColonySystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "world/Landscape.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

Ogre::Vector3 Flier::s_waypoint = Ogre::Vector3::ZERO;
Ogre::Vector3 Flier::s_nextWaypoint = Ogre::Vector3::ZERO;
bool Flier::s_waypointToggle = false;

namespace
{
constexpr float kWaypointReach = 15.0f;
constexpr float kHeightOverRoute = 25.0f;
// Twice the 50 that FollowTerrain looks ahead, so a flier over a clamped or random waypoint still
// samples ground inside the terrain.
constexpr float kRouteEdgeMargin = 100.0f;
constexpr float kRouteFollowUp = 300.0f;
constexpr float kCrowdRadius = 35.0f;
constexpr float kCruiseSpeed = 50.0f;
constexpr float kAvoidPush = 25.0f;
constexpr float kGroundFireSpread = 25.0f;
constexpr float kFlyByRange = 250.0f;
constexpr float kFlyByMinSpeed = 25.0f;
constexpr float kFlyByInterval = 5.0f;
const char* const kFlyBySounds[] = {"flier/SpaceShip 8004_40.ogg", "flier/SpaceShip 8004_42_1.ogg",
                                    "flier/SpaceShip 8004_42_2.ogg"};

// The landscape of the current scene; null with an assertion otherwise.
Landscape* CurrentLandscape()
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || !scene->IsLandscape())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return scene->AsLandscape();
}

// The point on the terrain below or above; beyond the terrain its height is
// kept.
Ogre::Vector3 OnTerrain(const Landscape& landscape, Ogre::Vector3 point)
{
    if (landscape.IsInsideTerrain(point))
        landscape.ProjectOntoTerrain(point, false);
    return point;
}
}

// Keeps the address of tmpl, so the source object must outlive this flier. Members left out of the
// initialiser list start at their header defaults, and FieldCopier then fills in its fields.
Flier::Flier(const Flier& tmpl) : Mobile(tmpl), m_template(&tmpl)
{
    FieldCopier::Copy(*this, tmpl);
}

Flier& Flier::operator=(const Flier& tmpl)
{
    if (&tmpl == this)
    {
        GAME_ASSERT_FAIL();
        return *this;
    }
    Mobile::operator=(tmpl);
    FieldCopier::Copy(*this, tmpl);
    m_template = &tmpl;
    return *this;
}

// The flier's keys after its Mobile keys; a template must give its weapon,
// which is never saved.
template <class Io>
void Flier::Fields(Io& io)
{
    // Only a reader can meet a template: without the "flier_instance" key, !instance makes the
    // weapon required. The if constexpr keeps io.Element() out of Io types that do not read.
    bool instance = true;
    if constexpr (Io::kReading)
        instance = static_cast<bool>(io.Element().GetChild("flier_instance"));
    if constexpr (Io::kWriting)
        io.Field("flier_instance", m_templateName);
    io.Field("colony_id", m_colonyId);
    io.Record("weapon_stats", m_weaponStats, FieldFlags{!instance, FieldWhen::Never, FieldWhen::Never});
}

Flier::~Flier()
{
    // A load deletes the objects of the old game; their colonies are being
    // replaced and must not be touched.
    const bool quitting = GameRun::Get()->ShouldQuit();
    if (!quitting && !SaveGames::Get()->IsLoadingSaveGame())
        ColonySystem::Get()->OnFlierDestroyed(m_colonyId, m_MID);
}

void Flier::ResetSharedWaypoints()
{
    // With both points zero the next ChooseWaypoint plans a fresh pair. Several fliers of a
    // cleared scene may call this; repeating it changes nothing.
    s_waypoint = Ogre::Vector3::ZERO;
    s_nextWaypoint = Ogre::Vector3::ZERO;
    s_waypointToggle = false;
}

bool Flier::AddToScene(Scene* scene)
{
    if (!Mobile::AddToScene(scene))
        return false;
    PhysicsFactory::Get()->CreateFlierActor(scene, this);
    return true;
}

void Flier::RemoveFromScene()
{
    Mobile::RemoveFromScene();
    m_flyBySoundId = 0;
}

void Flier::OnSceneCleared()
{
    Mobile::OnSceneCleared();
    m_flyBySoundId = 0;
    ResetSharedWaypoints();
}

void Flier::OnKilled(int sourceA, MID killerMID, int sourceB)
{
    Mobile::OnKilled(sourceA, killerMID, sourceB);
    if (m_flyBySoundId != 0)
        SoundSystem::Get()->StopSound3D(m_flyBySoundId, 1.0f);
    m_flyBySoundId = 0;
    DropShipSystem::Get()->CountEnemyFlierDestroyed(this);
}

const WeaponStats& Flier::GetShotStats() const
{
    return m_template ? m_template->m_weaponStats : m_weaponStats;
}

bool Flier::IsHostile(const Mobile* other) const
{
    return GetFaction() != Faction_Neutral &&
           FactionSystem::Get()->GetRelation(GetFaction(), other->GetFaction()) == Relation_Hostile;
}

void Flier::UpdateWaypointDirection()
{
    const float now = TimeSystem::Get()->GetGameTime();
    // Exact comparison is enough, since it looks for the same stored game time within one step.
    // ChooseWaypoint sets -1 to mark the cache as stale.
    if (now == m_timeWaypointDirection)
        return;
    m_timeWaypointDirection = now;
    m_vecToWaypoint = s_waypoint - GetPosition();
    // Height is dropped before the length is taken, so a flier 12 away on the map but 30 too high
    // has arrived. Exactly over the waypoint normalise leaves the zero vector, which
    // PlayFlyBySound checks for.
    m_vecToWaypoint.y = 0.0f;
    m_waypointDistance = m_vecToWaypoint.length();
    m_vecToWaypoint.normalise();
}

const Ogre::Vector3& Flier::GetWaypointDirection()
{
    UpdateWaypointDirection();
    return m_vecToWaypoint;
}

float Flier::GetWaypointDistance()
{
    UpdateWaypointDirection();
    return m_waypointDistance;
}

Flier::Neighbours Flier::CountAround(const Ogre::Vector3& point, float radius) const
{
    Neighbours counts;
    for (Mobile* mobile : DetectSystem::Get()->QueryNearbyMobiles(point, radius))
    {
        if (mobile->IsMobileType(MobileType_Flier))
            continue;
        // A building counts here and again as hostile or own, so the three counts can overlap.
        if (mobile->IsMobileType(MobileType_Building))
            ++counts.buildings;
        if (IsHostile(mobile))
            ++counts.hostile;
        else if (mobile->GetFaction() == GetFaction())
            ++counts.own;
    }
    return counts;
}

bool Flier::FindHottestHostile(const Landscape& landscape, Ogre::Vector3& position) const
{
    bool found = false;
    int bestSurplus = 0;
    for (const auto& entry : landscape.GetMobiles())
    {
        const Mobile* person = entry.second;
        if (!person || !person->IsMobileType(MobileType_Person) || !IsHostile(person))
            continue;
        const Neighbours near = CountAround(OnTerrain(landscape, person->GetPosition()), kCrowdRadius);
        if (near.buildings > 0)
            continue;
        const int surplus = near.hostile - near.own;
        // The first candidate is taken even with a surplus of zero or less; later ones must beat
        // it, so ties keep the earlier. 6 hostiles against 2 own (4) win over 3 against none (3).
        if (!found || surplus > bestSurplus)
        {
            found = true;
            bestSurplus = surplus;
            position = person->GetPosition();
        }
    }
    return found;
}

void Flier::ChooseWaypoint()
{
    // A zero waypoint means no route yet and is tested first; otherwise the route stands until
    // this flier is within reach.
    if (s_waypoint != Ogre::Vector3::ZERO && GetWaypointDistance() > kWaypointReach)
        return;
    Landscape* landscape = CurrentLandscape();
    if (!landscape)
        return;
    Ogre::Vector3 target;
    // The toggle alternates the two cases: a new pair leaves it false with a follow-up stored, the
    // next arrival takes that and sets it true, and the arrival after that plans again.
    if (!s_waypointToggle && s_nextWaypoint != Ogre::Vector3::ZERO)
    {
        s_waypoint = s_nextWaypoint;
        s_nextWaypoint = Ogre::Vector3::ZERO;
        s_waypointToggle = true;
    }
    else
    {
        // A new pair; also when there is no follow-up to take (a fresh
        // route), rather than heading for the world's origin for a frame.
        s_waypointToggle = false;
        const float size = landscape->GetTerrainWorldSize();
        if (FindHottestHostile(*landscape, target))
        {
            // Over the troops, then on past them the way the flight came in,
            // but never off the map: a follow-up beyond the terrain's edge
            // would lead the flight away from the colony.
            s_waypoint = OnTerrain(*landscape, target);
            s_waypoint.y += kHeightOverRoute;
            // 300 further along the line from the flier to the target. On a terrain 2000 wide an
            // onward.x of 2050 is clamped to 1900 below, and OnTerrain replaces the height of 0.
            const Ogre::Vector3 onward = target + kRouteFollowUp * (target - GetPosition()).normalisedCopy();
            s_nextWaypoint = OnTerrain(
                *landscape, Ogre::Vector3(Ogre::Math::Clamp(onward.x, kRouteEdgeMargin, size - kRouteEdgeMargin), 0.0f,
                                          Ogre::Math::Clamp(onward.z, kRouteEdgeMargin, size - kRouteEdgeMargin)));
            s_nextWaypoint.y += kHeightOverRoute;
        }
        else
        {
            for (Ogre::Vector3* point : {&s_waypoint, &s_nextWaypoint})
            {
                *point = OnTerrain(*landscape,
                                   Ogre::Vector3(MathUtil::RandomFloat(kRouteEdgeMargin, size - kRouteEdgeMargin), 0.0f,
                                                 MathUtil::RandomFloat(kRouteEdgeMargin, size - kRouteEdgeMargin)));
                point->y += kHeightOverRoute;
            }
        }
    }
    // The direction is worked out afresh for the new waypoint.
    m_timeWaypointDirection = -1.0f;
}

void Flier::AvoidFliers(float& strafe, float& speed)
{
    if (std::fabs(Body().GetHeading()) > 45.0f)
        return;
    const float radius = 4.0f * GetBoundingRadius();
    const Ogre::Vector3 position = GetPosition();
    const Ogre::Quaternion toLocal = GetOrientation().Inverse();
    // Only the shapes of game objects: testing the sphere against the
    // terrain's triangles would cost more than all the rest of the flight.
    for (Mobile* other : DetectSystem::Get()->QueryNearbyMobiles(position, radius, true, false))
    {
        if (other == this || !other->IsMobileType(MobileType_Flier))
            continue;
        const Ogre::Vector3 offset = other->GetPosition() - position;
        // 1 at the flier's own position, falling to 0 at the search radius. A neighbour straight
        // ahead at half the radius gives 0.5 and a v.z of -1, which slows 50 to 37.5; one on the
        // right pushes to the left.
        const float weight = 1.0f - offset.length() / radius;
        const Ogre::Vector3 v = (toLocal * offset).normalisedCopy();
        strafe -= v.x * kAvoidPush * weight;
        speed += v.z * kAvoidPush * weight;
    }
}

float Flier::FollowTerrain()
{
    // A scene is loaded once it is active: the active landscape is the one
    // whose terrain is there to follow.
    Landscape* landscape = CurrentLandscape();
    if (!landscape)
        return 0.0f;
    if (!landscape->IsActive())
    {
        GAME_ASSERT_FAIL();
        return 0.0f;
    }
    const Ogre::Vector3 position = GetPosition();
    Ogre::Vector3 best = Ogre::Vector3::NEGATIVE_UNIT_Y;
    // Nine samples from 10 to 50 ahead; the steepest climb among them wins, so a ridge counts
    // before the flier reaches it.
    for (float d = 10.0f; d <= 50.0f; d += 5.0f)
    {
        Ogre::Vector3 point = position + GetWaypointDirection() * d;
        if (!landscape->IsInsideTerrain(point))
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        landscape->ProjectOntoTerrain(point, true);
        point.y += kHeightOverRoute;
        const Ogre::Vector3 v = (point - position).normalisedCopy();
        if (v.y > best.y)
            best = v;
    }
    GAME_ASSERT(best != Ogre::Vector3::NEGATIVE_UNIT_Y);
    const Ogre::Vector3 facing = GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    // Proportional to the missing climb, and at its limit from a difference of 0.1: best.y 0.06
    // against facing.y 0.02 gives 10.
    const float pitch = Ogre::Math::Clamp((best.y - facing.y) * 25.0f * 10.0f, -25.0f, 25.0f);

    float ground = 0.0f;
    if (landscape->InqTerrainHeight(position.x, position.z, ground))
    {
        // The pitch rate acts over time, so a flier already below this floor is moved at once.
        // Evading fliers get this too, as Update calls FollowTerrain in both cases.
        const float floor = ground + 2.0f * GetBoundingRadius();
        if (position.y < floor)
            PhysicsSystem::Get()->SetMobilePosition(Ogre::Vector3(position.x, floor, position.z), this);
    }
    return pitch;
}

void Flier::FireAtGround()
{
    const float now = TimeSystem::Get()->GetGameTime();
    if (now < m_timeNextGroundFire)
        return;
    Landscape* landscape = CurrentLandscape();
    if (!landscape)
        return;
    const Ogre::Vector3 position = GetPosition();
    const Neighbours below = CountAround(OnTerrain(*landscape, position), kCrowdRadius);
    // Without the first test an empty area would pass, as 0 >= 2 * 0 holds. 4 hostiles against 2
    // own are fired at, 3 against 2 are not.
    if (below.hostile > 0 && below.hostile >= 2 * below.own && below.buildings == 0)
    {
        const Ogre::Vector3 direction =
            DeviateShot(Ogre::Vector3::NEGATIVE_UNIT_Y, kGroundFireSpread, Ogre::Vector3::ZERO);
        const Ogre::Vector3 start = position + direction * 1.05f * GetBoundingRadius();
        BulletSystem::Get()->FireBullet(this, start, direction, nullptr, GetShotStats(), 1.0f, false, false);
        m_timeNextGroundFire = now + MathUtil::RangeRandom(1.0f, 2.0f);
    }
    else
    {
        // A refusal also waits, which keeps the neighbour query from running on each update.
        m_timeNextGroundFire = now + MathUtil::RangeRandom(0.5f, 1.0f);
    }
}

void Flier::PlayFlyBySound()
{
    // Without a camera there is nobody to pass.
    CameraSystem* cameras = CameraSystem::Get();
    if (!cameras->GetCameraNode())
        return;
    const float now = TimeSystem::Get()->GetGameTime();
    const Ogre::Vector3 camera = cameras->GetCameraPosition();
    const Ogre::Vector3 position = GetPosition();
    const float cameraDistanceSq = position.squaredDistance(camera);
    if (cameraDistanceSq > kFlyByRange * kFlyByRange || Body().GetVelocity() < kFlyByMinSpeed)
        return;
    // A negative time means no sound yet. Without that test a first pass at game time 2 would give
    // 2 - (-1) = 3 and be held back.
    if (m_timeLastFlyBy >= 0.0f && now - m_timeLastFlyBy < kFlyByInterval)
        return;
    Ogre::Vector3 toCamera = camera - position;
    toCamera.y = 0.0f;
    const Ogre::Vector3 facing = GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    if (toCamera == Ogre::Vector3::ZERO || toCamera.dotProduct(facing) < 0.0f)
        return;
    const Ogre::Vector3& route = GetWaypointDirection();
    // Goes on only when the flier is about to pass: 300 further along the route it must be no
    // nearer than now. With the camera 100 straight ahead it ends 200 away and sounds; with 200 it
    // ends 100 away and waits.
    if (route == Ogre::Vector3::ZERO || (position + route * kRouteFollowUp).squaredDistance(camera) < cameraDistanceSq)
        return;
    const int choice = MathUtil::RandomInt(1, 3);
    if (choice < 1 || choice > 3)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_flyBySoundId = SoundSystem::Get()->PlaySound3DOnNode(kFlyBySounds[choice - 1], GetSceneNode(), 25.0f, 0.6f, 1.0f,
                                                           false, SoundSystem::Group3D, -1.0f, -1.0f);
    m_timeLastFlyBy = now;
}

void Flier::Update(float dt)
{
    Mobile::Update(dt);
    if (ActivitySystem::Get()->IsAIDisabled() || IsDestroyed() || IsDeleteQueued())
        return;
    const float now = TimeSystem::Get()->GetGameTime();
    // A further bump restarts the 0.3 s. Until it is over, the route, the guns and the fly-by
    // sound are left alone.
    if (m_timeLastContact >= 0.0f && now <= m_timeLastContact + 0.3f)
    {
        // Evading: turn away from the contact, slowly.
        Body().SetVelocity(12.5f);
        // Positive turns left, so a contact on the right (x above 0) gives +90.
        Body().SetTurnRates(m_contactDirection.x > 0.0f ? 90.0f : -90.0f, FollowTerrain(), Body().GetRoll());
        return;
    }
    ChooseWaypoint();
    float speed = kCruiseSpeed;
    float strafe = 0.0f;
    const Ogre::Vector3 w = GetOrientation().Inverse() * GetWaypointDirection();
    const float angle = std::fabs(Ogre::Math::ATan2(w.x, -w.z).valueDegrees());
    // Full rate from 20 degrees off course and proportional below, to ease onto the course: 10
    // degrees gives 45. The sign follows, negative for a waypoint on the right.
    float turn = angle >= 20.0f ? 90.0f : angle / 20.0f * 90.0f;
    if (w.x > 0.0f)
        turn = -turn;
    AvoidFliers(strafe, speed);
    const float pitch = FollowTerrain();
    // The wings level themselves.
    const Ogre::Vector3 left = GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_X;
    // left.y tells how far the left wing is raised: at 30 degrees it is 0.5, giving 12.5, and
    // level wings give 0.
    const float roll = 25.0f * left.y;
    FireAtGround();
    Body().SetVelocity(speed);
    Body().SetTurnRates(turn, pitch, roll);
    Body().SetStrafe(strafe, Body().GetStrafeVert());
    PlayFlyBySound();
}

void Flier::OnBump(Mobile* other, const Ogre::Vector3& point)
{
    if (!other)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_contactDirection = GetOrientation().Inverse() * (point - GetPosition());
    m_contactDirection.normalise();
    m_timeLastContact = TimeSystem::Get()->GetGameTime();
}

void Flier::TakeCollisionDamage()
{
    // Scaled by the frame time, so it must be called once per frame of contact: at 0.02 s a call
    // costs 0.1 points.
    DamageSystem::Get()->ApplyDamage(this, 5.0f * TimeSystem::Get()->GetFrameTime(), 1, 0, 0, 0, 0, GetPosition(),
                                     Ogre::ColourValue::White, 0);
}

void Flier::LoadXML(const XmlElement& e)
{
    // The template's values go in first, so that the keys read by the next two calls override
    // them.
    ReadTemplateAndInstance(*this, e, "flier_instance", *FlierFactory::Get());
    Mobile::LoadXML(e);
    FieldReader::Load(*this, e);
}

XmlElement Flier::SaveXML(const std::string& name)
{
    XmlElement e = Mobile::SaveXML(name);
    FieldWriter<Flier> io(e, nullptr);
    Fields(io);
    return e;
}

Mobile* Flier::GetDescriptor() const
{
    // The cast only fits the return type: the template is shared by its fliers, so callers must
    // not change it.
    return IsTemplate() ? nullptr : const_cast<Flier*>(FlierFactory::Get()->FindTemplate(m_templateName));
}
