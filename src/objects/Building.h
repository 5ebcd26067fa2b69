#pragma once
#include "core/Mobile.h"

// A building of a faction's colony standing on a landscape; others path
// around it.
class Building : public Mobile
{
public:
    Building() : Mobile(MobileType_Building, true) { m_pathObstacle = true; }
    // A copy of a template; templates belong to no colony.
    Building(const Building& tmpl);
    Building& operator=(const Building& tmpl);

    // A saved building ("building_instance") starts as a copy of its
    // template; its type and offset come from the template again.
    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    Mobile* GetDescriptor() const override;

    int GetBuildingType() const { return m_buildingType; }
    uint32_t GetColonyId() const { return m_colonyId; }
    void SetColonyId(uint32_t colonyId) { m_colonyId = colonyId; }
    float GetOffsetFromGround() const { return m_offsetFromGround; }

private:
    void CopyBuildingFields(const Building& tmpl);

    int m_buildingType = 0;
    uint32_t m_colonyId = 0;
    float m_offsetFromGround = 0.0f;
};
