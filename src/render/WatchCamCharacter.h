#pragma once
#include <string>
#include <vector>

#include <OgreVector.h>

#include "core/XML.h"
#include "render/WatchCamCharacterMovement.h"

namespace Ogre
{
class AnimationState;
class AnimationStateSet;
class Entity;
class SceneNode;
}

// A character acting in a sequence: who it is, its steps, its idle animation,
// and the state it keeps while the sequence plays.
class WatchCamCharacter : public XML
{
public:
    WatchCamCharacter() = default;
    // The field list's values; the run state starts afresh.
    WatchCamCharacter(const WatchCamCharacter& other);
    WatchCamCharacter& operator=(const WatchCamCharacter& other);
    ~WatchCamCharacter() override;

    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    int GetNumMovements() const { return static_cast<int>(movement.size()); }
    WatchCamCharacterMovement* GetMovement(int index);

    // The animation states of the character's entity: kept at the start of a
    // sequence, all disabled while it plays, put back at its end.
    void SaveAnimationState(Ogre::Entity* entity);
    void DisableAllAnimations(Ogre::Entity* entity);
    void RestoreAnimationState(Ogre::Entity* entity);
    void ResetRunState();
    bool HasKeptAnimationState() const { return m_keptStates != nullptr; }

    std::string name;
    std::vector<WatchCamCharacterMovement> movement;
    std::string idle_animation;
    bool restore_animation_state = true;

    // While playing.
    int m_movementIndex = 0;
    Ogre::AnimationState* m_splineState = nullptr;
    Ogre::SceneNode* m_splineNode = nullptr;
    Ogre::Vector3 m_lastSplinePosition = Ogre::Vector3::ZERO;

private:
    Ogre::AnimationStateSet* m_keptStates = nullptr;
};
