#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/FieldRule.h"
#include "core/XML.h"

// Reads a record from its element by walking the record's field list
// (Fields(Io&), see core/FieldRule.h). A missing key leaves its member as it
// is; a required one reports an assertion too. Malformed values follow the
// XML readers: a float that is not finite, or an int outside its type or
// the bounds of its rule (Within, AsCount, AsId), is reported as bad data of
// the file and leaves the member as it is.
class FieldReader
{
public:
    static constexpr bool kReading = true;
    static constexpr bool kWriting = false;
    static constexpr bool kCopying = false;

    explicit FieldReader(const XmlElement& element) : m_element(element) {}

    // Reads a whole record from its element.
    template <class R>
    static void Load(R& record, const XmlElement& element)
    {
        FieldReader io(element);
        record.Fields(io);
    }

    const XmlElement& Element() const { return m_element; }

    // A value of a plain type (bool, int, unsigned, float, string, Ogre
    // vector, quaternion or colour); true when the key held a value.
    template <class T>
    bool Field(std::string_view key, T& value, const FieldRuleOf<T>& rule = {})
    {
        if constexpr (std::is_same_v<T, int>)
            return XML::ReadInt(m_element, key, value, rule.flags.required, rule.flags.bounds);
        else
            return Read(key, value, rule.flags.required);
    }
    // An object id, written as the unsigned decimal of its 32 bits.
    bool Mid(std::string_view key, MID& value, const FieldRuleOf<MID>& rule = {})
    {
        return XML::ReadMID(m_element, key, value, rule.flags.required);
    }
    // An enumeration stored by its name in the table.
    bool Enum(std::string_view key, int& value, EnumTable table, const FieldRuleOf<int>& rule = {})
    {
        return XML::ReadEnum(m_element, key, value, table, rule.flags.required);
    }
    // A repeated key, one value a child; at least one child replaces the list.
    template <class T>
    void List(const std::string& key, std::vector<T>& values, const FieldRuleOf<std::vector<T>>& rule = {})
    {
        ReadList(key, values, rule.flags.required);
    }
    void MidList(const std::string& key, std::vector<MID>& values, const FieldRuleOf<std::vector<MID>>& rule = {})
    {
        XML::ReadMIDVector(m_element, key, values, rule.flags.required);
    }
    void EnumList(const std::string& key, std::vector<int>& values, EnumTable table,
                  const FieldRuleOf<std::vector<int>>& rule = {})
    {
        XML::ReadEnumVector(m_element, key, values, table, rule.flags.required);
    }
    // A list of colours in which an item without text, or with text that is
    // not a colour, reads as `unreadable`.
    void ColourList(const std::string& key, std::vector<Ogre::ColourValue>& values, const Ogre::ColourValue& unreadable,
                    const FieldRuleOf<std::vector<Ogre::ColourValue>>& rule = {})
    {
        XML::ReadColourValueVector(m_element, key, values, rule.flags.required, unreadable);
    }
    // A nested record (any XML class) read from the child of that name.
    template <class R>
    void Record(std::string_view key, R& record, const FieldFlags& rule = {})
    {
        XML::ReadObject(m_element, key, record, rule.required);
    }
    // A list of records held by value; at least one child replaces the list.
    template <class R>
    void Records(const std::string& key, std::vector<R>& records, const FieldRuleOf<std::vector<R>>& rule = {})
    {
        XML::ReadValueObjectVector(m_element, key, records);
    }
    // A list of records each held by its own pointer (records that own
    // engine objects and are never copied): at least one child replaces the
    // list. They are read once; a second list is reported and replaces it.
    template <class R>
    void OwnedRecords(const std::string& key, std::vector<std::unique_ptr<R>>& records)
    {
        const xmlp::ChildRange children = m_element.Children(key);
        if (children.Empty())
            return;
        GAME_ASSERT(records.empty());
        records.clear();
        for (const XmlElement& node : children)
        {
            records.push_back(std::make_unique<R>());
            records.back()->LoadXML(node);
        }
    }
    // A member a copy takes from its template (core/FieldCopier.h); not read.
    template <class T>
    void Copied(std::string_view, T&)
    {
    }

private:
    bool Read(std::string_view key, bool& value, bool required)
    {
        return XML::ReadBool(m_element, key, value, required);
    }
    bool Read(std::string_view key, uint32_t& value, bool required)
    {
        return XML::ReadUInt(m_element, key, value, required);
    }
    bool Read(std::string_view key, float& value, bool required)
    {
        return XML::ReadFloat(m_element, key, value, required);
    }
    bool Read(std::string_view key, std::string& value, bool required)
    {
        return XML::ReadStdString(m_element, key, value, required);
    }
    bool Read(std::string_view key, Ogre::Vector2& value, bool required)
    {
        return XML::ReadVector2(m_element, key, value, required);
    }
    bool Read(std::string_view key, Ogre::Vector3& value, bool required)
    {
        return XML::ReadVector3(m_element, key, value, required);
    }
    bool Read(std::string_view key, Ogre::Quaternion& value, bool required)
    {
        return XML::ReadQuaternion(m_element, key, value, required);
    }
    bool Read(std::string_view key, Ogre::ColourValue& value, bool required)
    {
        return XML::ReadColourValue(m_element, key, value, required);
    }

    void ReadList(const std::string& key, std::vector<std::string>& values, bool required)
    {
        XML::ReadStringVector(m_element, key, values, required);
    }
    void ReadList(const std::string& key, std::vector<int>& values, bool required)
    {
        XML::ReadIntVector(m_element, key, values, required);
    }
    void ReadList(const std::string& key, std::vector<float>& values, bool required)
    {
        XML::ReadFloatVector(m_element, key, values, required);
    }
    void ReadList(const std::string& key, std::vector<Ogre::Vector3>& values, bool required)
    {
        XML::ReadVector3List(m_element, key, values, required);
    }
    void ReadList(const std::string& key, std::vector<Ogre::ColourValue>& values, bool required)
    {
        XML::ReadColourValueVector(m_element, key, values, required);
    }

    const XmlElement& m_element;
};
