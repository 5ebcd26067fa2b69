/*
 * Gives a ship its maximum health, mends that health over game time and flashes a bubble around
 * the ship after a hit. SetShip writes the maximum into the ship's HealthData, and Regenerate
 * later adds to that same object, so the shield itself keeps only a rate and time stamps. OnHit
 * stamps the time and shows the bubble; Update compares the stamp with the game time to pulse the
 * bubble or hide it. The bubble entity belongs to the scene, so RemoveFromScene or OnSceneCleared
 * has to run before the shield is destroyed.
 */
#include "objects/Shield.h"

#include <algorithm>
#include <cmath>

#include <OgreEntity.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>

#include "combat/HealthData.h"
#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/LogSystem.h"
#include "core/SaveGames.h"
#include "core/TimeSystem.h"
#include "missions/RankSystem.h"
#include "objects/Ship.h"
#include "render/CameraSystem.h"
#include "story/IntroSystem.h"
#include "strategy/Faction.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

Shield::Shield(const Shield& other) : ShipComponent(other)
{
    // The entity is not among Fields, so the copy starts with its null default and makes a bubble
    // of its own when its ship enters a scene.
    GAME_ASSERT(!other.m_entity);
    FieldCopier::Copy(*this, other);
}

Shield::~Shield()
{
    GAME_ASSERT(!m_entity);
}

// The shield's keys after the component's; its regeneration and last hit
// are not read, but a copy takes them.
template <class Io>
void Shield::Fields(Io& io)
{
    io.Field("mesh", m_mesh);
    io.Field("physics", m_physics);
    io.Field("physics_scale", m_physicsScale);
    io.Field("always_visible", m_alwaysVisible);
    io.Field("max_health", m_maxHealth, kRequired);
    io.Field("regen_per_sec", m_regenPerSec);
    io.Field("display_shield", m_displayShield);
    io.List("sound_damage", m_damageSounds, kRequired);
    io.Copied("time_last_regen", m_timeLastRegen);
    io.Copied("time_last_hit", m_timeLastHit);
}

void Shield::LoadXML(const XmlElement& e)
{
    ShipComponent::LoadXML(e);
    FieldReader::Load(*this, e);
}

bool Shield::SetShip(Ship* ship)
{
    ShipComponent::SetShip(ship);
    // A null ship only unbinds the shield. No health is touched, as there is none to bind.
    if (!ship)
        return true;
    HealthData* health = ship->GetHealthData();
    const float m = static_cast<float>(m_maxHealth);
    if (m <= 0.0f)
    {
        // The maximum stays as it is; the ship itself is lost below unless a
        // save is about to restore it (a template refuses to explode).
        LogErr("Shield::SetShip: the shield \"" + m_name + "\" has max_health " + std::to_string(m_maxHealth));
        GAME_ASSERT_FAIL();
    }
    else
    {
        // Keeps the fraction of health, so it must run before the maximum is replaced: 50 of 100
        // under a new maximum of 200 becomes 50 * 200 / 100 = 100. An old maximum of 0 has no
        // fraction and would divide by zero.
        if (health->m_maxHealth > 0.0f)
            health->m_health = health->m_health * m / health->m_maxHealth;
        health->m_maxHealth = m;
    }
    // Outside a load this overwrites the scaled value from above, so the kept fraction counts only
    // while a save is being loaded.
    if (!SaveGames::Get()->IsLoadingSaveGame())
    {
        health->m_health = m;
        if (health->m_health <= 0.0f)
        {
            health->m_health = 0.0f;
            ship->Explode();
        }
    }
    health->SetDamageSounds(m_damageSounds);
    return true;
}

void Shield::AddToScene(Scene* scene, Ogre::SceneNode* shipNode)
{
    CreateShieldEntity(shipNode);
}

// Stations and shields that are not displayed get no bubble, yet they still regenerate. The other
// methods therefore treat a null m_entity as normal.
void Shield::CreateShieldEntity(Ogre::SceneNode* shipNode)
{
    if (!m_ship || m_ship->IsStation() || !m_displayShield)
        return;
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || !shipNode)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const std::string name = m_ship->GetDebugName() + ": Shield";
    // A node that already bears the name is used again, because OGRE throws when a second scene
    // node is created under a name in use.
    Ogre::SceneNode* node = scene->Graph().HasSceneNode(name) ? scene->Graph().GetSceneNode(name) : nullptr;
    if (!node)
        node = shipNode->createChildSceneNode(name);
    m_entity = scene->Graph().CreateEntity(node, name, m_mesh.empty() ? kDefaultMesh : m_mesh);
    if (!m_entity)
        return;
    if (m_ship->GetMaxRenderDistance() > 0.0f)
        m_entity->setRenderingDistance(m_ship->GetMaxRenderDistance());
    // Only the default mesh is sized and given a material here. A mesh named by the shield keeps
    // its own materials and the node's scale.
    if (m_mesh.empty())
    {
        const Ogre::Entity* body = m_ship->GetEntity();
        if (m_ship->IsBattleship() && body)
        {
            // Half the hull's extents plus a tenth, with width and height averaged so that the
            // cross-section stays round. A hull of 200 x 100 x 600 gives 300 / 4 * 1.1 = 82.5
            // across and 600 / 2 * 1.1 = 330 along its length.
            const Ogre::Vector3 size = body->getBoundingBox().getSize();
            const float across = (size.x + size.y) / 4.0f * 1.1f;
            node->setScale(across, across, size.z / 2.0f * 1.1f);
        }
        else
            node->setScale(Ogre::Vector3(GetRadius()));
        m_entity->setMaterialName(m_ship->IsBattleship() ? "EnergyShieldBattleship" : "EnergyShield");
    }
    // OGRE draws lower queue groups first, so the bubble of the watched ship is drawn after those
    // of the others.
    m_entity->setRenderQueueGroup(CameraSystem::Get()->IsWatching(m_ship) ? 93 : 90);
    if (!m_alwaysVisible)
        m_entity->setVisible(false);
}

void Shield::RemoveFromScene()
{
    if (!m_entity)
        return;
    if (Scene* scene = SceneSystem::Get()->GetCurrentScene())
        scene->Graph().DestroyEntity(m_entity);
    m_entity = nullptr;
}

void Shield::SetVisible(bool visible)
{
    if (m_entity)
        m_entity->setVisible(visible);
}

void Shield::OnExplode()
{
    SetVisible(false);
}

void Shield::Update(float dt)
{
    // An always visible bubble takes no part in the pulse: it is neither hidden nor faded here,
    // and OnHit ignores it as well.
    if (!m_alwaysVisible)
    {
        // The initial stamp of -1 is already more than half a second before game time 0, so a
        // shield that was never hit stays hidden.
        if (GameNow() - m_timeLastHit > kFadePeriod)
            SetVisible(false);
        else
            UpdateFade();
    }
    Regenerate();
}

void Shield::UpdateFade()
{
    if (!m_displayShield || !m_entity || !m_ship || m_ship->IsDestroyed())
        return;
    const float t = GameNow() - m_timeLastHit;
    // Two straight lines that meet at a quarter of a second: 0.1 s gives 0.4, 0.25 s gives 1, 0.4
    // s gives 0.4 and 0.5 s gives 0. Update stops calling after kFadePeriod, beyond which the
    // value would turn negative.
    const float fade = t < 0.25f ? 4.0f * t : 2.0f - 4.0f * t;
    const Ogre::MaterialPtr& material = m_entity->getSubEntity(0)->getMaterial();
    if (!material || material->getNumTechniques() == 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A render system that draws none of the material's techniques (the
    // engine without a window) shows no bubble to fade.
    if (material->getNumSupportedTechniques() == 0)
        return;
    Ogre::Technique* technique = material->getBestTechnique();
    Ogre::Pass* pass = technique ? technique->getPass(0) : nullptr;
    if (!pass || !pass->hasVertexProgram())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    pass->getVertexProgramParameters()->setNamedConstant("fade", fade);
}

void Shield::OnHit()
{
    if (m_alwaysVisible || !m_ship || m_ship->IsDestroyed())
        return;
    // A new hit during a running pulse moves the stamp, so the pulse starts again from 0.
    m_timeLastHit = GameNow();
    SetVisible(true);
}

void Shield::Regenerate()
{
    if (!m_ship || m_regenPerSec == 0.0f)
        return;
    HealthData* health = m_ship->GetHealthData();
    if (std::fabs(health->m_health - health->m_maxHealth) <= 1.2e-7f)
        return;
    const float now = GameNow();
    // A battleship of a faction other than the aliens mends only well after
    // its last damage; the time is stamped either way.
    const bool waits = m_ship->IsBattleship() && m_ship->GetFaction() != Faction_Alien &&
                       now - health->GetLastDamageTime() < kBattleshipRegenDelay;
    // A shield never stamped counts the whole time since the start.
    if (!waits)
    {
        const float seconds = now - m_timeLastRegen;
        // A last regeneration after now is reported here, once, and mends
        // nothing (a negative amount would take health away).
        if (seconds < 0.0f)
            GAME_ASSERT_FAIL();
        else
        {
            // Two seconds at 5 per second give 10. For a station with the player at rank 3 that
            // becomes 10 * 0.35 * 3 = 10.5, and at rank 0 it becomes nothing.
            float amount = seconds * m_regenPerSec;
            // Stations grow sturdier as the player rises in rank.
            if (m_ship->IsStation())
                amount *= kStationRegenPerRank * static_cast<float>(RankSystem::Get()->GetPlayerRank());
            IntroSystem* intro = IntroSystem::Get();
            if (intro->GetPlayerShipMID() == m_ship->GetMID())
                amount *= 2.0f;
            health->AddHealth(amount);
        }
    }
    // Moving the stamp while a battleship waits keeps the wait from being paid out in one lump.
    // After damage at 100 s it mends from 120 s on, counting only from the previous call.
    m_timeLastRegen = now;
}

// Measured from the ship and not from the bubble, so it also holds for ships that show none. A
// bounding radius of 100 gives 88.
float Shield::GetRadius() const
{
    if (!m_ship)
    {
        GAME_ASSERT_FAIL();
        return 0.0f;
    }
    return RadiusAround(m_ship->GetBoundingRadius());
}
