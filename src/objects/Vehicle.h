#pragma once
#include "core/Mobile.h"

// A ground or air craft that persons board and drive.
class Vehicle : public Mobile
{
public:
    Vehicle() : Mobile(MobileType_Vehicle, true) {}
    Vehicle(const Vehicle& tmpl) = default;
    Vehicle& operator=(const Vehicle& tmpl) = default;

    // A saved vehicle ("vehicle_instance") starts as a copy of its template.
    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    Mobile* GetDescriptor() const override;
};
