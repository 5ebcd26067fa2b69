/*
 * Gives a placed object its device features on top of Mobile: physics, an optional looping sound
 * and a trigger through which it can be used. Devices are based on named templates, and a save
 * holds the differences from the template plus its name. Physics and sound start in AddToScene,
 * whereas the trigger waits for scene activation and is released on removal, scene clearing or
 * destruction. The two functions at the end serve kits, by building a device from a template or
 * reading its mesh name.
 */
#include "objects/Device.h"

#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "objects/CustomScript.h"
#include "objects/DeviceFactory.h"
#include "objects/KitDevices.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "physics/Trigger.h"
#include "sound/SoundSystem.h"

Device::Device(const Device& tmpl) : Mobile(tmpl)
{
    FieldCopier::Copy(*this, tmpl);
}

Device& Device::operator=(const Device& tmpl)
{
    if (&tmpl == this)
    {
        GAME_ASSERT_FAIL();
        return *this;
    }
    Mobile::operator=(tmpl);
    FieldCopier::Copy(*this, tmpl);
    // The trigger belongs to the scene presence of one device; a copy makes
    // its own when it enters a scene.
    m_usageTrigger = nullptr;
    return *this;
}

// The device's keys after its Mobile keys; saved, those that differ from the
// template and the template's name.
template <class Io>
void Device::Fields(Io& io)
{
    io.Field("loop_sound", m_loopSound, kDelta);
    io.Field("loop_sound_dist_full_vol", m_loopSoundDistFullVol, kDelta);
    io.Field("loop_sound_volume", m_loopSoundVolume, kDelta);
    io.Field("constructed_from_kit", m_constructedFromKit, kDelta);
    io.Field("usage_radius", m_usageRadius, kDelta);
    io.Enum("usage_type", m_usageType, UsageTypeName, kDelta);
    io.Field("usage_text_override", m_usageTextOverride, kDelta);
    io.Field("non_collidable", m_nonCollidable, kDelta);
    // Written only; on loading, LoadXML takes this key through ReadTemplateAndInstance.
    if constexpr (Io::kWriting)
        io.Field("device_instance", m_templateName);
}

Device::~Device()
{
    ReleaseUsageTrigger();
}

void Device::LoadXML(const XmlElement& e)
{
    // The template comes first because the saved keys are only differences: a usage_radius equal
    // to the template's is absent from the XML and has to come from there.
    ReadTemplateAndInstance(*this, e, "device_instance", *DeviceFactory::Get());
    FieldReader::Load(*this, e);
    Mobile::LoadXML(e);
}

XmlElement Device::SaveXML(const std::string& name)
{
    XmlElement e = Mobile::SaveXML(name);
    const Device* tmpl = DeviceFactory::Get()->FindTemplate(m_templateName);
    // Without a template there is nothing to compare with, so only the Mobile part is returned.
    if (!tmpl)
        return e;
    FieldWriter<Device> io(e, tmpl);
    Fields(io);
    return e;
}

Mobile* Device::GetDescriptor() const
{
    // A template has no descriptor of its own. The cast only fits the return type: the template is
    // shared, so callers must not change it.
    return IsTemplate() ? nullptr : const_cast<Device*>(DeviceFactory::Get()->FindTemplate(m_templateName));
}

bool Device::AddToScene(Scene* scene)
{
    if (!Mobile::AddToScene(scene))
        return false;
    // Must follow the Mobile part, which can refuse the scene, and precede the collision group,
    // which applies to the physics made here.
    PhysicsFactory::Get()->CreateMobilePhysics(this, scene, true);
    if (m_nonCollidable)
        PhysicsSystem::Get()->SetMobileCollisionGroup(this, CollisionGroup_NonCollidable);
    // The hum ends with the node; the device keeps no handle of it.
    if (!m_loopSound.empty() && GetSceneNode())
        SoundSystem::Get()->PlaySound3DOnNode(m_loopSound, GetSceneNode(), m_loopSoundDistFullVol, 0.4f,
                                              m_loopSoundVolume, true, SoundSystem::Group3D, -1.0f, -1.0f);
    return true;
}

void Device::OnSceneActivated(Scene* scene)
{
    Mobile::OnSceneActivated(scene);
    CreateUsageTrigger();
}

void Device::CreateUsageTrigger()
{
    // One trigger at a time: activating again before a removal or clearing asserts and keeps the
    // existing one.
    if (m_usageTrigger)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A radius of zero or less means the device gets no trigger at all.
    if (m_usageRadius <= 0.0f)
        return;
    m_usageTrigger = new Trigger(this, m_usageRadius, GetPosition());
    m_usageTrigger->SetUsage(m_usageType, m_usageTextOverride);
}

void Device::ReleaseUsageTrigger()
{
    // Deleting null does nothing, so removal, clearing and the destructor may follow one another
    // in any order.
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

Mobile* MakeKitDevice(const std::string& templateName, const std::string& kitName, MID builder)
{
    const Device* tmpl = DeviceFactory::Get()->FindTemplate(templateName);
    Device* device = tmpl ? DeviceFactory::Get()->InstantiateNamed(tmpl->GetTemplateName(), tmpl->GetName()) : nullptr;
    if (device)
    {
        // Marks this one instance, not the template, so other devices of the same template are
        // unaffected. An unknown template name skips this and returns null.
        device->SetConstructedFromKit(kitName);
        device->SetConstructedBy(builder);
    }
    return device;
}

std::string KitDeviceMesh(const std::string& templateName)
{
    const Device* tmpl = DeviceFactory::Get()->FindTemplate(templateName);
    // Reads the template directly, so no device has to be built just to learn its mesh; an unknown
    // name gives an empty string.
    return tmpl ? tmpl->GetMeshName() : std::string();
}
