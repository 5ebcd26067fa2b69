#pragma once
#include "items/Item.h"

// An item a mission hands out or asks for; it stacks and stays in the
// inventory.
class MissionItem : public Item
{
public:
    MissionItem() { m_itemType = ItemType_MissionItem; }
    MissionItem(const MissionItem& other) = default;
    MissionItem& operator=(const MissionItem&) = delete;
    ~MissionItem() override = default;
};
