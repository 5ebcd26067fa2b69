#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

class Mobile;

// Docking at stations.
class DockSystem : public XML, public Singleton<DockSystem>
{
public:
    DockSystem();
    ~DockSystem() override;

    void Init();

    // Frees the station dock spot the object holds and clears its dock spot.
    void ReleaseDockSpot(Mobile* mobile);
};
