/*
 * Builds effect areas and registers them with a scene. Create copies the parameters, adds a
 * particle effect when a template is named, and hands the area to the scene last, once it is
 * complete. Nothing here applies the effect or ends the area.
 */
#include "world/EffectArea.h"

#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "world/Scene.h"

namespace
{
// Names the particle nodes of every area of the run.
int s_particleCounter = 0;
}

EffectArea* EffectArea::Create(const Ogre::Vector3& position, Scene* scene, float radius, const std::string& effectName,
                               float applyInterval, const std::string& particleTemplate, float fadeTime, float endTime,
                               MID sourceMID, int faction)
{
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    EffectArea* area = new EffectArea();
    area->m_position = position;
    area->m_radius = radius;
    area->m_effectName = effectName;
    area->m_applyInterval = applyInterval;
    area->m_endTime = endTime;
    area->m_sourceMID = sourceMID;
    area->m_faction = faction;
    if (!particleTemplate.empty())
    {
        // The counter rises before each use, so two areas with the same template still get
        // distinct node names, such as "Smoke #1" and "Smoke #2".
        const std::string name = particleTemplate + " #" + std::to_string(++s_particleCounter);
        Ogre::SceneNode* node = scene->Graph().CreateSceneNode(name, position, Ogre::Quaternion::IDENTITY);
        // The end time is a point in game time, so the duration is what remains of it plus one
        // second: an end at 110, created at 100, gives 11.
        const float seconds = endTime - TimeSystem::Get()->GetGameTime() + 1.0f;
        if (particles::ParticleEffect* system =
                scene->Graph().CreateParticleSystem(name, particleTemplate, node, true, seconds))
            area->SetParticleSystem(system);
        area->m_fadeTime = fadeTime;
    }
    scene->AddEffectArea(area);
    return area;
}

void EffectArea::LoadXML(const XmlElement&)
{
    GAME_ASSERT_FAIL();
}

XmlElement EffectArea::SaveXML(const std::string& name)
{
    GAME_ASSERT_FAIL();
    return XmlElement::Create(name);
}

void EffectArea::SetParticleSystem(particles::ParticleEffect* system)
{
    GAME_ASSERT(!m_particleSystem);
    m_particleSystem = system;
}
