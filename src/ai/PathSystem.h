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
    // Frees the path position reserved for the mobile; reservations come
    // with the AI's tactics, so there is none to free yet.
    void ReleaseReservedPosition(MID mid) {}
};
