#pragma once
class Mobile;
class Scene;
struct ActorUserData;

// Scripted behaviour attached to one game object; the object forwards its
// scene, update, damage and death events here. The base does nothing.
class CustomScript
{
public:
    explicit CustomScript(Mobile* owner) : m_owner(owner) {}
    virtual ~CustomScript() = default;

    virtual void Update(float dt) {}
    virtual void UpdateInactive(float dt) {}
    virtual bool AddToScene(Scene* scene) { return true; }
    virtual void RemoveFromScene() {}
    virtual void OnSceneCleared() {}
    virtual void OnEnterCurrentScene(Scene* scene) {}
    virtual void OnDamage(float amount) {}
    virtual void OnKilled(int sourceA, int killerMID, int sourceB) {}
    virtual void OnOwnerDeleted() {}
    virtual void OnTriggerEnter(Mobile* mobile, const ActorUserData* triggerData) {}
    virtual void OnTriggerLeave(Mobile* mobile, const ActorUserData* triggerData) {}
    // The user uses the script's owner (a device or anything interactive).
    virtual void OnUse(Mobile* user) {}

    Mobile* GetOwner() const { return m_owner; }

protected:
    Mobile* m_owner;
};
