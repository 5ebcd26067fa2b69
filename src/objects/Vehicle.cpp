/*
 * Loads, saves and places a boardable machine and runs its looping engine sound. A saved vehicle
 * first takes the values of the template its element names, and the element's own keys are read
 * over them. The sound starts when the scene is activated, and its id is kept in m_engineSoundId.
 * Leaving the scene, a clearing of the scene and an explosion each stop the sound through that id.
 */
#include "objects/Vehicle.h"

#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "objects/VehicleFactory.h"
#include "physics/PhysicsFactory.h"
#include "sound/SoundSystem.h"

Vehicle::Vehicle(const Vehicle& tmpl) : Mobile(tmpl)
{
    FieldCopier::Copy(*this, tmpl);
}

Vehicle& Vehicle::operator=(const Vehicle& tmpl)
{
    if (&tmpl == this)
    {
        GAME_ASSERT_FAIL();
        return *this;
    }
    Mobile::operator=(tmpl);
    FieldCopier::Copy(*this, tmpl);
    // The copy plays no engine sound yet.
    m_engineSoundId = 0;
    return *this;
}

// The vehicle's keys after its Mobile keys: the engine sound comes from the
// template; saved, only the template's name.
template <class Io>
void Vehicle::Fields(Io& io)
{
    io.Field("sound_engine", m_soundEngine, kReadOnly);
    io.Field("sound_engine_vol", m_soundEngineVol, kReadOnly);
    io.Field("sound_engine_dist_full_vol", m_soundEngineDistFullVol, kReadOnly);
    if constexpr (Io::kWriting)
        io.Field("vehicle_instance", m_templateName);
}

void Vehicle::LoadXML(const XmlElement& e)
{
    // The template's values must be in place before the element's keys are read, or they would
    // overwrite what was saved.
    ReadTemplateAndInstance(*this, e, "vehicle_instance", *VehicleFactory::Get());
    FieldReader::Load(*this, e);
    Mobile::LoadXML(e);
}

XmlElement Vehicle::SaveXML(const std::string& name)
{
    XmlElement e = Mobile::SaveXML(name);
    FieldWriter<Vehicle> io(e, nullptr);
    Fields(io);
    return e;
}

Mobile* Vehicle::GetDescriptor() const
{
    // A template has no descriptor. The cast drops const from an object shared by all copies, so a
    // change made through this pointer reaches them as well.
    return IsTemplate() ? nullptr : const_cast<Vehicle*>(VehicleFactory::Get()->FindTemplate(m_templateName));
}

bool Vehicle::AddToScene(Scene* scene)
{
    if (!Mobile::AddToScene(scene))
        return false;
    PhysicsFactory::Get()->CreateMobilePhysics(this, scene, false);
    return true;
}

void Vehicle::OnSceneActivated(Scene* scene)
{
    Mobile::OnSceneActivated(scene);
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
    // Without sound or a node to attach it to, the id becomes 0, which StopEngineSound takes as
    // nothing to stop.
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
