/*
 * Shows the stars' particles and leaves sound, pull and selection text to static helpers shared
 * with the shimmering nebula. Update feeds the last intensity back into Pull and keeps the result
 * for the next frame.
 */
#include "objects/ThreeRedStarsCustomScript.h"

#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "objects/ShimmeringNebulaCustomScript.h"
#include "world/Scene.h"

using Nebula = ShimmeringNebulaCustomScript;

bool ThreeRedStarsCustomScript::AddToScene(Scene* scene)
{
    m_particles = Nebula::ShowParticles(m_owner, scene, "ThreeRedStars");
    return m_particles != nullptr;
}

void ThreeRedStarsCustomScript::RemoveFromScene()
{
    Nebula::StopDrone(false);
    if (Scene* scene = m_owner->GetScene())
        scene->Graph().DestroyParticleSystem(m_particles);
    m_particles = nullptr;
}

void ThreeRedStarsCustomScript::OnSceneCleared()
{
    Nebula::StopDrone(true);
    // Only the pointer is dropped here; unlike RemoveFromScene, this asks the scene to destroy
    // nothing.
    m_particles = nullptr;
}

void ThreeRedStarsCustomScript::Update(float dt)
{
    // The stars are never updated during a switch.
    if (Nebula::IsSwitchingScenes())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_intensity = Nebula::Pull(m_owner, m_intensity, dt);
}

std::string ThreeRedStarsCustomScript::GetSelectionText()
{
    return Nebula::SelectionText(m_owner);
}
