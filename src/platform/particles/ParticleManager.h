#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ogre
{
class ParticleSystem;
class SceneManager;
}

namespace particles
{
class ParticleEffect;

// Makes the pool of an engine particle system hanging on a node at once,
// without moving it on in time. The engine makes the pool on the system's
// first update, so until then it refuses particles made by hand.
void PrimeParticlePool(Ogre::ParticleSystem* system);

// Every particle effect of the game. Pausing the game pauses all of them at
// once, and effects created while paused start paused.
class ParticleManager
{
public:
    using ErrorHandler = std::function<void(const std::string& text)>;

    static ParticleManager& Instance();

    // Where the layer's error messages go; an empty handler restores the
    // default, which writes them to stderr.
    void SetErrorHandler(ErrorHandler handler);

    // A named effect from a ParticleFX template; null (and reported) when the
    // template is unknown or the name is taken.
    ParticleEffect* Create(Ogre::SceneManager* sceneManager, const std::string& name, const std::string& templateName);
    void Destroy(ParticleEffect* effect);
    // Destroys every effect of that scene manager (before the manager goes).
    void DestroyAll(Ogre::SceneManager* sceneManager);
    ParticleEffect* Find(const std::string& name) const;
    size_t GetCount() const { return m_effects.size(); }

    void PauseAll();
    void ResumeAll();
    bool IsPaused() const { return m_paused; }

    // Once per frame: destroys faded-out effects that have no particles left.
    void Update();

private:
    void ReportError(const std::string& text) const;

    std::vector<std::unique_ptr<ParticleEffect>> m_effects;
    ErrorHandler m_errorHandler;
    bool m_paused = false;
};
}
