#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Story events and their triggers.
class EventSystem : public XML, public Singleton<EventSystem>
{
public:
    EventSystem();
    ~EventSystem() override;

    void Init();
    void CheckEvents();
    void RemoveFiredEvents();
};
