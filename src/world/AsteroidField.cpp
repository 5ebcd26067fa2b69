/*
 * Surrounds the watched ship with asteroids, drifting junk and mist, and tops each up to its set
 * number as the ship moves on. Update first moves far asteroids into a pool and then places pooled
 * or new ones around the view point; junk and mist billboards that leave their range are removed
 * and made again, mostly ahead of the ship. The star system owns up to two such fields, offers
 * them its asteroids and tells them when one goes. The fields share one piece of hidden state
 * inside each object: while m_fill is set, RandomOffset scatters through the volume instead of
 * answering at full distance.
 */
#include "world/AsteroidField.h"

#include <algorithm>
#include <cmath>

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreSceneNode.h>

#include "combat/DetectSystem.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/TimeSystem.h"
#include "objects/Asteroid.h"
#include "objects/AsteroidFactory.h"
#include "objects/Engine.h"
#include "objects/Ship.h"
#include "physics/PhysicsSystem.h"
#include "render/CameraSystem.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"

namespace
{
// Render queues of the junk and of the mist.
constexpr Ogre::uint8 kJunkQueue = 90;
// Ogre draws lower queue groups first, so the mist lies behind the junk in drawing order.
constexpr Ogre::uint8 kMistQueue = 76;
// Turning at full rate pushes the junk this far a second.
constexpr float kTurnDrift = 75.0f;
// A streak is this wide, and this many times its speed factor long at least.
constexpr float kStreakWidth = 1.8f;

// The point the player looks from: the camera, or the viewer itself when
// there is no camera.
Ogre::Vector3 ViewPoint(const Ship* viewer)
{
    // Asteroids and mist are placed around this point, while RecycleFarAsteroids measures from the
    // ship itself.
    const CameraSystem* camera = CameraSystem::Get();
    return camera->GetCameraNode() ? camera->GetCameraPosition() : viewer->GetPosition();
}

// A part of the maximum, with the sign of the value kept. A maximum of zero or less gives 0
// instead of a division by zero.
float Ratio(float value, float maximum)
{
    return maximum > 0.0f ? value / maximum : 0.0f;
}
}

AsteroidField::AsteroidField(Stellar* stellar, const Settings& settings)
    : m_stellar(stellar), m_settings(settings),
      m_recycleDistanceSquared((1.2f * settings.m_radius) * (1.2f * settings.m_radius))
{
    // Without templates there is nothing to make asteroids from: the field
    // keeps its junk and mist and places no asteroid.
    if (m_settings.m_asteroidCount > 0 && m_settings.m_templates.empty())
    {
        GAME_ASSERT_FAIL();
        LogErr("AsteroidField: " + std::to_string(m_settings.m_asteroidCount) +
                   " asteroids asked for but no asteroid template named; the field has no asteroids",
               2);
    }
    // The outer junk hangs on the node that CreateSpaceJunk makes, so the inner junk has to come
    // first.
    CreateSpaceJunk();
    CreateOuterSpaceJunk();
    CreateSpaceMist();
}

// The asteroids stay the stellar's mobiles. The billboards go now while the
// scene lives, so that a field made again in it can take their names.
AsteroidField::~AsteroidField()
{
    // Billboards and nodes are destroyed through the stellar's graph; without a scene manager
    // there is nothing left to destroy them in.
    if (!m_stellar || !m_stellar->GetSceneManager())
        return;
    m_stellar->Graph().DestroyBillboardSet(m_junkSet);
    m_stellar->Graph().DestroyBillboardSet(m_outerJunkSet);
    DestroySpaceMist();
}

void AsteroidField::Update(Ship* viewer, float dt)
{
    if (!viewer)
        return;
    // Recycling comes before spawning, so that an asteroid left behind can be placed again in the
    // same update.
    RecycleFarAsteroids(viewer);
    SpawnAsteroids(viewer);
    UpdateSpaceJunk(viewer, dt);
    UpdateOuterSpaceJunk(viewer, dt);
    UpdateSpaceMist(viewer, dt);
}

// --- Asteroids -------------------------------------------------------------------------------

bool AsteroidField::AdoptAsteroid(Asteroid* asteroid)
{
    // The template name alone decides whether the asteroid belongs here. On false the caller can
    // offer it to another field.
    const std::vector<std::string>& templates = m_settings.m_templates;
    if (std::find(templates.begin(), templates.end(), asteroid->GetTemplateName()) == templates.end())
        return false;
    m_active.push_back(asteroid);
    return true;
}

void AsteroidField::ForgetAsteroid(Asteroid* asteroid)
{
    // An asteroid is looked for among the active ones and then in the pool. One that this field
    // does not hold changes nothing, so the star system can ask both of its fields.
    const auto found = std::find(m_active.begin(), m_active.end(), asteroid);
    if (found != m_active.end())
        m_active.erase(found);
    else
        m_pool.remove(asteroid);
}

void AsteroidField::SetAsteroidPresent(Asteroid* asteroid, bool present)
{
    // Visibility and collision switch together, so that a pooled asteroid cannot be hit while
    // unseen. It stays in the scene; just these two are turned off.
    asteroid->SetVisible(present);
    if (!asteroid->Body().GetActor())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    PhysicsSystem::Get()->EnableMobileCollision(asteroid, present);
}

void AsteroidField::RecycleFarAsteroids(const Ship* viewer)
{
    // A field that asks for no asteroids also leaves the ones it adopted where they are.
    if (m_settings.m_asteroidCount <= 0)
        return;
    const Ogre::Vector3 centre = viewer->GetPosition();
    for (auto it = m_active.begin(); it != m_active.end();)
    {
        Asteroid* asteroid = *it;
        // Squared distances save the root. With a radius of 1000 the limit is 1200, kept as
        // 1440000; the extra fifth keeps an asteroid just placed at 1000 from being recycled at
        // once, as long as the camera is not far from the ship.
        if (asteroid->GetPosition().squaredDistance(centre) > m_recycleDistanceSquared)
        {
            SetAsteroidPresent(asteroid, false);
            m_pool.push_back(asteroid);
            it = m_active.erase(it);
        }
        else
            ++it;
    }
}

void AsteroidField::SpawnAsteroids(Ship* viewer)
{
    const int count = m_settings.m_asteroidCount;
    if (count <= 0 || m_settings.m_templates.empty())
        return;
    // Later top-ups are limited to 10 tries a call, which bounds the cost when places are taken.
    int tries = 10;
    if (m_active.empty())
    {
        // An empty field is filled at once, with two tries for each asteroid wanted: 50 asteroids
        // get 100 tries. If some places were taken, m_fill stays set, and later calls go on
        // scattering with 10 tries each until the count is reached.
        m_fill = true;
        tries = 2 * count;
    }
    for (int i = 0; i < tries; ++i)
    {
        if (static_cast<int>(m_active.size()) >= count)
        {
            m_fill = false;
            return;
        }
        Asteroid* asteroid = nullptr;
        if (!m_pool.empty())
        {
            // The pool is used up before new asteroids are made. Taking from the front and
            // returning failures to the back gives other pooled asteroids their turn.
            asteroid = m_pool.front();
            m_pool.pop_front();
        }
        else if (!(asteroid = CreateAsteroid()))
        {
            // Ends the tries for this call. CreateAsteroid has already moved on to the next
            // template, so the next call does not start with the one that failed.
            GAME_ASSERT_FAIL();
            return;
        }
        if (PlaceAsteroid(viewer, asteroid))
        {
            m_active.push_back(asteroid);
            SetAsteroidPresent(asteroid, true);
        }
        else
        {
            // A pooled asteroid is already hidden; a newly made one may still be visible at the
            // origin and must be put away before it joins the pool.
            if (asteroid->IsVisible())
                SetAsteroidPresent(asteroid, false);
            m_pool.push_back(asteroid);
        }
    }
    // The last try may have completed the count, which the check at the top of the loop would not
    // see.
    if (static_cast<int>(m_active.size()) >= count)
        m_fill = false;
}

Asteroid* AsteroidField::CreateAsteroid()
{
    const int templates = static_cast<int>(m_settings.m_templates.size());
    // Templates take turns: with three of them, index 2 is followed by 0. The list must not be
    // empty here, which SpawnAsteroids checks before it calls.
    m_templateIndex = (m_templateIndex + 1) % templates;
    const std::string& name = m_settings.m_templates[m_templateIndex];
    Asteroid* asteroid = AsteroidFactory::Get()->Instantiate(name);
    if (!asteroid)
    {
        LogErr("AsteroidField: no asteroid template \"" + name + "\"", 2);
        return nullptr;
    }
    // The asteroid enters the scene at the origin just to exist there; PlaceAsteroid then gives it
    // its real position and motion.
    asteroid->SetSpawnPosition(Ogre::Vector3::ZERO);
    SceneSystem::Get()->EnterScene(asteroid, m_stellar, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    return asteroid;
}

bool AsteroidField::PlaceAsteroid(Ship* viewer, Asteroid* asteroid)
{
    if (!viewer || !asteroid || !m_stellar)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // While filling, asteroids go in all directions, at 0.3 to 1.0 of the radius. Afterwards they
    // appear at the full radius, 5 to 90 degrees off the ship's direction, so new ones turn up in
    // the half ahead.
    const Ogre::Vector3 offset = m_fill ? RandomOffset(m_settings.m_radius, Ogre::Vector3::UNIT_Z, 0.0f, 180.0f)
                                        : RandomOffset(m_settings.m_radius, viewer->GetDirection(), 5.0f, 90.0f);
    const Ogre::Vector3 position = ViewPoint(viewer) + offset;
    // Asks for room of three bounding radii, so a radius of 20 queries 60 around the position.
    std::set<Mobile*> nearby = DetectSystem::Get()->QueryNearbyMobiles(position, 3.0f * asteroid->GetBoundingRadius());
    // A pooled asteroid is still in the scene and could be found near its own new place; it must
    // not block itself.
    nearby.erase(asteroid);
    // Nothing has been changed up to here, so a refused asteroid keeps its old position and
    // velocity.
    if (!nearby.empty())
        return false;
    PhysicsSystem* physics = PhysicsSystem::Get();
    physics->SetMobilePositionAndOrientation(asteroid, position, RandomOrientation());
    physics->SetMobileLinearVelocity(MathUtil::RandomDirection() * MathUtil::RangeRandom(0.0f, m_settings.m_maxSpeed),
                                     asteroid);
    physics->SetMobileAngularVelocity(MathUtil::RandomDirection() * MathUtil::RangeRandom(0.5f, 3.0f), asteroid);
    asteroid->StampShaderTime();
    return true;
}

Ogre::Vector3 AsteroidField::RandomOffset(float length, const Ogre::Vector3& axis, float minDegrees,
                                          float maxDegrees) const
{
    Ogre::Vector3 direction;
    // This exact pair of angles stands for the whole sphere, and the axis is then ignored. The
    // callers pass it as literals, so the exact comparison holds.
    if (minDegrees == 0.0f && maxDegrees == 180.0f)
        direction = MathUtil::RandomDirection();
    else
    {
        const float angle = MathUtil::RangeRandom(minDegrees, maxDegrees);
        // Tilts the axis by exactly this angle, towards a random side. The result therefore lies
        // in a ring or cone around the axis.
        direction = axis.randomDeviant(Ogre::Degree(angle)).normalisedCopy();
    }
    // Spreads results through the depth: a length of 1000 becomes 300 to 1000. The lower bound
    // keeps the space right around the centre free.
    if (m_fill)
        length *= MathUtil::RangeRandom(0.3f, 1.0f);
    return direction * length;
}

Ogre::Quaternion AsteroidField::RandomOrientation()
{
    Ogre::Vector3 axis(MathUtil::RangeRandom(-1.0f, 1.0f), MathUtil::RangeRandom(-1.0f, 1.0f),
                       MathUtil::RangeRandom(-1.0f, 1.0f));
    // Three zeros have no direction to normalise, so a fixed axis stands in.
    if (axis.isZeroLength())
        axis = Ogre::Vector3::UNIT_Y;
    axis.normalise();
    return Ogre::Quaternion(Ogre::Radian(MathUtil::RangeRandom(0.0f, Ogre::Math::TWO_PI)), axis);
}

// --- Space junk ------------------------------------------------------------------------------

void AsteroidField::CreateSpaceJunk()
{
    if (m_settings.m_junkCount < 1)
        return;
    if (!m_stellar || m_settings.m_junkMaterial.empty())
    {
        GAME_ASSERT_FAIL();
        LogErr("AsteroidField: space junk without a material; none is made", 2);
        return;
    }
    const std::string name = "SpaceJunk: " + m_settings.m_junkMaterial;
    // The destructor removes the billboard sets but leaves this node, so a field made again in the
    // same scene finds it by name and uses it again.
    m_junkNode = m_stellar->Graph().HasSceneNode(name)
                     ? m_stellar->Graph().GetSceneNode(name)
                     : m_stellar->Graph().CreateSceneNode(name, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    m_junkSet = m_stellar->Graph().CreateBillboardSet(name, static_cast<unsigned>(m_settings.m_junkCount),
                                                      m_settings.m_junkMaterial);
    if (!m_junkNode || !m_junkSet)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    SetUpJunkSet(m_junkSet, m_junk);
}

void AsteroidField::CreateOuterSpaceJunk()
{
    if (m_settings.m_junkCount < 1)
        return;
    if (!m_stellar || m_settings.m_junkMaterial.empty())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!m_junkNode)
    {
        // The node is missing when CreateSpaceJunk failed; the outer junk has no node of its own.
        GAME_ASSERT_FAIL();
        return;
    }
    m_outerJunkSet =
        m_stellar->Graph().CreateBillboardSet("OuterSpaceJunk: " + m_settings.m_junkMaterial,
                                              static_cast<unsigned>(m_settings.m_junkCount), m_settings.m_junkMaterial);
    if (!m_outerJunkSet)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    SetUpJunkSet(m_outerJunkSet, m_outerJunk);
}

void AsteroidField::SetUpJunkSet(Ogre::BillboardSet* set, std::list<Ogre::Billboard*>& billboards)
{
    const float r = m_settings.m_junkRadius;
    m_junkNode->attachObject(set);
    set->setRenderQueueGroup(kJunkQueue);
    set->setAutoextend(true);
    set->setSortingEnabled(false);
    set->setCullIndividually(false);
    set->setCastShadows(false);
    if (m_settings.m_junkStretchFactor > 0.0f)
    {
        // Streaks are stretched along one shared direction, the node's Z axis, along which the
        // forward drift runs. Their height is thus their length, as DriftJunk sets it.
        set->setBillboardType(Ogre::BBT_ORIENTED_COMMON);
        set->setCommonDirection(Ogre::Vector3::NEGATIVE_UNIT_Z);
        set->setUseAccurateFacing(true);
    }
    else
    {
        set->setBillboardType(Ogre::BBT_POINT);
        set->setDefaultDimensions(2.0f, 2.0f);
    }
    // The box is given by hand, in the node's space, to match the radius at which junk is placed.
    set->setBounds(Ogre::AxisAlignedBox(-r, -r, -r, r, r, r), r);
    Ogre::ColourValue colour = m_settings.m_junkColour;
    // Junk starts fully transparent, and DriftJunk brings it in as the ship moves, so that it does
    // not pop up.
    colour.a = 0.0f;
    while (static_cast<int>(billboards.size()) < m_settings.m_junkCount)
    {
        Ogre::Billboard* billboard = set->createBillboard(RandomOffset(r, Ogre::Vector3::UNIT_Z, 0.0f, 180.0f), colour);
        if (!billboard)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        billboards.push_back(billboard);
    }
}

void AsteroidField::HideSpaceJunk()
{
    // Both junk sets hang on this node and are hidden with it; the mist has its own node and
    // stays. SetDustHidden works on the same flags of the sets.
    if (m_junkNode)
        m_junkNode->setVisible(false, true);
}

void AsteroidField::SetDustHidden(bool hidden)
{
    for (Ogre::BillboardSet* set : {m_mistSet, m_junkSet, m_outerJunkSet})
        if (set)
            set->setVisible(!hidden);
}

void AsteroidField::UpdateSpaceJunk(const Ship* viewer, float dt)
{
    if (!m_junkSet || !m_junkNode)
        return;
    const CameraSystem* camera = CameraSystem::Get();
    if (camera->GetCameraNode())
    {
        // The junk travels with the camera and turns with the ship, so in the node's space
        // negative Z is ahead and drifting towards positive Z means being passed. The gathered
        // roll comes on top of the ship's orientation. The outer set moves along, being on the
        // same node.
        m_junkNode->setPosition(camera->GetCameraPosition());
        m_junkNode->setOrientation(viewer->GetOrientation());
        m_junkNode->rotate(m_junkRoll, Ogre::Node::TS_LOCAL);
    }
    DriftJunk(m_junkSet, m_junk, viewer, dt, 20.0f, 1.0f);
}

void AsteroidField::UpdateOuterSpaceJunk(const Ship* viewer, float dt)
{
    // Half the inner set's forward drift and streak length make this layer seem farther away. The
    // sideways drift from turning is the same for both.
    DriftJunk(m_outerJunkSet, m_outerJunk, viewer, dt, 10.0f, 0.5f);
}

void AsteroidField::DriftJunk(Ogre::BillboardSet* set, std::list<Ogre::Billboard*>& billboards, const Ship* viewer,
                              float dt, float driftScale, float lengthScale)
{
    if (!set || !m_junkNode)
        return;
    // A ship flying backwards leaves the junk where it is.
    const float v = std::max(0.0f, viewer->Body().GetVelocity());
    // The power flattens high speeds: twice the speed drifts about 1.6 times as far. At speed 100
    // with a factor of 1, a scale of 20 and a dt of 0.02, c is about 25.1 * 20 * 0.02 = 10.
    const float c = std::pow(v, 0.7f) * m_settings.m_junkSpeedFactor * driftScale * dt;
    Ogre::Vector3 drift(0.0f, 0.0f, c);
    if (!m_settings.m_junkRadialOnly)
    {
        // Without an engine there are no maximum rates to compare with, and just the forward drift
        // remains.
        if (const Engine* engine = viewer->GetEngine())
        {
            drift.x += Ratio(viewer->Body().GetHeading(), engine->GetMaxHeadingRate()) * dt * kTurnDrift;
            drift.x -= Ratio(viewer->Body().GetStrafeHorz(), engine->GetMaxStrafeSpeed()) * dt * kTurnDrift;
            drift.y -= Ratio(viewer->Body().GetPitch(), engine->GetMaxPitchRate()) * dt * kTurnDrift;
        }
        // The drift was worked out in the ship's axes, but the node is also turned by m_junkRoll.
        // Undoing that roll keeps a sideways push sideways on the screen; after a quarter roll it
        // would otherwise run up or down.
        drift = m_junkRoll.Inverse() * drift;
        const float now = TimeSystem::Get()->GetGameTime();
        // Both junk sets come through here in one update and share m_junkRoll. The time check lets
        // the roll be added once for the same game time, instead of once for each set.
        if (now > m_lastRollTime)
        {
            m_junkRoll = m_junkRoll *
                         Ogre::Quaternion(Ogre::Degree(viewer->Body().GetRoll() * dt), Ogre::Vector3::NEGATIVE_UNIT_Z);
            m_lastRollTime = now;
        }
    }
    const float r = m_settings.m_junkRadius;
    const bool streaks = m_settings.m_junkStretchFactor > 0.0f;
    // The streak stops shrinking below speed 20, where v / 10 reaches 2. At speed 100 with a
    // stretch of 0.5 and a scale of 1 it is 10 * 1.8 * 0.5 = 9 long.
    const float length = std::max(v / 10.0f, 2.0f) * kStreakWidth * m_settings.m_junkStretchFactor * lengthScale;
    for (auto it = billboards.begin(); it != billboards.end();)
    {
        Ogre::Billboard* billboard = *it;
        const Ogre::Vector3 position = billboard->getPosition() + drift;
        // Junk is dropped once it is a full radius behind the view point; sideways drift alone
        // does not remove it.
        if (position.z > r)
        {
            // The list holds plain pointers into the set, so the entry has to go together with its
            // billboard.
            set->removeBillboard(billboard);
            it = billboards.erase(it);
            continue;
        }
        billboard->setPosition(position);
        Ogre::ColourValue colour = billboard->getColour();
        // Opacity grows with the distance drifted, not with time: 150 units of forward drift make
        // it full, and a drift of 10 adds about 0.07. While the ship stands still, new junk stays
        // invisible.
        colour.a = Ogre::Math::Clamp(colour.a + c / 150.0f, 0.0f, 1.0f);
        billboard->setColour(colour);
        if (streaks)
            billboard->setDimensions(kStreakWidth, length);
        ++it;
    }
    RefillJunk(set, billboards);
}

void AsteroidField::RefillJunk(Ogre::BillboardSet* set, std::list<Ogre::Billboard*>& billboards)
{
    // Radial junk keeps its distance from the flight axis, so 10 degrees at a radius of 100 means
    // it passes about 17 to the side rather than through the view point.
    const float minDegrees = m_settings.m_junkRadialOnly ? 10.0f : 3.0f;
    Ogre::ColourValue colour = m_settings.m_junkColour;
    colour.a = 0.0f;
    while (static_cast<int>(billboards.size()) < m_settings.m_junkCount)
    {
        // New junk appears ahead, up to 60 degrees off the axis. RandomOffset also reads m_fill
        // here, so during an asteroid fill the junk starts at 0.3 to 1.0 of its radius.
        const Ogre::Vector3 position =
            RandomOffset(m_settings.m_junkRadius, Ogre::Vector3::NEGATIVE_UNIT_Z, minDegrees, 60.0f);
        Ogre::Billboard* billboard = set->createBillboard(position, colour);
        if (!billboard)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        billboards.push_back(billboard);
    }
}

// --- Space mist ------------------------------------------------------------------------------

void AsteroidField::CreateSpaceMist()
{
    if (m_settings.m_mistCount < 1)
        return;
    if (!m_stellar || m_settings.m_mistMaterial.empty())
    {
        GAME_ASSERT_FAIL();
        LogErr("AsteroidField: space mist without a material; none is made", 2);
        return;
    }
    if (m_mistSet)
    {
        GAME_ASSERT_FAIL();
        DestroySpaceMist();
    }
    const std::string name = "SpaceMist: " + m_settings.m_mistMaterial;
    // The mist node stays at the origin without rotation, so billboard positions are world
    // positions and can be compared directly with the view point. Unlike the junk node it is
    // destroyed with the mist, so it is made new here.
    m_mistNode = m_stellar->Graph().CreateSceneNode(name, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    m_mistSet = m_stellar->Graph().CreateBillboardSet(name, static_cast<unsigned>(m_settings.m_mistCount),
                                                      m_settings.m_mistMaterial);
    if (!m_mistNode || !m_mistSet)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_mistNode->attachObject(m_mistSet);
    m_mistSet->setBillboardType(Ogre::BBT_POINT);
    ApplyMistDimensions();
    m_mistSet->setSortingEnabled(false);
    m_mistSet->setCullIndividually(false);
    m_mistSet->setCastShadows(false);
    m_mistSet->setRenderQueueGroup(kMistQueue);
    Ogre::AxisAlignedBox infinite;
    // Mist follows the view point through the world while its node stays put, so infinite bounds
    // keep the set from being culled.
    infinite.setInfinite();
    m_mistSet->setBounds(infinite, Ogre::Math::POS_INFINITY);
}

void AsteroidField::DestroySpaceMist()
{
    if (m_mistSet)
        m_stellar->Graph().DestroyBillboardSet(m_mistSet);
    if (m_mistNode)
        m_stellar->Graph().DestroySceneNode(m_mistNode);
    // Cleared pointers make a second call do nothing and let UpdateSpaceMist see that there is no
    // mist.
    m_mistSet = nullptr;
    m_mistNode = nullptr;
}

void AsteroidField::ApplyMistDimensions()
{
    if (m_mistSet)
        m_mistSet->setDefaultDimensions(m_settings.m_mistDimensions, m_settings.m_mistDimensions);
}

void AsteroidField::UpdateSpaceMist(const Ship* viewer, float dt)
{
    if (!m_mistSet || !m_mistNode)
    {
        // Having no mist is normal for a field that asks for none; with a positive count it means
        // that creation failed.
        GAME_ASSERT(m_settings.m_mistCount <= 0);
        return;
    }
    const Ogre::Vector3 eye = ViewPoint(viewer);
    const Ogre::ColourValue& mist = m_settings.m_mistColour;
    // Mist close to the eye is dimmed so that the ship does not fly into a bright sheet. With
    // dimensions of 200 the bands are 100 and 300: at distance 150 the colour is (150 - 100) /
    // 200, a quarter of full.
    const float inner = 0.5f * m_settings.m_mistDimensions;
    const float outer = 1.5f * m_settings.m_mistDimensions;
    const Engine* engine = viewer->GetEngine();
    const float bonus = engine ? engine->GetSpeedBonus() : 0.0f;
    std::vector<Ogre::Billboard*> gone;
    for (int i = 0; i < static_cast<int>(m_mistSet->getNumBillboards()); ++i)
    {
        Ogre::Billboard* billboard = m_mistSet->getBillboard(static_cast<unsigned>(i));
        const float d = billboard->getPosition().distance(eye);
        Ogre::ColourValue colour = billboard->getColour();
        if (d > m_settings.m_mistBounds)
        {
            // Out of bounds, a fully coloured billboard fades out in about a second and is dropped
            // when a channel falls below zero.
            colour -= mist * dt;
            if (colour.r < 0.0f || colour.g < 0.0f || colour.b < 0.0f)
                gone.push_back(billboard);
        }
        else if (d < inner)
            colour = Ogre::ColourValue::Black;
        else if (d < outer)
            colour = mist * ((d - inner) / (outer - inner));
        else
        {
            // Between the outer band and the bounds, mist brightens to full in two seconds, or in
            // one with a speed bonus of 1. The clamp stops it at the mist colour.
            colour += mist * (dt * (bonus + 1.0f) * 0.5f);
            colour.r = Ogre::Math::Clamp(colour.r, 0.0f, mist.r);
            colour.g = Ogre::Math::Clamp(colour.g, 0.0f, mist.g);
            colour.b = Ogre::Math::Clamp(colour.b, 0.0f, mist.b);
        }
        billboard->setColour(colour);
        // Point billboards stay upright on the screen, so the ship's roll has to be put into their
        // own rotation.
        billboard->setRotation(billboard->getRotation() - Ogre::Degree(viewer->Body().GetRoll() * dt));
    }
    // Removal waits until the loop is over, because it would shift the indices that the loop
    // counts through.
    for (Ogre::Billboard* billboard : gone)
        m_mistSet->removeBillboard(billboard);
    // Read once before adding, so that the whole first batch is scattered and not just its first
    // billboard.
    const bool fill = m_mistSet->getNumBillboards() == 0;
    while (static_cast<int>(m_mistSet->getNumBillboards()) < m_settings.m_mistCount)
    {
        Ogre::Billboard* billboard =
            m_mistSet->createBillboard(PlaceMistBillboard(viewer, fill), Ogre::ColourValue::Black);
        if (!billboard)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        billboard->setRotation(Ogre::Degree(MathUtil::RangeRandom(0.0f, 360.0f)));
    }
}

Ogre::Vector3 AsteroidField::PlaceMistBillboard(const Ship* viewer, bool fill)
{
    // RandomOffset takes the fill choice from m_fill, which belongs to the asteroids. It is
    // borrowed for this one call and put back, or an asteroid fill in progress would be cut short
    // or started by the mist.
    const bool wasFilling = m_fill;
    Ogre::Vector3 offset;
    m_fill = fill;
    if (fill)
        offset = RandomOffset(m_settings.m_mistBounds, Ogre::Vector3::UNIT_Z, 0.0f, 180.0f);
    else
        offset = RandomOffset(m_settings.m_mistBounds, viewer->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z, 3.0f,
                              45.0f);
    m_fill = wasFilling;
    return ViewPoint(viewer) + offset;
}

// --- The star system's fields ---------------------------------------------------------------
// The star system makes, feeds and drops its fields here, beside the field and
// its asteroids, so that the star system itself needs neither.

void Stellar::CreateAsteroidFields()
{
    // What a field of these templates and junk is made of (without mist).
    const auto fieldSettings = [](const std::vector<std::string>& templates, int count, float radius, float maxSpeed,
                                  const Junk& junk) {
        AsteroidField::Settings settings;
        settings.m_radius = radius;
        settings.m_asteroidCount = count;
        settings.m_maxSpeed = maxSpeed;
        settings.m_junkRadius = junk.m_radius;
        settings.m_junkCount = junk.m_density;
        settings.m_junkSpeedFactor = junk.m_speedFactor;
        settings.m_junkStretchFactor = junk.m_stretchFactor;
        settings.m_junkRadialOnly = junk.m_radialOnly;
        settings.m_junkMaterial = junk.m_material;
        settings.m_templates = templates;
        settings.m_junkColour = junk.m_colour;
        return settings;
    };
    if (m_asteroidField)
    {
        GAME_ASSERT_FAIL();
        // The old fields must go first, so that their billboard names are free for the new ones.
        DeleteAsteroidFields();
    }
    // Templates or junk call for a field; mist alone does not make one.
    if (!m_asteroidTemplates.empty() || m_spaceJunk.m_density > 0)
    {
        AsteroidField::Settings main =
            fieldSettings(m_asteroidTemplates, m_asteroidDensity, m_asteroidRadius, m_asteroidMaxSpeed, m_spaceJunk);
        main.m_mistMaterial = m_spaceMistMaterial;
        main.m_mistDimensions = m_spaceMistDimensions;
        main.m_mistCount = m_spaceMistDensity;
        main.m_mistBounds = m_spaceMistBounds;
        main.m_mistColour = m_spaceMistColour;
        m_asteroidField = new AsteroidField(this, main);
    }
    // The small field never has mist.
    if (!m_smallAsteroidTemplates.empty() || m_spaceJunk2.m_density > 0)
        m_smallAsteroidField =
            new AsteroidField(this, fieldSettings(m_smallAsteroidTemplates, m_smallAsteroidDensity,
                                                  m_smallAsteroidRadius, m_smallAsteroidMaxSpeed, m_spaceJunk2));
}

void Stellar::DeleteAsteroidFields()
{
    delete m_asteroidField;
    // The other methods test these pointers to see whether a field exists, so they are cleared
    // along with the delete.
    m_asteroidField = nullptr;
    delete m_smallAsteroidField;
    m_smallAsteroidField = nullptr;
}

void Stellar::AddMobilesToScene()
{
    Scene::AddMobilesToScene();
    // The fields have to exist by now, since asteroids already among the mobiles are handed out
    // here. The main field is asked first and so gets a template that both name.
    for (const auto& entry : m_mobiles)
    {
        if (!entry.second->IsMobileType(MobileType_Asteroid))
            continue;
        Asteroid* asteroid = static_cast<Asteroid*>(entry.second);
        if ((m_asteroidField && m_asteroidField->AdoptAsteroid(asteroid)) ||
            (m_smallAsteroidField && m_smallAsteroidField->AdoptAsteroid(asteroid)))
            continue;
        // An asteroid that no field takes is reported but stays in the scene, where it is neither
        // recycled nor counted.
        GAME_ASSERT_FAIL();
        LogErr("Stellar " + m_name + ": no asteroid field takes the asteroid of template \"" +
                   asteroid->GetTemplateName() + "\"",
               2);
    }
}

void Stellar::RemoveMobile(Mobile* mobile)
{
    Scene::RemoveMobile(mobile);
    // The mobile is still read after the base call, so that call must leave the object alive.
    if (mobile && mobile->IsMobileType(MobileType_Asteroid))
        ForgetAsteroid(static_cast<Asteroid*>(mobile));
}

void Stellar::OnMobileDeleted(Mobile* mobile)
{
    // The fields hold plain pointers, so a deleted asteroid must leave their lists before they are
    // used again.
    if (mobile->IsMobileType(MobileType_Asteroid))
        ForgetAsteroid(static_cast<Asteroid*>(mobile));
}

void Stellar::ForgetAsteroid(Asteroid* asteroid)
{
    if (m_asteroidField)
        m_asteroidField->ForgetAsteroid(asteroid);
    if (m_smallAsteroidField)
        m_smallAsteroidField->ForgetAsteroid(asteroid);
}

void Stellar::UpdateAsteroidFields(float dt)
{
    Ship* viewer = CameraSystem::Get()->GetWatchedShip();
    if (!viewer)
    {
        // Without a watched ship there is no centre to work from: the junk is hidden, and
        // asteroids and mist stay as they are.
        for (AsteroidField* field : {m_asteroidField, m_smallAsteroidField})
            if (field)
                field->HideSpaceJunk();
        return;
    }
    // During a jump the fields stand still, with nothing recycled, placed or drifted.
    if (viewer->IsJumpEngaged())
        return;
    for (AsteroidField* field : {m_asteroidField, m_smallAsteroidField})
        if (field)
            field->Update(viewer, dt);
}
