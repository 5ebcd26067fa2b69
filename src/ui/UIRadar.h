#pragma once
#include <string>
#include <vector>

#include <OgreVector.h>

#include "core/XML.h"
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

class Mobile;
class Person;
class Scene;

// The radar of a character on foot: the objects around the watched person
// as blips seen from above and turned with the person. A blip's image tells
// friend, neutral or enemy and its size how large the object is. The
// selected target's blip glows, one object can be marked with a pulsing
// ping, and during a planet invasion a troop panel below the disc shows the
// player's soldiers in the fight. The radar slides in from the right and
// keeps out of the way of message panels and covering screens.
class UIRadar : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Radar;
    static constexpr int kTroopBars = 20;

    enum RelationClass
    {
        Blip_Enemy = 0,
        Blip_Neutral = 1,
        Blip_Friendly = 2
    };

    UIRadar();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // Marks an object on the radar with a ping; 0 clears the mark.
    void SetMarkedMobile(MID mid);
    MID GetMarkedMobile() const { return m_markedMobile; }
    void ClearMarkedMobile() { m_markedMobile = 0; }
    // The radar's reach in world units: shorter in stations, shortest in the
    // race and shooting challenges of the holo rooms.
    float GetRange() const;
    // The troop panel's icon for a faction (1 to 4).
    void SetTroopIcon(int faction);
    void SetTroopDisplay(bool on);

    // Where an object shows on the disc, in parts of the disc's size from
    // its centre (right and down positive).
    static Ogre::Vector2 RadarPosition(const Ogre::Vector3& viewerPosition, const Ogre::Quaternion& viewerOrientation,
                                       const Ogre::Vector3& objectPosition, float range);
    static int SizeClass(float boundingRadius);

private:
    struct Pool
    {
        std::vector<CEGUI::Window*> windows;
        size_t cursor = 0;
    };

    CEGUI::Window* CreateBlipWindow(const char* image, float size);
    CEGUI::Window* GetBlipWindow(int sizeClass, int relationClass);
    void HideAllBlips();
    void AddBlip(Mobile* viewer, Mobile* object);
    void UpdateBlips();
    void UpdateMarkedMobile();
    // Marks what the person's missions lead to in the scene: the contact to
    // report to, from a station the ship for a space battle or the nearest
    // drop ship of an invasion. False when none gave a mark.
    bool MarkFromMissions(Person* person, Scene* scene);
    void AnimatePing(float dt);
    void UpdateTroops();
    // Whether a screen covers the radar (it slides away then).
    static bool IsCovered();
    bool MayShow() const;

    Pool m_pools[3][3];
    MID m_markedMobile = 0;
    float m_pingBaseSize = 0.1f;
    float m_pingScale = 1.0f;
    float m_timeMarkCheck = -1.0f;
    float m_timeNextBlips = -1.0f;
    float m_timeNextTroops = -1.0f;
    CEGUI::Window* m_screen = nullptr;
    CEGUI::Window* m_glow = nullptr;
    CEGUI::Window* m_ping = nullptr;
    bool m_showTroops = false;
    CEGUI::Window* m_units = nullptr;
    CEGUI::Window* m_troopIcon = nullptr;
    CEGUI::Window* m_troopNum = nullptr;
    CEGUI::Window* m_troopBars[kTroopBars] = {};
    // Numbers the radar's windows, so that their names stay unique.
    int m_blipCounter = 0;
};
