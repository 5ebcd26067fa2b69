#pragma once
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "core/XML.h"

// Explosions.
class ExplosionSystem : public XML, public Singleton<ExplosionSystem>
{
public:
    ExplosionSystem();
    ~ExplosionSystem() override;

    void Init();
    void Update();

    // The meshes and materials an explosion of that name shows, for
    // preloading. Explosion descriptions are not read yet: none are named.
    void GetExplosionAssets(const std::string& name, std::vector<std::string>& meshes,
                            std::vector<std::string>& materials) const
    {
    }
};
