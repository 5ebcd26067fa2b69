#pragma once
#include <CEGUI/String.h>
#include <CEGUI/UDim.h>
#include <OgreVector.h>

#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

class Mobile;
class Person;

// The aiming point. While the screen is active (aim mode) the crosshairs sit
// in the centre inside brackets that name what is aimed at, its distance and
// health. In a ship in space the crosshairs follow the steering input and a
// marker shows the roll, whether the screen is active or not.
class UICrosshairs : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Crosshairs;
    // The collision groups the aim ray meets.
    static constexpr uint32_t kAimRayGroups = 21991;

    UICrosshairs();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    void OnShow() override;
    void OnHide() override;

    static float GetWeaponRange(Mobile* viewer);
    static float GetMaxAimDistance(Mobile* viewer);

private:
    // What the aim ray from the camera met.
    struct AimHit
    {
        bool hit = false;
        Ogre::Vector3 point;
        Mobile* mobile = nullptr;
        // Distance to the hit over the weapon's reach from the camera.
        float frac = 1.0f;
    };
    AimHit CastAimRay(Mobile* viewer) const;
    void UpdateAim();
    void UpdateHipFire();
    // The watched person when he holds Fire with a weapon that fires, in
    // play (not paused, no story scene, no switch, no screen with the mouse).
    static Person* HipFiringPerson();
    void UpdateSteering();
    void ColourByAim(Mobile* viewer);
    void SetDistance(Mobile* viewer, float distance, float frac);
    void SetHealth(float health);
    void SetName(const CEGUI::String& name, int relation);
    void FadeName();
    void SetNameShown(bool visible, float alpha);
    void SetCrosshairColour(int relation);
    // A meter's part v shown: the percent window's height v, the fill's 1/v.
    static void SetMeter(CEGUI::Window* percent, CEGUI::Window* fill, float v);
    static int RelationTo(const Mobile* viewer, const Mobile* object);

    CEGUI::Window* m_brackets = nullptr;
    CEGUI::Window* m_distanceText = nullptr;
    CEGUI::Window* m_displayLeft = nullptr;
    CEGUI::Window* m_aimPercent = nullptr;
    CEGUI::Window* m_aimFill = nullptr;
    CEGUI::Window* m_healthText = nullptr;
    CEGUI::Window* m_displayRight = nullptr;
    CEGUI::Window* m_healthPercent = nullptr;
    CEGUI::Window* m_healthFill = nullptr;
    CEGUI::Window* m_crosshairs = nullptr;
    CEGUI::Window* m_frame = nullptr;
    CEGUI::Window* m_steeringMarker = nullptr;
    CEGUI::Window* m_nameText = nullptr;
    CEGUI::Window* m_nameFrame = nullptr;
    int m_crosshairRelation = 3;
    CEGUI::UVector2 m_crosshairPosition;
    CEGUI::String m_markerImage;
    float m_nameTime = -1.0f;
};
