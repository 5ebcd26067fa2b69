#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Templates of one object kind, loaded from ship.xml.
class ShipFactory : public XML, public Singleton<ShipFactory>
{
public:
    ShipFactory();
    ~ShipFactory() override;

    void Load();
};
