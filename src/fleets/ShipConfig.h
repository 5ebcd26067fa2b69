#pragma once
#include <string>

#include "core/XML.h"

// The components a faction's ship carries at one ship upgrade level: one
// component template name per kind (empty: the level fits none of that
// kind). Read from one "npc_ship_upgrade" or "player_ship_upgrade" element
// of a faction; game data, never saved.
class ShipConfig : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    const std::string& GetID() const { return m_id; }
    // The template of a component kind (ShipComponentKind). Kinds a level
    // does not name (the hull, transceiver, scanner, gun array, dock) are
    // reported and answer the empty name.
    const std::string& GetComponentTemplate(int kind) const;
    bool HasComponentTemplate(int kind) const { return !GetComponentTemplate(kind).empty(); }

private:
    std::string m_id;
    std::string m_beam;
    std::string m_emp;
    std::string m_energyBank;
    std::string m_engine;
    std::string m_missileBay;
    std::string m_reactor;
    std::string m_shield;
    std::string m_shieldGen;
    std::string m_teleportationDrive;
};
