#pragma once
#include "core/XML.h"
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// The radar with its blips.
class UIRadar : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Radar;

    UIRadar();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // Marks an object on the radar with a ping; 0 clears the mark.
    void SetMarkedMobile(MID mid);
    MID GetMarkedMobile() const { return m_markedMobile; }
    // The radar's reach in world units: shorter in stations, shortest in the
    // race and shooting challenges of the holo rooms.
    float GetRange() const;

private:
    MID m_markedMobile = 0;
    float m_pingScale = 0.0f;
};
