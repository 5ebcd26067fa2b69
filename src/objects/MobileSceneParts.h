#pragma once
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <OgreMaterial.h>

#include "core/LazyPart.h"

namespace Ogre
{
class BillboardSet;
class Entity;
class Light;
class MovableObject;
class SceneNode;
}
class Mobile;
class Scene;

// The Ogre objects an object hangs on itself besides its entity (child
// entities, meshes and particle effects on bones, attached lights and their
// flare, its own copies of its materials), and the triggers it is inside.
// They exist while the object is in the current scene; most objects have
// none, and the record of them is made at the first. What is hung where
// comes from the object's look.
class MobileSceneParts
{
public:
    explicit MobileSceneParts(Mobile& owner);
    MobileSceneParts(const MobileSceneParts&) = delete;
    MobileSceneParts& operator=(const MobileSceneParts&) = delete;

    // Keeps a child entity made for the object under its child name.
    void AddChildEntity(const std::string& childName, Ogre::Entity* entity);
    Ogre::Entity* GetChildEntity(const std::string& childName) const;

    bool AttachBoneEntities(Scene* scene);
    void DestroyBoneEntities();
    float GetAttachedEntityRenderDistance() const;
    const std::vector<std::pair<std::string, Ogre::MovableObject*>>& GetBoneEntities() const;

    bool AttachBoneParticles(Scene* scene);
    void DestroyBoneParticles();
    void FadeOutBoneParticles();
    // (bone, particle effect name) of the bone particle systems made.
    const std::vector<std::pair<std::string, std::string>>& GetBoneParticleSystems() const;

    bool CreateAttachedLights(Scene* scene, Ogre::SceneNode* node);
    void DestroyAttachedLights();
    const std::vector<Ogre::Light*>& GetLights() const;
    Ogre::BillboardSet* GetLightFlare() const { return m_contents.Get().lightFlare; }

    // Gives every sub-entity its own copy of its material, so that the
    // object can change its look without changing others'.
    void CloneMaterials();
    void RestoreMaterials();

    void AddTriggerOccupant(int triggerId);
    void RemoveTriggerOccupant(int triggerId);
    // Ids of the triggers the object is inside.
    const std::multiset<int>& GetOccupiedTriggers() const { return m_contents.Get().occupiedTriggers; }

private:
    friend class Mobile;

    struct Contents
    {
        bool IsEmpty() const;

        std::map<std::string, Ogre::Entity*> childEntityMap;
        // Every child entity made, also those whose child name was used again.
        std::vector<Ogre::Entity*> childEntityList;
        std::vector<std::pair<std::string, Ogre::MovableObject*>> boneEntities;
        std::vector<Ogre::Light*> lights;
        Ogre::BillboardSet* lightFlare = nullptr;
        // (bone, effect name): effects are looked up by name, because a faded
        // effect is destroyed by the particle manager on its own.
        std::vector<std::pair<std::string, std::string>> boneParticleSystems;
        std::vector<Ogre::MaterialPtr> sourceMaterials;
        std::vector<Ogre::MaterialPtr> materialClones;
        std::multiset<int> occupiedTriggers;
    };

    bool HasBone(const std::string& bone) const;
    // Hangs a bone entity on the main entity's bone and lists it.
    void AttachEntityToBone(Ogre::Entity* entity, const std::string& bone);

    Mobile& m_owner;
    LazyPart<Contents> m_contents;
};
