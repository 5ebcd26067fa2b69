#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Templates of one object kind, loaded from asteroid.xml.
class AsteroidFactory : public XML, public Singleton<AsteroidFactory>
{
public:
    AsteroidFactory();
    ~AsteroidFactory() override;

    void Load();
};
