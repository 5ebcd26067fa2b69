#include "items/PossessionData.h"

PossessionData::PossessionData(Mobile* owner) : MobileData(MobileData_Possession)
{
    m_owner = owner;
}

PossessionData::PossessionData(const PossessionData& tmpl, Mobile* owner)
    : MobileData(MobileData_Possession), m_cred(tmpl.m_cred)
{
    m_owner = owner;
}

void PossessionData::LoadXML(const XmlElement& e)
{
    ReadMID(e, "ship_mid", m_shipMid, false);
    ReadMID(e, "vehicle_mid", m_vehicleMid, false);
    ReadInt(e, "cred", m_cred, false);
}

XmlElement PossessionData::SaveXML(const std::string& name)
{
    XmlElement e = XmlElement::Create(name);
    if (m_shipMid != 0)
        WriteMID(e, "ship_mid", m_shipMid);
    if (m_vehicleMid != 0)
        WriteMID(e, "vehicle_mid", m_vehicleMid);
    if (m_cred != 0)
        WriteInt(e, "cred", m_cred);
    return e;
}
