#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

class Person;

// Turns persons' requested actions into current ones and ends them: which
// actions block which, which weapon actions need ammunition, when running
// becomes walking, steering and weapon charge, and what follows the end of
// an animation. All state lives in each person's ActionData.
class ActionSystem : public XML, public Singleton<ActionSystem>
{
public:
    ActionSystem();
    ~ActionSystem() override;

    void Init();

    // One frame of the person's actions; AnimationSystem::Update follows.
    void Update(Person* person, float dt);

    bool CanPerformAction(Person* person, int type) const;
    // Any attack or weapon use (not reloading) is current.
    bool IsAttacking(const Person* person) const;
    bool IsReloading(const Person* person, bool countRequests) const;
    // Only mechs power down.
    bool IsPoweredDown(const Person* person) const;
    // Whether the person holds a gun and is in combat, which choose the
    // animation of an action.
    void GetAnimationContext(const Person* person, bool& hasGun, bool& inCombat) const;

    void CancelMovementRequests(Person* person);
    void CancelAttackRequests(Person* person);
    void CancelActionRequests(Person* person);
    // Requests the reload of the equipped gun; false without a gun.
    bool RequestReload(Person* person);
    void PowerDown(Person* person);
    void PowerUp(Person* person);

    void StopAction(Person* person, int type);
    // The animation of a current action reached its end: true when it is to
    // run on (a looping action still requested).
    bool OnAnimationEnd(Person* person, int type);
    // The person's weapon changed: current actions switch to the animations
    // the new context chooses.
    void RefreshAnimations(Person* person);

private:
    void StartRequestedActions(Person* person);
    void DowngradeRun(Person* person);
    void RemoveImmediateOnlyRequests(Person* person);
    void RemoveOneTimeRequests(Person* person);
    void UpdateCurrentActions(Person* person, float dt);
    void UpdateCharge(int type, Person* person, float dt);
};
