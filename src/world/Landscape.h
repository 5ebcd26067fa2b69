#pragma once
#include "world/Scene.h"

class Planet;

// A planet surface.
class Landscape : public Scene
{
public:
    Landscape() { m_kind = KindLandscape; }

    // The planet whose landscape bears this landscape's name.
    Planet* GetPlanet() const;
};
