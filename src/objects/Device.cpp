#include "objects/Device.h"

#include "core/LogSystem.h"
#include "objects/CustomScript.h"
#include "objects/DeviceFactory.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "physics/Trigger.h"
#include "sound/SoundSystem.h"

Device::Device(const Device& tmpl) : Mobile(tmpl)
{
    CopyDeviceFields(tmpl);
}

Device& Device::operator=(const Device& tmpl)
{
    if (&tmpl == this)
    {
        GAME_ASSERT_FAIL();
        return *this;
    }
    Mobile::operator=(tmpl);
    CopyDeviceFields(tmpl);
    return *this;
}

void Device::CopyDeviceFields(const Device& tmpl)
{
    m_loopSound = tmpl.m_loopSound;
    m_loopSoundVolume = tmpl.m_loopSoundVolume;
    m_loopSoundDistFullVol = tmpl.m_loopSoundDistFullVol;
    m_constructedFromKit = tmpl.m_constructedFromKit;
    m_usageRadius = tmpl.m_usageRadius;
    m_usageType = tmpl.m_usageType;
    m_usageTextOverride = tmpl.m_usageTextOverride;
    // The trigger belongs to the scene presence of one device; a copy makes
    // its own when it enters a scene.
    m_usageTrigger = nullptr;
    m_nonCollidable = tmpl.m_nonCollidable;
}

Device::~Device()
{
    ReleaseUsageTrigger();
}

void Device::LoadXML(const XmlElement& e)
{
    ReadTemplateAndInstance(*this, e, "device_instance", *DeviceFactory::Get());
    ReadStdString(e, "loop_sound", m_loopSound, false);
    ReadFloat(e, "loop_sound_dist_full_vol", m_loopSoundDistFullVol, false);
    ReadFloat(e, "loop_sound_volume", m_loopSoundVolume, false);
    ReadStdString(e, "constructed_from_kit", m_constructedFromKit, false);
    ReadFloat(e, "usage_radius", m_usageRadius, false);
    ReadEnum(e, "usage_type", m_usageType, UsageTypeName, false);
    ReadStdString(e, "usage_text_override", m_usageTextOverride, false);
    ReadBool(e, "non_collidable", m_nonCollidable, false);
    Mobile::LoadXML(e);
}

XmlElement Device::SaveXML(const std::string& name)
{
    XmlElement e = Mobile::SaveXML(name);
    const Device* tmpl = DeviceFactory::Get()->FindTemplate(m_templateName);
    if (!tmpl)
        return e;
    if (m_loopSound != tmpl->m_loopSound)
        WriteStdString(e, "loop_sound", m_loopSound);
    if (m_loopSoundDistFullVol != tmpl->m_loopSoundDistFullVol)
        WriteFloat(e, "loop_sound_dist_full_vol", m_loopSoundDistFullVol);
    if (m_loopSoundVolume != tmpl->m_loopSoundVolume)
        WriteFloat(e, "loop_sound_volume", m_loopSoundVolume);
    if (m_constructedFromKit != tmpl->m_constructedFromKit)
        WriteStdString(e, "constructed_from_kit", m_constructedFromKit);
    if (m_usageRadius != tmpl->m_usageRadius)
        WriteFloat(e, "usage_radius", m_usageRadius);
    if (m_usageType != tmpl->m_usageType)
        WriteEnum(e, "usage_type", m_usageType, UsageTypeName);
    if (m_usageTextOverride != tmpl->m_usageTextOverride)
        WriteStdString(e, "usage_text_override", m_usageTextOverride);
    if (m_nonCollidable != tmpl->m_nonCollidable)
        WriteBool(e, "non_collidable", m_nonCollidable);
    WriteStdString(e, "device_instance", m_templateName);
    return e;
}

Mobile* Device::GetDescriptor() const
{
    return IsTemplate() ? nullptr : const_cast<Device*>(DeviceFactory::Get()->FindTemplate(m_templateName));
}

bool Device::AddToScene(Scene* scene)
{
    if (!Mobile::AddToScene(scene))
        return false;
    PhysicsFactory::Get()->CreateMobilePhysics(this, scene, true);
    if (m_nonCollidable)
        PhysicsSystem::Get()->SetMobileCollisionGroup(this, CollisionGroup_NonCollidable);
    // The hum ends with the node; the device keeps no handle of it.
    if (!m_loopSound.empty() && GetSceneNode())
        SoundSystem::Get()->PlaySound3DOnNode(m_loopSound, GetSceneNode(), m_loopSoundDistFullVol, 0.4f,
                                              m_loopSoundVolume, true, SoundSystem::Group3D, -1.0f, -1.0f);
    return true;
}

void Device::OnEnterCurrentScene(Scene* scene)
{
    Mobile::OnEnterCurrentScene(scene);
    CreateUsageTrigger();
}

void Device::CreateUsageTrigger()
{
    if (m_usageTrigger)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (m_usageRadius <= 0.0f)
        return;
    m_usageTrigger = new Trigger(this, m_usageRadius, GetPosition());
    m_usageTrigger->SetUsage(m_usageType, m_usageTextOverride);
}

void Device::ReleaseUsageTrigger()
{
    delete m_usageTrigger;
    m_usageTrigger = nullptr;
}

void Device::RemoveFromScene()
{
    Mobile::RemoveFromScene();
    ReleaseUsageTrigger();
}

void Device::OnSceneCleared()
{
    Mobile::OnSceneCleared();
    ReleaseUsageTrigger();
}
