#pragma once
#include "core/XML.h"

class Mobile;
class Scene;

// Kinds of object data parts; the value is the index in MobileDataTypeName.
enum MobileDataType
{
    MobileData_None = 0,
    MobileData_Effect,
    MobileData_Health,
    MobileData_Shadow,  // no part uses this kind
    MobileData_Usage,
    MobileData_Action,
    MobileData_Activity,
    MobileData_Animation,
    MobileData_Combat,
    MobileData_Conversation,
    MobileData_Equipment,
    MobileData_Knowledge,
    MobileData_Mission,
    MobileData_Path,
    MobileData_PersonMovement,
    MobileData_Pilot,
    MobileData_Possession,
    MobileData_Rank,
    MobileData_Shop,
    MobileData_Skill,
    MobileData_Tactic,
};

extern const char* const MobileDataTypeName[];

// One concern of a game object's state (health, usage, ...). A part knows its
// kind and its owner, reads and writes its own element and follows its owner
// into and out of the current scene.
class MobileData : public XML
{
public:
    explicit MobileData(MobileDataType type) : m_type(type) {}
    ~MobileData() override = default;

    void LoadXML(const XmlElement& element) override = 0;
    XmlElement SaveXML(const std::string& name) override = 0;
    // The owner enters the current scene; false when the part failed to set up.
    virtual bool OnAddToScene(Scene* scene) = 0;
    virtual void OnRemoveFromScene() = 0;
    // The scene manager was cleared: forget scene objects without destroying them.
    virtual void OnSceneCleared() = 0;

    MobileDataType GetType() const { return m_type; }
    Mobile* GetOwner() const { return m_owner; }
    // The part of the same kind of the owner's template person, which a save
    // compares with; null without one.
    const MobileData* GetTemplatePart() const;

protected:
    MobileDataType m_type;
    Mobile* m_owner = nullptr;
};

// A part that keeps nothing yet: it reads nothing, writes an empty element
// (which its owner leaves out of a save) and follows its owner's scene
// quietly. Parts whose behaviour comes later start from here.
class EmptyMobileData : public MobileData
{
public:
    EmptyMobileData(MobileDataType type, Mobile* owner) : MobileData(type) { m_owner = owner; }

    void LoadXML(const XmlElement& element) override {}
    XmlElement SaveXML(const std::string& name) override { return XmlElement::Create(name); }
    bool OnAddToScene(Scene* scene) override { return true; }
    void OnRemoveFromScene() override {}
    void OnSceneCleared() override {}
};
