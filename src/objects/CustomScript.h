#pragma once
#include <string>

#include "story/SceneScript.h"

class Mobile;
class Scene;
struct ActorUserData;

// Scripted behaviour attached to one game object, in addition to its kind's
// own code. The owner creates the script, forwards its life-cycle events
// here and deletes it; the script keeps no state of its own in saves. The
// base does nothing: a kind overrides what it needs.
class CustomScript
{
public:
    explicit CustomScript(Mobile* owner) : m_owner(owner) {}
    virtual ~CustomScript() = default;

    // Each frame while the owner is in the current scene and has no parent.
    virtual void Update(float dt) {}
    // Each frame while the owner is outside the current scene and has no
    // parent.
    virtual void UpdateInactive(float dt) {}
    // The owner made its scene objects; the answer is ANDed into the owner's.
    virtual bool AddToScene(Scene* scene) { return true; }
    // The owner released its parts; release what AddToScene made.
    virtual void RemoveFromScene() {}
    // The scene was torn down as a whole: forget pointers into it.
    virtual void OnSceneCleared() {}
    // Every object of the scene is in place (or the owner entered the
    // current scene).
    virtual void PostAddToScene(Scene* scene) {}
    // Damage after the owner's reductions, before its death test.
    virtual void OnDamage(float amount) {}
    virtual void OnKilled(int damageType, int killerMID, int killerFaction) {}
    // The owner leaves the game world during play (not while quitting or
    // loading a save); the script is deleted right after.
    virtual void OnDestroy() {}
    // The player uses the owner (a device, or anything interactive).
    virtual void OnUse(Mobile* user) {}
    // Another object entered or left the owner's trigger volume.
    virtual void OnTriggerEnter(Mobile* mobile, const ActorUserData* triggerData) {}
    virtual void OnTriggerLeave(Mobile* mobile, const ActorUserData* triggerData) {}
    // Whether the owner is marked as a target of the story.
    virtual bool IsStoryTarget() { return false; }
    // A script that answers true supplies the whole selection text (UTF-8).
    virtual bool HasSelectionText() { return false; }
    virtual std::string GetSelectionText();
    // A script that answers true supplies the material of a flat portrait
    // shown instead of the owner's model.
    virtual bool HasPortrait() { return false; }
    virtual std::string GetPortrait();

    Mobile* GetOwner() const { return m_owner; }

    // Whether objects now leave the game without telling anyone: the game
    // is quitting or a save game is loading.
    static bool IsRemovalQuiet();

protected:
    // The owner's scene while it is the current one, otherwise null.
    Scene* GetCurrentOwnerScene() const;
    // The story script of the owner's scene as the given kind while that
    // scene is the current one; null, with an assertion, otherwise.
    template <class Kind>
    Kind* GetCurrentSceneScript() const
    {
        return SceneScript::Find<Kind>(GetCurrentOwnerScene());
    }

    Mobile* m_owner;
};
