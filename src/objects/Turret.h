#pragma once
#include "core/Mobile.h"

// A gun emplacement on a landscape; others path around it.
class Turret : public Mobile
{
public:
    Turret() : Mobile(MobileType_Turret, true) { m_pathObstacle = true; }
    Turret(const Turret& tmpl) = default;
    Turret& operator=(const Turret& tmpl) = default;

    // A saved turret ("turret_instance") starts as a copy of its template.
    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    Mobile* GetDescriptor() const override;
};
