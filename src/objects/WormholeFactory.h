#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Templates of one object kind, loaded from wormhole.xml.
class WormholeFactory : public XML, public Singleton<WormholeFactory>
{
public:
    WormholeFactory();
    ~WormholeFactory() override;

    void Load();
};
