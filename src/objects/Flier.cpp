#include "objects/Flier.h"

#include "combat/DamageSystem.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "objects/FlierFactory.h"
#include "ai/ActivitySystem.h"
#include "core/MathUtil.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "world/Landscape.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

#include <cmath>

Ogre::Vector3 Flier::s_waypoint = Ogre::Vector3::ZERO;
Ogre::Vector3 Flier::s_nextWaypoint = Ogre::Vector3::ZERO;
bool Flier::s_waypointToggle = false;

namespace
{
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
}

void Flier::SetSharedWaypoints(const Ogre::Vector3& waypoint, const Ogre::Vector3& next)
{
    s_waypoint = waypoint;
    s_nextWaypoint = next;
}

void Flier::ResetSharedWaypoints()
{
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

void Flier::OnSceneCleared()
{
    Mobile::OnSceneCleared();
    ResetSharedWaypoints();
}

void Flier::UpdateWaypointDirection()
{
    const float now = TimeSystem::Get()->GetGameTime();
    if (now == m_timeWaypointDirection)
        return;
    m_timeWaypointDirection = now;
    m_vecToWaypoint = s_waypoint - GetPosition();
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

void Flier::ChooseWaypoint()
{
    if (s_waypoint != Ogre::Vector3::ZERO && GetWaypointDistance() > 15.0f)
        return;
    Landscape* landscape = CurrentLandscape();
    if (!landscape)
        return;
    const bool wasToggled = s_waypointToggle;
    s_waypointToggle = !s_waypointToggle;
    if (!wasToggled)
    {
        s_waypoint = s_nextWaypoint;
        s_nextWaypoint = Ogre::Vector3::ZERO;
    }
    else
    {
        const float size = landscape->GetTerrainWorldSize();
        for (Ogre::Vector3* point : {&s_waypoint, &s_nextWaypoint})
        {
            *point = Ogre::Vector3(MathUtil::RandomFloat(100.0f, size - 100.0f), 0.0f,
                                   MathUtil::RandomFloat(100.0f, size - 100.0f));
            landscape->ProjectOntoTerrain(*point, false);
            point->y += 25.0f;
        }
    }
    // The direction is worked out afresh for the new waypoint.
    m_timeWaypointDirection = -1.0f;
}

float Flier::FollowTerrain()
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    Landscape* landscape = CurrentLandscape();
    if (!landscape || !scene->IsActive())
        return 0.0f;
    const Ogre::Vector3 position = GetPosition();
    Ogre::Vector3 best = Ogre::Vector3::NEGATIVE_UNIT_Y;
    for (float d = 10.0f; d <= 50.0f; d += 5.0f)
    {
        Ogre::Vector3 point = position + GetWaypointDirection() * d;
        if (!landscape->IsInsideTerrain(point))
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        landscape->ProjectOntoTerrain(point, true);
        point.y += 25.0f;
        const Ogre::Vector3 v = (point - position).normalisedCopy();
        if (v.y > best.y)
            best = v;
    }
    GAME_ASSERT(best != Ogre::Vector3::NEGATIVE_UNIT_Y);
    const Ogre::Vector3 facing = GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    const float pitch = Ogre::Math::Clamp((best.y - facing.y) * 25.0f * 10.0f, -25.0f, 25.0f);

    float ground = 0.0f;
    if (landscape->InqTerrainHeight(position.x, position.z, ground))
    {
        const float floor = ground + 2.0f * GetBoundingRadius();
        if (position.y < floor)
            PhysicsSystem::Get()->SetMobilePosition(Ogre::Vector3(position.x, floor, position.z), this);
    }
    return pitch;
}

void Flier::Update(float dt)
{
    Mobile::Update(dt);
    if (ActivitySystem::Get()->IsAIDisabled() || IsDestroyed() || IsDeleteQueued())
        return;
    const float now = TimeSystem::Get()->GetGameTime();
    if (m_timeLastContact >= 0.0f && now <= m_timeLastContact + 0.3f)
    {
        // Evading: turn away from the contact, slowly.
        SetVelocity(12.5f);
        SetTurnRates(m_contactDirection.x > 0.0f ? 90.0f : -90.0f, FollowTerrain(), GetRoll());
        return;
    }
    ChooseWaypoint();
    float speed = 50.0f;
    const Ogre::Vector3 w = GetOrientation().Inverse() * GetWaypointDirection();
    const float angle = std::fabs(Ogre::Math::ATan2(w.x, -w.z).valueDegrees());
    float turn = angle >= 20.0f ? 90.0f : angle / 20.0f * 90.0f;
    if (w.x > 0.0f)
        turn = -turn;
    const float pitch = FollowTerrain();
    // The wings level themselves.
    const Ogre::Vector3 left = GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_X;
    const float roll = 25.0f * left.y;
    SetVelocity(speed);
    SetTurnRates(turn, pitch, roll);
    SetStrafe(0.0f, GetStrafeVert());
}

void Flier::OnMobileContact(Mobile* other, const Ogre::Vector3& point)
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

void Flier::OnObstacleContact()
{
    DamageSystem::Get()->ApplyDamage(this, 5.0f * TimeSystem::Get()->GetFrameTime(), 1, 0, 0, 0, 0, GetPosition(),
                                     Ogre::ColourValue::White, 0);
}

void Flier::LoadXML(const XmlElement& e)
{
    ReadTemplateAndInstance(*this, e, "flier_instance", *FlierFactory::Get());
    Mobile::LoadXML(e);
}

XmlElement Flier::SaveXML(const std::string& name)
{
    XmlElement e = Mobile::SaveXML(name);
    WriteStdString(e, "flier_instance", m_templateName);
    return e;
}

Mobile* Flier::GetDescriptor() const
{
    return IsTemplate() ? nullptr : const_cast<Flier*>(FlierFactory::Get()->FindTemplate(m_templateName));
}
