#pragma once
#include <map>
#include <set>
#include <string>

#include "objects/MobileData.h"

namespace Ogre
{
class AnimationState;
}

// A person's animation bookkeeping: the animation states fading out after
// their action stopped, and how far each animation has faded the other
// body part out. Nothing of it is saved: it is rebuilt as the actions play.
class AnimationData : public MobileData
{
public:
    explicit AnimationData(Mobile* owner);

    void LoadXML(const XmlElement& element) override {}
    XmlElement SaveXML(const std::string& name) override { return XmlElement::Create(name); }
    bool OnAddToScene(Scene* scene) override { return true; }
    // The states die with the entity.
    void OnRemoveFromScene() override { m_fading.clear(); }
    void OnSceneCleared() override { m_fading.clear(); }

    // The state of that name on the owner's entity; null, with an
    // assertion, without an entity or such an animation.
    Ogre::AnimationState* GetAnimationState(const std::string& name) const;
    bool HasAnimation(const std::string& name) const;

    bool IsFading(Ogre::AnimationState* state) const { return m_fading.count(state) != 0; }
    std::set<Ogre::AnimationState*>& GetFading() { return m_fading; }
    // How far the other body part is faded out of the animation (0..1).
    std::map<std::string, float>& GetBlend() { return m_blend; }
    const std::map<std::string, float>& GetBlend() const { return m_blend; }

private:
    std::set<Ogre::AnimationState*> m_fading;
    std::map<std::string, float> m_blend;
};
