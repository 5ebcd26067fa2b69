#pragma once
// Inside of the XML layer: the element children of one element, listed once
// with a table from a quick key of their names, so that a lookup by name
// costs about the same however many children there are. Included by the
// layer's own .cpp files only.
#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml/XmlDocument.h"

namespace xmlp
{
class ChildIndex
{
public:
    // Lists the element children of element (after any change to them the
    // index must be listed again).
    void List(pugi::xml_node element);

    // Calls visit(node) for the children whose name equals name (as
    // NamesEqual compares) in document order, while it answers true.
    template <class Visit>
    void ForEachNamed(std::string_view name, Visit visit) const;

    // The position (in document order among the element children) of the
    // first child of that name, or -1.
    int32_t FirstNamed(std::string_view name) const;
    // The position of the next child after position with the name of the
    // child at position (which must have that name), or -1.
    int32_t NextNamed(int32_t position, std::string_view name) const;
    // The child at a position; null outside the list.
    pugi::xml_node_struct* NodeAt(int32_t position) const
    {
        return position >= 0 && static_cast<size_t>(position) < m_children.size() ? m_children[position].node : nullptr;
    }

    // A quick key of a name: for an ASCII name its first, middle and last
    // letters folded; 0 for any other name. ASCII names of different keys or
    // lengths are different; everything else needs the full comparison.
    static uint32_t NameKey(const char* name, size_t length);

private:
    // As ForEachNamed, calling visit(position).
    template <class Visit>
    void ForEachNamedPosition(std::string_view name, Visit visit) const;

    struct Child
    {
        uint32_t key;
        uint32_t length;
        const char* name;
        pugi::xml_node_struct* node;
        int32_t next;  // the next child of the same key and length, or -1
    };

    static size_t Slot(uint32_t key, size_t length, size_t mask)
    {
        return ((key * 0x9E3779B1u) ^ (static_cast<uint32_t>(length) * 0x85EBCA6Bu)) & mask;
    }

    bool m_wide = false;            // a name that is not ASCII: every lookup compares every child
    std::vector<Child> m_children;  // in document order
    std::vector<int32_t> m_firsts;  // by slot: the first child of one key and length, or -1
    std::vector<int32_t> m_lasts;   // while listing: the last child of each slot
};

template <class Visit>
void ChildIndex::ForEachNamed(std::string_view name, Visit visit) const
{
    ForEachNamedPosition(name, [this, &visit](int32_t i) { return visit(m_children[static_cast<size_t>(i)].node); });
}

template <class Visit>
void ChildIndex::ForEachNamedPosition(std::string_view name, Visit visit) const
{
    const uint32_t key = NameKey(name.data(), name.size());
    if (key == 0 || m_wide)
    {
        for (size_t i = 0; i < m_children.size(); ++i)
            if (NamesEqual(m_children[i].name, m_children[i].length, name.data(), name.size()) &&
                !visit(static_cast<int32_t>(i)))
                return;
        return;
    }
    const size_t mask = m_firsts.size() - 1;
    for (size_t slot = Slot(key, name.size(), mask); m_firsts[slot] >= 0; slot = (slot + 1) & mask)
    {
        const Child& first = m_children[m_firsts[slot]];
        if (first.key != key || first.length != name.size())
            continue;
        // Names of one key and length may still differ inside.
        for (int32_t i = m_firsts[slot]; i >= 0; i = m_children[i].next)
        {
            const Child& child = m_children[i];
            if (NamesEqual(child.name, child.length, name.data(), name.size()) && !visit(i))
                return;
        }
        return;
    }
}
}
