#pragma once
// Inside of the physics layer: the engine objects behind a World and the
// helpers its parts share. Included by the layer's own .cpp files only.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/physics/Actor.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Reports.h"
#include "platform/physics/Shape.h"
#include "platform/physics/World.h"

namespace physics
{
namespace detail
{
static_assert(sizeof(btScalar) == sizeof(float), "the physics layer expects single-precision Bullet");

inline btVector3 ToBt(const Vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 FromBt(const btVector3& v)
{
    return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const Quat& q)
{
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat FromBt(const btQuaternion& q)
{
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(const Pose& p)
{
    return btTransform(ToBt(p.orientation), ToBt(p.position));
}
inline Pose FromBt(const btTransform& t)
{
    return Pose(FromBt(t.getOrigin()), FromBt(t.getRotation()));
}

// Marks on engine shapes (user index) telling what their user pointer is.
constexpr int kShapeTag = 0x50485331;  // user pointer: our Shape
constexpr int kQueryTag = 0x50485132;  // user pointer: a QueryContext

// Marks on engine objects (user index); their user pointer is the Actor.
constexpr int kBodyObject = 1;
constexpr int kTriggerObject = 2;

// Accepts or refuses a shape for a query or a controller sweep.
using ShapePredicate = std::function<bool(const Shape&)>;

struct QueryContext
{
    const ShapePredicate* accept = nullptr;
};

inline Shape* ShapeOf(const btCollisionShape* shape)
{
    return shape && shape->getUserIndex() == kShapeTag ? static_cast<Shape*>(shape->getUserPointer()) : nullptr;
}

// The shape behind a collision wrapper: the wrapper's own shape, or that of
// the nearest parent (a triangle's mesh, a child's compound).
inline Shape* ShapeOf(const btCollisionObjectWrapper* wrapper)
{
    for (; wrapper; wrapper = wrapper->m_parent)
    {
        if (Shape* s = ShapeOf(wrapper->getCollisionShape()))
            return s;
    }
    return nullptr;
}

inline Actor* ActorOf(const btCollisionObject* object)
{
    if (!object)
        return nullptr;
    const int kind = object->getUserIndex();
    return kind == kBodyObject || kind == kTriggerObject ? static_cast<Actor*>(object->getUserPointer()) : nullptr;
}

// The engine's world with the bounds brought up to date once a step, after
// the poses are final, where queries and triggers read them. The collision
// pass of the next step finds them current (every pose set between steps
// updates its own actor's bounds), so it only updates them itself when
// objects were added or their broadphase entries remade since.
class DynamicsWorld : public btDiscreteDynamicsWorld
{
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // One simulation call of dt seconds, then the bounds.
    void Advance(btScalar dt)
    {
        stepSimulation(dt, 0, dt);
        m_boundsCurrent = false;
        updateAabbs();
    }

    void updateAabbs() override
    {
        if (m_boundsCurrent)
            return;
        btDiscreteDynamicsWorld::updateAabbs();
        m_boundsCurrent = true;
    }
    void addCollisionObject(btCollisionObject* object, int group, int mask) override
    {
        m_boundsCurrent = false;
        ++m_objectChanges;
        btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    }
    void addRigidBody(btRigidBody* body) override
    {
        m_boundsCurrent = false;
        ++m_objectChanges;
        btDiscreteDynamicsWorld::addRigidBody(body);
    }
    void addRigidBody(btRigidBody* body, int group, int mask) override
    {
        m_boundsCurrent = false;
        ++m_objectChanges;
        btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    }
    void refreshBroadphaseProxy(btCollisionObject* object) override
    {
        m_boundsCurrent = false;
        ++m_objectChanges;
        btDiscreteDynamicsWorld::refreshBroadphaseProxy(object);
    }
    void removeRigidBody(btRigidBody* body) override
    {
        ++m_objectChanges;
        btDiscreteDynamicsWorld::removeRigidBody(body);
    }
    void removeCollisionObject(btCollisionObject* object) override
    {
        ++m_objectChanges;
        btDiscreteDynamicsWorld::removeCollisionObject(object);
    }

    // Changes with every object added, removed or given a new broadphase
    // entry: what is kept of the objects themselves is made again then.
    uint64_t ObjectChanges() const { return m_objectChanges; }

private:
    bool m_boundsCurrent = false;
    uint64_t m_objectChanges = 0;
};

// An engine shape for a query volume; `transform` places it.
struct VolumeShape
{
    std::unique_ptr<btConvexShape> shape;
    btTransform transform;
};
bool MakeVolumeShape(const QueryVolume& volume, VolumeShape& out);
}

struct World::Impl
{
    explicit Impl(World& owner, const WorldDesc& desc);
    ~Impl();

    World& self;
    WorldDesc desc;

    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<detail::DynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> pairFilter;

    // Filtering.
    uint32_t groupTable[kGroupCount] = {};  // bit g2 of entry g1: the pair collides
    FilterOp ops[3] = {FilterOp::Or, FilterOp::Or, FilterOp::And};
    bool filterBool = true;
    GroupsMask constants[2];
    bool filterTableChanged = false;

    std::vector<Material> materials;

    // Objects.
    std::vector<std::unique_ptr<Actor>> ownedActors;
    std::vector<Actor*> actors;  // creation order
    std::vector<std::unique_ptr<CharacterController>> ownedControllers;
    std::vector<CharacterController*> controllers;
    std::vector<Shape*> triggerShapes;
    std::vector<Actor*> dirtyActors;
    uint64_t nextActorId = 1;
    uint64_t nextShapeId = 1;

    // Reports.
    ContactReport* contactReport = nullptr;
    TriggerReport* triggerReport = nullptr;
    int callbackDepth = 0;
    bool delivering = false;
    std::vector<Actor*> pendingReleases;
    std::vector<CharacterController*> pendingControllerReleases;

    // Actor pairs are known by their two actor ids, the lower first.
    using PairKey = std::pair<uint64_t, uint64_t>;
    struct TouchRecord
    {
        PairKey key;
        Actor* actors[2] = {nullptr, nullptr};
        Vec3 lastPoint;
        bool hasPoint = false;
    };
    std::vector<TouchRecord> touching;  // the pairs touching after the last step, by key
    // Storage of the per-step contact bookkeeping, kept from step to step.
    struct ManifoldEntry
    {
        PairKey key;
        int manifold = 0;
    };
    std::vector<ManifoldEntry> stepManifolds;
    std::vector<ContactPair> stepPairs;  // the first stepPairCount are this step's
    size_t stepPairCount = 0;
    std::vector<TouchRecord> stepTouching;
    // A trigger shape and a shape inside it, keyed by their ids.
    struct TriggerRecord
    {
        PairKey key;  // trigger shape id, other shape id
        Shape* trigger = nullptr;
        Shape* other = nullptr;
    };
    std::vector<TriggerRecord> triggerPairs;  // inside after the last step, by key
    std::vector<TriggerRecord> stepTriggers;  // storage of this step's, kept from step to step

    std::function<void(const std::string&)> errorHandler;

    // The sphere shapes of the world with their centres side by side, for
    // the sphere queries asked hundreds of times a frame: made again when
    // objects come or go, the centres copied again after each step, and an
    // actor's own centres whenever it is put somewhere. Objects with any
    // other form are listed apart and tested by the engine.
    struct SphereEntry
    {
        btVector3 centre;
        btScalar radius = 0;
        Shape* shape = nullptr;
        const btCollisionObject* object = nullptr;
        int child = -1;  // its place in the object's compound; -1 without one
    };
    struct SphereIndex
    {
        bool built = false;
        uint64_t objectChanges = 0;  // DynamicsWorld::ObjectChanges when made
        uint64_t steps = 0;          // `steps` when the centres were copied
        std::vector<SphereEntry> spheres;
        // The spheres' centres and radii again, one array each, ordered by x
        // (a centre that is not a number last): a query looks at the run
        // within its reach along x, by squared distances first.
        std::vector<float> x, y, z, r;
        std::vector<uint32_t> entryAt;  // the entry at each place of the order
        std::vector<uint32_t> placeOf;  // each entry's place in the order
        float largestRadius = 0.0f;
        std::vector<btCollisionObject*> others;
        // Each object's run of entries (first, count).
        std::unordered_map<const btCollisionObject*, std::pair<uint32_t, uint32_t>> runs;

        // The entry's centre, its place in the order moved to match.
        void SetCentre(uint32_t i, const btVector3& centre)
        {
            spheres[i].centre = centre;
            const float cx = static_cast<float>(centre.x());
            const float key = cx == cx ? cx : std::numeric_limits<float>::infinity();
            uint32_t k = placeOf[i];
            while (k > 0 && x[k - 1] > key)
            {
                Take(k, k - 1);
                --k;
            }
            while (k + 1 < x.size() && x[k + 1] < key)
            {
                Take(k, k + 1);
                ++k;
            }
            x[k] = key;
            y[k] = static_cast<float>(centre.y());
            z[k] = static_cast<float>(centre.z());
            r[k] = static_cast<float>(spheres[i].radius);
            entryAt[k] = i;
            placeOf[i] = k;
        }
        // Place `to` takes what stands at place `from`.
        void Take(uint32_t to, uint32_t from)
        {
            x[to] = x[from];
            y[to] = y[from];
            z[to] = z[from];
            r[to] = r[from];
            entryAt[to] = entryAt[from];
            placeOf[entryAt[to]] = to;
        }
    };
    mutable SphereIndex sphereIndex;
    uint64_t steps = 0;
    uint64_t placements = 0;  // actors put somewhere (UpdateBounds)
    const SphereIndex& CurrentSphereIndex() const;
    void RefreshSphereCentres(const btCollisionObject* object) const;

    // Helpers shared by the parts of the layer.
    void Fail(std::string* error, const std::string& text) const;
    bool PairPasses(const Actor& a, const Actor& b) const;
    void MarkFilterDirty(Actor& actor);
    void ApplyFilterChanges();
    uint64_t FilterKey(const Actor& actor) const;
    void RefreshProxies(Actor& actor);

    btTransform BodyTransform(const Actor& actor) const;
    btTransform ShapeTransform(const Shape& shape) const;
    void SyncTriggerObjects(Actor& actor);
    void SyncTriggerObject(Shape& trigger);
    void UpdateBounds(Actor& actor);

    void BeginCallbacks() { ++callbackDepth; }
    void EndCallbacks();
    void DestroyActorNow(Actor* actor);
    void DestroyControllerNow(CharacterController* controller);

    // Query machinery with a shape predicate.
    bool AcceptsForQuery(const Shape& shape, const QueryFilter& filter) const;
    // A ray's closest hit (true when there is one), or every hit nearest
    // first; one of closestHit and allHits is given.
    bool RayQuery(const btVector3& from, const btVector3& to, const detail::ShapePredicate& accept,
                  RaycastHit* closestHit, std::vector<RaycastHit>* allHits) const;
    // The closest shape a convex shape meets moving from `from` to `to`: hits
    // holds it, or nothing.
    void SweepQuery(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                    const detail::ShapePredicate& accept, std::vector<SweepHit>& hits) const;
    // Contacts between a query object and the accepted shapes: each accepted
    // shape once with the deepest point (distance <= maxDistance).
    struct OverlapContact
    {
        Shape* shape = nullptr;
        btVector3 normal;  // from the shape towards the query volume
        btScalar distance = 0;
    };
    void OverlapQuery(btCollisionObject& queryObject, const detail::ShapePredicate& accept, bool accurate,
                      std::vector<OverlapContact>& contacts) const;
    // Ray against one shape only.
    bool RayAgainstShape(const Shape& shape, const btVector3& from, const btVector3& to, btVector3& normal,
                         btScalar& fraction) const;

    // Step parts.
    void CollectAndDeliver(float dt);
};
}
