#pragma once
#include <array>
#include <string>

#include <OgreColourValue.h>

#include "core/XML.h"

// One hit an object took: who dealt it, from which faction, how much, when
// and with what kind of weapon.
class DamageRecordEntry : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);

    // An entry that was never filled has no time.
    bool IsFilled() const { return m_time != -1.0f; }
    std::string ToString() const;

    MID m_damager = 0;
    int m_damagerFaction = 0;
    float m_damage = 0.0f;
    float m_time = -1.0f;
    int m_fireType = 0;
    Ogre::ColourValue m_colour = Ogre::ColourValue::White;
};

// The last ten hits an object took, a ring: the eleventh hit overwrites the
// first.
class DamageRecord : public XML
{
public:
    static constexpr int kNumEntries = 10;

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    // Read and written only: a copy of an object starts without its hits.
    template <class Io>
    void Fields(Io& io);

    void AddEntry(MID damager, int faction, float damage, int fireType, const Ogre::ColourValue& colour);
    // The damage that damager dealt in the last seconds (-1: ever).
    float GetDamageBy(MID damager, float seconds) const;
    // The damage of the last seconds from factions hostile to the faction
    // (faction 0: from everybody; Neutral: only from damagers without a
    // faction), of that fire type (0: any).
    float GetHostileDamage(int faction, float seconds, int fireType) const;
    // The faction that dealt the most damage; 0 when nobody did.
    int GetTopDamagerFaction() const;
    // The latest hit; null when there was none.
    const DamageRecordEntry* GetMostRecentEntry() const;
    float GetMostRecentDamageTime() const { return m_mostRecentDamage; }
    // Damage per second over the last 10 s.
    float GetRecentDamageRate() const;
    std::string ToString() const;

    const DamageRecordEntry& GetEntry(int index) const { return m_entries[index]; }
    int GetNextEntry() const { return m_nextEntry; }

private:
    std::array<DamageRecordEntry, kNumEntries> m_entries;
    int m_nextEntry = 0;
    float m_mostRecentDamage = -1.0f;
};
