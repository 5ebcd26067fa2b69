#pragma once
#include <memory>
#include <string>

namespace Ogre
{
class SceneManager;
class SceneNode;
}

// A small model of one galaxy (its suns and planets) hung under a scene node
// of a scene manager, as a station's projector shows it. The galaxy map's
// model provides it: the coordinator installs its maker at start-up
// (GameSystem::InstallHooks), so that the world asks for a model without
// knowing the screens.
class GalaxyHologram
{
public:
    using Maker = std::unique_ptr<GalaxyHologram> (*)(float scale);

    virtual ~GalaxyHologram() = default;

    // Builds the model of the named galaxy below the root node.
    virtual void Build(Ogre::SceneNode* root, const std::string& galaxy, Ogre::SceneManager* manager) = 0;
    // Takes the model's objects and nodes out of the scene; it can be built again.
    virtual void Clear() = 0;

    static void SetMaker(Maker maker) { s_maker = maker; }
    // A model of that scale; null while no maker is installed.
    static std::unique_ptr<GalaxyHologram> Make(float scale) { return s_maker ? s_maker(scale) : nullptr; }

private:
    static inline Maker s_maker = nullptr;
};
