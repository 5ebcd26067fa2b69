#pragma once
#include "core/Singleton.h"

class Mobile;

// Runs the persons' activities: once per tick and person, the current task
// of its activity, then on to the next task, over again, or the end.
class ActivitySystem : public Singleton<ActivitySystem>
{
public:
    ActivitySystem();
    ~ActivitySystem();

    void Init();
    // One tick of the person's activity.
    void UpdateMobile(Mobile* mobile, float dt);
    // The object the mobile's activity is directed at; null (after an
    // assertion when the mobile has no target or no scene) otherwise.
    Mobile* GetTarget(Mobile* mobile) const;
    // The roarer's roar reaches the wild persons around, who may answer it
    // a little later.
    void BroadcastRoar(Mobile* roarer);

    // While set, no AI activity runs. A load sets it from the flag it was
    // given; every other load clears it.
    void SetAIDisabled(bool disabled) { m_aiDisabled = disabled; }
    bool IsAIDisabled() const { return m_aiDisabled; }

private:
    bool m_aiDisabled = false;
};
