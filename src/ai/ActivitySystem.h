#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Activities made of task lists per object.
class ActivitySystem : public XML, public Singleton<ActivitySystem>
{
public:
    ActivitySystem();
    ~ActivitySystem() override;

    void Init();

    // While set, no AI activity runs. A load sets it from the flag it was
    // given; every other load clears it.
    void SetAIDisabled(bool disabled) { m_aiDisabled = disabled; }
    bool IsAIDisabled() const { return m_aiDisabled; }

private:
    bool m_aiDisabled = false;
};
