#pragma once
#include <OgreVector.h>

#include "core/XML.h"

namespace Ogre
{
class Entity;
class SceneNode;
}
class Building;
class Mobile;
class Scene;

// A ray weapon on a building. Once the research allows it, it burns the
// hostile that hurt its building most in the last 15 seconds: the ray
// sweeps onto the target from a point near it and hits whatever it meets at
// intervals for three seconds, then waits for its next target choice.
class BuildingDefenseBeam : public XML
{
public:
    BuildingDefenseBeam() = default;
    // Copies the field list's values; the copy has no ray, nodes or sound of
    // its own yet.
    BuildingDefenseBeam(const BuildingDefenseBeam& source);
    BuildingDefenseBeam& operator=(const BuildingDefenseBeam& source);
    ~BuildingDefenseBeam() override = default;

    void LoadXML(const XmlElement& element) override;
    // Writes into a "defense_beam" element; times, target and aim only when
    // set.
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);

    // Picks the top hostile damager of the building when a choice is due
    // (number: the beam's place in the building's list).
    void UpdateTarget(Building* building, int number);
    void StartBeam(Building* building, Mobile* target, int number);
    // Sweeps the ray onto the target, deals the pulses and ends the shot.
    void UpdateBeam(Building* building, float dt);
    void StopBeam();
    void CreateVisuals(Building* building, int number);
    void DestroyVisuals(Scene* scene);
    // After the scene was cleared: its Ogre objects are gone already.
    void ForgetVisuals();

    MID GetTarget() const { return m_target; }
    bool IsFiring() const { return m_startBeam != -1.0f; }
    const Ogre::Vector3& GetAimPoint() const { return m_aim; }
    float GetDamagePerPulse() const { return m_damagePerPulse; }
    Ogre::SceneNode* GetBeamNode() const { return m_beamNode; }
    Ogre::SceneNode* GetEndNode() const { return m_endNode; }
    Ogre::Entity* GetEntity() const { return m_entity; }
    // Where the beam leaves the building (its node moves with it).
    const Ogre::Vector3& GetOffset() const { return m_beamOrigin; }
    void SetOffset(const Ogre::Vector3& offset);

private:
    void PointAtAim() const;

    Ogre::Vector3 m_beamOrigin = Ogre::Vector3::ZERO;
    MID m_target = 0;
    Ogre::Vector3 m_aim = Ogre::Vector3::ZERO;
    float m_damagePerPulse = 10.0f;
    float m_nextTargetUpdate = -1.0f;
    float m_startBeam = -1.0f;
    float m_lastTargetDamage = -1.0f;

    Ogre::Entity* m_entity = nullptr;
    Ogre::SceneNode* m_beamNode = nullptr;
    int m_sound = 0;
    Ogre::SceneNode* m_endNode = nullptr;
};
