#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Templates of one object kind, loaded from flier.xml.
class FlierFactory : public XML, public Singleton<FlierFactory>
{
public:
    FlierFactory();
    ~FlierFactory() override;

    void Load();
};
