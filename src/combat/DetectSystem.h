#pragma once
#include <cstdint>
#include <set>
#include <vector>

#include <OgreVector.h>

#include "core/Singleton.h"
#include "core/XML.h"

namespace Ogre
{
class Mesh;
}
namespace physics
{
class Actor;
}

class Mobile;
class Scene;

// Hit and line-of-sight queries against the current scene's physics.
class DetectSystem : public XML, public Singleton<DetectSystem>
{
public:
    DetectSystem();
    ~DetectSystem() override;

    void Init();

    // Whether an object of a faction hostile to the given one stands in the
    // scene within the radius of the position.
    bool IsEnemyNear(const Scene* scene, int faction, const Ogre::Vector3& position, float radius) const;
    // Fills the set with the static physics actors whose shapes overlap the
    // sphere (the set is emptied first).
    void QueryCameraObstacles(const Ogre::Vector3& position, float radius, std::set<physics::Actor*>& obstacles);
    // Sweeps a sphere from start along motion against static shapes only;
    // true on a hit, with the point it touched, the actor it touched and how
    // far it travelled until then.
    bool RayCastStatic(const Ogre::Vector3& start, const Ogre::Vector3& motion, float radius, Ogre::Vector3& hitPoint,
                       physics::Actor*& hitActor, float* travelled = nullptr);

    // Casts a ray from start along a unit direction against the shapes of the
    // collision groups in groupMask (a bit per group) whose groups mask is
    // the normal one: an object that switched its mask off for the cast is
    // not hit. True on a hit, with the hit point and the object hit (null
    // for a shape of no object).
    bool RayCast(const Ogre::Vector3& start, const Ogre::Vector3& direction, float length, uint32_t groupMask,
                 Ogre::Vector3& hitPoint, Mobile*& hitMobile) const;

    // What a shot from the shooter's position towards the target would meet
    // first (the shooter's own shapes aside).
    enum LineOfFire
    {
        LineOfFire_Error = 0,
        LineOfFire_TargetHit = 1,
        LineOfFire_Blocked = 2,
        LineOfFire_NoFaction = 3,
        LineOfFire_FriendlyInTheWay = 4,
        LineOfFire_HostileInTheWay = 5,
        LineOfFire_NothingHit = 6
    };
    int TestLineOfFireFrom(Mobile* shooter, Mobile* target) const;

    // The game objects whose physics shapes overlap the sphere.
    std::set<Mobile*> QueryNearbyMobiles(const Ogre::Vector3& centre, float radius) const;
    // Whether an object of the scene that is not wild is hostile to the
    // faction; never for the neutral faction.
    bool IsHostilePresent(const Scene* scene, int faction) const;

    // Every vertex position of the mesh (its shared vertex data once, then
    // each sub-mesh's own) placed as orientation x (position x scale) +
    // position, and every sub-mesh's triangle indices into that array.
    static void GetMeshInformation(const Ogre::Mesh& mesh, const Ogre::Vector3& position,
                                   const Ogre::Quaternion& orientation, const Ogre::Vector3& scale,
                                   std::vector<Ogre::Vector3>& vertices, std::vector<uint32_t>& indices);
};
