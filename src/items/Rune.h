#pragma once
#include <vector>

#include "items/Item.h"

// A rune: picked up, it gives its holder story flags; one that equips itself
// goes straight onto the stim belt.
class Rune : public Item
{
public:
    Rune();
    // A held copy: never stacked, used on a double click.
    Rune(const Rune& other);
    Rune& operator=(const Rune&) = delete;
    ~Rune() override = default;

    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);
    bool CanGoInSlot(int slot) const override;
    bool IsEquippable() const override { return m_autoEquipOnPickUp; }
    std::vector<int> GetAllowedSlots() const override;

    // Values of EnumMap::StoryFlag.
    const std::vector<int>& GetAcquireStoryFlags() const { return m_acquireStoryFlags; }
    bool IsAutoEquipOnPickUp() const { return m_autoEquipOnPickUp; }

private:
    std::vector<int> m_acquireStoryFlags;
    bool m_autoEquipOnPickUp = true;
};
