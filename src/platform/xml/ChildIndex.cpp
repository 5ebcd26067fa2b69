/*
 * Indexes the element children of an XML node by name, so that a lookup can follow a short chain
 * instead of comparing every child. List records the children in document order, then links those
 * of equal key and length through a hash table. The entries point at names held by the document,
 * so List has to run again after the element's children change.
 */
#include "platform/xml/ChildIndex.h"

#include <cstring>

namespace xmlp
{
// Packs the lower-cased first, middle and last characters under a marker bit: "Item" and "ITEM"
// both give 0x0169656D. Different names can share a key, so a match still needs a full comparison.
// The marker keeps ASCII keys apart from 0, which stands for a name with other bytes.
uint32_t ChildIndex::NameKey(const char* name, size_t length)
{
    // Any byte above 0x7F, eight bytes at a time.
    uint64_t any = 0;
    size_t i = 0;
    for (; i + 8 <= length; i += 8)
    {
        uint64_t word;
        std::memcpy(&word, name + i, sizeof word);
        any |= word;
    }
    for (; i < length; ++i)
        any |= static_cast<unsigned char>(name[i]);
    if (any & 0x8080808080808080ull)
        return 0;
    // Must come before the packing, which would read at length - 1.
    if (length == 0)
        return 1u << 24;
    const auto at = [name](size_t i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        return static_cast<uint32_t>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    };
    return 1u << 24 | at(0) << 16 | at(length / 2) << 8 | at(length - 1);
}

void ChildIndex::List(pugi::xml_node element)
{
    m_children.clear();
    m_wide = false;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
    {
        if (child.type() != pugi::node_element)
            continue;
        const char* name = child.name();
        const size_t length = std::strlen(name);
        const uint32_t key = NameKey(name, length);
        m_wide = m_wide || key == 0;
        m_children.push_back({key, static_cast<uint32_t>(length), name, child.internal_object(), -1});
    }
    // A power of two lets the mask wrap the slot, and keeping the table at most half full
    // guarantees that probing meets a free slot; 20 children give 64 slots.
    size_t size = 16;
    while (size < 2 * m_children.size())
        size *= 2;
    const size_t mask = size - 1;
    m_firsts.assign(size, -1);
    m_lasts.assign(size, -1);
    for (size_t i = 0; i < m_children.size(); ++i)
    {
        const Child& child = m_children[i];
        size_t slot = Slot(child.key, child.length, mask);
        while (m_firsts[slot] >= 0 &&
               (m_children[m_firsts[slot]].key != child.key || m_children[m_firsts[slot]].length != child.length))
            slot = (slot + 1) & mask;
        // Appending at the tail keeps each chain in document order: for children a, b, a, position
        // 0 links to 2 and 1 stands alone.
        if (m_firsts[slot] < 0)
            m_firsts[slot] = static_cast<int32_t>(i);
        else
            m_children[m_lasts[slot]].next = static_cast<int32_t>(i);
        m_lasts[slot] = static_cast<int32_t>(i);
    }
}
}

namespace xmlp
{
int32_t ChildIndex::FirstNamed(std::string_view name) const
{
    int32_t found = -1;
    ForEachNamedPosition(name, [&found](int32_t i) {
        found = i;
        return false;
    });
    return found;
}

// The position must be a valid one whose child has the given name, since the chain followed is
// that child's.
int32_t ChildIndex::NextNamed(int32_t position, std::string_view name) const
{
    const Child& at = m_children[static_cast<size_t>(position)];
    // Key 0 says nothing about the name, so a single such child in the list makes the search
    // compare all later children.
    if (at.key == 0 || m_wide)
    {
        for (size_t i = static_cast<size_t>(position) + 1; i < m_children.size(); ++i)
            if (NamesEqual(m_children[i].name, m_children[i].length, name.data(), name.size()))
                return static_cast<int32_t>(i);
        return -1;
    }
    // The children of one key and length follow each other in the chain;
    // names of one key and length may still differ inside.
    for (int32_t i = at.next; i >= 0; i = m_children[static_cast<size_t>(i)].next)
    {
        const Child& child = m_children[static_cast<size_t>(i)];
        if (NamesEqual(child.name, child.length, name.data(), name.size()))
            return i;
    }
    return -1;
}
}
