#pragma once
#include <string>
#include <vector>

#include <OgreColourValue.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "core/XML.h"

namespace Ogre
{
class AnimationState;
class RibbonTrail;
class SceneNode;
}
class Scene;

// Glowing orbs drifting for ever along closed paths above a surface, each
// leaving a coloured ribbon trail and a cloud of glittering dust, with an
// optional light each and one looping sound. Its Ogre objects belong to the
// scene manager of the scene it was activated in.
class FloatyLightSet : public XML
{
public:
    // One orb: its colour, the path it visits in the set's frame and how
    // long each leg takes.
    class FloatyLightDesc : public XML
    {
    public:
        // "point" (at least one) and "sec_per_point" are required.
        void LoadXML(const XmlElement& element) override;
        template <class Io>
        void Fields(Io& io);

        Ogre::ColourValue colour = Ogre::ColourValue(1, 1, 1, 1);
        Ogre::ColourValue colour_change = Ogre::ColourValue(0.5f, 0.5f, 0.5f, 1);
        std::vector<Ogre::Vector3> points;
        float sec_per_point = 1.0f;
    };

    static constexpr unsigned char kRenderQueue = 70;
    static constexpr float kRenderingDistance = 500.0f;
    static constexpr float kLightRange = 400.0f;
    static inline const std::string kTrailMaterial = "Examples/LightRibbonTrail";
    static inline const std::string kOrbMaterial = "floaty_light";
    static inline const std::string kDustTemplate = "FloatyLightMagicDust";

    // Takes the next set id of the run (the first is 1).
    FloatyLightSet();
    ~FloatyLightSet() override;

    // "position" is required.
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    // Builds the trail, the orbs, their paths, dust, lights and the sound
    // in the scene, which must be the current one.
    void Activate(Scene* scene);
    // Moves the orbs along their paths.
    void Update(float dt);
    // Forgets the Ogre objects before their scene manager goes.
    void Deactivate();

    unsigned GetId() const { return m_id; }
    const std::vector<FloatyLightDesc>& GetFloatyLights() const { return m_floatyLights; }
    Ogre::RibbonTrail* GetRibbonTrail() const { return m_ribbonTrail; }
    const std::vector<Ogre::AnimationState*>& GetAnimationStates() const { return m_animationStates; }
    std::string GetTrailName() const;
    std::string GetOrbName(size_t index) const;

private:
    // The orb's node and its closed path; null when it has no path.
    Ogre::SceneNode* CreateOrbNode(Scene* scene, size_t index, const FloatyLightDesc& desc);
    Ogre::Vector3 ToWorld(const Ogre::Vector3& local) const { return m_position + m_orientation * local; }

    Ogre::Vector3 m_position = Ogre::Vector3::ZERO;
    Ogre::Quaternion m_orientation = Ogre::Quaternion::IDENTITY;
    float m_length = 25.0f;
    bool m_attachLight = false;
    std::string m_soundLoop;
    float m_soundVol = 1.0f;
    float m_soundDistFullVol = 10.0f;
    std::vector<FloatyLightDesc> m_floatyLights;
    Ogre::RibbonTrail* m_ribbonTrail = nullptr;
    std::vector<Ogre::AnimationState*> m_animationStates;
    unsigned m_id;
};
