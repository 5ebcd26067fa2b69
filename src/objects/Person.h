#pragma once
#include "core/Mobile.h"

// A person: the player, crews, troops and everyone met on the way.
class Person : public Mobile
{
public:
    Person() : Mobile(MobileType_Person, true) {}
    Person(const Person& tmpl) = default;

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
};
