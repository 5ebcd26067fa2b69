#pragma once
#include <array>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "objects/BoardingMarker.h"
#include "objects/ParkedHull.h"
#include "objects/Vehicle.h"

class Person;

// The troop carrier that flies between a station's hangar and a drop spot
// on a planet; the persons aboard are its passengers. While it hangs in a
// station or in space it wobbles gently about its base pose.
class DropShip : public Vehicle
{
public:
    static constexpr int kTroopCapacity = 6;

    DropShip() { m_mobileType = MobileType_DropShip; }
    DropShip(const DropShip& tmpl);
    DropShip& operator=(const DropShip& tmpl);
    // A drop ship leaving the world leaves its troop invasion force.
    ~DropShip() override;

    // A saved drop ship ("dropship_instance") starts as a copy of its
    // template.
    void LoadXML(const XmlElement& element) override;
    // The common keys, the ship's keys that differ from its template,
    // "dropship_instance" and the invasion force when it has one.
    XmlElement SaveXML(const std::string& name) override;
    // The drop ship's own keys, after the common ones.
    template <class Io>
    void Fields(Io& io);
    Mobile* GetDescriptor() const override;
    // The hull's box where the ship stands; in a station, the boarding
    // marker while the watched person has an invasion under way; the common
    // update, then the wobble outside landscapes.
    void Update(float dt) override;
    // A kinematic actor; in a station it collides with nothing, and a box of
    // its hull stops those on foot there.
    bool AddToScene(Scene* scene) override;
    // The boarding marker and the hull's box go, then the common step and
    // the engine sound.
    void RemoveFromScene() override;
    void OnSceneCleared() override;
    // A ship parked on a planet stays silent; in a station its engine is
    // quieter and heard a tenth as far.
    void StartLoopSound() override;

    // The person flying the ship: the one aboard whose vehicle it is, else
    // the last person aboard; null when no person is aboard.
    Person* GetPilot() const;
    int CountTroops() const;
    int GetTroopCapacity() const { return kTroopCapacity; }
    bool IsFull() const { return CountTroops() >= kTroopCapacity; }

    bool HasDropSpot() const { return m_dropSpot != -1; }
    int GetDropSpot() const { return m_dropSpot; }
    void SetDropSpot(int dropSpot);
    void ClearDropSpot() { m_dropSpot = -1; }

    float GetMaxForwardSpeed() const { return m_maxForwardSpeed; }
    float GetMaxAscendSpeed() const { return m_maxAscendSpeed; }
    float GetMaxDescendSpeed() const { return m_maxDescendSpeed; }
    float GetDisembarkDelay() const { return m_disembarkDelay; }
    const std::string& GetDisembarkSound() const { return m_disembarkSound; }
    const Ogre::Vector3& GetLandingDirection() const { return m_landingDirection; }
    void SetLandingDirection(const Ogre::Vector3& direction) { m_landingDirection = direction; }

    bool HasTroopInvasionForce() const { return m_troopInvasionForceId != 0; }
    uint32_t GetTroopInvasionForceId() const { return m_troopInvasionForceId; }
    void SetTroopInvasionForceId(uint32_t id);

    // The pose the wobble swings about.
    void SetBasePose(const Ogre::Vector3& position, const Ogre::Quaternion& orientation);
    void SetBasePosition(const Ogre::Vector3& position) { m_basePosition = position; }
    // Random angles within 2 degrees and rates of 0.2 to 0.4 degrees per
    // second, either way, at full strength.
    void RandomiseWobble();
    // Swings about the pose with a fresh wobble.
    void Park(const Ogre::Vector3& position, const Ogre::Quaternion& orientation) override;
    void SetWobbleFactor(float factor) { m_wobbleFactor = factor; }
    // Roll, pitch and yaw of the wobble, in degrees.
    Ogre::Vector3 GetWobbleAngles() const { return {m_wobble[0], m_wobble[1], m_wobble[2]}; }

    // The marker that offers the boarding of the ship in a station.
    bool HasBoardingMarker() const { return m_boardingMarker.GetTrigger() != nullptr; }
    const BoardingMarker& GetBoardingMarker() const { return m_boardingMarker; }
    // The box of its hull that those on foot meet while it stands on its pad
    // in a station.
    const ParkedHull& GetParkedHull() const { return m_parkedHull; }

private:
    void UpdateWobble(float dt);
    // Whether the person the camera watches has an invasion under way.
    static bool IsWatchedPersonInvading();
    void UpdateBoardingMarker();
    void CreateBoardingMarker();
    void RemoveBoardingMarker();
    // Whether it stands where those on foot should meet its hull: on its
    // pad in a station.
    bool IsStanding() const;
    void UpdateParkedHull();

    int m_dropSpot = -1;
    float m_maxForwardSpeed = 0.0f;
    float m_maxAscendSpeed = 0.0f;
    float m_maxDescendSpeed = 0.0f;
    float m_disembarkDelay = 0.0f;
    std::string m_disembarkSound;
    Ogre::Vector3 m_landingDirection = Ogre::Vector3::ZERO;
    Ogre::Vector3 m_basePosition = Ogre::Vector3::ZERO;
    Ogre::Quaternion m_baseOrientation = Ogre::Quaternion::IDENTITY;
    // Roll, pitch, yaw and their rates, in degrees and degrees per second.
    std::array<float, 3> m_wobble = {0.0f, 0.0f, 0.0f};
    std::array<float, 3> m_wobbleRate = {0.0f, 0.0f, 0.0f};
    float m_wobbleFactor = 0.0f;
    uint32_t m_troopInvasionForceId = 0;
    BoardingMarker m_boardingMarker;
    ParkedHull m_parkedHull;
};
