/*
 * Gives possessions their owner and passes the ship, the vehicle and the credits through one field
 * list, shared by copying, reading and writing.
 */
#include "items/PossessionData.h"

#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"

PossessionData::PossessionData(Mobile* owner) : MobileData(MobileData_Possession)
{
    m_owner = owner;
}

PossessionData::PossessionData(const PossessionData& tmpl, Mobile* owner) : MobileData(MobileData_Possession)
{
    m_owner = owner;
    // Fields does not list the owner, so the one set above stays. The two MIDs are marked
    // NotCopied and keep their initial 0.
    FieldCopier::Copy(*this, tmpl);
}

template <class Io>
void PossessionData::Fields(Io& io)
{
    // A copy takes the template's credits, not its ship or vehicle.
    io.Mid("ship_mid", m_shipMid, NotCopied(Omit(MID(0))));
    io.Mid("vehicle_mid", m_vehicleMid, NotCopied(Omit(MID(0))));
    io.Field("cred", m_cred, Omit(0));
}

void PossessionData::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

XmlElement PossessionData::SaveXML(const std::string& name)
{
    return FieldWriter<PossessionData>::Save(*this, name);
}
