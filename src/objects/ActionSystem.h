#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Actions that characters play.
class Person;

class ActionSystem : public XML, public Singleton<ActionSystem>
{
public:
    ActionSystem();
    ~ActionSystem() override;

    void Init();
    // Drops the actions a person has asked for but not begun (persons keep
    // no such requests yet).
    void CancelActionRequests(Person* person) {}
};
