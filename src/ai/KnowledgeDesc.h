#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "core/XML.h"

// What a fact is about (saved by these names).
enum KnowledgeSubject
{
    KnowledgeSubject_None = 0,
    KnowledgeSubject_InCombat,
    KnowledgeSubject_Target,
    KnowledgeSubject_LowHealth,
    KnowledgeSubject_TakingDamage,
    KnowledgeSubject_BadOdds,
    KnowledgeSubject_RetreatOrder,
    KnowledgeSubject_NoTarget,
    KnowledgeSubject_TooFarFromTarget,
    KnowledgeSubject_NoPathToTarget,
    KnowledgeSubject_HaveLOSToTarget,
    KnowledgeSubject_DestinationScene,
    KnowledgeSubject_DestinationPosition,
    KnowledgeSubject_HomeBase,
};
extern const char* const KnowledgeSubjectName[];

// The type of a fact's value.
enum KnowledgeDataType
{
    KnowledgeDataType_None = 0,
    KnowledgeDataType_Bool,
    KnowledgeDataType_Int,
    KnowledgeDataType_Float,
    KnowledgeDataType_Enum,
    KnowledgeDataType_MID,
    KnowledgeDataType_String,
    KnowledgeDataType_Vector3,
    KnowledgeDataType_Quaternion,
};
extern const char* const KnowledgeDataTypeName[];

enum KnowledgeTrait
{
    KnowledgeTrait_None = 0,
    KnowledgeTrait_MilitarySecret,
    KnowledgeTrait_Casual,
};
extern const char* const KnowledgeTraitName[];

// One fact: a subject, a value of the subject's type and a set of traits.
// The numbers (bool, int, float, enum, MID) share one slot, so that a later
// number key of a file replaces an earlier one; a name, vector or
// orientation is held apart from them, so that a number key read into a fact
// of those types never touches it.
class KnowledgeDesc : public XML
{
public:
    KnowledgeDesc() = default;
    // An empty fact of the subject, of the type the knowledge system's
    // template gives it.
    explicit KnowledgeDesc(int subject);

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;

    int GetSubject() const { return m_subject; }
    int GetDataType() const { return m_dataType; }
    const std::set<int>& GetTraits() const { return m_traits; }
    bool IsEmpty() const { return m_subject == KnowledgeSubject_None && m_dataType == KnowledgeDataType_None; }

    // Each getter and setter asserts on a fact of another type; the setter
    // then leaves the fact as it is. A name, vector or orientation never set
    // reads (after an assertion) as empty, zero or identity.
    bool GetBool() const;
    int GetInt() const;
    float GetFloat() const;
    int GetEnum() const;
    MID GetMID() const;
    std::string GetString() const;
    Ogre::Vector3 GetVector3() const;
    Ogre::Quaternion GetQuaternion() const;
    void SetBool(bool value);
    void SetInt(int value);
    void SetFloat(float value);
    void SetEnum(int value);
    void SetMID(MID value);
    void SetString(const std::string& value);
    void SetVector3(const Ogre::Vector3& value);
    void SetQuaternion(const Ogre::Quaternion& value);

    // "Subject: value".
    std::string Describe() const;

private:
    bool Expect(int type) const;
    template <class T>
    T Number() const;

    int m_subject = KnowledgeSubject_None;
    int m_dataType = KnowledgeDataType_None;
    std::set<int> m_traits;
    std::variant<std::monostate, bool, int, float> m_number;
    std::optional<std::string> m_string;
    std::optional<Ogre::Vector3> m_vector;
    std::optional<Ogre::Quaternion> m_quaternion;
};

// Reads every "knowledge" child into a fact and stores it under its
// subject, in document order: a later fact of a subject replaces an earlier.
void ReadKnowledgeList(const XmlElement& element, std::map<int, KnowledgeDesc>& facts);
