#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Hit and line-of-sight queries.
class DetectSystem : public XML, public Singleton<DetectSystem>
{
public:
    DetectSystem();
    ~DetectSystem() override;

    void Init();
};
