#include "objects/Building.h"

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "objects/BuildingFactory.h"

Building::Building(const Building& tmpl) : Mobile(tmpl)
{
    GAME_ASSERT(tmpl.m_colonyId == 0);
    CopyBuildingFields(tmpl);
}

Building& Building::operator=(const Building& tmpl)
{
    if (&tmpl == this)
    {
        GAME_ASSERT_FAIL();
        return *this;
    }
    Mobile::operator=(tmpl);
    CopyBuildingFields(tmpl);
    return *this;
}

void Building::CopyBuildingFields(const Building& tmpl)
{
    m_buildingType = tmpl.m_buildingType;
    m_colonyId = tmpl.m_colonyId;
    m_offsetFromGround = tmpl.m_offsetFromGround;
}

void Building::LoadXML(const XmlElement& e)
{
    const bool saved = ReadTemplateAndInstance(*this, e, "building_instance", *BuildingFactory::Get());
    ReadEnum(e, "building_type", m_buildingType, EnumMap::BuildingType, !saved);
    ReadFloat(e, "offset_from_ground", m_offsetFromGround, !saved);
    ReadUInt(e, "colony_id", m_colonyId, saved);
    Mobile::LoadXML(e);
}

XmlElement Building::SaveXML(const std::string& name)
{
    XmlElement e = Mobile::SaveXML(name);
    WriteStdString(e, "building_instance", m_templateName);
    WriteUInt(e, "colony_id", m_colonyId);
    return e;
}

Mobile* Building::GetDescriptor() const
{
    return IsTemplate() ? nullptr : const_cast<Building*>(BuildingFactory::Get()->FindTemplate(m_templateName));
}
