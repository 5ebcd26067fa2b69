#pragma once
// A current scene with a physics world and an Ogre scene manager, the
// systems that the collision handler and triggers call, and game objects
// with entities for tests of the game's object physics.
#include <memory>
#include <string>

#include <OgreEntity.h>
#include <OgreMeshManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "support/SceneSupport.h"
#include "combat/HealthData.h"
#include "core/TimeSystem.h"
#include "objects/Asteroid.h"
#include "objects/Ship.h"
#include "objects/UsageData.h"
#include "objects/UsageDirectory.h"
#include "objects/UsageSystem.h"
#include "physics/PhysicsTestWorld.h"
#include "render/CameraSystem.h"
#include "support/RenderTestFiles.h"

// Gives an object of any kind an entity on its own node, as entering the
// scene would.
template <class Kind>
class WithEntity : public Kind
{
public:
    using Kind::Kind;
    void MakeEntity(Ogre::SceneManager* manager, Ogre::SceneManager::PrefabType prefab, const Ogre::Vector3& at)
    {
        Ogre::SceneNode* node = manager->getRootSceneNode()->createChildSceneNode();
        node->setPosition(at);
        this->m_entity = manager->createEntity(prefab);
        node->attachObject(this->m_entity);
        this->SetStoredPosition(at);
    }
    void SetEntity(Ogre::Entity* entity) { this->m_entity = entity; }
    void SetMesh(const std::string& mesh) { this->m_mesh = mesh; }
    void SetPhysicsFile(const std::string& file, float scale)
    {
        this->EditLook().SetScythe(file);
        this->Body().SetPhysicsScale(scale);
    }
    void SetPhysicsMesh(const std::string& mesh) { this->EditLook().SetPhysicsMesh(mesh); }
    void SetCollisionGroupOverride(int group) { this->Body().SetCollisionGroupOverride(group); }
    void MarkDestroyed() { this->m_destroyed = true; }
};

class GameObjectWorld : public PhysicsTestWorld
{
public:
    explicit GameObjectWorld(float gravity = 0.0f) : PhysicsTestWorld(gravity), m_root(true)
    {
        m_manager = m_root.Get()->createSceneManager();
        // The prefab plane, cube (100 wide) and sphere (radius 50).
        if (!Ogre::MeshManager::getSingleton().resourceExists("Prefab_Sphere"))
            Ogre::MeshManager::getSingleton()._initialise();
        GetScene().SetSceneManager(m_manager);
        // Every kind of use, offered in a fight.
        std::string usages = "<usage>";
        for (int type = UsageType_EnterShip; type < UsageType_Count; ++type)
            usages += std::string("<usage_sequence><type>") + UsageTypeName[type] +
                      "</type><notify_message>USE</notify_message></usage_sequence>";
        xmlp::ParseError error;
        UsageDirectory::Get()->LoadXML(xmlp::ParseDocument(usages + "</usage>", error));
        // Well after the scene became current.
        SetGameTime(100.0f);
    }

    ~GameObjectWorld()
    {
        DestroyWorld();
        m_root.Get()->destroySceneManager(m_manager);
    }

    Ogre::SceneManager* Manager() const { return m_manager; }
    void SetGameTime(float t) const { TimeSystem::Get()->SetGameTime(t); }

    // A registered instance of a kind (its own MID) with the given health,
    // in the scene at a position.
    template <class Kind>
    std::unique_ptr<WithEntity<Kind>> Make(const Ogre::Vector3& at, float maxHealth = 200.0f,
                                           Ogre::SceneManager::PrefabType prefab = Ogre::SceneManager::PT_SPHERE)
    {
        return MakeAs<WithEntity<Kind>>(at, maxHealth, prefab);
    }

    // The same for a class of the test's own, derived from WithEntity.
    template <class T>
    std::unique_ptr<T> MakeAs(const Ogre::Vector3& at, float maxHealth = 200.0f,
                              Ogre::SceneManager::PrefabType prefab = Ogre::SceneManager::PT_SPHERE)
    {
        T tmpl;
        tmpl.SetTemplate(true);
        auto made = std::make_unique<T>(tmpl);
        made->GetHealthData()->m_maxHealth = maxHealth;
        made->GetHealthData()->m_health = maxHealth;
        made->SetScene(&GetScene());
        PutInScene(GetScene(), made.get());
        made->MakeEntity(m_manager, prefab, at);
        return made;
    }

    // An object of the kind that makes its own sphere entity when it enters
    // the scene, made from a template that read `data` (keys of the kind's
    // file, as a factory reads its templates).
    template <class T>
    std::unique_ptr<T> MakeBare(const Ogre::Vector3& at, const std::string& data = std::string())
    {
        T tmpl;
        if (!data.empty())
        {
            xmlp::ParseError error;
            tmpl.LoadXML(xmlp::ParseDocument("<template>" + data + "</template>", error));
        }
        tmpl.SetTemplate(true);
        auto made = std::make_unique<T>(tmpl);
        made->SetMesh("Prefab_Sphere");
        made->SetScene(&GetScene());
        PutInScene(GetScene(), made.get());
        made->SetStoredPosition(at);
        return made;
    }

    void Forget(Mobile* mobile) { TakeFromScene(GetScene(), mobile); }

    // A small dynamic sphere for the object, as its actor.
    physics::Actor* GiveBall(Mobile* mobile, const physics::Vec3& at, const physics::Vec3& velocity,
                             float radius = 1.0f) const
    {
        physics::ActorDesc desc;
        desc.type = physics::ActorType::Dynamic;
        desc.pose.position = at;
        desc.linearVelocity = velocity;
        physics::ShapeDesc shape;
        shape.type = physics::ShapeType::Sphere;
        shape.radius = radius;
        shape.group = CollisionGroup_CollidablePerson;
        desc.shapes.push_back(shape);
        physics::Actor* actor = PhysicsFactory::Get()->CreateActor(&World(), desc, new ActorUserData(mobile));
        mobile->Body().SetActor(actor);
        return actor;
    }

    void Run(int frames, float step = 0.05f) const
    {
        for (int i = 0; i < frames; ++i)
        {
            TimeSystem::Get()->AddGameTime(step);
            PhysicsSystem::Get()->Tick(step);
        }
    }

private:
    HeadlessRoot m_root;
    Ogre::SceneManager* m_manager = nullptr;
};
