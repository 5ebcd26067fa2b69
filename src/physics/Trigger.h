#pragma once
#include <set>
#include <string>

#include "core/XML.h"

#include <OgreVector.h>

namespace physics
{
class Actor;
}
class Mobile;
class Scene;

// An invisible volume in the current scene that keeps the objects inside
// it and offers them a usage while they are inside. It belongs to an object,
// a decor or its scene.
class Trigger
{
public:
    // Owned by an object, in the object's scene.
    Trigger(Mobile* owner, const std::string& physicsFile, const Ogre::Vector3& position);
    Trigger(Mobile* owner, float radius, const Ogre::Vector3& position);
    Trigger(Mobile* owner, const Ogre::Vector3& size, const Ogre::Vector3& position);
    // Owned by the decor of that id, in the current scene.
    Trigger(int decorId, const std::string& physicsFile, const Ogre::Vector3& position);
    Trigger(int decorId, float radius, const Ogre::Vector3& position);
    Trigger(int decorId, const Ogre::Vector3& size, const Ogre::Vector3& position);
    // Owned by the given scene.
    Trigger(Scene* scene, float radius, const Ogre::Vector3& position);
    Trigger(Scene* scene, const Ogre::Vector3& size, const Ogre::Vector3& position);
    // Sends the leaves its occupants are still owed, releases the actor and
    // leaves the scene's registry.
    ~Trigger();
    Trigger(const Trigger&) = delete;
    Trigger& operator=(const Trigger&) = delete;

    void OnEnter(Mobile* mobile);
    void OnLeave(Mobile* mobile);

    int GetId() const { return m_id; }
    MID GetAssociatedMID() const { return m_associatedMID; }
    int GetDecorId() const { return m_decorId; }
    physics::Actor* GetActor() const { return m_actor; }
    void SetActor(physics::Actor* actor) { m_actor = actor; }
    size_t GetOccupantCount() const { return m_occupants.size(); }
    bool HasOccupant(MID mid) const { return m_occupants.count(mid) != 0; }
    const std::set<MID>& GetOccupants() const { return m_occupants; }

    int GetUsageType() const { return m_usageType; }
    void SetUsage(int usageType, const std::string& text)
    {
        m_usageType = usageType;
        m_usageText = text;
    }
    // What entering and leaving do (TriggerFunction); a decor's trigger
    // leaves that to its decor.
    int GetFunction() const { return m_function; }
    const std::string& GetData() const { return m_data; }
    void SetFunction(int function, const std::string& data)
    {
        m_function = function;
        m_data = data;
    }

private:
    // Makes the actor of the shape (a physics-editor file, a box of the
    // size or a sphere of the radius) and registers with the scene when it
    // is current.
    void Build(Scene* scene, const std::string* physicsFile, const Ogre::Vector3* size, float radius,
               const Ogre::Vector3& position);

    int m_id = -1;
    MID m_associatedMID = 0;
    int m_decorId = 0;
    physics::Actor* m_actor = nullptr;
    std::set<MID> m_occupants;
    int m_usageType = 0;
    std::string m_usageText;
    int m_function = 0;
    std::string m_data;
};
