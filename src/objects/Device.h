#pragma once
#include "core/Mobile.h"

// A usable machine standing in a scene.
class Device : public Mobile
{
public:
    Device() : Mobile(MobileType_Device, true) {}
    Device(const Device& tmpl) = default;
    Device& operator=(const Device& tmpl) = default;

    // A saved device ("device_instance") starts as a copy of its template.
    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    Mobile* GetDescriptor() const override;
};
