#pragma once
#include <set>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "core/XML.h"

namespace Ogre
{
class AnimationState;
}
class Action;
class AnimHook;
class Person;

// Plays the animations of persons' current actions on their skeletons:
// blends each in to its weight, fades stopped and suppressed ones out, masks
// the lower and upper body apart, advances each at its action's speed, holds
// charging and requested actions, hands the end of an animation to
// ActionSystem and fires the action's hooks.
class AnimationSystem : public XML, public Singleton<AnimationSystem>
{
public:
    // A weight changes by dt / kBlendSeconds per frame (Idle at half that
    // rate); a body-part mask by dt / kMaskSeconds.
    static constexpr float kBlendSeconds = 0.2f;
    static constexpr float kMaskSeconds = 0.3f;
    // Render queue of particle effects started by hooks.
    static constexpr int kHookParticleRenderQueue = 93;

    AnimationSystem();
    ~AnimationSystem() override;

    void Init();

    // One frame of the person's animations, right after ActionSystem::Update.
    void Update(Person* person, float dt);
    // An action became current with that animation, or changed animation.
    void StartAnimation(Person* person, const Action* action, const std::string& name, bool loop);
    // The animation fades out from the next update on.
    void StopAnimation(const std::string& name, Person* person);
    // Whether some current action of the person suppresses the animation.
    bool IsAnimationSuppressed(const Person* person, const std::string& name) const;

    // Hooks.
    // Whether a hook fires after its animation moved from t0 to t1 this
    // frame; ended: the animation passed its end, wholeLoop: the step was
    // longer than the animation, atEnd: t1 is the animation's end.
    bool ShouldFireHook(const AnimHook& hook, const Person* person, bool ended, bool wholeLoop, float t0, float t1,
                        bool atEnd) const;
    bool IsHookIgnored(const Person* person, const AnimHook& hook) const;
    void FireHook(Person* person, const AnimHook& hook);
    // Whether the hook's sounds are still waiting out their delay for this
    // person; when not, every sound of the hook is stamped with now.
    bool IsHookSoundDelayed(Person* person, const AnimHook& hook, const std::string& sound);

    // Writes the animation states of the watched person into the
    // diagnostics text each frame.
    void SetDebugSpew(bool on);
    bool IsDebugSpew() const { return m_debug; }

private:
    void UpdateFading(Person* person, float dt);
    static void FadeOut(Ogre::AnimationState* state, float dt);
    static void BlendIn(const Person* person, const Action* action, Ogre::AnimationState* state, float dt);
    const std::vector<float>* GetBlendMask(const Action* action, Person* person) const;
    void FindBodyPartAnims(const Person* person, bool& lower, bool& upper) const;
    void UpdateBodyPartBlend(const Action* action, Person* person, const std::string& name, float dt);
    void ApplyBlendMask(const std::string& name, Person* person, const std::vector<float>& mask, float step);
    void FadeBlendMask(const std::string& name, Person* person, const std::vector<float>& mask, float step);
    void ResetBlendMask(Person* person, const std::string& name);
    void AdvanceAnimation(const Action* action, Person* person, std::set<Ogre::AnimationState*>& advanced, float dt);
    void DebugSpew(Person* person);

    void FireParticles(Person* person, const AnimHook& hook, bool& carryOn);
    void FireFootstep(Person* person, bool right);
    void FireCameraShake(Person* person);
    void CallHookFunction(Person* person, const AnimHook& hook);

    bool m_debug = false;
    // Names the particle effects that hooks start, over the whole run.
    unsigned m_hookParticleCount = 0;
};
