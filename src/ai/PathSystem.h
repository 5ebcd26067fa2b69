#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Path finding on ground maps.
class PathSystem : public XML, public Singleton<PathSystem>
{
public:
    PathSystem();
    ~PathSystem() override;

    void Init();
};
