#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/FieldRule.h"
#include "core/XML.h"

// The values of a template's fields by key, taken by walking its field list,
// so that a record saved as differences from the template can compare each
// field with the template's. Neither reads nor writes a document: the blocks
// a field list keeps for reading or writing only are skipped.
class FieldSnapshot
{
public:
    static constexpr bool kReading = false;
    static constexpr bool kWriting = false;
    static constexpr bool kCopying = false;

    // The template's value of a key; null when the field list has no such key.
    template <class T>
    const T* Find(const std::string& key) const
    {
        auto it = m_values.find(key);
        return it == m_values.end() ? nullptr : static_cast<const T*>(it->second.get());
    }

    template <class T>
    bool Field(const std::string& key, T& value, const FieldRuleOf<T>& = {})
    {
        Keep(key, value);
        return true;
    }
    bool Mid(const std::string& key, MID& value, const FieldRuleOf<MID>& = {})
    {
        Keep(key, value);
        return true;
    }
    bool Enum(const std::string& key, int& value, EnumTable, const FieldRuleOf<int>& = {})
    {
        Keep(key, value);
        return true;
    }
    template <class T>
    void List(const std::string& key, std::vector<T>& values, const FieldRuleOf<std::vector<T>>& = {})
    {
        Keep(key, values);
    }
    void MidList(const std::string& key, std::vector<MID>& values, const FieldRuleOf<std::vector<MID>>& = {})
    {
        Keep(key, values);
    }
    void EnumList(const std::string& key, std::vector<int>& values, EnumTable,
                  const FieldRuleOf<std::vector<int>>& = {})
    {
        Keep(key, values);
    }
    void ColourList(const std::string& key, std::vector<Ogre::ColourValue>& values, const Ogre::ColourValue&,
                    const FieldRuleOf<std::vector<Ogre::ColourValue>>& = {})
    {
        Keep(key, values);
    }
    template <class R>
    void Record(const std::string&, R&, const FieldFlags& = {})
    {
    }
    template <class R>
    void Records(const std::string& key, std::vector<R>& records, const FieldRuleOf<std::vector<R>>& = {})
    {
        Keep(key, records);
    }
    template <class T>
    void Copied(std::string_view, T&)
    {
    }

private:
    template <class T>
    void Keep(const std::string& key, const T& value)
    {
        m_values.emplace(key, std::make_shared<T>(value));
    }

    std::map<std::string, std::shared_ptr<void>> m_values;
};
