/*
 * Holds one typed fact and carries it between XML, code and debug text. The type, set at
 * construction or by LoadXML, decides which getter and setter apply, which key is saved and how
 * the value is described. Getters and setters first pass Expect, which asserts on a wrong type and
 * makes them return a default or leave the fact alone. Numbers are read through Number, which
 * converts the shared slot to the type asked for. ReadKnowledgeList fills the subject maps used
 * for persons and templates alike.
 */
#include "ai/KnowledgeDesc.h"

#include <vector>

#include <OgreStringConverter.h>

#include "ai/KnowledgeSystem.h"
#include "core/EnumMap.h"
#include "core/LogSystem.h"

// The position is the KnowledgeSubject value: entry 3, "LowHealth", is KnowledgeSubject_LowHealth.
// A new subject needs the same place in both lists, or names in files would stand for other
// subjects.
const char* const KnowledgeSubjectName[] = {
    "none",
    "InCombat",
    "Target",
    "LowHealth",
    "TakingDamage",
    "BadOdds",
    "RetreatOrder",
    "NoTarget",
    "TooFarFromTarget",
    "NoPathToTarget",
    "HaveLOSToTarget",
    "DestinationScene",
    "DestinationPosition",
    "HomeBase",
    "",
};

const char* const KnowledgeDataTypeName[] = {
    "none", "Bool", "Int", "Float", "Enum", "MID", "String", "Vector3", "Quaternion", "",
};

const char* const KnowledgeTraitName[] = {"none", "MilitarySecret", "Casual", ""};

// The templates must be loaded before this runs. A subject without one gets type 0 (none), and
// every setter then asserts and stores nothing.
KnowledgeDesc::KnowledgeDesc(int subject) : m_subject(subject), m_dataType(KnowledgeSystem::Get()->GetDataType(subject))
{
}

void KnowledgeDesc::LoadXML(const XmlElement& e)
{
    ReadEnum(e, "subject", m_subject, KnowledgeSubjectName, true);
    // The type comes from the element, not from a template, since the templates themselves are
    // loaded through here.
    ReadEnum(e, "data_type", m_dataType, KnowledgeDataTypeName, true);
    std::vector<int> traits;
    ReadEnumVector(e, "trait", traits, KnowledgeTraitName, false);
    if (!traits.empty())
        m_traits = std::set<int>(traits.begin(), traits.end());

    bool flag = false;
    int number = 0;
    float real = 0.0f;
    MID mid = 0;
    // The number keys are tried whatever the data type, and the order of these reads decides which
    // one stays: with int_val 3 and float_val 2.5 the slot ends up holding 2.5.
    if (ReadBool(e, "bool_val", flag, false))
        m_number = flag;
    if (ReadInt(e, "int_val", number, false))
        m_number = number;
    if (ReadFloat(e, "float_val", real, false))
        m_number = real;
    if (ReadInt(e, "enum_val", number, false))
        m_number = number;
    if (ReadMID(e, "mid_val", mid, false))
        m_number = int(mid);

    if (m_dataType == KnowledgeDataType_String)
    {
        // The value is created before the read, so a loaded fact without its key still counts as
        // set and its getter does not assert. The vector and quaternion below work alike.
        m_string.emplace();
        ReadStdString(e, "string_val", *m_string, false);
    }
    else if (m_dataType == KnowledgeDataType_Vector3)
    {
        m_vector = Ogre::Vector3::ZERO;
        ReadVector3(e, "vector3_val", *m_vector, false);
    }
    else if (m_dataType == KnowledgeDataType_Quaternion)
    {
        m_quaternion = Ogre::Quaternion::IDENTITY;
        ReadQuaternion(e, "quaternion_val", *m_quaternion, false);
    }
}

XmlElement KnowledgeDesc::SaveXML(const std::string& name)
{
    XmlElement e = XmlElement::Create(name);
    WriteEnum(e, "subject", m_subject, KnowledgeSubjectName);
    WriteEnum(e, "data_type", m_dataType, KnowledgeDataTypeName);
    for (int trait : m_traits)
        WriteEnum(e, "trait", trait, KnowledgeTraitName);
    // Only the key of the fact's own type is written. A number never set is saved as 0 or false,
    // while an unset string, vector or quaternion writes no value key.
    switch (m_dataType)
    {
    case KnowledgeDataType_Bool:
        WriteBool(e, "bool_val", Number<bool>());
        break;
    case KnowledgeDataType_Int:
        WriteInt(e, "int_val", Number<int>());
        break;
    case KnowledgeDataType_Float:
        WriteFloat(e, "float_val", Number<float>());
        break;
    case KnowledgeDataType_Enum:
        WriteInt(e, "enum_val", Number<int>());
        break;
    case KnowledgeDataType_MID:
        WriteMID(e, "mid_val", MID(Number<int>()));
        break;
    case KnowledgeDataType_String:
        if (m_string)
            WriteStdString(e, "string_val", *m_string);
        break;
    case KnowledgeDataType_Vector3:
        if (m_vector)
            WriteVector3(e, "vector3_val", *m_vector);
        break;
    case KnowledgeDataType_Quaternion:
        if (m_quaternion)
            WriteQuaternion(e, "quaternion_val", *m_quaternion);
        break;
    default:
        break;
    }
    return e;
}

bool KnowledgeDesc::Expect(int type) const
{
    // None of the callers relies on the assertion to stop the program: they act on the false
    // returned here.
    if (m_dataType == type)
        return true;
    GAME_ASSERT_FAIL();
    return false;
}

// The number slot as the type asked for; 0 when nothing was set.
template <class T>
T KnowledgeDesc::Number() const
{
    // The empty alternative needs its own branch because std::monostate cannot be cast to a
    // number. The others convert as in a plain cast: a stored 2.5 reads as 2 for an int and as
    // true for a bool.
    return std::visit(
        [](auto value) -> T {
            if constexpr (std::is_same_v<decltype(value), std::monostate>)
                return T(0);
            else
                return static_cast<T>(value);
        },
        m_number);
}

bool KnowledgeDesc::GetBool() const
{
    return Expect(KnowledgeDataType_Bool) && Number<bool>();
}

int KnowledgeDesc::GetInt() const
{
    return Expect(KnowledgeDataType_Int) ? Number<int>() : 0;
}

float KnowledgeDesc::GetFloat() const
{
    return Expect(KnowledgeDataType_Float) ? Number<float>() : 0.0f;
}

int KnowledgeDesc::GetEnum() const
{
    return Expect(KnowledgeDataType_Enum) ? Number<int>() : 0;
}

MID KnowledgeDesc::GetMID() const
{
    return Expect(KnowledgeDataType_MID) ? MID(Number<int>()) : 0;
}

std::string KnowledgeDesc::GetString() const
{
    if (!Expect(KnowledgeDataType_String))
        return std::string();
    // The type can match while no value exists yet, as in a fact just built from its subject,
    // hence the second check and the default.
    GAME_ASSERT(m_string.has_value());
    return m_string.value_or(std::string());
}

Ogre::Vector3 KnowledgeDesc::GetVector3() const
{
    if (!Expect(KnowledgeDataType_Vector3))
        return Ogre::Vector3::ZERO;
    GAME_ASSERT(m_vector.has_value());
    return m_vector.value_or(Ogre::Vector3::ZERO);
}

Ogre::Quaternion KnowledgeDesc::GetQuaternion() const
{
    if (!Expect(KnowledgeDataType_Quaternion))
        return Ogre::Quaternion::IDENTITY;
    GAME_ASSERT(m_quaternion.has_value());
    return m_quaternion.value_or(Ogre::Quaternion::IDENTITY);
}

void KnowledgeDesc::SetBool(bool value)
{
    if (Expect(KnowledgeDataType_Bool))
        m_number = value;
}

void KnowledgeDesc::SetInt(int value)
{
    if (Expect(KnowledgeDataType_Int))
        m_number = value;
}

void KnowledgeDesc::SetFloat(float value)
{
    if (Expect(KnowledgeDataType_Float))
        m_number = value;
}

void KnowledgeDesc::SetEnum(int value)
{
    if (Expect(KnowledgeDataType_Enum))
        m_number = value;
}

void KnowledgeDesc::SetMID(MID value)
{
    // The slot has no MID alternative, so the id is held as an int and cast back in GetMID.
    if (Expect(KnowledgeDataType_MID))
        m_number = int(value);
}

void KnowledgeDesc::SetString(const std::string& value)
{
    if (Expect(KnowledgeDataType_String))
        m_string = value;
}

void KnowledgeDesc::SetVector3(const Ogre::Vector3& value)
{
    if (Expect(KnowledgeDataType_Vector3))
        m_vector = value;
}

void KnowledgeDesc::SetQuaternion(const Ogre::Quaternion& value)
{
    if (Expect(KnowledgeDataType_Quaternion))
        m_quaternion = value;
}

std::string KnowledgeDesc::Describe() const
{
    std::string value;
    // The switch has already matched the type, so the values are read without Expect, and an unset
    // one prints its default without an assertion.
    switch (m_dataType)
    {
    case KnowledgeDataType_Bool:
        value = Ogre::StringConverter::toString(Number<bool>());
        break;
    case KnowledgeDataType_Float:
        value = Ogre::StringConverter::toString(Number<float>());
        break;
    case KnowledgeDataType_Int:
    case KnowledgeDataType_Enum:
    case KnowledgeDataType_MID:
        value = Ogre::StringConverter::toString(Number<int>());
        break;
    case KnowledgeDataType_String:
        value = m_string.value_or(std::string());
        break;
    case KnowledgeDataType_Vector3:
        value = Ogre::StringConverter::toString(m_vector.value_or(Ogre::Vector3::ZERO));
        break;
    case KnowledgeDataType_Quaternion:
        value = Ogre::StringConverter::toString(m_quaternion.value_or(Ogre::Quaternion::IDENTITY));
        break;
    default:
        break;
    }
    // A true LowHealth fact gives "LowHealth: true".
    return std::string(EnumMap::GetEnumName(KnowledgeSubjectName, m_subject)) + ": " + value;
}

void ReadKnowledgeList(const XmlElement& element, std::map<int, KnowledgeDesc>& facts)
{
    std::vector<KnowledgeDesc> read;
    XML::ReadValueObjectVector(element, "knowledge", read);
    // std::move is only a cast here. The contents move inside the assignment, after the subject
    // has been read as the key.
    for (KnowledgeDesc& fact : read)
        facts[fact.GetSubject()] = std::move(fact);
}
