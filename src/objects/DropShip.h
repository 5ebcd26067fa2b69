#pragma once
#include "objects/Vehicle.h"

// The craft that carries persons between a ship in orbit and the ground; the
// persons aboard are its passengers.
class DropShip : public Vehicle
{
public:
    DropShip() { m_mobileType = MobileType_DropShip; }
    DropShip(const DropShip& tmpl) = default;
    DropShip& operator=(const DropShip& tmpl) = default;

    // A saved drop ship ("dropship_instance") starts as a copy of its
    // template.
    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    Mobile* GetDescriptor() const override;
};
