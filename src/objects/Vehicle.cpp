#include "objects/Vehicle.h"

#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "objects/VehicleFactory.h"
#include "physics/PhysicsFactory.h"
#include "sound/SoundSystem.h"

Vehicle::Vehicle(const Vehicle& tmpl) : Mobile(tmpl)
{
    CopyVehicleFields(tmpl);
}

Vehicle& Vehicle::operator=(const Vehicle& tmpl)
{
    if (&tmpl == this)
    {
        GAME_ASSERT_FAIL();
        return *this;
    }
    Mobile::operator=(tmpl);
    CopyVehicleFields(tmpl);
    return *this;
}

void Vehicle::CopyVehicleFields(const Vehicle& tmpl)
{
    m_soundEngine = tmpl.m_soundEngine;
    m_soundEngineDistFullVol = tmpl.m_soundEngineDistFullVol;
    m_soundEngineVol = tmpl.m_soundEngineVol;
    m_engineSoundId = 0;
}

void Vehicle::LoadXML(const XmlElement& e)
{
    ReadTemplateAndInstance(*this, e, "vehicle_instance", *VehicleFactory::Get());
    ReadStdString(e, "sound_engine", m_soundEngine, false);
    ReadFloat(e, "sound_engine_vol", m_soundEngineVol, false);
    ReadFloat(e, "sound_engine_dist_full_vol", m_soundEngineDistFullVol, false);
    Mobile::LoadXML(e);
}

XmlElement Vehicle::SaveXML(const std::string& name)
{
    XmlElement e = Mobile::SaveXML(name);
    WriteStdString(e, "vehicle_instance", m_templateName);
    return e;
}

Mobile* Vehicle::GetDescriptor() const
{
    return IsTemplate() ? nullptr : const_cast<Vehicle*>(VehicleFactory::Get()->FindTemplate(m_templateName));
}

bool Vehicle::AddToScene(Scene* scene)
{
    if (!Mobile::AddToScene(scene))
        return false;
    PhysicsFactory::Get()->CreateMobilePhysics(this, scene, false);
    return true;
}

void Vehicle::OnEnterCurrentScene(Scene* scene)
{
    Mobile::OnEnterCurrentScene(scene);
    StartLoopSound();
}

void Vehicle::StartLoopSound()
{
    PlayEngineSound(m_soundEngineDistFullVol, m_soundEngineVol);
}

void Vehicle::PlayEngineSound(float minDistance, float volume)
{
    if (m_soundEngine.empty())
        return;
    if (OptionSystem::Get()->m_disableSound || !GetSceneNode())
    {
        m_engineSoundId = 0;
        return;
    }
    m_engineSoundId = SoundSystem::Get()->PlaySound3D(m_soundEngine, GetSceneNode(), Ogre::Vector3::ZERO, minDistance,
                                                      0.7f, volume, true, SoundSystem::Group3D, -1.0f, -1.0f);
}

void Vehicle::StopEngineSound()
{
    if (m_engineSoundId != 0)
        SoundSystem::Get()->StopSound3D(m_engineSoundId, 1.0f);
}

void Vehicle::RemoveFromScene()
{
    Mobile::RemoveFromScene();
    StopEngineSound();
}

void Vehicle::OnSceneCleared()
{
    Mobile::OnSceneCleared();
    StopEngineSound();
}

void Vehicle::Explode()
{
    Mobile::Explode();
    StopEngineSound();
}
