/*
 * Keeps a ring of the hits an object took, answers questions about them and carries them through
 * XML. AddEntry overwrites the next slot and stamps both the entry and the record with the same
 * game time, while the queries walk the whole ring in slot order and skip slots whose time is
 * still -1. Loading and saving share the Fields templates, so one list of names serves both
 * directions. A loaded ring takes effect only after its size and next slot have passed the range
 * check.
 */
#include "combat/DamageRecord.h"

#include <cstdio>
#include <vector>

#include "combat/WeaponStats.h"
#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "strategy/FactionSystem.h"

namespace
{
// Six significant digits, as the console shows numbers.
std::string Number(float value)
{
    // %g needs far fewer than 32 characters for a float: 12.5 gives "12.5" and 1234567 gives
    // "1.23457e+06".
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}
}

template <class Io>
void DamageRecordEntry::Fields(Io& io)
{
    // The value in each Omit is the one the member starts with in the class; keep the two in step,
    // or a field left out would come back as something else.
    io.Mid("m_midDamager", m_damager, Omit(MID(0)));
    io.Enum("m_eDamagerFaction", m_damagerFaction, EnumMap::Faction, Omit(0));
    io.Field("m_fDamage", m_damage, Omit(0.0f));
    io.Field("m_tmDamage", m_time, Omit(-1.0f));
    io.Enum("m_eWeaponFireType", m_fireType, FireTypeName, Omit(0));
    io.Field("m_rgbDamageShader", m_colour, Omit(Ogre::ColourValue::White));
}

void DamageRecordEntry::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

XmlElement DamageRecordEntry::SaveXML(const std::string& name)
{
    return FieldWriter<DamageRecordEntry>::Save(*this, name);
}

std::string DamageRecordEntry::ToString() const
{
    std::string text = "Damager: ";
    // A damager that can no longer be found is shown by its number, so an old record still prints.
    const Mobile* damager = m_damager != 0 ? UniverseSystem::Get()->GetMobile(m_damager) : nullptr;
    if (damager)
        text += damager->GetName();
    else
        text += " MID " + std::to_string(static_cast<uint32_t>(m_damager));
    // Guards the index into FireTypeName, since the type may come from a file; an unknown type
    // prints as an empty name.
    const bool knownFireType = m_fireType >= 0 && m_fireType <= FireType_Melee;
    text += "\nWeaponFireType:  ";
    text += knownFireType ? FireTypeName[m_fireType] : "";
    text += "\nDamage:  " + Number(m_damage);
    text += "\nTime:  " + Number(m_time);
    text += "\n";
    return text;
}

// The filled entries, the next slot of the ring and the time of the last
// hit; a record that never took a hit writes nothing. A record read with
// more entries than the ring holds, or a next slot outside it, is refused
// whole.
template <class Io>
void DamageRecord::Fields(Io& io)
{
    // Neither copied nor compared: the hits are the object's own.
    if constexpr (!Io::kReading && !Io::kWriting)
        return;
    if constexpr (Io::kWriting)
        if (m_mostRecentDamage == -1.0f)
            return;
    // Reading fills this copy first, so a refused record leaves the ring as it was.
    std::vector<DamageRecordEntry> entries;
    if constexpr (Io::kWriting)
        entries.assign(m_entries.begin(), m_entries.end());
    io.Records("damage_record_entry", entries, kNonEmpty);
    // The locals start from the members, which gives writing its values and lets reading wait for
    // the check below.
    int next = m_nextEntry;
    io.Field("m_iNextEntry", next);
    float mostRecent = m_mostRecentDamage;
    io.Field("m_tmMostRecentDamage", mostRecent);
    if constexpr (Io::kReading)
    {
        // The next entry indexes the ring: a value outside it would make the
        // next hit write outside the record.
        if (entries.size() > static_cast<size_t>(kNumEntries) || next < 0 || next >= kNumEntries)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        // Entries return to slots 0 upward in the order read; slots past the last one read are not
        // touched.
        for (size_t i = 0; i < entries.size(); ++i)
            m_entries[i] = entries[i];
        m_nextEntry = next;
        m_mostRecentDamage = mostRecent;
    }
}

void DamageRecord::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

XmlElement DamageRecord::SaveXML(const std::string& name)
{
    return FieldWriter<DamageRecord>::Save(*this, name);
}

void DamageRecord::AddEntry(MID damager, int faction, float damage, int fireType, const Ogre::ColourValue& colour)
{
    // Read once, so the entry's time and the record's latest time are exactly equal.
    const float now = GameNow();
    DamageRecordEntry& entry = m_entries[m_nextEntry];
    entry.m_damager = damager;
    entry.m_damagerFaction = faction;
    entry.m_damage = damage;
    entry.m_time = now;
    entry.m_fireType = fireType;
    entry.m_colour = colour;
    // Wraps at the end of the ring: after slot 9 comes (9 + 1) % 10 = 0, the oldest hit once the
    // ring is full.
    m_nextEntry = (m_nextEntry + 1) % kNumEntries;
    m_mostRecentDamage = now;
}

float DamageRecord::GetDamageBy(MID damager, float seconds) const
{
    const float now = GameNow();
    float sum = 0.0f;
    // The limit is inclusive: with seconds 5, a hit at 100 still counts at 105. Even -1 reaches
    // back only as far as the ring does.
    for (const DamageRecordEntry& entry : m_entries)
        if (entry.IsFilled() && entry.m_damager == damager && (seconds == -1.0f || entry.m_time + seconds >= now))
            sum += entry.m_damage;
    return sum;
}

float DamageRecord::GetHostileDamage(int faction, float seconds, int fireType) const
{
    const float now = GameNow();
    float sum = 0.0f;
    for (const DamageRecordEntry& entry : m_entries)
    {
        // Here -1 has no special meaning, unlike in GetDamageBy: seconds is simply the length of
        // the window.
        if (!entry.IsFilled() || entry.m_time < now - seconds)
            continue;
        bool factionPasses;
        // A damager without a faction passes before Neutral is tested, which is why Neutral still
        // gets those hits.
        if (faction == 0 || entry.m_damagerFaction == 0)
            factionPasses = true;
        else if (faction == Faction_Neutral)
            factionPasses = false;
        else
            factionPasses = FactionSystem::Get()->GetRelation(entry.m_damagerFaction, faction) == Relation_Hostile;
        if (factionPasses && (fireType == 0 || fireType == entry.m_fireType))
            sum += entry.m_damage;
    }
    return sum;
}

int DamageRecord::GetTopDamagerFaction() const
{
    // Running totals indexed by faction, grown on demand; negative factions are skipped because
    // they cannot index it. Hits of 10 by faction 3, 15 by 5 and 10 by 3 end with 3 on top at 20.
    // On a tie the earlier leader stays.
    std::vector<float> totals;
    int top = 0;
    float best = 0.0f;
    for (const DamageRecordEntry& entry : m_entries)
    {
        if (!entry.IsFilled() || entry.m_damagerFaction < 0)
            continue;
        if (totals.size() <= static_cast<size_t>(entry.m_damagerFaction))
            totals.resize(entry.m_damagerFaction + 1, 0.0f);
        totals[entry.m_damagerFaction] += entry.m_damage;
        if (totals[entry.m_damagerFaction] > best)
        {
            best = totals[entry.m_damagerFaction];
            top = entry.m_damagerFaction;
        }
    }
    return top;
}

const DamageRecordEntry* DamageRecord::GetMostRecentEntry() const
{
    const DamageRecordEntry* latest = nullptr;
    // Of two hits with the same time, the one in the higher slot wins.
    for (const DamageRecordEntry& entry : m_entries)
        if (entry.IsFilled() && (!latest || entry.m_time >= latest->m_time))
            latest = &entry;
    return latest;
}

float DamageRecord::GetRecentDamageRate() const
{
    // Divides by the time since the earliest hit counted, not by the full 10 s: 30 damage 4 s ago
    // and 10 damage 2 s ago give 40 / 4 = 10. A single hit at this very moment gives 0, as no time
    // has passed to divide by.
    const float now = GameNow();
    float sum = 0.0f;
    float earliest = now;
    for (const DamageRecordEntry& entry : m_entries)
    {
        if (!entry.IsFilled() || entry.m_time < now - 10.0f)
            continue;
        sum += entry.m_damage;
        if (entry.m_time < earliest)
            earliest = entry.m_time;
    }
    if (sum != 0.0f && now - earliest > 0.0f)
        return sum / (now - earliest);
    return 0.0f;
}

std::string DamageRecord::ToString() const
{
    // Slot order, which is no longer the order of time once the ring has wrapped.
    std::string text;
    for (const DamageRecordEntry& entry : m_entries)
        if (entry.IsFilled())
            text += entry.ToString();
    return text;
}
