/*
 * Reads one ship upgrade level's component template names and answers them by component kind.
 * LoadXML runs Fields through FieldReader, and GetComponentTemplate maps a kind to the member that
 * was read.
 */
#include "fleets/ShipConfig.h"

#include "core/FieldReader.h"
#include "core/LogSystem.h"
#include "core/ShipComponentKind.h"

template <class Io>
void ShipConfig::Fields(Io& io)
{
    // The fields without kRequired are components a level may lack; their names then stay empty.
    io.Field("ID", m_id, kRequired);
    io.Field("beam", m_beam, kRequired);
    io.Field("emp", m_emp);
    io.Field("energy_bank", m_energyBank, kRequired);
    io.Field("engine", m_engine, kRequired);
    io.Field("missile_bay", m_missileBay);
    io.Field("reactor", m_reactor, kRequired);
    io.Field("shield", m_shield, kRequired);
    io.Field("shield_gen", m_shieldGen);
    io.Field("teleportation_drive", m_teleportationDrive);
}

void ShipConfig::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

// The reference leads into this object and must not outlive it.
const std::string& ShipConfig::GetComponentTemplate(int kind) const
{
    switch (kind)
    {
    case ShipComponent_Engine:
        return m_engine;
    case ShipComponent_Beam:
        return m_beam;
    case ShipComponent_MissileBay:
        return m_missileBay;
    case ShipComponent_EMP:
        return m_emp;
    case ShipComponent_Shield:
        return m_shield;
    case ShipComponent_ShieldGen:
        return m_shieldGen;
    case ShipComponent_EnergyBank:
        return m_energyBank;
    case ShipComponent_Reactor:
        return m_reactor;
    case ShipComponent_TeleportationDrive:
        return m_teleportationDrive;
    default:
        break;
    }
    GAME_ASSERT_FAIL();
    // Static, so the returned reference stays valid after the call. HasComponentTemplate comes
    // through here too and answers false.
    static const std::string none;
    return none;
}
