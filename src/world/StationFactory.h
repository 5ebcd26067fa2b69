#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Station descriptions, loaded from station.xml.
class StationFactory : public XML, public Singleton<StationFactory>
{
public:
    StationFactory();
    ~StationFactory() override;

    void Init();
};
