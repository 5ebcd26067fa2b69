#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/FieldRule.h"
#include "core/LogSystem.h"
#include "core/XML.h"

// Copies a record from another of its kind by walking the record's field
// list (Fields(Io&), see core/FieldRule.h): every field the list names,
// nested records and lists of records too, and the members the list names
// with Copied (taken by a copy, neither read nor written by the list). An instance is made from its
// template this way, so that a field added to the list is copied without a
// second list to keep. A field with a kNotCopied rule keeps its value.
//
//     FieldCopier::Copy(instance, tmpl);
//
// The source's list is walked first and its values taken (by address where
// the value is a member of the record, as a copy otherwise: a field list may
// hand over a value it made on the spot), then the destination's list takes
// them, key by key. A field whose destination is the source's own value (a
// part both records share) is left alone.
class FieldCopier;

// Whether a record has a field list that Io can walk.
template <class R, class Io, class = void>
inline constexpr bool kHasFieldList = false;
template <class R, class Io>
inline constexpr bool kHasFieldList<R, Io, std::void_t<decltype(std::declval<R&>().Fields(std::declval<Io&>()))>> =
    true;

// The values of a source record's fields, in the order of its field list.
class FieldSource
{
public:
    static constexpr bool kReading = false;
    static constexpr bool kWriting = false;
    static constexpr bool kCopying = false;

    FieldSource(const void* record, size_t size) : m_begin(static_cast<const char*>(record)), m_end(m_begin + size)
    {
        m_entries.reserve(32);
    }

    template <class T>
    bool Field(std::string_view key, T& value, const FieldRuleOf<T>& = {})
    {
        Keep(key, value);
        return true;
    }
    bool Mid(std::string_view key, MID& value, const FieldRuleOf<MID>& = {})
    {
        Keep(key, value);
        return true;
    }
    bool Enum(std::string_view key, int& value, EnumTable, const FieldRuleOf<int>& = {})
    {
        Keep(key, value);
        return true;
    }
    template <class T>
    void List(std::string_view key, std::vector<T>& values, const FieldRuleOf<std::vector<T>>& = {})
    {
        Keep(key, values);
    }
    void MidList(std::string_view key, std::vector<MID>& values, const FieldRuleOf<std::vector<MID>>& = {})
    {
        Keep(key, values);
    }
    void EnumList(std::string_view key, std::vector<int>& values, EnumTable, const FieldRuleOf<std::vector<int>>& = {})
    {
        Keep(key, values);
    }
    void ColourList(std::string_view key, std::vector<Ogre::ColourValue>& values, const Ogre::ColourValue&,
                    const FieldRuleOf<std::vector<Ogre::ColourValue>>& = {})
    {
        Keep(key, values);
    }
    // Nested records are members or parts the record owns: taken by address.
    template <class R>
    void Record(std::string_view key, R& record, const FieldFlags& = {})
    {
        m_entries.push_back({Hash(key), &typeid(R), &record, nullptr});
    }
    template <class R>
    void Records(std::string_view key, std::vector<R>& records, const FieldRuleOf<std::vector<R>>& = {})
    {
        m_entries.push_back({Hash(key), &typeid(std::vector<R>), &records, nullptr});
    }
    template <class T>
    void Copied(std::string_view key, T& value)
    {
        Keep(key, value);
    }

private:
    friend class FieldCopier;

    // Keys are kept as their hashes: a record's keys differ, and the types
    // of the two values are compared as well.
    static size_t Hash(std::string_view key) { return std::hash<std::string_view>()(key); }

    struct Entry
    {
        size_t key;
        const std::type_info* type;
        const void* source;                // the value in the source record
        std::shared_ptr<const void> copy;  // the value taken, when it is not a member
        const void* Value() const { return copy ? copy.get() : source; }
    };

    template <class T>
    void Keep(std::string_view key, const T& value)
    {
        const char* at = reinterpret_cast<const char*>(&value);
        std::shared_ptr<const void> copy;
        if (at < m_begin || at >= m_end)
            copy = std::make_shared<const T>(value);
        m_entries.push_back({Hash(key), &typeid(T), &value, std::move(copy)});
    }

    // The entry of a key, looked for from the last one found on.
    const Entry* Find(std::string_view key)
    {
        const size_t hash = Hash(key);
        for (size_t n = 0; n < m_entries.size(); ++n)
        {
            const size_t i = (m_next + n) % m_entries.size();
            if (m_entries[i].key == hash)
            {
                m_next = i + 1;
                return &m_entries[i];
            }
        }
        return nullptr;
    }

    const char* m_begin;
    const char* m_end;
    std::vector<Entry> m_entries;
    size_t m_next = 0;
};

class FieldCopier
{
public:
    static constexpr bool kReading = false;
    static constexpr bool kWriting = false;
    static constexpr bool kCopying = true;

    // Gives `to` the values of every field of `from` (see above).
    template <class R>
    static void Copy(R& to, const R& from)
    {
        FieldSource source(&from, sizeof(R));
        const_cast<R&>(from).Fields(source);
        FieldCopier io(source);
        to.Fields(io);
    }

    template <class T>
    bool Field(std::string_view key, T& value, const FieldRuleOf<T>& rule = {})
    {
        return Take(key, value, rule.flags);
    }
    bool Mid(std::string_view key, MID& value, const FieldRuleOf<MID>& rule = {})
    {
        return Take(key, value, rule.flags);
    }
    bool Enum(std::string_view key, int& value, EnumTable, const FieldRuleOf<int>& rule = {})
    {
        return Take(key, value, rule.flags);
    }
    template <class T>
    void List(std::string_view key, std::vector<T>& values, const FieldRuleOf<std::vector<T>>& rule = {})
    {
        Take(key, values, rule.flags);
    }
    void MidList(std::string_view key, std::vector<MID>& values, const FieldRuleOf<std::vector<MID>>& rule = {})
    {
        Take(key, values, rule.flags);
    }
    void EnumList(std::string_view key, std::vector<int>& values, EnumTable,
                  const FieldRuleOf<std::vector<int>>& rule = {})
    {
        Take(key, values, rule.flags);
    }
    void ColourList(std::string_view key, std::vector<Ogre::ColourValue>& values, const Ogre::ColourValue&,
                    const FieldRuleOf<std::vector<Ogre::ColourValue>>& rule = {})
    {
        Take(key, values, rule.flags);
    }
    // A nested record is copied by its own field list when it has one, else
    // by its assignment.
    template <class R>
    void Record(std::string_view key, R& record, const FieldFlags& rule = {})
    {
        if (const R* from = Source<R>(key, record, rule))
            CopyRecord(record, *from);
    }
    // A list of records takes the source's length, each record copied as a
    // nested one.
    template <class R>
    void Records(std::string_view key, std::vector<R>& records, const FieldRuleOf<std::vector<R>>& rule = {})
    {
        const std::vector<R>* from = Source<std::vector<R>>(key, records, rule.flags);
        if (!from)
            return;
        if constexpr (kHasFields<R> && std::is_default_constructible_v<R>)
        {
            records.clear();
            records.resize(from->size());
            for (size_t i = 0; i < from->size(); ++i)
                CopyRecord(records[i], (*from)[i]);
        }
        else
            records = *from;
    }
    // A member the list neither reads nor writes but that a copy takes.
    template <class T>
    void Copied(std::string_view key, T& value)
    {
        Take(key, value, {});
    }

private:
    explicit FieldCopier(FieldSource& source) : m_source(source) {}

    template <class R>
    static constexpr bool kHasFields = kHasFieldList<R, FieldCopier>;

    template <class R>
    static void CopyRecord(R& to, const R& from)
    {
        if constexpr (kHasFields<R>)
            Copy(to, from);
        else
            to = from;
    }

    // The source's value of a field that is to be copied; null when the field
    // keeps its value.
    template <class T>
    const T* Source(std::string_view key, const T& to, const FieldFlags& rule)
    {
        if (!rule.copied)
            return nullptr;
        const FieldSource::Entry* entry = m_source.Find(key);
        if (!entry || entry->source == &to)
            return nullptr;
        if (*entry->type != typeid(T))
        {
            GAME_ASSERT_FAIL();
            return nullptr;
        }
        return static_cast<const T*>(entry->Value());
    }

    template <class T>
    bool Take(std::string_view key, T& value, const FieldFlags& rule)
    {
        const T* from = Source<T>(key, value, rule);
        if (!from)
            return false;
        value = *from;
        return true;
    }

    FieldSource& m_source;
};

// Instantiates a record's field list for copying as a nested record; put in
// the file that defines the record's Fields.
#define FIELDS_COPYABLE(R)                                                                                             \
    template void R::Fields<FieldSource>(FieldSource&);                                                                \
    template void R::Fields<FieldCopier>(FieldCopier&)
