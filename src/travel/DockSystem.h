#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Docking at stations.
class DockSystem : public XML, public Singleton<DockSystem>
{
public:
    DockSystem();
    ~DockSystem() override;

    void Init();
};
