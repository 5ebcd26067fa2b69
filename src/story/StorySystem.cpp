#include "story/StorySystem.h"

#include <OgreSceneNode.h>

#include "combat/BulletSystem.h"
#include "combat/DamageSystem.h"
#include "combat/DetectSystem.h"
#include "combat/WeaponStats.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/MediaPaths.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "objects/Person.h"
#include "objects/Wormhole.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "world/Landscape.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
constexpr size_t kCometsPerStrike = 9;
constexpr float kCometTargetRadius = 200.0f;
constexpr float kCometLead = 4.0f;
constexpr float kCometMissMin = 50.0f;
constexpr float kCometMissMax = 100.0f;
constexpr float kCometFallSeconds = 2.0f;
constexpr float kCometParticleSeconds = 8.0f;
constexpr float kCometBlastRadius = 35.0f;
constexpr float kCometBlastDamage = 100.0f;
}

StorySystem::StorySystem() = default;

StorySystem::~StorySystem() = default;

void StorySystem::Init()
{
    LogMsg("StorySystem::Init", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("story.xml"), "StorySystem");
}

void StorySystem::Tick()
{
    UpdateCometLaunches();
    UpdateCometExplosions();
}

// --- The Continuum ---------------------------------------------------------

void StorySystem::SetContinuum(bool on)
{
    m_continuum = on;
    if (!on)
    {
        ApplyContinuumView(false);
        return;
    }
    if (!SceneSystem::Get()->GetCurrentScene())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    BulletSystem::Get()->DestroyAllBullets();
    ApplyContinuumView(true);
}

void StorySystem::ApplyContinuumView(bool on)
{
    SoundSystem* sound = SoundSystem::Get();
    if (on)
    {
        sound->StopAll3DSounds();
        sound->MuteChannelGroup(true, SoundSystem::GroupSoundtrack);
        sound->EnableEcho();
    }
    else
    {
        sound->DisableEcho();
        sound->MuteChannelGroup(false, SoundSystem::GroupSoundtrack);
    }
    // Without a viewport (a game without a window) there is no view to blur.
    CameraSystem* camera = CameraSystem::Get();
    if (camera->GetViewport())
        camera->EnableGaussianBlur(on);
}

void StorySystem::OnSceneDeactivated()
{
    SetContinuum(false);
    EndCelestialOblivion();
}

// --- The comet strike ------------------------------------------------------

void StorySystem::BeginCelestialOblivion(const Ogre::Vector3& centre)
{
    LogMsg("StorySystem::BeginCelestialOblivion", 2);
    m_timeCelestialOblivionActivated = TimeSystem::Get()->GetGameTime();
    m_centreCelestialOblivion = centre;
    m_numCometsCreated = 0;
    m_cometExplosions.clear();
    m_cometTargets.clear();
    SelectCometTargets(centre);
}

void StorySystem::EndCelestialOblivion()
{
    m_timeCelestialOblivionActivated = -1.0f;
    m_centreCelestialOblivion = Ogre::Vector3::ZERO;
    m_cometTargets.clear();
    m_numCometsCreated = 0;
    m_cometExplosions.clear();
}

void StorySystem::SelectCometTargets(const Ogre::Vector3& centre)
{
    const std::set<Mobile*> found = DetectSystem::Get()->QueryNearbyMobiles(centre, kCometTargetRadius);
    const FactionSystem* factions = FactionSystem::Get();
    const int player = factions->GetPlayerFaction();
    // Hostile objects are struck first, the gaps fall at random, and the
    // same objects again and the buildings fill the rest.
    std::deque<MID> side;
    if (player != Faction_Neutral)
        for (Mobile* mobile : found)
        {
            if (m_cometTargets.size() >= kCometsPerStrike)
                break;
            if (factions->GetRelation(player, mobile->GetFaction()) != Relation_Hostile ||
                mobile->IsMobileType(MobileType_Flier))
                continue;
            if (!mobile->IsMobileType(MobileType_Building))
                m_cometTargets.push_back(mobile->GetMID());
            side.push_back(mobile->GetMID());
        }
    while (m_cometTargets.size() + side.size() < kCometsPerStrike)
        m_cometTargets.push_back(0);
    while (m_cometTargets.size() < kCometsPerStrike && !side.empty())
    {
        m_cometTargets.push_back(side.front());
        side.pop_front();
    }
    GAME_ASSERT(m_cometTargets.size() == kCometsPerStrike);
}

bool StorySystem::GetCometImpactPosition(Ogre::Vector3& position, Scene* scene)
{
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    MID target = 0;
    if (!m_cometTargets.empty())
    {
        target = m_cometTargets.front();
        m_cometTargets.pop_front();
    }
    if (const Mobile* mobile = target != 0 ? scene->GetMobile(target) : nullptr)
    {
        // Led along its way, so that a moving target meets the comet.
        const Ogre::Vector3 forward = mobile->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
        position = mobile->GetPosition() + forward * kCometLead * mobile->Body().GetVelocity();
    }
    else
    {
        const float distance = kCometMissMin + MathUtil::Random01() * (kCometMissMax - kCometMissMin);
        const Ogre::Radian heading(MathUtil::Random01() * Ogre::Math::TWO_PI);
        position = m_centreCelestialOblivion +
                   Ogre::Vector3(Ogre::Math::Sin(heading), 0.0f, Ogre::Math::Cos(heading)) * distance;
    }
    if (scene->GetKind() == Scene::KindLandscape)
        scene->AsLandscape()->ProjectOntoTerrain(position, true);
    return true;
}

void StorySystem::UpdateCometLaunches()
{
    if (m_timeCelestialOblivionActivated == -1.0f)
        return;
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || scene->GetKind() != Scene::KindLandscape)
    {
        GAME_ASSERT_FAIL();
        EndCelestialOblivion();
        return;
    }
    const float now = TimeSystem::Get()->GetGameTime();
    if (float(m_numCometsCreated) > now - m_timeCelestialOblivionActivated)
        return;
    Ogre::Vector3 point;
    if (!GetCometImpactPosition(point, scene))
        return;
    const std::string name = "CelestialOblivion Comet #" + std::to_string(m_numCometsCreated);
    Ogre::SceneNode* node = scene->Graph().CreateSceneNode(name, point, Ogre::Quaternion::IDENTITY);
    if (!node)
    {
        GAME_ASSERT_FAIL();
        m_timeCelestialOblivionActivated = -1.0f;
        m_cometExplosions.clear();
        return;
    }
    if (!scene->Graph().CreateParticleSystem(name, "CelestialOblivion", node, true, kCometParticleSeconds))
    {
        GAME_ASSERT_FAIL();
        EndCelestialOblivion();
        return;
    }
    m_cometExplosions.emplace_back(point, now + kCometFallSeconds);
    if (++m_numCometsCreated >= int(kCometsPerStrike))
        m_timeCelestialOblivionActivated = -1.0f;
}

void StorySystem::UpdateCometExplosions()
{
    if (m_cometExplosions.empty() || m_cometExplosions.front().second > TimeSystem::Get()->GetGameTime())
        return;
    const Ogre::Vector3 point = m_cometExplosions.front().first;
    m_cometExplosions.pop_front();

    const Person* player = UniverseSystem::Get()->GetPlayerPerson();
    const MID source = player ? player->GetMID() : 0;
    const int sourceKind = player ? int(player->GetMobileType()) : 0;
    const int sourceFaction = player ? player->GetFaction() : 0;
    for (Mobile* mobile : DetectSystem::Get()->QueryNearbyMobiles(point, kCometBlastRadius))
    {
        if (mobile == player)
            continue;
        float damage = (1.0f - mobile->GetPosition().distance(point) / kCometBlastRadius) * kCometBlastDamage;
        // A large object reaches into the blast from farther off: it takes
        // nothing rather than being healed.
        if (damage <= 0.0f)
            continue;
        if (mobile->GetFaction() == Faction_Alien)
            damage *= 2.0f;
        DamageSystem::Get()->ApplyDamage(mobile, damage, DamageType_Energy, source, sourceKind, sourceFaction, true,
                                         mobile->GetPosition(), Ogre::ColourValue::Red, nullptr);
    }
    const Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (scene && scene->GetKind() == Scene::KindLandscape)
        CameraSystem::Get()->StartCameraShake(0.5f, 20.0f, 1.5f);
    else
        GAME_ASSERT_FAIL();
}

bool StorySystem::IsPlayerOnNonResourcePlanet() const
{
    const Person* player = UniverseSystem::Get()->GetPlayerPerson();
    Scene* scene = player ? player->GetScene() : nullptr;
    return scene && scene->GetKind() == Scene::KindLandscape && scene->AsLandscape()->IsNotResourcePlanet();
}

void StorySystem::BeginDreamSequence(const std::string& name)
{
    LogMsg("StorySystem::BeginDreamSequence: " + name, 2);
    m_dreamSequence = name;
}

void StorySystem::QueueTimeLine(int key, int index, bool flag)
{
    m_timeLineKey = key;
    m_timeLineIndex = index;
    m_timeLineFlag = flag;
}

Wormhole* StorySystem::GetUnstableWormhole() const
{
    // Objects made later carry larger MIDs: the newest comes first from the
    // back of the registry.
    const UniverseSystem* universe = UniverseSystem::Get();
    const auto& mobiles = universe->GetMobiles();
    for (auto it = mobiles.rbegin(); it != mobiles.rend(); ++it)
    {
        Mobile* mobile = it->second;
        if (!mobile->IsMobileType(MobileType_Wormhole))
            continue;
        Wormhole* wormhole = mobile->AsWormhole();
        if (wormhole->GetStability() == Wormhole::Chaotic && wormhole->GetLinkedWormholeMID() != 0 &&
            universe->GetMobile(wormhole->GetLinkedWormholeMID()))
            return wormhole;
    }
    return nullptr;
}
