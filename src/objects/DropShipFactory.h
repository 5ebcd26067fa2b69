#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Templates of one object kind, loaded from drop_ship.xml.
class DropShipFactory : public XML, public Singleton<DropShipFactory>
{
public:
    DropShipFactory();
    ~DropShipFactory() override;

    void Load();
};
