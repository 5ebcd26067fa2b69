#pragma once
#include "core/Mobile.h"

// A gun platform floating in a star system.
class SpaceTurret : public Mobile
{
public:
    SpaceTurret() : Mobile(MobileType_SpaceTurret, true) {}
    SpaceTurret(const SpaceTurret& tmpl) = default;
    SpaceTurret& operator=(const SpaceTurret& tmpl) = default;

    // A saved spaceturret ("spaceturret_instance") starts as a copy of its template.
    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    Mobile* GetDescriptor() const override;
};
