#pragma once
#include "core/Mobile.h"

// A ship in space; a station ship carries a station interior of its name.
class Ship : public Mobile
{
public:
    Ship() : Mobile(MobileType_Ship, true) {}
    Ship(const Ship& tmpl) = default;

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
};
