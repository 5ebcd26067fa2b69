#pragma once
// Entries of a scene by their ids (triggers, decors, particle records).
//
// One entry per id. Asking for an id that is not there, entering a second
// entry under a taken id or removing an entry that is not the one registered
// is a fault of the caller: it asserts and leaves the registry as it was (the
// first entry under an id stays). The registry never deletes an entry; the
// scene that owns them does.
#include <iterator>
#include <map>

#include "core/LogSystem.h"

template <class Id, class T>
class IdRegistry
{
public:
    using Map = std::map<Id, T*>;

    // The entry under the id, or null; for ids that may have gone.
    T* Find(Id id) const
    {
        auto found = m_entries.find(id);
        return found == m_entries.end() ? nullptr : found->second;
    }

    // The entry under the id; an unknown id asserts and answers null.
    T* Get(Id id) const
    {
        T* entry = Find(id);
        if (!entry)
            GAME_ASSERT_FAIL();
        return entry;
    }

    // Answers whether the entry was entered (not when null or the id is
    // taken, which asserts).
    bool Register(Id id, T* entry)
    {
        if (!entry || !m_entries.emplace(id, entry).second)
        {
            GAME_ASSERT_FAIL();
            return false;
        }
        return true;
    }

    // Removes the entry when it is the one under the id; answers whether it
    // was removed.
    bool Unregister(Id id, const T* entry)
    {
        auto found = m_entries.find(id);
        if (found == m_entries.end() || found->second != entry)
        {
            GAME_ASSERT_FAIL();
            return false;
        }
        m_entries.erase(found);
        return true;
    }

    // Removes the entry under the id and hands it over; an unknown id
    // asserts and answers null.
    T* Take(Id id)
    {
        auto found = m_entries.find(id);
        if (found == m_entries.end())
        {
            GAME_ASSERT_FAIL();
            return nullptr;
        }
        T* entry = found->second;
        m_entries.erase(found);
        return entry;
    }

    // Removes every entry for which drop(entry) answers true, in id order.
    template <class Drop>
    void RemoveIf(Drop drop)
    {
        for (auto it = m_entries.begin(); it != m_entries.end();)
            it = drop(it->second) ? m_entries.erase(it) : std::next(it);
    }

    void Clear() { m_entries.clear(); }
    bool Empty() const { return m_entries.empty(); }
    const Map& All() const { return m_entries; }
    typename Map::const_iterator begin() const { return m_entries.begin(); }
    typename Map::const_iterator end() const { return m_entries.end(); }

private:
    Map m_entries;
};
