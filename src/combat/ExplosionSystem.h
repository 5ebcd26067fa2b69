#pragma once
#include <map>
#include <string>
#include <vector>

#include "combat/ExplosionDesc.h"
#include "core/Singleton.h"
#include "core/XML.h"

class Mobile;

// Explosions: the kinds described in explosion.xml, played when objects die.
class ExplosionSystem : public XML, public Singleton<ExplosionSystem>
{
public:
    ExplosionSystem();
    ~ExplosionSystem() override;

    void Init();
    void Update();

    // The object's explosion ("explosion") at the object. Answers how many
    // seconds its remains are to be kept: the explosion's deletion delay, 0
    // outside the current scene or for an unknown explosion.
    float CreateMobileExplosion(Mobile* mobile);
    // The explosion of that name (names are case-sensitive); null with an
    // assertion when there is none.
    const ExplosionDesc* FindExplosionDesc(const std::string& name) const;
    // The meshes and materials an explosion of that name shows, for
    // preloading: its meshes go to the mesh list, its materials to the
    // material list.
    void GetExplosionAssets(const std::string& name, std::vector<std::string>& meshes,
                            std::vector<std::string>& materials) const;

    // Where the descriptions are read from; tests point this at fixtures.
    std::string m_descriptionPath;

private:
    std::map<std::string, ExplosionDesc> m_descriptions;
};
