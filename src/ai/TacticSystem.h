#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

class Mobile;
class Person;

// Combat behaviours scored per target.
class TacticSystem : public XML, public Singleton<TacticSystem>
{
public:
    TacticSystem();
    ~TacticSystem() override;

    void Init();
    // The mobile's tactic step; true while a tactic runs for it. Tactics
    // come with the AI: none runs yet.
    bool UpdateMobile(Mobile* mobile, float dt) { return false; }
    void EndCurrentTactic(Person* person) {}
    // A hit on the mobile by the attacker: a person that is not fighting the
    // attacker reconsiders its tactic soon. Comes with the tactics.
    void OnMobileDamaged(MID attackerMID, Mobile* damaged) {}
    // For a while the tactic of that name weighs so much in every choice (a
    // colony's reinforcements charge). Comes with the tactics' weights.
    void SetTemporaryTacticWeight(const char* tactic, float weight, float duration) {}
};
