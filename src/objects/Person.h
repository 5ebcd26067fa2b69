#pragma once
#include <OgreVector.h>

#include "core/Mobile.h"
#include "objects/ActionData.h"

class PathData;
class PersonMovementData;

// A person: the player, crews, troops and everyone met on the way.
class Person : public Mobile
{
public:
    Person();
    // A new instance of a template, with the template's walking settings.
    Person(const Person& tmpl);
    Person& operator=(const Person& tmpl) = delete;
    ~Person() override;

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    // Entering the current scene gives the person its character controller;
    // leaving it (or the scene being cleared) takes the controller away.
    bool AddToScene(Scene* scene) override;
    void RemoveFromScene() override;
    void OnSceneCleared() override;
    Mobile* GetDescriptor() const override;

    PersonMovementData* GetMovementData() const { return m_movementData; }
    PathData* GetPathData() const { return m_pathData; }
    int GetCollisionGroupOverride() const { return m_collisionGroupOverride; }
    void SetCollisionGroupOverride(int group) { m_collisionGroupOverride = group; }
    // Where the scene node sits relative to the controller's centre (the
    // object's position offset).
    const Ogre::Vector3& GetPhysicsOffset() const { return GetPositionOffset(); }
    void SetPhysicsOffset(const Ogre::Vector3& offset) { SetPositionOffset(offset); }
    // Whether a combat tactic runs for the person (no tactics run yet).
    bool IsTacticRunning() const { return false; }
    // The actions asked of the person and those it performs.
    ActionData& GetActionData() { return m_actionData; }
    const ActionData& GetActionData() const { return m_actionData; }

private:
    PersonMovementData* m_movementData = nullptr;
    PathData* m_pathData = nullptr;
    ActionData m_actionData;
};
