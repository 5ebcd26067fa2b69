#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

class Mobile;
class Person;

// Activities made of task lists per object.
class ActivitySystem : public XML, public Singleton<ActivitySystem>
{
public:
    ActivitySystem();
    ~ActivitySystem() override;

    void Init();
    // One step of the mobile's activity; activities come with the AI, so
    // there is none to run yet.
    void UpdateMobile(Mobile* mobile, float dt) {}
    // Nearby creatures of the wild roar along; they come with the AI.
    void BroadcastRoar(Person* person) {}

    // While set, no AI activity runs. A load sets it from the flag it was
    // given; every other load clears it.
    void SetAIDisabled(bool disabled) { m_aiDisabled = disabled; }
    bool IsAIDisabled() const { return m_aiDisabled; }

    // The object the mobile's activity is aimed at; null (and an assertion)
    // without a target or outside every scene.
    Mobile* GetTarget(Mobile* mobile) const;

private:
    bool m_aiDisabled = false;
};
