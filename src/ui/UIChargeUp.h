#pragma once
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

class Person;

// A small centred meter that shows itself while the watched person charges
// something up: an action that charges, with its progress, a stored effect,
// with its charge, or the throw of a bomb, with its distance.
class UIChargeUp : public UIScreen
{
public:
    static constexpr int kType = UIScreen_ChargeUp;

    UIChargeUp();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // Shows the meter for the person's charging action; false when none
    // charges.
    bool ShowActionCharge(Person* person);
    // Shows how far the person's bomb will be thrown, against its gun's
    // range, while the attack of an equipped bomb gun plays; false
    // otherwise.
    bool ShowBombRange(Person* person);
    // Shows the charge of the person's stored effect while an Ostravine
    // person's tendril gun drains, or while a Zozar Ovizo aims a weapon that
    // stores an effect; false otherwise.
    bool ShowStoredEffectCharge(Person* person);
    // Fills the meter to a part (clamped to 0..1); a distance above 0 shows
    // under it.
    void SetChargeValue(float fraction, float distance);

private:
    CEGUI::Window* m_meter = nullptr;
    CEGUI::Window* m_percentText = nullptr;
    CEGUI::Window* m_rangeText = nullptr;
};
