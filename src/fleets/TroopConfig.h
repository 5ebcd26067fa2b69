#pragma once
#include <string>
#include <vector>

#include "core/XML.h"

// What a faction's troop carries at one troop upgrade level: its weapons
// (weapon slots 1-3 in order), its body armour, its skills and the number
// of nano-surgery stims on its belt. Read from one "troop_upgrade" element
// of a faction; game data, never saved.
class TroopConfig : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    const std::vector<std::string>& GetWeapons() const { return m_weapons; }
    // Empty when the troop wears none.
    const std::string& GetArmor() const { return m_armor; }
    int GetNumNanoSurgeryStims() const { return m_numNanoSurgeryStims; }
    const std::vector<std::string>& GetSkills() const { return m_skills; }

private:
    std::string m_id;
    std::vector<std::string> m_weapons;
    std::string m_armor;
    int m_numNanoSurgeryStims = 0;
    std::vector<std::string> m_skills;
};
