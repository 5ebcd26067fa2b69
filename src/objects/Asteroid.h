#pragma once
#include "core/Mobile.h"

// A rock drifting in a star system.
class Asteroid : public Mobile
{
public:
    Asteroid() : Mobile(MobileType_Asteroid, true) {}
    Asteroid(const Asteroid& tmpl) = default;

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    // Makes the asteroid's dynamic actor.
    bool AddToScene(Scene* scene) override;
};
