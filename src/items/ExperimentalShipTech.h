#pragma once
#include "items/Item.h"

// A piece of experimental technology for the player's ship; it is carried in
// the inventory and named by its type on the ship screen.
class ExperimentalShipTech : public Item
{
public:
    ExperimentalShipTech() { m_itemType = ItemType_ExperimentalShipTech; }
    ExperimentalShipTech(const ExperimentalShipTech& other) = default;
    ExperimentalShipTech& operator=(const ExperimentalShipTech&) = delete;
    ~ExperimentalShipTech() override = default;

    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);
    // The value of EnumMap::ExperimentalShipTech.
    int GetExperimentalShipTechType() const { return m_techType; }

private:
    int m_techType = 0;
};
