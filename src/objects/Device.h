#pragma once
#include <string>

#include "objects/Mobile.h"
#include "objects/UsageData.h"

class Trigger;

// A usable machine standing in a scene: a console, a bowl, a mirror, an
// essence on the ground. It may hum with a looping sound, and with a usage
// radius it offers the "use" of it to whoever comes that near; using it runs
// its custom script.
class Device : public Mobile
{
public:
    Device() : Mobile(MobileType_Device, true) {}
    // A copy of a template, without a usage trigger.
    Device(const Device& tmpl);
    Device& operator=(const Device& tmpl);
    ~Device() override;

    // A saved device ("device_instance") starts as a copy of its template.
    void LoadXML(const XmlElement& element) override;
    // The common keys, the device's keys that differ from its template and
    // "device_instance".
    XmlElement SaveXML(const std::string& name) override;
    // The device's own keys, after its Mobile keys.
    template <class Io>
    void Fields(Io& io);
    Mobile* GetDescriptor() const override;
    // Physics (in the non-colliding group when asked) and the hum.
    bool AddToScene(Scene* scene) override;
    // The custom script's step, then the usage trigger.
    void OnSceneActivated(Scene* scene) override;
    void RemoveFromScene() override;
    void OnSceneCleared() override;

    const std::string& GetConstructedFromKit() const { return m_constructedFromKit; }
    void SetConstructedFromKit(const std::string& kit) { m_constructedFromKit = kit; }
    bool IsNonCollidable() const { return m_nonCollidable; }
    const std::string& GetLoopSound() const { return m_loopSound; }
    float GetUsageRadius() const { return m_usageRadius; }
    int GetUsageType() const { return m_usageType; }
    const std::string& GetUsageTextOverride() const { return m_usageTextOverride; }
    // A sphere of the usage radius around the device that offers its use;
    // none with a radius of 0 or less.
    void CreateUsageTrigger();
    void ReleaseUsageTrigger();
    bool HasUsageTrigger() const { return m_usageTrigger != nullptr; }

private:
    std::string m_loopSound;
    float m_loopSoundVolume = 0.6f;
    float m_loopSoundDistFullVol = 3.0f;
    std::string m_constructedFromKit;
    float m_usageRadius = -1.0f;
    int m_usageType = UsageType_Device;
    std::string m_usageTextOverride;
    Trigger* m_usageTrigger = nullptr;
    bool m_nonCollidable = false;
};
