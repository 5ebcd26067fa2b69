#pragma once
#include "items/Item.h"

// A stim: used from the stim belt (or the inventory); stacks.
class Stim : public Item
{
public:
    Stim();
    Stim(const Stim& other) = default;
    Stim& operator=(const Stim&) = delete;
    ~Stim() override = default;

    bool CanGoInSlot(int slot) const override;
    bool IsEquippable() const override { return true; }
    std::vector<int> GetAllowedSlots() const override;
};
