/*
 * Keeps the ships of one portal in two sets, one for each role, with a last spawn time for each
 * role. Ships() maps a role to its set and the other ship methods go through it, so an unknown
 * role is reported there and then treated as having no ships. A spawn time of -1 means none yet.
 * SaveXML leaves out such defaults and LoadXML keeps a field whose element is missing, so load
 * into a fresh object.
 */
#include "fleets/AlienFleet.h"

#include "core/LogSystem.h"

std::set<MID>* AlienFleet::Ships(int role)
{
    if (role == Role_Defender)
        return &m_setShipDefender;
    if (role == Role_Attacker)
        return &m_setShipAttacker;
    GAME_ASSERT_FAIL();
    return nullptr;
}

const std::set<MID>& AlienFleet::GetShips(int role) const
{
    // Static, so that the reference handed back for an unknown role stays valid after the call.
    static const std::set<MID> kNone;
    // The cast only reaches the shared lookup, which changes nothing in the fleet.
    const std::set<MID>* ships = const_cast<AlienFleet*>(this)->Ships(role);
    return ships ? *ships : kNone;
}

void AlienFleet::AddShip(MID ship, int role)
{
    // Both sets are checked, since a ship may hold only one role at a time.
    GAME_ASSERT(!m_setShipDefender.count(ship) && !m_setShipAttacker.count(ship));
    if (std::set<MID>* ships = Ships(role))
        ships->insert(ship);
}

void AlienFleet::RemoveShip(MID ship, int role)
{
    std::set<MID>* ships = Ships(role);
    if (!ships)
        return;
    GAME_ASSERT(ships->count(ship));
    ships->erase(ship);
}

bool AlienFleet::HasShip(MID ship, int role) const
{
    return GetShips(role).count(ship) != 0;
}

float AlienFleet::GetLastSpawnTime(int role) const
{
    if (role == Role_Defender)
        return m_tmLastDefenderSpawn;
    if (role == Role_Attacker)
        return m_tmLastAttackerSpawn;
    GAME_ASSERT_FAIL();
    return -1.0f;
}

void AlienFleet::SetLastSpawnTime(int role, float time)
{
    if (role == Role_Defender)
        m_tmLastDefenderSpawn = time;
    else if (role == Role_Attacker)
        m_tmLastAttackerSpawn = time;
    else
        GAME_ASSERT_FAIL();
}

void AlienFleet::SetAlienSpacePortal(MID portal)
{
    // The portal is set while it is still 0; replacing one is reported.
    GAME_ASSERT(m_midAlienSpacePortal == 0);
    m_midAlienSpacePortal = portal;
}

void AlienFleet::LoadXML(const XmlElement& e)
{
    XML::ReadFloat(e, "m_tmLastDefenderSpawn", m_tmLastDefenderSpawn, false);
    XML::ReadFloat(e, "m_tmLastAttackerSpawn", m_tmLastAttackerSpawn, false);
    XML::ReadInt(e, "m_nTotalDefendersSpawned", m_nTotalDefendersSpawned, false);
    // A set without children in the save keeps its old members.
    XML::ReadIntSet(e, "m_setShipDefender", m_setShipDefender);
    XML::ReadIntSet(e, "m_setShipAttacker", m_setShipAttacker);
    XML::ReadMID(e, "m_midAlienSpacePortal", m_midAlienSpacePortal, true);
    XML::ReadMID(e, "m_midTarget", m_midTarget, false);
}

XmlElement AlienFleet::SaveXML(const std::string& name)
{
    XmlElement e = XmlElement::Create(name);
    if (m_tmLastDefenderSpawn != -1.0f)
        XML::WriteFloat(e, "m_tmLastDefenderSpawn", m_tmLastDefenderSpawn);
    if (m_tmLastAttackerSpawn != -1.0f)
        XML::WriteFloat(e, "m_tmLastAttackerSpawn", m_tmLastAttackerSpawn);
    if (m_nTotalDefendersSpawned != 0)
        XML::WriteInt(e, "m_nTotalDefendersSpawned", m_nTotalDefendersSpawned);
    XML::WriteIntSet(e, "m_setShipDefender", m_setShipDefender);
    XML::WriteIntSet(e, "m_setShipAttacker", m_setShipAttacker);
    XML::WriteMID(e, "m_midAlienSpacePortal", m_midAlienSpacePortal);
    if (m_midTarget != 0)
        XML::WriteMID(e, "m_midTarget", m_midTarget);
    return e;
}
