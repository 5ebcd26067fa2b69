#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

class Person;

// Actions that characters play.
class ActionSystem : public XML, public Singleton<ActionSystem>
{
public:
    ActionSystem();
    ~ActionSystem() override;

    void Init();

    // Drops every action asked of the person that has not started.
    void CancelActionRequests(Person* person);
};
