#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "combat/ExplosionDesc.h"
#include "core/Singleton.h"
#include "core/XML.h"

namespace Ogre
{
class Billboard;
class BillboardSet;
class Light;
class ParticleSystem;
class SceneNode;
}
namespace particles
{
class ParticleEffect;
}
class Debris;
class Bullet;
class Mobile;
class Scene;

// Explosions: the kinds described in explosion.xml, played when objects die.
// Each explosion is made of parts (particles, animated billboards, debris,
// lights) that live in the current scene and end on their own time.
class ExplosionSystem : public XML, public Singleton<ExplosionSystem>
{
public:
    ExplosionSystem();
    ~ExplosionSystem() override;

    // Reads the descriptions; a file that cannot be read is reported with
    // its name and line and leaves no explosion to play.
    void Init();
    void Update();
    // The current scene goes: every live part is dropped (debris freed).
    void OnSceneDeactivated();

    // The object's explosion ("explosion") at the object. Answers how many
    // seconds its remains are to be kept: the explosion's deletion delay, 0
    // outside the current scene or for an unknown explosion.
    float CreateMobileExplosion(Mobile* mobile);
    // The named explosion at a place; mid names the exploding object (0:
    // none), material its first material (debris without one of their own
    // take it), mesh its mesh (particles leave its surface). Answers the
    // deletion delay, 0 for an unknown name.
    float CreateExplosion(const std::string& name, const Ogre::Vector3& position, MID mid, const std::string& material,
                          const std::string& mesh, const Ogre::Quaternion& orientation);
    // The blast of an explosive shot at a point, from the shot's weapon: its
    // explosion particles where the camera sees them, and its impact sound.
    void CreateBombExplosion(const Bullet& bullet, const Ogre::Vector3& position);
    // The explosion of that name (names are case-sensitive); null with an
    // assertion when there is none.
    const ExplosionDesc* FindExplosionDesc(const std::string& name) const;
    // The materials and the meshes an explosion of that name shows, for
    // preloading; none for a name no description bears.
    std::vector<std::string> GetExplosionMaterials(const std::string& name) const;
    std::vector<std::string> GetExplosionMeshes(const std::string& name) const;
    // Whether a positioned explosion sound at that place is held back: on a
    // landscape, at most three sounds near the camera within 3 s.
    bool IsSoundThrottled(const Ogre::Vector3& position);

    // The mesh-surface emitters of the effect emit from the mesh's surface;
    // a mesh that cannot be loaded leaves them at their own position.
    static void GiveMeshToEmitters(particles::ParticleEffect* effect, const std::string& mesh);

    // Where the descriptions are read from; tests point this at fixtures.
    std::string m_descriptionPath;

private:
    struct PendingMaterialOverride
    {
        MID mid = 0;
        float time = 0.0f;
    };
    struct ParticleExplosion
    {
        const ParticleExplosionDesc* desc = nullptr;
        Ogre::ParticleSystem* system = nullptr;
        float startTime = 0.0f;
        float endTime = 0.0f;
        bool started = false;
        MID mid = 0;
    };
    struct ParticleUniverseExplosion
    {
        const ParticleUniverseExplosionDesc* desc = nullptr;
        particles::ParticleEffect* system = nullptr;
        float startTime = 0.0f;
        float deleteTime = 0.0f;
        bool started = false;
        MID mid = 0;
    };
    struct AnimatedExplosion
    {
        const AnimatedExplosionDesc* desc = nullptr;
        Ogre::BillboardSet* set = nullptr;
        Ogre::Billboard* billboard = nullptr;
        std::string material;
        float startTime = 0.0f;
        float lastFrameTime = -1.0f;
        float secPerFrame = 0.1f;
        float fadeStartTime = -1.0f;
        MID mid = 0;
    };
    struct DebrisExplosion
    {
        const DebrisExplosionDesc* desc = nullptr;
        std::unique_ptr<Debris> piece;
        std::string material;
        float startTime = 0.0f;
        Ogre::Vector3 position = Ogre::Vector3::ZERO;
        Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
        bool started = false;
    };
    struct BombExplosion
    {
        particles::ParticleEffect* system = nullptr;
        float endTime = 0.0f;
    };
    struct LightExplosion
    {
        const LightExplosionDesc* desc = nullptr;
        Ogre::Light* light = nullptr;
        float startTime = 0.0f;
        MID mid = 0;
    };

    bool IsPartVisible(bool playOffCamera, MID mid, const Ogre::Vector3& position) const;
    void PlayOffCameraSound(const ExplosionSoundPart& part, const Ogre::Vector3& position);
    void PlayStartSound(const ExplosionSoundPart& part, const Ogre::Vector3& position);
    void FollowBone(const std::string& bone, MID mid, Ogre::SceneNode* node) const;

    // The scene node of a particle part about to be built, named by the
    // prefix and the next running number; null when the part is not seen
    // (its sound then plays at once) or there is no current scene.
    Ogre::SceneNode* MakeParticlePartNode(const ExplosionSoundPart& part, bool playOffCamera,
                                          const Ogre::Vector3& offset, const char* prefix, int& number,
                                          const Ogre::Vector3& position, MID mid, const Ogre::Quaternion& orientation,
                                          Scene*& scene);
    void CreateParticlePart(const ParticleExplosionDesc& desc, const Ogre::Vector3& position, MID mid,
                            const Ogre::Quaternion& orientation);
    void CreateParticleUniversePart(const ParticleUniverseExplosionDesc& desc, const Ogre::Vector3& position, MID mid,
                                    const std::string& mesh, const Ogre::Quaternion& orientation);
    void CreateAnimatedPart(const AnimatedExplosionDesc& desc, const Ogre::Vector3& position, MID mid);
    void CreateLightPart(const LightExplosionDesc& desc, const Ogre::Vector3& position, MID mid,
                         const Ogre::Quaternion& orientation);
    void StartDebris(DebrisExplosion& debris);

    void UpdateParticleParts(float now);
    void UpdateParticleUniverseParts(float now);
    void UpdateAnimatedParts(float now);
    void UpdateDebrisParts(float now);
    void UpdateLightParts(float now);
    void UpdateMaterialOverrides(float now);
    void UpdateBombExplosions(float now);

    std::vector<PendingMaterialOverride> m_pendingMaterialOverrides;
    std::vector<ParticleExplosion> m_particleExplosions;
    int m_particleNumber = 0;
    std::vector<ParticleUniverseExplosion> m_particleUniverseExplosions;
    int m_particleUniverseNumber = 0;
    std::vector<AnimatedExplosion> m_animatedExplosions;
    int m_animatedNumber = 0;
    std::vector<DebrisExplosion> m_debrisExplosions;
    std::vector<LightExplosion> m_lightExplosions;
    int m_lightNumber = 0;
    std::vector<BombExplosion> m_bombExplosions;
    int m_bombNumber = 0;
    std::map<std::string, ExplosionDesc> m_descriptions;
    std::vector<float> m_recentSoundTimes;
};
