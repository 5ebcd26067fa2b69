#pragma once
#include <cstdint>
#include <set>
#include <vector>

#include <OgreVector.h>

#include "core/Singleton.h"
#include "core/XML.h"

namespace Ogre
{
class Frustum;
class Mesh;
}
namespace physics
{
class Actor;
class Shape;
}

struct ActorUserData;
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
    // not hit; with staticOnly, only the static world (no moving body) is
    // met. True on a hit, with the hit point and the object hit (null for a
    // shape of no object) and, when asked, the actor hit; the shapes of
    // ignoreActor are not met.
    bool RayCast(const Ogre::Vector3& start, const Ogre::Vector3& direction, float length, uint32_t groupMask,
                 bool staticOnly, Ogre::Vector3& hitPoint, Mobile*& hitMobile, physics::Actor** hitActor = nullptr,
                 const physics::Actor* ignoreActor = nullptr) const;

    // Groups a line-of-fire ray meets.
    static constexpr uint32_t kDefaultRayGroups = 21991;
    // What a shot along a line would meet first.
    enum LineOfFire
    {
        LineOfFire_Error = 0,      // bad arguments or no physics
        LineOfFire_TargetHit = 1,  // the target itself
        LineOfFire_Landscape = 2,  // the ground
        LineOfFire_Other = 3,      // something that is no object, or an object of no faction
        LineOfFire_FriendlyInTheWay = 4,
        LineOfFire_HostileInTheWay = 5,
        LineOfFire_NothingHit = 6
    };
    // A ray from one point to another against the groups in groupMask:
    // NothingHit when it meets nothing (or only a shape of no object), Other
    // when it meets an object, Error without physics.
    int TestRayBetweenPoints(const Ogre::Vector3& from, const Ogre::Vector3& to, uint32_t groupMask) const;
    // From the shooter's actor toward the target's aim point (the shooter's
    // own shapes aside); the point met goes to hitPoint when given.
    int TestLineOfFireFrom(Mobile* shooter, Mobile* target, Ogre::Vector3* hitPoint = nullptr) const;
    // From a point toward the target's aim point, as long as the distance to
    // the target's position, for a shooter of that faction; leaveOut's
    // shapes are not met.
    int TestLineOfFire(const Ogre::Vector3& start, Mobile* target, int shooterFaction, Mobile* leaveOut,
                       Ogre::Vector3* hitPoint = nullptr) const;

    // The game objects whose shapes of the nearby-object groups overlap the
    // sphere (the four-argument form with exact forms and without the
    // noncollidable group).
    std::set<Mobile*> QueryNearbyMobiles(const Ogre::Vector3& centre, float radius) const;
    // The same objects, into a list in the order of their MIDs: for callers
    // that ask many times a frame (the pilots), without a set made each
    // time.
    void CollectNearbyMobiles(const Ogre::Vector3& centre, float radius, std::vector<Mobile*>& mobiles) const;
    // The persons of the current scene whose bodies the nearby-object query
    // meets (a shape of the mobile sphere groups open to queries) and whose
    // positions lie within the radius, in the order of their MIDs. Kept by
    // where they stand from one tick (or placement) to the next, for the
    // walkers that ask every frame. The one excepted (the walker looking
    // round) is passed over unread.
    void CollectNearbyPersons(const Ogre::Vector3& centre, float radius, std::vector<Mobile*>& persons,
                              const Mobile* except = nullptr) const;
    // The static actors of the collidable environment (group 5) that the
    // sphere overlaps and that belong to an entity or paged geometry.
    std::set<physics::Actor*> QueryNearbyStaticObjects(const Ogre::Vector3& centre, float radius, bool accurate) const;
    // Whether an object of the scene that is not wild is hostile to the
    // faction; never for the neutral faction.
    bool IsHostileInScene(const Scene* scene, int faction) const;

    // Every vertex position of the mesh (its shared vertex data once, then
    // each sub-mesh's own) placed as orientation x (position x scale) +
    // position, and every sub-mesh's triangle indices into that array.
    static void GetMeshInformation(const Ogre::Mesh& mesh, const Ogre::Vector3& position,
                                   const Ogre::Quaternion& orientation, const Ogre::Vector3& scale,
                                   std::vector<Ogre::Vector3>& vertices, std::vector<uint32_t>& indices);

    // --- Sweeps, culls and paths ---------------------------------------
    // Groups of the nearby-object sphere, without and with the
    // noncollidable group.
    static constexpr uint32_t kMobileSphereGroups = 21894;
    static constexpr uint32_t kMobileSphereGroupsWithNoncollidable = 21902;
    static constexpr uint32_t kFrustumGroups = 17798;
    static constexpr uint32_t kPathGroups = 17895;
    // The game objects whose shapes of the collidable, person, ghost, mesh,
    // hit-shape and flier groups (and, when asked, the noncollidable group)
    // overlap the sphere; accurate tests their exact form instead of their
    // bounds.
    std::set<Mobile*> QueryNearbyMobiles(const Ogre::Vector3& centre, float radius, bool accurate,
                                         bool includeNoncollidable) const;
    // The game objects with a shape inside the frustum (a camera's view).
    std::set<Mobile*> QueryMobilesInFrustum(const Ogre::Frustum& frustum) const;
    // Whether the way of the distance from the mobile's actor along the
    // direction meets anything but the mobile itself: LineOfFire_Other
    // when blocked, LineOfFire_NothingHit when clear, LineOfFire_Error
    // without a mobile, actor or physics. A direction that is no unit
    // vector is normalised.
    int TestPathClear(Mobile* mobile, Ogre::Vector3 direction, float distance) const;
    // RayCast against the line-of-fire groups.
    bool RayCastDefault(const Ogre::Vector3& start, const Ogre::Vector3& direction, float length,
                        Ogre::Vector3& hitPoint, Mobile*& hitMobile) const;
    // The objects CollectNearbyMobiles finds, in no particular order and
    // an object with several shapes there once for each (the pilots' nearest
    // obstacle needs no order).
    void CollectNearbyMobilesInAnyOrder(const Ogre::Vector3& centre, float radius, std::vector<Mobile*>& mobiles) const;

private:
    // The persons of the current scene by the ground cell they stood in
    // at the last tick or placement, sorted by cell: made again when the
    // scene or its objects change, brought up to where they stand after
    // a tick or placement.
    struct PersonCells
    {
        struct Entry
        {
            int64_t cell = 0;
            MID mid = 0;
            Mobile* person = nullptr;
            // Where the person stood: until the next tick or placement,
            // where he stands.
            Ogre::Vector3 position;
        };
        const Scene* scene = nullptr;
        const void* world = nullptr;
        uint64_t objectChanges = 0;
        uint64_t placements = 0;
        bool built = false;
        // Every person of the scene is listed (none stood nowhere).
        bool complete = false;
        std::vector<Entry> entries;
    };
    static int64_t PersonCellOf(float x, float z);
    static int64_t PersonAxis(float value);
    static int64_t PersonCell(int64_t x, int64_t z);
    void UpdatePersonCells(const Scene& scene, const void* world) const;
    // Reads again where the listed persons stand; false, with the list
    // half read, when one of them stands nowhere.
    bool RefreshPersonCells() const;
    mutable PersonCells m_personCells;

    // The objects of the shapes (their owner through a hit shape when the
    // shape belongs to no object itself), each once. With reportScenery, a
    // shape of only the ground or a prop is a fault: the nearby-object
    // groups hold none.
    static std::set<Mobile*> MobilesOf(const std::vector<physics::Shape*>& shapes, bool reportScenery);
    static bool IsSceneryOnly(const ActorUserData& data);

    // Casts the line-of-fire ray with leaveOut's shapes out of the test and
    // sorts what it met; hostile decides between the two kinds of object in
    // the way.
    template <class Hostile>
    int CastLineOfFire(const Ogre::Vector3& from, const Ogre::Vector3& direction, float length, Mobile* leaveOut,
                       const Mobile* target, Ogre::Vector3* hitPoint, Hostile hostile) const;
};
