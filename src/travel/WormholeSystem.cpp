#include "travel/WormholeSystem.h"

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <cmath>

#include "ai/FlightWorld.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/GameScreens.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/PlayerControl.h"
#include "world/UniverseSystem.h"
#include "objects/Engine.h"
#include "objects/Ship.h"
#include "objects/Wormhole.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"

WormholeSystem::WormholeSystem() = default;

WormholeSystem::~WormholeSystem() = default;

void WormholeSystem::Init()
{
    LogMsg("WormholeSystem::Init", 3);
}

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
    m_isPlayerOnPathToFinalBattle = false;
    m_numEnergyFluctuation = 0;
}

namespace
{
// The difficulty factor (0.75 easy, 1 normal, 1.3 hard) joins once the
// difficulty settings exist; the game plays at normal difficulty.
constexpr float kDifficultyFactor = 1.0f;
// How far along the tunnel a realigned ship is turned to look.
constexpr float kRealignDistance = 500.0f;
}

void WormholeSystem::AddEnergyFluctuation()
{
    ++m_numEnergyFluctuation;
    GAME_ASSERT(m_numEnergyFluctuation <= 3);
}

float WormholeSystem::GetPassageTopSpeed(int stability) const
{
    static const float speeds[] = {0.0f, 1500.0f, 1750.0f, 2250.0f, 2000.0f};
    float speed = 0.0f;
    if (stability >= 1 && stability <= 4)
        speed = speeds[stability];
    else
        GAME_ASSERT_FAIL();
    return speed * kDifficultyFactor * (1.0f + 0.15f * static_cast<float>(m_numEnergyFluctuation));
}

float WormholeSystem::GetPassageAcceleration(int stability) const
{
    static const float accelerations[] = {100.0f, 75.0f, 150.0f, 200.0f, 75.0f};
    float acceleration = 100.0f;
    if (stability >= 1 && stability <= 4)
        acceleration = accelerations[stability];
    else
        GAME_ASSERT_FAIL();
    return acceleration * kDifficultyFactor * (1.0f + 0.15f * static_cast<float>(m_numEnergyFluctuation));
}

void WormholeSystem::LinkWormhole(Wormhole* wormhole)
{
    if (!wormhole)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const MID partnerMID = wormhole->GetLinkedWormholeMID();
    Wormhole* partner = partnerMID != 0 ? UniverseSystem::Get()->GetWormhole(partnerMID) : nullptr;
    if (!partner || partner == wormhole)
        return;
    const MID back = partner->GetLinkedWormholeMID();
    if (back != 0 && back != wormhole->GetMID())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    partner->SetLinkedWormholeMID(wormhole->GetMID());
}

Wormhole* WormholeSystem::FindWormholeBetween(const Stellar* a, const Stellar* b) const
{
    if (!a || !b || a == b)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    UniverseSystem* universe = UniverseSystem::Get();
    for (const auto& [mid, mobile] : a->GetMobiles())
    {
        if (!mobile || !mobile->IsMobileType(MobileType_Wormhole))
            continue;
        Wormhole* wormhole = mobile->AsWormhole();
        const Wormhole* partner = universe->GetWormhole(wormhole->GetLinkedWormholeMID());
        if (partner && partner->GetScene() == b)
            return wormhole;
    }
    return nullptr;
}

void WormholeSystem::UnregisterWormholeLink(Wormhole* wormhole)
{
    // The passages are found from the wormholes in their star systems: one
    // that leaves its scene leaves them.
    if (!wormhole || !wormhole->GetScene())
        GAME_ASSERT_FAIL();
}

void WormholeSystem::EnterWormhole(Wormhole* wormhole, Ship* ship)
{
    const Wormhole* linked = wormhole ? UniverseSystem::Get()->GetWormhole(wormhole->GetLinkedWormholeMID()) : nullptr;
    const Scene* linkedScene = linked ? linked->GetScene() : nullptr;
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
    const Ogre::Quaternion exitOrientation = linked->GetOrientation();
    Ogre::Vector3 exitPosition = linked->GetPosition() + exitOrientation * Ogre::Vector3::NEGATIVE_UNIT_Z *
                                                             ExitDistance(wormhole->GetStability());
    if (!CameraSystem::Get()->IsWatchingMID(ship->GetMID()))
        exitPosition += Ogre::Vector3(MathUtil::RangeRandom(-400.0f, 400.0f), MathUtil::RangeRandom(-400.0f, 400.0f),
                                      MathUtil::RangeRandom(-400.0f, 400.0f));
    ship->SetWormholeExit(wormhole->GetMID(), exitPosition, exitOrientation, linkedScene->GetName());
    SceneSystem::Get()->EnterScene(ship, tunnel, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    if (Engine* engine = ship->GetEngine())
        engine->ResetControls(true);
}

float WormholeSystem::DistanceToPath(const Stellar* stellar, const Ogre::Vector3& position, int& from, int& to)
{
    from = to = 0;
    if (!stellar || !stellar->HasStablePoints())
    {
        GAME_ASSERT_FAIL();
        return 0.0f;
    }
    float nearest = -1.0f;
    for (int i = 1; i < stellar->GetNumStablePoints(); ++i)
    {
        const float squared =
            MathUtil::SquaredDistanceToSegment(stellar->GetStablePoint(i - 1), stellar->GetStablePoint(i), position);
        if (nearest < 0.0f || squared < nearest)
        {
            nearest = squared;
            from = i - 1;
            to = i;
        }
    }
    return nearest < 0.0f ? 0.0f : std::sqrt(nearest);
}

Ogre::Vector3 WormholeSystem::FindPointAlongPath(const Stellar* stellar, const Ogre::Vector3& position, float distance,
                                                 Ogre::Vector3& direction)
{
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
    GAME_ASSERT(rest > 0.0f);
    return stellar->GetStablePoint(count - 1) + direction * rest;
}

void WormholeSystem::RealignShip(Stellar* stellar, Ship* ship)
{
    if (!stellar || !ship || !stellar->HasStablePoints())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::Vector3 direction;
    const Ogre::Vector3 target = FindPointAlongPath(stellar, ship->GetPosition(), kRealignDistance, direction);
    const Ogre::Vector3 heading = target - ship->GetPosition();
    if (heading.isZeroLength())
        return;
    const Ogre::Quaternion facing = Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(heading.normalisedCopy());
    // The ship's shapes turn with it, or the next physics step would turn it
    // back.
    FlightWorld::Get()->TurnTo(ship, facing);
    if (Engine* engine = ship->GetEngine())
        engine->ResetControls(false);
}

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
    // The first point is where the tunnel ends; it has no ring.
    for (int i = 1; i < points; ++i)
        m_tunnelRings->createBillboard(stellar->GetStablePoint(i), Ogre::ColourValue::White);
    m_tunnelRings->_updateBounds();
}

void WormholeSystem::DestroyTunnel(Stellar* stellar)
{
    if (m_tunnelRings && stellar && stellar->GetSceneManager())
    {
        Ogre::SceneNode* node = m_tunnelRings->getParentSceneNode();
        stellar->Graph().DestroyBillboardSet(m_tunnelRings);
        if (node)
            stellar->GetSceneManager()->destroySceneNode(node);
    }
    m_tunnelRings = nullptr;
}

void WormholeSystem::ForgetSceneObjects()
{
    m_tunnelRings = nullptr;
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
    ship->SetWormholeExit(0, Ogre::Vector3(0.0f, 0.0f, 10000.0f), Ogre::Quaternion::IDENTITY, "Phoenix 6");
    GameScreens::Get()->SuppressNextLoadingHint();
    SceneSystem::Get()->EnterScene(ship, passage, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    if (Engine* engine = ship->GetEngine())
        engine->ResetControls(true);
    m_isPlayerOnPathToFinalBattle = true;
}
