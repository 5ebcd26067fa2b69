/*
 * Runs a physics world on top of Bullet: it makes actors and their shapes, steps the simulation,
 * reports contacts and trigger events, and answers ray, sweep, overlap and culling queries. Engine
 * shapes and objects carry a user index and a pointer back to this layer's types, which is how
 * engine callbacks find the Shape or Actor to ask. Filter changes are marked when made and applied
 * at the start of the next Step, which then advances the engine, moves trigger objects and
 * delivers reports. Releases asked for during delivery wait until the outermost callback ends.
 */
#include "platform/physics/World.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/physics/CharacterController.h"
#include "platform/physics/TriangleMesh.h"
#include "platform/physics/WorldImpl.h"

namespace physics
{
using namespace detail;

namespace
{
// ---------------------------------------------------------------------------
// Engine-wide hooks. They only look at shapes tagged by this layer, so they
// serve every world at once.

// Decides, child by child, whether two shapes of compound bodies meet, and
// which children a query volume may meet.
bool ChildPairFilter(const btCollisionShape* a, const btCollisionShape* b)
{
    // A shape tagged kQueryTag belongs to a running query, and its user pointer holds a
    // QueryContext instead of a Shape. This case must come before the ShapeOf calls below, which
    // are meant for shapes of actors.
    if (a->getUserIndex() == kQueryTag || b->getUserIndex() == kQueryTag)
    {
        const btCollisionShape* query = a->getUserIndex() == kQueryTag ? a : b;
        const btCollisionShape* other = query == a ? b : a;
        const auto* context = static_cast<const QueryContext*>(query->getUserPointer());
        const Shape* shape = ShapeOf(other);
        // The pair is refused only when a shape, a context and a predicate are all there and the
        // predicate says no. A missing piece lets the child through.
        return !shape || !context || !context->accept || (*context->accept)(*shape);
    }
    const Shape* sa = ShapeOf(a);
    const Shape* sb = ShapeOf(b);
    // A pair with a shape this layer does not know is left to the engine's normal handling.
    if (!sa || !sb)
        return true;
    // The broadphase filter passed the two actors because some pair of their shapes may meet. Here
    // the individual pair is judged, so a compound's refused children make no contacts.
    return sa->GetActor().GetWorld().ShapesCollide(*sa, *sb);
}

// Combines the two shapes' materials for a new contact point (averages).
bool CombineMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int)
{
    // Bullet calls this when it adds a contact point and one of the objects has
    // CF_CUSTOM_MATERIAL_CALLBACK, a flag CreateActor sets on the bodies it makes.
    const Shape* s0 = ShapeOf(w0);
    const Shape* s1 = ShapeOf(w1);
    if (!s0 || !s1)
        return false;
    const World& world = s0->GetActor().GetWorld();
    // GetMaterial answers an index out of range with material 0, so a shape's index needs no check
    // here.
    const Material& m0 = world.GetMaterial(s0->MaterialIndex());
    const Material& m1 = world.GetMaterial(s1->MaterialIndex());
    // Frictions of 0.2 and 0.6 give 0.4. The body's own friction, taken from its first solid
    // shape, is replaced by this value for the point.
    point.m_combinedFriction = 0.5f * (m0.dynamicFriction + m1.dynamicFriction);
    point.m_combinedRestitution = 0.5f * (m0.restitution + m1.restitution);
    return true;
}

// The three pointers are globals of Bullet. Each new world stores the same addresses again, so
// making several worlds changes nothing.
void InstallEngineHooks()
{
    gCompoundChildShapePairCallback = &ChildPairFilter;
    gCompoundCompoundChildShapePairCallback = &ChildPairFilter;
    gContactAddedCallback = &CombineMaterials;
}

// Broadphase pair filter: which bodies get contacts at all.
struct PairFilter : public btOverlapFilterCallback
{
    // The filter keeps a reference to the Impl that owns it, and asks it about actors for as long
    // as the broadphase holds the filter.
    explicit PairFilter(const World::Impl& impl) : m_impl(impl) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override
    {
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        // Trigger volumes are tested on their own after each step.
        if (o0->getUserIndex() != kBodyObject || o1->getUserIndex() != kBodyObject)
            return false;
        const Actor* a0 = ActorOf(o0);
        const Actor* a1 = ActorOf(o1);
        if (!a0 || !a1 || a0 == a1)
            return false;
        // This is the coarse answer for two whole actors. It is asked when the broadphase finds a
        // new pair, and the engine then keeps the pair, which is why later filter changes need
        // RefreshProxies.
        return m_impl.PairPasses(*a0, *a1);
    }
    const World::Impl& m_impl;
};

// Works bit by bit on whole words. With a = 1100 and b = 1010 in binary, And gives 1000, Or 1110
// and Xor 0110, while Nxor sets all 32 bits except the two that Xor set.
uint32_t ApplyOp(FilterOp op, uint32_t a, uint32_t b)
{
    switch (op)
    {
    case FilterOp::And:
        return a & b;
    case FilterOp::Or:
        return a | b;
    case FilterOp::Xor:
        return a ^ b;
    case FilterOp::Nand:
        return ~(a & b);
    case FilterOp::Nor:
        return ~(a | b);
    case FilterOp::Nxor:
        return ~(a ^ b);
    }
    // Reached only by a value outside the enumerators, which then counts as no bits set.
    return 0;
}

// Folds bytes into a running hash, xor first and multiply second, as FNV-1a does. The hash goes in
// and out through h, so calls can be chained, and both the order of the calls and the order of the
// bytes change the result.
void HashBytes(uint64_t& h, const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
    {
        h ^= p[i];
        h *= 1099511628211ull;
    }
}

bool IsFiniteVector(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Gives the volume of the convex hull around the points, or 0 when there are fewer than 4 points
// or the hull comes out flat. It cuts the hull into tetrahedra that share one inner point and adds
// up their volumes.
float HullVolume(const std::vector<Vec3>& points)
{
    btConvexHullComputer hull;
    if (points.size() < 4)
        return 0.0f;
    hull.compute(&points[0].x, sizeof(Vec3), static_cast<int>(points.size()), 0, 0);
    if (hull.vertices.size() < 4 || hull.faces.size() < 4)
        return 0.0f;
    // The mean of the hull's corners lies inside the hull, because the hull is convex. The
    // tetrahedra built on it therefore fill the hull without overlapping.
    btVector3 centre(0, 0, 0);
    for (int i = 0; i < hull.vertices.size(); ++i)
        centre += hull.vertices[i];
    centre /= btScalar(hull.vertices.size());
    btScalar volume = 0;
    for (int f = 0; f < hull.faces.size(); ++f)
    {
        // A face is stored as the index of one of its edges, and the other edges are reached by
        // walking round. The walk makes a fan from the first corner: a face with corners 0, 1, 2,
        // 3 gives the triangles 0-1-2 and 0-2-3.
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const btConvexHullComputer::Edge* edge = first->getNextEdgeOfFace();
        const btVector3& a = hull.vertices[first->getSourceVertex()];
        const btConvexHullComputer::Edge* next = edge->getNextEdgeOfFace();
        while (next != first)
        {
            const btVector3& b = hull.vertices[edge->getSourceVertex()];
            const btVector3& c = hull.vertices[next->getSourceVertex()];
            // A sixth of the triple product is the volume of one tetrahedron, and the absolute
            // value makes the winding of the face irrelevant. For a unit cube each face adds 1/6,
            // and the six faces add up to 1.
            volume += btFabs((a - centre).dot((b - centre).cross(c - centre))) / btScalar(6);
            edge = next;
            next = next->getNextEdgeOfFace();
        }
    }
    return volume;
}

// The engine's implicit gyroscopic step solves a 3x3 system in a body's
// inertia. For a body as large as a planet (a moon of 30 km radius already has
// an inertia of about 1e23) that system's determinant overflows single
// precision, and the first contact turns the body's motion, and that of what
// touches it, into NaN. A body that heavy turns too slowly for the term to
// matter: above this inertia it goes without it.
constexpr btScalar kWorldMaxGyroscopicInertia = 1e12f;

// Used by CreateActor to turn a density into a mass. Sizes come from the shape, but the hull's
// points are read from the description, because the shape does not keep them.
float ShapeVolume(const Shape& shape, const ShapeDesc& desc)
{
    constexpr float kPi = 3.14159265358979f;
    switch (shape.Type())
    {
    case ShapeType::Sphere:
        return 4.0f / 3.0f * kPi * shape.Radius() * shape.Radius() * shape.Radius();
    case ShapeType::Box:
        // The factor 8 comes from half extents: 1, 2 and 3 describe a box of 2 by 4 by 6, which is
        // 48.
        return 8.0f * shape.HalfExtents().x * shape.HalfExtents().y * shape.HalfExtents().z;
    case ShapeType::Capsule:
        // The height covers the straight part alone, and the two round ends add up to one sphere.
        // Radius 1 and height 2 give about 6.28 + 4.19 = 10.47.
        return kPi * shape.Radius() * shape.Radius() * shape.Height() +
               4.0f / 3.0f * kPi * shape.Radius() * shape.Radius() * shape.Radius();
    case ShapeType::ConvexHull:
        return HullVolume(desc.hullPoints);
    case ShapeType::TriangleMesh:
        // A mesh adds no mass. ValidateShape refuses meshes on dynamic actors, so this value does
        // not reach a body that needs one.
        return 0.0f;
    }
    return 0.0f;
}

// Holds the margin to a fifth of the smallest half extent, so that a thin box is not mostly
// margin. With a margin of 0.04, a smallest half extent of 0.5 keeps 0.04, while 0.1 brings it
// down to 0.02.
btScalar BoxMargin(const Vec3& half, float margin)
{
    const float smallest = std::min(half.x, std::min(half.y, half.z));
    return std::min(margin, 0.2f * smallest);
}

// Calls fn(shape, engine shape, world transform) for each of an engine
// object's shapes of ours.
template <typename Fn>
void ForEachShape(const btCollisionObject* object, Fn&& fn)
{
    // A trigger object holds its one shape directly, so the object's transform is also the
    // shape's.
    if (object->getUserIndex() == kTriggerObject)
    {
        if (Shape* s = ShapeOf(object->getCollisionShape()))
            fn(*s, object->getCollisionShape(), object->getWorldTransform());
        return;
    }
    // Objects that are neither triggers nor bodies of this layer have no shapes to hand out.
    if (object->getUserIndex() != kBodyObject)
        return;
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->isCompound())
    {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
        {
            // Child transforms are relative to the body's frame, which for a dynamic compound is
            // the mass frame and not the actor's pose. The product is therefore the shape's place
            // in the world. Children unknown to ShapeOf are passed over.
            if (Shape* s = ShapeOf(compound->getChildShape(i)))
                fn(*s, compound->getChildShape(i), object->getWorldTransform() * compound->getChildTransform(i));
        }
    }
    else if (Shape* s = ShapeOf(shape))
    {
        fn(*s, shape, object->getWorldTransform());
    }
}

struct ObjectCollector : public btBroadphaseAabbCallback
{
    bool process(const btBroadphaseProxy* proxy) override
    {
        // Hits are appended to what is already there, so a collector that is used again has to be
        // emptied first.
        objects.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<btCollisionObject*> objects;
};
}

// Builds the engine shape and the start transform for a query volume. It returns false for sizes
// that are not above 0 and leaves out untouched in that case. The sizes are tested as "not above
// 0" so that NaN fails as well.
bool detail::MakeVolumeShape(const QueryVolume& volume, VolumeShape& out)
{
    switch (volume.kind)
    {
    case QueryVolume::Kind::Sphere:
        if (!(volume.radius > 0.0f))
            return false;
        out.shape.reset(new btSphereShape(volume.radius));
        out.transform = btTransform(btQuaternion::getIdentity(), ToBt(volume.p0));
        return true;
    case QueryVolume::Kind::Capsule:
    {
        if (!(volume.radius > 0.0f))
            return false;
        // The volume's two points are the centres of the round ends. Their distance is the length
        // of the straight part, which is what btCapsuleShape takes as its height.
        const btVector3 axis = ToBt(volume.p1 - volume.p0);
        const btScalar length = axis.length();
        const btVector3 centre = ToBt((volume.p0 + volume.p1) * 0.5f);
        // Two points that nearly coincide give no usable axis, and dividing by the length below
        // would blow up. The capsule is then just a sphere.
        if (length < btScalar(1e-6))
        {
            out.shape.reset(new btSphereShape(volume.radius));
            out.transform = btTransform(btQuaternion::getIdentity(), centre);
            return true;
        }
        out.shape.reset(new btCapsuleShape(volume.radius, length));
        // Bullet's capsule stands along its own Y axis, so it is turned from Y onto the real axis.
        // Points (0,0,0) and (4,0,0) give a length of 4, a centre of (2,0,0) and a turn from Y to
        // X.
        out.transform = btTransform(shortestArcQuat(btVector3(0, 1, 0), axis / length), centre);
        return true;
    }
    case QueryVolume::Kind::Box:
    {
        const Vec3& h = volume.halfExtents;
        if (!(h.x > 0.0f && h.y > 0.0f && h.z > 0.0f))
            return false;
        auto* box = new btBoxShape(ToBt(h));
        // A box's margin lies inside its half extents, so changing it does not change the outer
        // size.
        box->setMargin(BoxMargin(h, 0.04f));
        out.shape.reset(box);
        // The engine expects a unit rotation, while the caller's quaternion may have drifted from
        // unit length.
        out.transform = btTransform(ToBt(volume.orientation).normalized(), ToBt(volume.p0));
        return true;
    }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Impl

World::Impl::Impl(World& owner, const WorldDesc& worldDesc) : self(owner), desc(worldDesc)
{
    // The hooks are in place before a body can exist, so no contact is ever made without them. The
    // engine parts below follow in order of need: the dispatcher takes the configuration, and the
    // world takes all four.
    InstallEngineHooks();
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<DynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), configuration.get());
    pairFilter = std::make_unique<PairFilter>(*this);
    // The filter has to be set before the first body is added, since pairs found earlier would be
    // accepted without it.
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(pairFilter.get());
    world->setGravity(ToBt(desc.gravity));
    // A step then refreshes the bounds of active objects alone. An actor that is moved while at
    // rest needs UpdateBounds, or queries and pair finding would still see it at its old place.
    world->setForceUpdateAllAabbs(false);
    btContactSolverInfo& info = world->getSolverInfo();
    // The solver gets at least one iteration, even when the description asks for 0 or fewer.
    info.m_numIterations = std::max(1, desc.solverIterations);
    info.m_restitutionVelocityThreshold = desc.bounceThreshold;
    // At the start every group collides with every group, as each row has all 32 bits set.
    for (uint32_t& row : groupTable)
        row = 0xFFFFFFFFu;
    // Material 0 is the default one. GetMaterial falls back to it, so the list must not be empty.
    materials.push_back(desc.defaultMaterial);
}

World::Impl::~Impl()
{
    // Engine objects leave the world while their actors still exist. Destroying the actors first
    // would leave the world with pointers to objects that are gone.
    for (Actor* actor : actors)
    {
        if (actor->m_body)
            world->removeRigidBody(actor->m_body);
        for (Shape* s : actor->Shapes())
        {
            if (s->m_triggerObject)
                world->removeCollisionObject(s->m_triggerObject);
        }
    }
    // Controllers go before the actors, and both go before the world.
    ownedControllers.clear();
    actors.clear();
    ownedActors.clear();
    // The world is destroyed here, while the broadphase, dispatcher, solver and configuration it
    // points to still exist.
    world.reset();
}

// Passes one message to the caller's string and to the error handler. Either may be missing. The
// caller of Fail still has to return its own failure value.
void World::Impl::Fail(std::string* error, const std::string& text) const
{
    if (error)
        *error = text;
    if (errorHandler)
        errorHandler(text);
}

bool World::Impl::PairPasses(const Actor& a, const Actor& b) const
{
    if (a.HasFlag(ActorFlag::DisableCollision) || b.HasFlag(ActorFlag::DisableCollision))
        return false;
    // Static and kinematic actors never touch each other.
    if (!a.IsDynamic() && !b.IsDynamic())
        return false;
    // One pair of shapes that may collide is enough to let two actors through, and ChildPairFilter
    // sorts out the rest. Trigger shapes are not in these lists, so an actor with triggers alone
    // passes with nobody.
    for (const Shape* sa : a.m_solidShapes)
    {
        for (const Shape* sb : b.m_solidShapes)
        {
            if (self.ShapesCollide(*sa, *sb))
                return true;
        }
    }
    return false;
}

void World::Impl::MarkFilterDirty(Actor& actor)
{
    // The flag keeps an actor from being listed twice, however often its filter settings change
    // between two steps. ApplyFilterChanges clears it.
    if (!actor.m_filterDirty)
    {
        actor.m_filterDirty = true;
        dirtyActors.push_back(&actor);
    }
}

// Hashes the filter settings an actor brings along: its own DisableCollision bit and, for each
// shape, the group, the DisableCollision bit and the mask. A new per-actor or per-shape filter
// setting has to be added here, or changes to it would not refresh existing pairs. The world's own
// tables are left out, as filterTableChanged covers them.
uint64_t World::Impl::FilterKey(const Actor& actor) const
{
    uint64_t h = 1469598103934665603ull;
    const uint32_t actorBits = actor.m_flags & ActorFlag::DisableCollision;
    HashBytes(h, &actorBits, sizeof actorBits);
    for (const Shape* s : actor.m_shapeList)
    {
        // The values are copied into one array of plain words, so no padding bytes get into the
        // hash.
        const uint32_t values[6] = {s->m_group,
                                    s->m_flags & ShapeFlag::DisableCollision,
                                    s->m_groupsMask.bits[0],
                                    s->m_groupsMask.bits[1],
                                    s->m_groupsMask.bits[2],
                                    s->m_groupsMask.bits[3]};
        HashBytes(h, values, sizeof values);
    }
    return h;
}

// Gives the body a fresh broadphase proxy, so its old pairs are dropped and the filter is asked
// about its neighbours again. A dynamic body is woken too: one that sleeps on a floor it no longer
// collides with has to start falling.
void World::Impl::RefreshProxies(Actor& actor)
{
    if (actor.m_body && actor.m_body->getBroadphaseHandle())
    {
        world->refreshBroadphaseProxy(actor.m_body);
        if (actor.IsDynamic())
            actor.m_body->activate(true);
    }
}

void World::Impl::ApplyFilterChanges()
{
    if (filterTableChanged)
    {
        // A change to the world's tables can affect every pair, so all actors are refreshed. Their
        // keys are stored as well, so that the next single change is compared with the right
        // value.
        for (Actor* a : actors)
        {
            RefreshProxies(*a);
            a->m_appliedFilterKey = FilterKey(*a);
            a->m_filterDirty = false;
        }
        dirtyActors.clear();
        filterTableChanged = false;
        return;
    }
    for (Actor* a : dirtyActors)
    {
        a->m_filterDirty = false;
        const uint64_t key = FilterKey(*a);
        // A setting that was changed and put back before the step gives the old key again, and the
        // costly refresh is left out.
        if (key != a->m_appliedFilterKey)
        {
            RefreshProxies(*a);
            a->m_appliedFilterKey = key;
        }
    }
    dirtyActors.clear();
}

// Returns where the body's frame stands, which is the mass frame and not the actor's own pose.
// Without a body the same frame is worked out from the stored pose, so callers can treat both
// cases alike.
btTransform World::Impl::BodyTransform(const Actor& actor) const
{
    if (actor.m_body)
        return actor.m_body->getWorldTransform();
    return ToBt(actor.m_staticPose) * ToBt(actor.m_massFrame);
}

btTransform World::Impl::ShapeTransform(const Shape& shape) const
{
    const Actor& actor = *shape.m_actor;
    // A child of the compound is placed through the body, because its child transform was already
    // moved into the mass frame. Other shapes, triggers among them, are placed by the actor's pose
    // and their own local pose.
    if (shape.m_childIndex >= 0 && actor.m_compound)
        return BodyTransform(actor) * actor.m_compound->getChildTransform(shape.m_childIndex);
    return ToBt(actor.GlobalPose()) * ToBt(shape.m_localPose);
}

void World::Impl::SyncTriggerObjects(Actor& actor)
{
    for (Shape* s : actor.m_shapeList)
    {
        if (s->m_triggerObject)
            SyncTriggerObject(*s);
    }
}

// The transform is set first, because the bounds are worked out from it. The bounds need this call
// of their own, since the engine is told not to refresh all of them in a step.
void World::Impl::SyncTriggerObject(Shape& trigger)
{
    trigger.m_triggerObject->setWorldTransform(ShapeTransform(trigger));
    world->updateSingleAabb(trigger.m_triggerObject);
}

// To be called once an actor has been placed somewhere new. It brings the broadphase, the trigger
// objects and the sphere index in line with the new place.
void World::Impl::UpdateBounds(Actor& actor)
{
    if (actor.m_body)
        world->updateSingleAabb(actor.m_body);
    SyncTriggerObjects(actor);
    // The count feeds StateVersion, so a caller can notice a move made between two steps.
    ++placements;
    // The sphere index follows the actor at once while it is current (an
    // outdated one is made again at its next use anyway).
    if (sphereIndex.built && sphereIndex.objectChanges == world->ObjectChanges() && sphereIndex.steps == steps)
    {
        // The body and each trigger object have runs of their own in the index, so each is
        // refreshed separately.
        if (actor.m_body)
            RefreshSphereCentres(actor.m_body);
        for (const Shape* s : actor.m_shapeList)
            if (s->m_triggerObject)
                RefreshSphereCentres(s->m_triggerObject);
    }
}

namespace
{
// Where a sphere of the index stands now: as ForEachShape places it.
btVector3 SphereCentreNow(const World::Impl::SphereEntry& entry)
{
    // A negative child means that the sphere is the object's whole shape. Otherwise it is that
    // child of the object's compound.
    const btTransform& transform = entry.object->getWorldTransform();
    if (entry.child < 0)
        return transform.getOrigin();
    const auto* compound = static_cast<const btCompoundShape*>(entry.object->getCollisionShape());
    return (transform * compound->getChildTransform(entry.child)).getOrigin();
}
}

void World::Impl::RefreshSphereCentres(const btCollisionObject* object) const
{
    // A run holds the first entry and the number of entries: {4, 3} covers entries 4, 5 and 6.
    // Objects without a run have no spheres in the index, or stand in its list of others, and need
    // no update.
    const auto run = sphereIndex.runs.find(object);
    if (run == sphereIndex.runs.end())
        return;
    for (uint32_t i = run->second.first; i < run->second.first + run->second.second; ++i)
        sphereIndex.SetCentre(i, SphereCentreNow(sphereIndex.spheres[i]));
}

// Brings the sphere index up to date with as little work as it can. If objects were added or
// removed it is built again, if only steps have passed the centres are moved, and otherwise it is
// returned as it stands. It writes to the index although it is const, so queries of one world that
// use it must not run at the same time.
const World::Impl::SphereIndex& World::Impl::CurrentSphereIndex() const
{
    SphereIndex& index = sphereIndex;
    if (index.built && index.objectChanges == world->ObjectChanges())
    {
        if (index.steps != steps)
        {
            // The set of objects is the same, so radii, entries and runs still hold. Only the
            // centres may have moved.
            for (uint32_t i = 0; i < index.spheres.size(); ++i)
                index.SetCentre(i, SphereCentreNow(index.spheres[i]));
            index.steps = steps;
        }
        return index;
    }
    index.spheres.clear();
    index.others.clear();
    index.runs.clear();
    const btCollisionObjectArray& objects = world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
    {
        btCollisionObject* object = objects[i];
        // Remembers where this object's spheres begin, both for its run and for taking them back
        // if another form turns up.
        const uint32_t first = static_cast<uint32_t>(index.spheres.size());
        bool other = false;
        ForEachShape(object, [&](Shape& shape, const btCollisionShape* engineShape, const btTransform& transform) {
            if (engineShape->getShapeType() != SPHERE_SHAPE_PROXYTYPE)
            {
                other = true;
                return;
            }
            SphereEntry entry;
            entry.centre = transform.getOrigin();
            entry.radius = static_cast<const btSphereShape*>(engineShape)->getRadius();
            entry.shape = &shape;
            entry.object = object;
            if (object->getUserIndex() == kBodyObject && object->getCollisionShape()->isCompound())
            {
                const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
                // ForEachShape does not pass the child's number, so it is found by comparing
                // engine shapes. Each shape of an actor has an engine shape of its own, which
                // makes the match unique.
                for (int c = 0; c < compound->getNumChildShapes(); ++c)
                    if (compound->getChildShape(c) == engineShape)
                        entry.child = c;
            }
            index.spheres.push_back(entry);
        });
        if (other)
        {
            // The whole object goes to the engine's test, spheres and all.
            index.spheres.resize(first);
            index.others.push_back(object);
        }
        else if (index.spheres.size() > first)
            index.runs[object] = {first, static_cast<uint32_t>(index.spheres.size() - first)};
    }
    const size_t count = index.spheres.size();
    // The arrays hold one value per place, ordered by x. Infinity in the places not yet filled
    // keeps them behind all real centres while entries are put in one at a time.
    index.x.assign(count, std::numeric_limits<float>::infinity());
    index.y.assign(count, 0.0f);
    index.z.assign(count, 0.0f);
    index.r.assign(count, 0.0f);
    // Entries keep their number while their places change. A query finds a place in the ordered
    // arrays and uses entryAt to get from there to the entry.
    index.entryAt.resize(count);
    index.placeOf.resize(count);
    index.largestRadius = 0.0f;
    for (uint32_t i = 0; i < count; ++i)
    {
        index.entryAt[i] = i;
        index.placeOf[i] = i;
    }
    // Each entry put in order among those before it (the places after it
    // stand empty, at infinity).
    for (uint32_t i = 0; i < count; ++i)
    {
        index.SetCentre(i, index.spheres[i].centre);
        // A query adds the largest radius to its own to know how far along x it has to look.
        index.largestRadius = std::max(index.largestRadius, static_cast<float>(index.spheres[i].radius));
    }
    index.built = true;
    // These two stamps are what the checks at the top compare, so they are taken once the index is
    // complete.
    index.objectChanges = world->ObjectChanges();
    index.steps = steps;
    return index;
}

// Closes one BeginCallbacks. Only the outermost call carries out the releases that were put off,
// because until then some caller up the stack may still hold the actors.
void World::Impl::EndCallbacks()
{
    if (--callbackDepth > 0)
        return;
    callbackDepth = 0;
    // Destroying something may queue more releases, so the loop runs until both lists stay empty.
    while (!pendingReleases.empty() || !pendingControllerReleases.empty())
    {
        std::vector<CharacterController*> controllersToGo;
        // Each list is swapped out before it is walked. DestroyActorNow erases from
        // pendingReleases itself, which would upset a walk over that same list.
        controllersToGo.swap(pendingControllerReleases);
        for (CharacterController* c : controllersToGo)
            DestroyControllerNow(c);
        std::vector<Actor*> actorsToGo;
        actorsToGo.swap(pendingReleases);
        for (Actor* a : actorsToGo)
            DestroyActorNow(a);
    }
}

// Removes an actor for good: its records, its engine objects, its places in the lists and at last
// the actor itself. It must not run while reports are being delivered, so ReleaseActor and
// EndCallbacks decide when it is called.
void World::Impl::DestroyActorNow(Actor* actor)
{
    const uint64_t id = actor->Id();
    // Both kinds of records hold raw pointers to actors or shapes and would be read in the next
    // step. As they are dropped here, no EndTouch or Leave event follows for an actor that was
    // released.
    touching.erase(std::remove_if(touching.begin(), touching.end(),
                                  [id](const TouchRecord& r) { return r.key.first == id || r.key.second == id; }),
                   touching.end());
    triggerPairs.erase(std::remove_if(triggerPairs.begin(), triggerPairs.end(),
                                      [actor](const TriggerRecord& r) {
                                          return &r.trigger->GetActor() == actor || &r.other->GetActor() == actor;
                                      }),
                       triggerPairs.end());
    // The engine lets go of the body and the trigger objects while the actor and its shapes still
    // exist.
    if (actor->m_body)
        world->removeRigidBody(actor->m_body);
    for (Shape* s : actor->m_shapeList)
    {
        if (s->m_triggerObject)
        {
            world->removeCollisionObject(s->m_triggerObject);
            triggerShapes.erase(std::remove(triggerShapes.begin(), triggerShapes.end(), s), triggerShapes.end());
        }
    }
    dirtyActors.erase(std::remove(dirtyActors.begin(), dirtyActors.end(), actor), dirtyActors.end());
    pendingReleases.erase(std::remove(pendingReleases.begin(), pendingReleases.end(), actor), pendingReleases.end());
    actors.erase(std::remove(actors.begin(), actors.end(), actor), actors.end());
    for (auto it = ownedActors.begin(); it != ownedActors.end(); ++it)
    {
        // Erasing the owner destroys the actor, so this comes after everything that still reads it
        // or its shapes.
        if (it->get() == actor)
        {
            ownedActors.erase(it);
            break;
        }
    }
}

// ---------------------------------------------------------------------------
// World: settings and filtering

World::World(const WorldDesc& desc) : m_impl(std::make_unique<Impl>(*this, desc)) {}

World::~World() = default;

void World::SetGravity(const Vec3& gravity)
{
    // Gravity() answers from this copy, so it has to change together with the engine's value.
    m_impl->desc.gravity = gravity;
    m_impl->world->setGravity(ToBt(gravity));
    for (Actor* a : m_impl->actors)
    {
        if (a->m_body && a->IsDynamic())
            a->m_body->activate(true);
    }
}

Vec3 World::Gravity() const
{
    return m_impl->desc.gravity;
}

const Material& World::DefaultMaterial() const
{
    return m_impl->materials[0];
}

// Returns the index that shapes use to name the material. Index 0 is taken by the default, so the
// first material added gets 1.
int World::AddMaterial(const Material& material)
{
    m_impl->materials.push_back(material);
    return static_cast<int>(m_impl->materials.size()) - 1;
}

const Material& World::GetMaterial(int index) const
{
    // A negative or unknown index gives the default material and no error, so the result can be
    // used without a check.
    if (index < 0 || static_cast<size_t>(index) >= m_impl->materials.size())
        return m_impl->materials[0];
    return m_impl->materials[static_cast<size_t>(index)];
}

void World::SetGroupCollision(uint32_t group1, uint32_t group2, bool enable)
{
    // The group numbers are used as an index and as a shift below, and both need values under 32.
    if (group1 >= kGroupCount || group2 >= kGroupCount)
    {
        m_impl->Fail(nullptr, "SetGroupCollision: group out of range");
        return;
    }
    const uint32_t before1 = m_impl->groupTable[group1];
    const uint32_t before2 = m_impl->groupTable[group2];
    if (enable)
    {
        // Both rows are written to keep the table symmetric, so ShapesCollide may look a pair up
        // from either side. For groups 3 and 5 this sets bit 5 of row 3 and bit 3 of row 5.
        m_impl->groupTable[group1] |= 1u << group2;
        m_impl->groupTable[group2] |= 1u << group1;
    }
    else
    {
        m_impl->groupTable[group1] &= ~(1u << group2);
        m_impl->groupTable[group2] &= ~(1u << group1);
    }
    // Only a real change marks the table, since the mark makes the next Step refresh every actor.
    if (before1 != m_impl->groupTable[group1] || before2 != m_impl->groupTable[group2])
        m_impl->filterTableChanged = true;
}

bool World::GroupCollision(uint32_t group1, uint32_t group2) const
{
    // A group out of range collides with nothing. Otherwise the answer is bit group2 of row
    // group1.
    if (group1 >= kGroupCount || group2 >= kGroupCount)
        return false;
    return (m_impl->groupTable[group1] >> group2) & 1u;
}

void World::SetFilterOps(FilterOp op0, FilterOp op1, FilterOp op2)
{
    m_impl->ops[0] = op0;
    m_impl->ops[1] = op1;
    m_impl->ops[2] = op2;
    // ShapesCollide sees the new operations at once, but pairs the engine already keeps are judged
    // again only at the next Step.
    m_impl->filterTableChanged = true;
}

void World::SetFilterBool(bool value)
{
    m_impl->filterBool = value;
    m_impl->filterTableChanged = true;
}

void World::SetFilterConstants(const GroupsMask& k0, const GroupsMask& k1)
{
    m_impl->constants[0] = k0;
    m_impl->constants[1] = k1;
    m_impl->filterTableChanged = true;
}

// Mixes each mask with its constant, combines the two results and asks whether a bit is left in
// one of the four words. With Or and zero constants on both sides, And as the last operation and a
// filter value of true, masks that share a bit pass: 0110 and 0011 leave 0010. With a filter value
// of false the same two masks are refused.
bool World::GroupsMaskFilter(const GroupsMask& a, const GroupsMask& b) const
{
    const Impl& m = *m_impl;
    bool any = false;
    for (int i = 0; i < 4; ++i)
    {
        // The first operation and constant belong to a, the second to b. When they differ,
        // swapping the two masks can change the answer.
        const uint32_t left = ApplyOp(m.ops[0], a.bits[i], m.constants[0].bits[i]);
        const uint32_t right = ApplyOp(m.ops[1], b.bits[i], m.constants[1].bits[i]);
        any = any || ApplyOp(m.ops[2], left, right) != 0;
    }
    return any == m.filterBool;
}

bool World::ShapesCollide(const Shape& a, const Shape& b) const
{
    // The flag on one of the two shapes is enough to stop the collision. The groups come next, and
    // the mask test, the longest of the three, comes last.
    if ((a.m_flags | b.m_flags) & ShapeFlag::DisableCollision)
        return false;
    if (!((m_impl->groupTable[a.m_group] >> b.m_group) & 1u))
        return false;
    return GroupsMaskFilter(a.m_groupsMask, b.m_groupsMask);
}

void World::SetErrorHandler(std::function<void(const std::string&)> handler)
{
    m_impl->errorHandler = std::move(handler);
}

void World::SetContactReport(ContactReport* report)
{
    // The world does not own the report, so it has to stay alive until another one or null is set.
    // With null the contacts are still gathered, so setting a report later does not make lasting
    // contacts look new.
    m_impl->contactReport = report;
}

void World::SetTriggerReport(TriggerReport* report)
{
    m_impl->triggerReport = report;
}

bool World::IsDelivering() const
{
    // True while the reports are being called. It is already false again when the releases put off
    // during delivery are carried out.
    return m_impl->delivering;
}

const std::vector<Actor*>& World::Actors() const
{
    // This is the live list and not a copy. Creating or releasing actors changes it, so a loop
    // that does either has to walk a copy of its own.
    return m_impl->actors;
}

const std::vector<CharacterController*>& World::Controllers() const
{
    return m_impl->controllers;
}

// ---------------------------------------------------------------------------
// Actors

namespace
{
// Checks one shape description before anything is made from it, and puts the reason into why when
// it returns false. Sizes are tested as "not above 0" so that NaN is refused along with 0 and
// negative values. MakeEngineShape relies on these checks and makes none.
bool ValidateShape(const ShapeDesc& d, ActorType type, std::string& why)
{
    // The group is later used as a table index and a shift without another check.
    if (d.group >= kGroupCount)
    {
        why = "shape group above 31";
        return false;
    }
    if (!IsFiniteVector(d.localPose.position))
    {
        why = "shape pose is not finite";
        return false;
    }
    switch (d.type)
    {
    case ShapeType::Sphere:
        if (!(d.radius > 0.0f) || !std::isfinite(d.radius))
        {
            why = "sphere radius must be above 0";
            return false;
        }
        return true;
    case ShapeType::Box:
        if (!(d.halfExtents.x > 0.0f && d.halfExtents.y > 0.0f && d.halfExtents.z > 0.0f) ||
            !IsFiniteVector(d.halfExtents))
        {
            why = "box half extents must be above 0";
            return false;
        }
        return true;
    case ShapeType::Capsule:
        // A height of 0 is allowed and describes a capsule that is just a sphere.
        if (!(d.radius > 0.0f) || !(d.height >= 0.0f) || !std::isfinite(d.radius) || !std::isfinite(d.height))
        {
            why = "capsule radius must be above 0 and its height not below 0";
            return false;
        }
        return true;
    case ShapeType::TriangleMesh:
        if (!d.mesh)
        {
            why = "triangle-mesh shape without a mesh";
            return false;
        }
        // A mesh has no volume of its own here, so a dynamic actor could get no mass from it.
        if (type == ActorType::Dynamic)
        {
            why = "a triangle mesh can only be on a static or kinematic actor";
            return false;
        }
        if (d.flags & ShapeFlag::Trigger)
        {
            why = "a triangle mesh cannot be a trigger";
            return false;
        }
        return true;
    case ShapeType::ConvexHull:
        // Fewer than 4 points cannot enclose a volume.
        if (d.hullPoints.size() < 4)
        {
            why = "a convex hull needs at least 4 points";
            return false;
        }
        for (const Vec3& p : d.hullPoints)
        {
            if (!IsFiniteVector(p))
            {
                why = "convex hull point is not finite";
                return false;
            }
        }
        return true;
    }
    why = "unknown shape type";
    return false;
}

// Makes a new engine shape for a description that has passed ValidateShape: the mesh pointer and
// the first hull point are used unchecked. The caller takes ownership of the result.
btCollisionShape* MakeEngineShape(const ShapeDesc& d, float margin)
{
    switch (d.type)
    {
    case ShapeType::Sphere:
        return new btSphereShape(d.radius);
    case ShapeType::Box:
    {
        auto* box = new btBoxShape(ToBt(d.halfExtents));
        box->setMargin(BoxMargin(d.halfExtents, margin));
        return box;
    }
    case ShapeType::Capsule:
        return new btCapsuleShape(d.radius, d.height);
    case ShapeType::TriangleMesh:
        // The mesh's engine shape is shared, but the user pointer has to name one single Shape. A
        // wrapper with a scale of 1 gives this shape an object to tag while the large tree stays
        // shared.
        return new btScaledBvhTriangleMeshShape(d.mesh->EngineShape(), btVector3(1, 1, 1));
    case ShapeType::ConvexHull:
    {
        auto* hull = new btConvexHullShape(&d.hullPoints[0].x, static_cast<int>(d.hullPoints.size()), sizeof(Vec3));
        // Drops points that are not corners of the hull, so later tests have fewer to go through.
        // The polyhedral features are worked out afterwards, from the reduced set.
        hull->optimizeConvexHull();
        // Unlike a box's margin, a hull's lies outside its points and makes it larger. A quarter
        // of the usual value keeps that growth small: 0.04 becomes 0.01.
        hull->setMargin(0.25f * margin);
        hull->initializePolyhedralFeatures();
        return hull;
    }
    }
    return nullptr;
}
}

// Makes an actor with its shapes, body and trigger objects. All checks come before the first
// object is made, so a refused description leaves the world as it was and gives null. The steps
// then build on each other: shapes and masses, the body's shape and mass frame, the body, the
// triggers and finally the world's lists.
Actor* World::CreateActor(const ActorDesc& desc, std::string* error)
{
    Impl& m = *m_impl;
    if (desc.shapes.empty())
    {
        m.Fail(error, "CreateActor: an actor needs at least one shape");
        return nullptr;
    }
    if (!IsFiniteVector(desc.pose.position))
    {
        m.Fail(error, "CreateActor: the pose is not finite");
        return nullptr;
    }
    for (const ShapeDesc& sd : desc.shapes)
    {
        std::string why;
        if (!ValidateShape(sd, desc.type, why))
        {
            m.Fail(error, "CreateActor: " + why);
            return nullptr;
        }
    }

    // Ownership stays here until the last lines move it into the world.
    std::unique_ptr<Actor> owned(new Actor());
    Actor& actor = *owned;
    actor.m_world = this;
    // Ids only grow, and the reports order their pairs by them.
    actor.m_id = m.nextActorId++;
    actor.m_type = desc.type;
    actor.m_bornDynamic = desc.type == ActorType::Dynamic;
    actor.m_userData = desc.userData;
    actor.m_flags = desc.flags;
    actor.m_contactReportFlags = desc.contactReportFlags;
    actor.m_linearDamping = desc.linearDamping;
    actor.m_angularDamping = desc.angularDamping;

    std::vector<btScalar> masses;
    float totalMass = 0.0f;
    for (const ShapeDesc& sd : desc.shapes)
    {
        std::unique_ptr<Shape> shape(new Shape());
        Shape& s = *shape;
        s.m_actor = &actor;
        s.m_id = m.nextShapeId++;
        s.m_type = sd.type;
        btQuaternion rotation = ToBt(sd.localPose.orientation);
        // A quaternion of zero length cannot be normalised and is taken as no rotation.
        rotation = rotation.length2() > btScalar(1e-12) ? rotation.normalized() : btQuaternion::getIdentity();
        s.m_localPose = Pose(sd.localPose.position, FromBt(rotation));
        s.m_radius = sd.radius;
        s.m_height = sd.height;
        s.m_halfExtents = sd.halfExtents;
        s.m_mesh = sd.mesh;
        // A density of 0 or less on the shape means that the actor's density counts.
        s.m_density = sd.density > 0.0f ? sd.density : desc.density;
        s.m_material = sd.material;
        s.m_group = sd.group;
        s.m_groupsMask = sd.groupsMask;
        s.m_flags = sd.flags;
        s.m_userData = sd.userData;
        s.m_engineShape = MakeEngineShape(sd, m.desc.collisionMargin);
        // The tag says that the user pointer holds a Shape. The hooks and ForEachShape rely on the
        // two being set together.
        s.m_engineShape->setUserIndex(kShapeTag);
        s.m_engineShape->setUserPointer(&s);
        // Triggers are left out of the body, so they add neither mass nor contacts. They get
        // objects of their own further down.
        if (!s.IsTrigger())
        {
            actor.m_solidShapes.push_back(&s);
            // A mass given for the shape wins over its density. Otherwise a box with half extents
            // of 0.5 has a volume of 1, so a density of 1000 gives a mass of 1000.
            const float shapeMass = sd.mass > 0.0f ? sd.mass : s.m_density * ShapeVolume(s, sd);
            // The masses stand in the same order as m_solidShapes, because the compound later
            // matches them to its children by index.
            masses.push_back(shapeMass);
            totalMass += shapeMass;
        }
        actor.m_shapeList.push_back(&s);
        // Moving the owner does not move the shape itself, so the raw pointers stored before this
        // line stay good.
        actor.m_shapes.push_back(std::move(shape));
    }

    // The body carries every solid shape; a dynamic body's frame sits at its
    // centre of mass along its principal axes.
    const bool dynamic = desc.type == ActorType::Dynamic;
    btVector3 inertia(0, 0, 0);
    if (dynamic)
    {
        // Bullet takes a mass of 0 for a body that cannot move, so a dynamic actor must not end up
        // with it. Without a usable total, each solid shape counts as 1, and an actor without
        // solid shapes gets 1 in all.
        if (!(totalMass > 0.0f))
        {
            std::fill(masses.begin(), masses.end(), btScalar(1));
            totalMass = masses.empty() ? 1.0f : static_cast<float>(masses.size());
        }
        // The actor's own mass replaces the sum, while the shares of the shapes stay the same.
        // Masses of 1 and 3 with a wanted mass of 8 are scaled by 2 to 2 and 6.
        if (desc.mass > 0.0f)
        {
            const float scale = desc.mass / totalMass;
            for (btScalar& v : masses)
                v *= scale;
            totalMass = desc.mass;
        }
    }
    actor.m_mass = dynamic ? totalMass : 0.0f;

    if (actor.m_solidShapes.empty())
    {
        // A static actor made of triggers alone needs no body. A moving one gets a body with an
        // empty shape, so there is something to carry its motion.
        if (desc.type != ActorType::Static)
        {
            actor.m_emptyShape = new btEmptyShape();
            actor.m_bodyShape = actor.m_emptyShape;
            // An empty shape has no extent to work an inertia out from, so the mass is used for
            // all three axes.
            inertia = btVector3(1, 1, 1) * totalMass;
        }
    }
    else if (actor.m_solidShapes.size() == 1 && actor.m_solidShapes[0]->m_localPose.IsIdentity())
    {
        // A lone shape without a local pose needs no compound. It becomes the body's shape
        // directly, its child index stays -1, and ShapeTransform places it by the actor's pose.
        actor.m_bodyShape = actor.m_solidShapes[0]->m_engineShape;
        if (dynamic)
            actor.m_bodyShape->calculateLocalInertia(totalMass, inertia);
    }
    else
    {
        actor.m_compound = new btCompoundShape(true, static_cast<int>(actor.m_solidShapes.size()));
        for (size_t i = 0; i < actor.m_solidShapes.size(); ++i)
        {
            Shape* s = actor.m_solidShapes[i];
            actor.m_compound->addChildShape(ToBt(s->m_localPose), s->m_engineShape);
            // The child index equals the place in m_solidShapes, and ShapeTransform uses it to
            // look up the child's transform.
            s->m_childIndex = static_cast<int>(i);
        }
        if (dynamic)
        {
            btTransform principal;
            // Gives the centre of mass and the principal axes, measured in the actor's frame,
            // along with the inertia about those axes.
            actor.m_compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
            const btTransform toPrincipal = principal.inverse();
            // The children are moved into the mass frame so that they stay where they were in the
            // actor. With the centre of mass at (2,0,0) and no turn, a child at (3,0,0) moves to
            // (1,0,0). Passing false puts off the compound's bounds, which are worked out once
            // after the loop.
            for (int i = 0; i < actor.m_compound->getNumChildShapes(); ++i)
                actor.m_compound->updateChildTransform(i, toPrincipal * actor.m_compound->getChildTransform(i), false);
            actor.m_compound->recalculateLocalAabb();
            // Kept because the body's transform no longer equals the actor's pose: the body stands
            // at the pose times this frame.
            actor.m_massFrame = FromBt(principal);
        }
        actor.m_bodyShape = actor.m_compound;
    }
    actor.m_localInertia = FromBt(inertia);
    btQuaternion facing = ToBt(desc.pose.orientation);
    // As with the shapes, a zero quaternion stands for no rotation.
    facing = facing.length2() > btScalar(1e-12) ? facing.normalized() : btQuaternion::getIdentity();
    const Pose pose(desc.pose.position, FromBt(facing));
    actor.m_staticPose = pose;

    if (actor.m_bodyShape)
    {
        // These values of the first solid shape are the body's own. Contacts between two known
        // shapes get theirs from CombineMaterials instead.
        const Material& material = GetMaterial(actor.m_solidShapes.empty() ? 0 : actor.m_solidShapes[0]->m_material);
        // No motion state is given, so the body's own transform is the place to read its position
        // from. Mass 0 makes static and kinematic bodies immovable for the solver.
        btRigidBody::btRigidBodyConstructionInfo info(dynamic ? totalMass : 0.0f, nullptr, actor.m_bodyShape, inertia);
        info.m_friction = material.dynamicFriction;
        info.m_restitution = material.restitution;
        info.m_linearDamping = btClamped(desc.linearDamping, 0.0f, 1.0f);
        info.m_angularDamping = btClamped(desc.angularDamping, 0.0f, 1.0f);
        // A negative threshold on the actor means the world's value, while 0 is kept as a setting
        // of its own.
        info.m_linearSleepingThreshold =
            desc.sleepLinearVelocity >= 0.0f ? desc.sleepLinearVelocity : m.desc.sleepLinearVelocity;
        info.m_angularSleepingThreshold =
            desc.sleepAngularVelocity >= 0.0f ? desc.sleepAngularVelocity : m.desc.sleepAngularVelocity;
        // The same product that BodyTransform uses for an actor without a body.
        info.m_startWorldTransform = ToBt(pose) * ToBt(actor.m_massFrame);
        actor.m_body = new btRigidBody(info);
        btRigidBody* body = actor.m_body;
        body->setUserPointer(&actor);
        body->setUserIndex(kBodyObject);
        // Without this flag the engine would not call CombineMaterials for the body's contacts.
        int flags = body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        // A body made with mass 0 marks itself as static, and that mark has to go when it is to be
        // kinematic.
        if (desc.type == ActorType::Kinematic)
            flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
        body->setCollisionFlags(flags);
        if (inertia[inertia.maxAxis()] > kWorldMaxGyroscopicInertia)
            body->setFlags(body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
        // The flag has to be set before the body is added, since adding a body gives it the
        // world's gravity unless the flag is there.
        if (dynamic && (desc.flags & ActorFlag::DisableGravity))
            body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        m.world->addRigidBody(body);
        // A kinematic body is kept from falling asleep, because it is moved from outside and the
        // engine could take it for a body at rest.
        if (desc.type == ActorType::Kinematic)
            body->setActivationState(DISABLE_DEACTIVATION);
        if (dynamic && (desc.flags & ActorFlag::ContinuousCollision))
        {
            btVector3 centre;
            btScalar radius;
            actor.m_bodyShape->getBoundingSphere(centre, radius);
            // A body that moves more than half its bounding radius in one step is swept instead of
            // just set down. With a radius of 1, a motion above 0.5 is checked with a sphere of
            // radius 0.5, so the body does not skip through thin walls.
            body->setCcdMotionThreshold(0.5f * radius);
            body->setCcdSweptSphereRadius(0.5f * radius);
        }
        if (dynamic)
        {
            if (desc.flags & ActorFlag::DisableGravity)
                body->setGravity(btVector3(0, 0, 0));
            body->setLinearVelocity(ToBt(desc.linearVelocity));
            body->setAngularVelocity(ToBt(desc.angularVelocity));
        }
    }

    for (Shape* s : actor.m_shapeList)
    {
        if (!s->IsTrigger())
            continue;
        // Each trigger shape gets a collision object of its own, with the shape's engine shape.
        // This comes after the body and the pose are set, because ShapeTransform reads both.
        auto* object = new btCollisionObject();
        object->setCollisionShape(s->m_engineShape);
        object->setWorldTransform(m.ShapeTransform(*s));
        // Nothing bounces off a trigger. Apart from that, its object counts as static or as
        // moving, following its actor.
        object->setCollisionFlags(
            btCollisionObject::CF_NO_CONTACT_RESPONSE |
            (actor.IsStatic() ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT));
        object->setUserPointer(&actor);
        object->setUserIndex(kTriggerObject);
        s->m_triggerObject = object;
        m.world->addCollisionObject(object, btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::AllFilter);
        m.triggerShapes.push_back(s);
    }

    // The body was just added under these settings, so they are already in force and the next Step
    // has nothing to refresh.
    actor.m_appliedFilterKey = m.FilterKey(actor);
    m.actors.push_back(&actor);
    // The list takes over the owner, while the actor stays at its address, so the pointer returned
    // stays good until the actor is released.
    m.ownedActors.push_back(std::move(owned));
    return &actor;
}

// Releases an actor at once, or puts it off when a callback is running. Null is ignored. An actor
// of another world and one that belongs to a controller are refused with an error.
void World::ReleaseActor(Actor* actor)
{
    Impl& m = *m_impl;
    if (!actor)
        return;
    if (&actor->GetWorld() != this)
    {
        m.Fail(nullptr, "ReleaseActor: the actor belongs to another world");
        return;
    }
    if (actor->m_controller)
    {
        m.Fail(nullptr, "ReleaseActor: a controller's actor goes only with its controller");
        return;
    }
    // A second request for the same actor does nothing, so it cannot be queued twice.
    if (actor->m_releasePending)
        return;
    if (m.callbackDepth > 0)
    {
        // The actor stays alive until EndCallbacks, but the mark makes the rest of the delivery
        // pass over its events.
        actor->m_releasePending = true;
        m.pendingReleases.push_back(actor);
        return;
    }
    m.DestroyActorNow(actor);
}

// ---------------------------------------------------------------------------
// Stepping and reports

void World::Step(float dt)
{
    Impl& m = *m_impl;
    // A step from inside a report would refill the very lists that are being delivered.
    if (m.callbackDepth > 0)
    {
        m.Fail(nullptr, "Step: called from inside a report");
        return;
    }
    // Zero, negative and NaN times are ignored without an error. The contact forces are impulses
    // divided by dt, so it has to be above 0.
    if (!(dt > 0.0f))
        return;
    // Filter changes come first, so the step already works with the right pairs.
    m.ApplyFilterChanges();
    m.world->Advance(dt);
    // Trigger volumes follow their moving actors.
    for (Shape* trigger : m.triggerShapes)
    {
        // This happens after the bodies have moved and before the triggers are tested, so both
        // stand at the places of the same step. The triggers of static actors stay where they are.
        if (!trigger->m_actor->IsStatic())
            m.SyncTriggerObject(*trigger);
    }
    // Counted before delivery, so a sphere query made from a report finds the index outdated and
    // moves its centres first.
    ++m.steps;
    m.CollectAndDeliver(dt);
}

// Turns the state after a step into events by comparing it with the lists kept from the step
// before. All events are worked out before the first report is called, so what a report changes
// cannot alter which events this step has.
void World::Impl::CollectAndDeliver(float dt)
{
    // Contacts: every manifold of two bodies, gathered per actor pair in the
    // order of the pairs' keys (manifolds of one pair in the dispatcher's
    // order). The storage is kept from step to step.
    stepManifolds.clear();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i)
    {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        // A manifold without points belongs to two bodies that are close but do not touch.
        if (manifold->getNumContacts() == 0)
            continue;
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        if (o0->getUserIndex() != kBodyObject || o1->getUserIndex() != kBodyObject)
            continue;
        const Actor* a0 = ActorOf(o0);
        const Actor* a1 = ActorOf(o1);
        if (!a0 || !a1 || a0 == a1)
            continue;
        // The smaller id comes first, so a pair has one key whichever body the engine names first.
        // Ids 7 and 3 give (3, 7).
        const PairKey key = a0->Id() < a1->Id() ? PairKey(a0->Id(), a1->Id()) : PairKey(a1->Id(), a0->Id());
        stepManifolds.push_back({key, i});
    }
    // The manifold's number settles ties, as std::sort alone gives equal keys no fixed order.
    std::sort(stepManifolds.begin(), stepManifolds.end(), [](const ManifoldEntry& a, const ManifoldEntry& b) {
        return a.key != b.key ? a.key < b.key : a.manifold < b.manifold;
    });

    stepPairCount = 0;
    // Hands out the next slot of a list that is used again in every step. All fields are reset,
    // and clearing the points keeps their storage. The next call may make the list grow, so a
    // reference should not be used beyond it.
    auto nextPair = [this]() -> ContactPair& {
        if (stepPairCount == stepPairs.size())
            stepPairs.emplace_back();
        ContactPair& pair = stepPairs[stepPairCount++];
        pair.actors[0] = pair.actors[1] = nullptr;
        pair.events = 0;
        pair.sumNormalForce = pair.sumFrictionForce = pair.firstPoint = Vec3();
        pair.hasPoint = false;
        pair.points.clear();
        return pair;
    };
    stepTouching.clear();
    for (size_t m = 0; m < stepManifolds.size();)
    {
        const PairKey key = stepManifolds[m].key;
        ContactPair& pair = nextPair();
        // Two actors can have several manifolds, and sorting has put them next to each other. This
        // loop gathers them into one pair and moves m on to the next key.
        for (; m < stepManifolds.size() && stepManifolds[m].key == key; ++m)
        {
            const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(stepManifolds[m].manifold);
            Actor* a0 = ActorOf(manifold->getBody0());
            Actor* a1 = ActorOf(manifold->getBody1());
            // The engine's order of the two bodies is arbitrary, while the pair lists the smaller
            // id first. When the two orders differ, the sign turns normals and friction round, so
            // normals point from actors[1] towards actors[0].
            const bool body0First = a0->Id() < a1->Id();
            pair.actors[0] = body0First ? a0 : a1;
            pair.actors[1] = body0First ? a1 : a0;
            const btScalar sign = body0First ? 1.0f : -1.0f;
            const int count = manifold->getNumContacts();
            for (int j = 0; j < count; ++j)
            {
                const btManifoldPoint& pt = manifold->getContactPoint(j);
                const btVector3 normal = pt.m_normalWorldOnB * sign;
                const btVector3 friction = (pt.m_lateralFrictionDir1 * pt.m_appliedImpulseLateral1 +
                                            pt.m_lateralFrictionDir2 * pt.m_appliedImpulseLateral2) *
                                           sign;
                // An impulse divided by the step's time is the mean force over the step: an
                // impulse of 2 in 0.02 seconds is a force of 100.
                pair.sumNormalForce += FromBt(normal * (pt.getAppliedImpulse() / dt));
                pair.sumFrictionForce += FromBt(friction / dt);
                ContactPoint point;
                // In both orders this picks the point on the surface of actors[1].
                point.position = FromBt(body0First ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA());
                point.normal = FromBt(normal);
                point.separation = pt.getDistance();
                point.impulse = pt.getAppliedImpulse();
                // The first point is kept for the EndTouch event, when the engine has no contact
                // left to ask.
                if (!pair.hasPoint)
                {
                    pair.firstPoint = point.position;
                    pair.hasPoint = true;
                }
                pair.points.push_back(point);
            }
        }
        // One record is stored per pair in the same order, so index i below names the same pair in
        // stepTouching and in stepPairs.
        TouchRecord record;
        record.key = key;
        record.actors[0] = pair.actors[0];
        record.actors[1] = pair.actors[1];
        record.lastPoint = pair.firstPoint;
        record.hasPoint = pair.hasPoint;
        stepTouching.push_back(record);
    }
    // Noted before nextPair adds the pairs that have ended, which have no record in stepTouching.
    const size_t touchingPairs = stepPairCount;

    // Events: the pairs touching now (started, or still touching while one
    // of them is awake), then the pairs that stopped, each in key order. Both
    // lists are sorted by key: one walk through them finds which is which.
    auto awake = [](const Actor& a) {
        // Kinematic actors always count as awake and static ones never do. A dynamic body that
        // sleeps on a static floor therefore stops giving Touch events until it wakes.
        return a.IsKinematic() || (a.IsDynamic() && a.m_body && a.m_body->getActivationState() != ISLAND_SLEEPING);
    };
    auto before = touching.begin();
    for (size_t i = 0; i < touchingPairs; ++i)
    {
        ContactPair& pair = stepPairs[i];
        const PairKey& key = stepTouching[i].key;
        // Both lists are in key order, so the iterator only moves forward. With (1,2) and (1,5)
        // before and (1,5) and (3,4) now, (1,5) is still touching, (3,4) is new, and the second
        // walk finds that (1,2) has ended.
        while (before != touching.end() && before->key < key)
            ++before;
        const bool isNew = before == touching.end() || before->key != key;
        // It is enough that one of the two actors asks for an event. A pair left with no wanted
        // event is passed over at delivery.
        const uint32_t wanted = pair.actors[0]->m_contactReportFlags | pair.actors[1]->m_contactReportFlags;
        uint32_t events = 0;
        if (isNew)
            events |= ContactEvent::StartTouch | ContactEvent::Touch;
        else if (awake(*pair.actors[0]) || awake(*pair.actors[1]))
            events |= ContactEvent::Touch;
        pair.events = events & wanted;
    }
    auto now = stepTouching.begin();
    for (const TouchRecord& record : touching)
    {
        while (now != stepTouching.end() && now->key < record.key)
            ++now;
        // Pairs that still touch were dealt with above, so only those missing from the new list go
        // on.
        if (now != stepTouching.end() && now->key == record.key)
            continue;
        const uint32_t wanted = record.actors[0]->m_contactReportFlags | record.actors[1]->m_contactReportFlags;
        if (!(wanted & ContactEvent::EndTouch))
            continue;
        ContactPair& pair = nextPair();
        // These pointers are still good, because DestroyActorNow takes an actor's records out of
        // the list.
        pair.actors[0] = record.actors[0];
        pair.actors[1] = record.actors[1];
        pair.events = ContactEvent::EndTouch;
        pair.firstPoint = record.lastPoint;
        pair.hasPoint = record.hasPoint;
    }
    // The new list becomes the one to compare with in the next step. It is swapped after both
    // walks, which need the old one, and before delivery, so that releases clean up the current
    // list.
    touching.swap(stepTouching);

    // Triggers: each trigger shape against the moving shapes its bounds meet.
    struct TriggerHits : public btCollisionWorld::ContactResultCallback
    {
        TriggerHits(const World& w, const Shape& t) : world(w), trigger(t) {}
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override
        {
            // The engine also reports points of shapes that are near but still apart, and those do
            // not count as inside.
            if (cp.getDistance() > 0)
                return 0;
            // The engine may name the two objects in either order, so the side that is not the
            // trigger is picked by comparison.
            const btCollisionObjectWrapper* other = w0->getCollisionObject() == trigger.m_triggerObject ? w1 : w0;
            Shape* s = ShapeOf(other);
            // The actor was let through because some shape of it passes the filter, so the shape
            // that was hit is tested on its own. The search keeps a shape with several contact
            // points from being listed more than once.
            if (s && s != &trigger && world.ShapesCollide(trigger, *s) &&
                std::find(found.begin(), found.end(), s) == found.end())
                found.push_back(s);
            return 0;
        }
        const World& world;
        const Shape& trigger;
        std::vector<Shape*> found;
    };

    stepTriggers.clear();
    for (Shape* trigger : triggerShapes)
    {
        Actor& owner = *trigger->m_actor;
        // A trigger that is switched off finds nothing, so the shapes that were inside it count as
        // having left in this step.
        if (owner.HasFlag(ActorFlag::DisableCollision) || (trigger->m_flags & ShapeFlag::DisableCollision))
            continue;
        btCollisionObject* object = trigger->m_triggerObject;
        btVector3 lo, hi;
        // The broadphase first narrows the search to objects whose bounds meet the trigger's.
        object->getCollisionShape()->getAabb(object->getWorldTransform(), lo, hi);
        ObjectCollector candidates;
        broadphase->aabbTest(lo, hi, candidates);
        for (btCollisionObject* other : candidates.objects)
        {
            // Triggers do not notice other triggers, only bodies.
            if (other->getUserIndex() != kBodyObject)
                continue;
            Actor* otherActor = ActorOf(other);
            // Static actors are left out, and so is the trigger's own actor.
            if (!otherActor || otherActor == &owner || otherActor->IsStatic() ||
                otherActor->HasFlag(ActorFlag::DisableCollision))
                continue;
            // The filter costs far less than the contact test, so actors without a single matching
            // shape are dropped first.
            bool any = false;
            for (const Shape* s : otherActor->m_solidShapes)
                any = any || self.ShapesCollide(*trigger, *s);
            if (!any)
                continue;
            TriggerHits hits(self, *trigger);
            world->contactPairTest(object, other, hits);
            // The key is the trigger's id and then the other shape's. The roles differ, so the two
            // are not put in order of size.
            for (Shape* s : hits.found)
                stepTriggers.push_back({PairKey(trigger->Id(), s->Id()), trigger, s});
        }
    }
    // By key, each pair once (a shape met through two candidates counts once).
    std::sort(stepTriggers.begin(), stepTriggers.end(),
              [](const TriggerRecord& a, const TriggerRecord& b) { return a.key < b.key; });
    // std::unique removes neighbours alone and therefore needs the sorted list.
    stepTriggers.erase(std::unique(stepTriggers.begin(), stepTriggers.end(),
                                   [](const TriggerRecord& a, const TriggerRecord& b) { return a.key == b.key; }),
                       stepTriggers.end());

    struct TriggerEventRecord
    {
        Shape* trigger;
        Shape* other;
        uint32_t event;
    };
    std::vector<TriggerEventRecord> triggerEvents;
    // Both lists are sorted by key: one walk through each finds which pairs
    // are new and which have left.
    auto inside = triggerPairs.begin();
    for (const TriggerRecord& entry : stepTriggers)
    {
        while (inside != triggerPairs.end() && inside->key < entry.key)
            ++inside;
        const bool isNew = inside == triggerPairs.end() || inside->key != entry.key;
        // The step in which a shape enters gives Enter but no Stay, which starts with the step
        // after. A trigger that asks for neither gets no event here, though the pair is still
        // remembered.
        if (isNew && (entry.trigger->m_flags & ShapeFlag::TriggerOnEnter))
            triggerEvents.push_back({entry.trigger, entry.other, TriggerEvent::Enter});
        else if (!isNew && (entry.trigger->m_flags & ShapeFlag::TriggerOnStay))
            triggerEvents.push_back({entry.trigger, entry.other, TriggerEvent::Stay});
    }
    auto still = stepTriggers.begin();
    for (const TriggerRecord& entry : triggerPairs)
    {
        while (still != stepTriggers.end() && still->key < entry.key)
            ++still;
        // Pairs found again are still inside. The others have left, and the event is made if the
        // trigger asks for it.
        if (still != stepTriggers.end() && still->key == entry.key)
            continue;
        if (entry.trigger->m_flags & ShapeFlag::TriggerOnLeave)
            triggerEvents.push_back({entry.trigger, entry.other, TriggerEvent::Leave});
    }
    // The swap comes before delivery, so that a release carried out at its end removes the actor's
    // records from the list that the next step reads.
    triggerPairs.swap(stepTriggers);

    // Delivery: releases asked for from here wait until it is over.
    BeginCallbacks();
    delivering = true;
    for (size_t i = 0; i < stepPairCount; ++i)
    {
        const ContactPair& pair = stepPairs[i];
        // An earlier report of the same delivery may have released one of the actors. Such an
        // actor still exists but gets no more events.
        if (!pair.events || pair.actors[0]->m_releasePending || pair.actors[1]->m_releasePending)
            continue;
        // The pointer is read anew for each pair, so a report may replace or remove itself while
        // events are still being delivered.
        if (contactReport)
            contactReport->OnContact(pair);
    }
    for (const TriggerEventRecord& e : triggerEvents)
    {
        if (e.trigger->m_actor->m_releasePending || e.other->m_actor->m_releasePending)
            continue;
        if (triggerReport)
            triggerReport->OnTrigger(*e.trigger, *e.other, e.event);
    }
    delivering = false;
    // Releases that the reports asked for are carried out here, after the last event has been
    // handed over.
    EndCallbacks();
}

// ---------------------------------------------------------------------------
// Queries

inline bool World::Impl::AcceptsForQuery(const Shape& shape, const QueryFilter& filter) const
{
    // A filter of every kind takes static and moving actors alike: the
    // actor is only read when the kind matters.
    if ((filter.kinds & QueryKind::All) != QueryKind::All)
    {
        const uint32_t kind = shape.m_actor->IsStatic() ? QueryKind::Static : QueryKind::Dynamic;
        if (!(filter.kinds & kind))
            return false;
    }
    // A null ignoreActor matches no shape, because every shape has an actor.
    if (filter.ignoreActor == shape.m_actor)
        return false;
    if (shape.m_flags & ShapeFlag::DisableQueries)
        return false;
    if (shape.IsTrigger() && !filter.includeTriggers)
        return false;
    // One bit stands for each group: groups of binary 101 accept shapes of groups 0 and 2.
    if (!((filter.groups >> shape.m_group) & 1u))
        return false;
    // Without a mask in the filter this test is left out, and the world's mask rules have no say
    // in the query.
    if (filter.groupsMask && !self.GroupsMaskFilter(shape.m_groupsMask, *filter.groupsMask))
        return false;
    return true;
}

namespace
{
// Walks the broadphase along a ray (or a box swept along it) and hands each
// object to `visit` as soon as the broadphase finds it.
template <class Visit>
struct RayTraversal : public btBroadphaseRayCallback
{
    // Fills in what Bullet's broadphase reads from a ray callback: the inverse direction, its
    // signs and the length. The two points must differ, since the direction is normalised, and
    // both queries that use it check that first.
    RayTraversal(const btVector3& from, const btVector3& to, Visit& visitor) : visit(visitor)
    {
        btVector3 direction = to - from;
        direction.normalize();
        for (int i = 0; i < 3; ++i)
        {
            // A direction that is flat along an axis would need a division by 0, so a very large
            // number takes its place.
            m_rayDirectionInverse[i] =
                direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0;
        }
        // The product of the unit direction and the whole way is the ray's length, which ends the
        // walk.
        m_lambda_max = direction.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override
    {
        visit(static_cast<btCollisionObject*>(proxy->m_clientObject));
        // The walk goes on after each object. Nothing is left out because of a hit already found,
        // so the visitor has to compare the hits itself.
        return true;
    }
    Visit& visit;
};

template <class Visit>
void WalkRay(btBroadphaseInterface& broadphase, const btVector3& from, const btVector3& to, Visit&& visit,
             const btVector3& lo = btVector3(0, 0, 0), const btVector3& hi = btVector3(0, 0, 0))
{
    // The traversal keeps a reference to the visitor, which is good here because both last until
    // the end of this call.
    RayTraversal<std::remove_reference_t<Visit>> traversal(from, to, visit);
    // The two corners widen the ray into a box swept along it. Their default of zero leaves a
    // plain ray.
    broadphase.rayTest(from, to, traversal, lo, hi);
}

struct OneShapeRay : public btCollisionWorld::RayResultCallback
{
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        // Lowering the limit makes the engine pass over later hits that are farther away, so the
        // last hit stored is the nearest.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hit = true;
        return r.m_hitFraction;
    }
    bool hit = false;
    btVector3 normal;
};

// Bullet tests a ray against a convex shape by an iterative cast that loses
// its way on a box far larger than the ray's distance to it: a ray starting a
// quarter unit above a 1000-unit floor passes through it. A ray that starts
// outside a box is therefore met with the box's faces exactly, in the box's
// own frame; one starting inside is left to Bullet. Returns whether the box
// was handled here.
bool RayTestOutsideBox(const btVector3& from, const btVector3& to, const btCollisionObject* object,
                       const btBoxShape& box, const btTransform& transform, OneShapeRay& ray)
{
    // In the box's own frame the box is three pairs of parallel planes around the origin. The ray
    // is inside while it is between all three pairs at once, so the latest entry and the earliest
    // exit decide.
    const btTransform toLocal = transform.inverse();
    const btVector3 a = toLocal * from;
    const btVector3 d = toLocal * to - a;
    const btVector3 h = box.getHalfExtentsWithMargin();
    // A start inside the box or on its surface is not handled here, and false tells the caller to
    // ask Bullet.
    if (btFabs(a.x()) <= h.x() && btFabs(a.y()) <= h.y() && btFabs(a.z()) <= h.z())
        return false;
    // The span starts as the whole ray, from 0 to 1, so a box behind the start or beyond the end
    // is ruled out by the same comparison.
    btScalar enter = 0;
    btScalar leave = 1;
    int axis = 0;
    for (int i = 0; i < 3; ++i)
    {
        // A ray parallel to these planes either lies outside them and misses, or stays between
        // them and sets no limit. Treating it apart also avoids a division by 0.
        if (d[i] == btScalar(0))
        {
            if (btFabs(a[i]) > h[i])
                return true;
            continue;
        }
        // The fractions at which the ray crosses the two planes. With a half extent of 1, a start
        // at -3 and a motion of 4, they are 0.5 and 1.
        btScalar near = (-h[i] - a[i]) / d[i];
        btScalar far = (h[i] - a[i]) / d[i];
        if (near > far)
            std::swap(near, far);
        if (near > enter)
        {
            enter = near;
            // The plane crossed last on the way in is the face that is hit, and it gives the
            // normal.
            axis = i;
        }
        leave = std::min(leave, far);
        if (enter > leave)
            return true;
    }
    // The box is met no nearer than the limit passed in. It counts as handled, but no hit is
    // recorded.
    if (!(enter < ray.m_closestHitFraction))
        return true;
    btVector3 normal(0, 0, 0);
    // The face that is hit looks against the ray: moving up along the axis means entering through
    // the lower face.
    normal[axis] = d[axis] > 0 ? btScalar(-1) : btScalar(1);
    ray.m_closestHitFraction = enter;
    ray.m_collisionObject = object;
    ray.normal = transform.getBasis() * normal;
    ray.hit = true;
    return true;
}

// One shape's ray test: boxes exactly from outside, the rest by Bullet.
void RayTestShape(const btVector3& from, const btVector3& to, btCollisionObject* object,
                  const btCollisionShape* engineShape, const btTransform& transform, OneShapeRay& ray)
{
    // When the box test returns false the ray starts inside, and the call below takes over.
    if (engineShape->getShapeType() == BOX_SHAPE_PROXYTYPE &&
        RayTestOutsideBox(from, to, object, *static_cast<const btBoxShape*>(engineShape), transform, ray))
        return;
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), object, engineShape, transform, ray);
}

struct OneShapeSweep : public btCollisionWorld::ConvexResultCallback
{
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override
    {
        m_closestHitFraction = r.m_hitFraction;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Despite its name, Bullet hands this point over in world space, so it is not transformed.
        point = r.m_hitPointLocal;
        hit = true;
        return r.m_hitFraction;
    }
    bool hit = false;
    btVector3 normal;
    btVector3 point;
};
}

// Tests a ray against the accepted shapes. With closestHit set it keeps the nearest hit alone, and
// otherwise it lists all shapes hit, so one of the two pointers must be given. The return value
// says whether something was hit.
bool World::Impl::RayQuery(const btVector3& from, const btVector3& to, const ShapePredicate& accept,
                           RaycastHit* closestHit, std::vector<RaycastHit>* allHits) const
{
    if (allHits)
        allHits->clear();
    const btScalar length = (to - from).length();
    // Start and end must differ, as the traversal normalises the direction. A NaN length is
    // refused here as well.
    if (!(length > btScalar(0)))
        return false;
    const bool closest = closestHit != nullptr;
    bool found = false;
    btScalar best = 1;
    // Remembers where a shape stands in the list, so that a shape met twice keeps one entry with
    // its nearest hit.
    std::unordered_map<const Shape*, size_t> slot;
    WalkRay(*broadphase, from, to, [&](btCollisionObject* object) {
        ForEachShape(object, [&](Shape& shape, const btCollisionShape* engineShape, const btTransform& transform) {
            if (!accept(shape))
                return;
            OneShapeRay ray;
            // When looking for the closest hit, the best fraction so far is the limit, so what is
            // found is nearer still. When listing all, each shape is tested over the whole ray.
            ray.m_closestHitFraction = closest ? best : btScalar(1);
            RayTestShape(from, to, object, engineShape, transform, ray);
            if (!ray.hit)
                return;
            RaycastHit hit;
            hit.actor = shape.m_actor;
            hit.shape = &shape;
            const btScalar f = ray.m_closestHitFraction;
            hit.point = FromBt(from.lerp(to, f));
            btVector3 n = ray.normal;
            // The normal is turned to face the start of the ray, whichever side of a surface the
            // engine reports.
            if (n.dot(to - from) > 0)
                n = -n;
            hit.normal = FromBt(n.normalized());
            hit.distance = f * length;
            found = true;
            if (closest)
            {
                best = f;
                *closestHit = hit;
                return;
            }
            std::vector<RaycastHit>& hits = *allHits;
            auto it = slot.find(&shape);
            if (it == slot.end())
            {
                slot[&shape] = hits.size();
                hits.push_back(hit);
            }
            else if (hit.distance < hits[it->second].distance)
            {
                hits[it->second] = hit;
            }
        });
    });
    // Hits arrive in the order of the broadphase's walk, not by distance. The stable sort keeps
    // that order for hits at equal distance.
    if (allHits)
        std::stable_sort(allHits->begin(), allHits->end(),
                         [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return found;
}

void World::Impl::SweepQuery(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                             const ShapePredicate& accept, std::vector<SweepHit>& hits) const
{
    // The list ends up with one entry at most, the nearest hit. It is emptied first, so an empty
    // list means nothing was met.
    hits.clear();
    const btVector3 motion = to.getOrigin() - from.getOrigin();
    const btScalar length = motion.length();
    if (!(length > btScalar(0)))
        return;
    btVector3 lo, hi;
    // The bounds are taken around the origin, with the start's rotation, because the broadphase
    // adds them to the boxes along the way.
    shape.getAabb(btTransform(from.getBasis(), btVector3(0, 0, 0)), lo, hi);
    btScalar best = 1;
    WalkRay(
        *broadphase, from.getOrigin(), to.getOrigin(),
        [&](btCollisionObject* object) {
            ForEachShape(object, [&](Shape& target, const btCollisionShape* engineShape, const btTransform& transform) {
                if (!accept(target))
                    return;
                OneShapeSweep sweep;
                // Each shape is swept only as far as the nearest hit so far, so a new hit can
                // replace the old one without a comparison.
                sweep.m_closestHitFraction = best;
                btCollisionWorld::objectQuerySingle(&shape, from, to, object, engineShape, transform, sweep, 0);
                if (!sweep.hit)
                    return;
                SweepHit hit;
                hit.actor = target.m_actor;
                hit.shape = &target;
                hit.fraction = sweep.m_closestHitFraction;
                // A hit at fraction 0.25 of a motion of 10 lies at a distance of 2.5.
                hit.distance = hit.fraction * length;
                hit.point = FromBt(sweep.point);
                btVector3 n = sweep.normal;
                // The normal is turned against the motion, as it is for rays.
                if (n.dot(motion) > 0)
                    n = -n;
                hit.normal = FromBt(n.normalized());
                best = hit.fraction;
                if (hits.empty())
                    hits.push_back(hit);
                else
                    hits[0] = hit;
            });
        },
        lo, hi);
}

namespace
{
// Gathers the contacts of a query volume with an engine object's accepted
// shapes: each shape once, with its deepest point.
struct OverlapCollector : public btCollisionWorld::ContactResultCallback
{
    OverlapCollector(const btCollisionObject& q, const ShapePredicate& a, std::vector<World::Impl::OverlapContact>& out)
        : query(q), accept(a), contacts(out)
    {
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override
    {
        // Points that are still apart do not count, while a distance of exactly 0 does.
        if (cp.getDistance() > 0)
            return 0;
        const bool queryFirst = w0->getCollisionObject() == &query;
        Shape* s = ShapeOf(queryFirst ? w1 : w0);
        // The engine tests the whole object, which may have shapes the query does not accept, so
        // each one is asked about again.
        if (!s || !accept(*s))
            return 0;
        // Bullet's normal points from the second object to the first. Turning it when the query
        // comes second makes it point towards the query volume in both cases.
        const btVector3 normal = queryFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        for (World::Impl::OverlapContact& c : contacts)
        {
            // Further points of a known shape only replace the stored one when they lie deeper,
            // that is when their distance is smaller.
            if (c.shape == s)
            {
                if (cp.getDistance() < c.distance)
                {
                    c.distance = cp.getDistance();
                    c.normal = normal;
                }
                return 0;
            }
        }
        contacts.push_back({s, normal, cp.getDistance()});
        return 0;
    }
    const btCollisionObject& query;
    const ShapePredicate& accept;
    std::vector<World::Impl::OverlapContact>& contacts;
};
}

// Finds the accepted shapes that meet a query object. The quick form compares bounds alone, while
// the accurate one runs the engine's contact test, with a shortcut for two spheres.
void World::Impl::OverlapQuery(btCollisionObject& queryObject, const ShapePredicate& accept, bool accurate,
                               std::vector<OverlapContact>& contacts) const
{
    contacts.clear();
    btVector3 lo, hi;
    queryObject.getCollisionShape()->getAabb(queryObject.getWorldTransform(), lo, hi);
    // Kept from query to query (the AI asks hundreds of times a frame); a
    // query runs no other query while it collects.
    static thread_local ObjectCollector candidates;
    candidates.objects.clear();
    broadphase->aabbTest(lo, hi, candidates);

    QueryContext context;
    context.accept = &accept;
    btCollisionShape* queryShape = queryObject.getCollisionShape();
    // The tag lets ChildPairFilter recognise the query and ask the same predicate, so children
    // that are not accepted are left out before contacts are worked out.
    queryShape->setUserIndex(kQueryTag);
    queryShape->setUserPointer(&context);
    const Bounds queryBounds{FromBt(lo), FromBt(hi)};
    // A sphere against a sphere needs no contact algorithm: the distance of
    // the centres tells the overlap, as the algorithm would report it.
    const bool querySphere = queryShape->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
    const btScalar queryRadius = querySphere ? static_cast<const btSphereShape*>(queryShape)->getRadius() : 0;
    const btVector3 queryCentre = queryObject.getWorldTransform().getOrigin();
    for (btCollisionObject* object : candidates.objects)
    {
        // The query object may itself be in the world, and it must not find itself.
        if (object == &queryObject)
            continue;
        bool any = false;
        ForEachShape(object, [&](Shape& shape, const btCollisionShape* engineShape, const btTransform& transform) {
            if (!accept(shape))
                return;
            // The quick form gives no normal and no depth, so both are zero. It may list shapes
            // whose bounds overlap while the shapes do not.
            if (!accurate)
            {
                btVector3 slo, shi;
                engineShape->getAabb(transform, slo, shi);
                if (queryBounds.Overlaps(Bounds{FromBt(slo), FromBt(shi)}))
                    contacts.push_back({&shape, btVector3(0, 0, 0), 0});
                return;
            }
            if (querySphere && engineShape->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
            {
                const btVector3 between = queryCentre - transform.getOrigin();
                const btScalar length = between.length();
                // Centres 3 apart with radii of 2 and 1.5 give -0.5, an overlap of half a unit.
                // Spheres that just touch give 0 and count.
                const btScalar distance =
                    length - queryRadius - static_cast<const btSphereShape*>(engineShape)->getRadius();
                if (distance <= 0)
                    contacts.push_back(
                        {&shape, length > SIMD_EPSILON ? between / length : btVector3(1, 0, 0), distance});
                return;
            }
            // The contact test takes a whole object, so it runs once after the loop and not once
            // per shape.
            any = true;
        });
        if (accurate && any)
        {
            OverlapCollector collector(queryObject, accept, contacts);
            world->contactPairTest(&queryObject, object, collector);
        }
    }
    // The context lives in this call, so the shape must not keep pointing to it afterwards.
    queryShape->setUserIndex(-1);
    queryShape->setUserPointer(nullptr);
}

// Tests one given shape without any filter. The normal and the fraction are written only when the
// ray hits.
bool World::Impl::RayAgainstShape(const Shape& shape, const btVector3& from, const btVector3& to, btVector3& normal,
                                  btScalar& fraction) const
{
    // A trigger has an object of its own, while a solid shape goes with its actor's body. The
    // object only stands for the shape in the result, as the place comes from ShapeTransform.
    btCollisionObject* object = shape.m_triggerObject ? shape.m_triggerObject : shape.m_actor->m_body;
    if (!object)
        return false;
    OneShapeRay ray;
    RayTestShape(from, to, object, shape.m_engineShape, ShapeTransform(shape), ray);
    if (!ray.hit)
        return false;
    normal = ray.normal.normalized();
    if (normal.dot(to - from) > 0)
        normal = -normal;
    fraction = ray.m_closestHitFraction;
    return true;
}

bool World::RaycastClosest(const Vec3& origin, const Vec3& direction, float maxDistance, const QueryFilter& filter,
                           RaycastHit& hit) const
{
    const Vec3 unit = direction.Normalised();
    // A direction without length or a distance not above 0 gives no hit. As the direction is made
    // unit length, maxDistance is in world units however long the vector passed in is.
    if (unit == Vec3() || !(maxDistance > 0.0f))
        return false;
    const ShapePredicate accept = [&](const Shape& s) { return m_impl->AcceptsForQuery(s, filter); };
    // The hit is only written once one is found.
    RaycastHit closest;
    if (!m_impl->RayQuery(ToBt(origin), ToBt(origin + unit * maxDistance), accept, &closest, nullptr))
        return false;
    hit = closest;
    return true;
}

// Lists each shape hit once, nearest first, and returns the count. The list is emptied even when
// the ray is refused.
size_t World::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, const QueryFilter& filter,
                         std::vector<RaycastHit>& hits) const
{
    hits.clear();
    const Vec3 unit = direction.Normalised();
    if (unit == Vec3() || !(maxDistance > 0.0f))
        return 0;
    const ShapePredicate accept = [&](const Shape& s) { return m_impl->AcceptsForQuery(s, filter); };
    m_impl->RayQuery(ToBt(origin), ToBt(origin + unit * maxDistance), accept, nullptr, &hits);
    return hits.size();
}

bool World::SweepClosest(const QueryVolume& volume, const Vec3& motion, const QueryFilter& filter, SweepHit& hit) const
{
    VolumeShape shape;
    // A volume with unusable sizes, or no motion at all, meets nothing, and hit stays as it was.
    if (!MakeVolumeShape(volume, shape) || motion == Vec3())
        return false;
    // Start and end have the same rotation, so the volume slides along the motion without turning.
    const btTransform to(shape.transform.getBasis(), shape.transform.getOrigin() + ToBt(motion));
    const ShapePredicate accept = [&](const Shape& s) { return m_impl->AcceptsForQuery(s, filter); };
    std::vector<SweepHit> hits;
    m_impl->SweepQuery(*shape.shape, shape.transform, to, accept, hits);
    if (hits.empty())
        return false;
    hit = hits[0];
    return true;
}

size_t World::Overlap(const QueryVolume& volume, const QueryFilter& filter, std::vector<Shape*>& shapes,
                      bool accurate) const
{
    shapes.clear();
    VolumeShape shape;
    if (!MakeVolumeShape(volume, shape))
        return 0;
    // The object lives for this call alone and is never added to the world, so it is unseen by the
    // simulation and by other queries.
    btCollisionObject object;
    object.setCollisionShape(shape.shape.get());
    object.setWorldTransform(shape.transform);
    const ShapePredicate accept = [&](const Shape& s) { return m_impl->AcceptsForQuery(s, filter); };
    // Kept between calls to save its storage. OverlapQuery empties it before it adds anything.
    static thread_local std::vector<Impl::OverlapContact> contacts;
    m_impl->OverlapQuery(object, accept, accurate, contacts);
    for (const Impl::OverlapContact& c : contacts)
        shapes.push_back(c.shape);
    return shapes.size();
}

// Lists the accepted shapes whose bounds are not wholly behind one of the planes. It goes through
// all actors instead of asking the broadphase. Without planes, every accepted shape with bounds
// that are not empty is listed.
size_t World::CullShapes(const std::vector<Plane>& planes, const QueryFilter& filter, std::vector<Shape*>& shapes) const
{
    shapes.clear();
    for (Actor* actor : m_impl->actors)
    {
        for (Shape* s : actor->m_shapeList)
        {
            if (!m_impl->AcceptsForQuery(*s, filter))
                continue;
            const Bounds b = s->WorldBounds();
            bool inside = !b.IsEmpty();
            for (const Plane& p : planes)
            {
                if (!inside)
                    break;
                // The corner of the box that lies farthest along the plane's normal. If even this
                // one is behind the plane, the whole box is. With a normal of (1,0,0) and d = -5,
                // boxes that reach x = 5 or more stay. A box outside near an edge between two
                // planes may still be kept.
                const Vec3 far(p.normal.x >= 0 ? b.max.x : b.min.x, p.normal.y >= 0 ? b.max.y : b.min.y,
                               p.normal.z >= 0 ? b.max.z : b.min.z);
                inside = p.normal.Dot(far) + p.d >= 0.0f;
            }
            if (inside)
                shapes.push_back(s);
        }
    }
    return shapes.size();
}
namespace
{
// The first place of the run whose value fails the test (those that pass
// come first), found without a branch on the values.
template <class Passes>
size_t SphereFirstFailing(const float* values, size_t count, Passes passes)
{
    // A binary search that always halves the same way, whatever the values are. For 1, 3, 5, 7 and
    // the test "below 4", 5 fails and the base stays, then 3 passes and the base moves to it. The
    // base passes itself, so the result is 1 + 1 = 2.
    if (count == 0)
        return 0;
    const float* base = values;
    for (size_t n = count; n > 1;)
    {
        const size_t half = n / 2;
        base = passes(base[half]) ? base + half : base;
        n -= half;
    }
    // The search ends on one value, and whether that one passes decides if the answer is its place
    // or the one after.
    return static_cast<size_t>(base - values) + (passes(*base) ? 1 : 0);
}
}

size_t World::CollectSphereOverlaps(const Vec3& centre, float radius, const QueryFilter& filter,
                                    std::vector<Shape*>& shapes) const
{
    // Spheres come from the sphere index and the other forms from the engine's contact test. The
    // results are listed in that order, with the spheres of purely spherical objects first.
    shapes.clear();
    if (!(radius > 0.0f))
        return 0;
    const btVector3 queryCentre = ToBt(centre);
    const btVector3 extent(radius, radius, radius);
    const btVector3 queryMin = queryCentre - extent;
    const btVector3 queryMax = queryCentre + extent;
    // This may move or rebuild the index, so it comes before the pointers into its arrays are
    // taken.
    const Impl::SphereIndex& index = m_impl->CurrentSphereIndex();

    // Spheres by their centres' distance. The squared distances come first,
    // with room to spare for rounding: what passes them is measured as the
    // engine's vectors measure it.
    const float qx = centre.x;
    const float qy = centre.y;
    const float qz = centre.z;
    const float* x = index.x.data();
    const float* y = index.y.data();
    const float* z = index.z.data();
    const float* r = index.r.data();
    const size_t count = index.x.size();
    // Along x: as far as the sphere and the largest sphere reach, with room
    // to spare for rounding.
    const float along = radius + index.largestRadius;
    // The spare room grows with the reach and with the distance from the origin, as rounding does.
    // A reach of 10 at x = 1000 gives 0.001 + 0.001 + 0.001 = 0.003.
    const float spare = along * 1e-4f + std::fabs(qx) * 1e-6f + 1e-3f;
    const float lowest = qx - along - spare;
    const float highest = qx + along + spare;
    // Places before k lie too far to the left to be reached by even the largest sphere.
    size_t k = SphereFirstFailing(x, count, [lowest](float v) { return v < lowest; });
    // The run ends at the first centre beyond reach (none when the query's
    // own centre is not a number).
    const size_t end = k + SphereFirstFailing(x + k, count - k, [highest](float v) { return v <= highest; });
    static thread_local std::vector<uint32_t> near;
    // Every candidate is written before it is known whether it stays, so there has to be room for
    // all places.
    near.resize(count);
    uint32_t* candidates = near.data();
    size_t nearCount = 0;
    // A sphere well within reach (its squared distance under 0.999 of the
    // reach's square) overlaps however the engine rounds the distance: only
    // those near the edge are measured again. The mark rides in the top bit.
    constexpr uint32_t kSureOverlap = 0x80000000u;
    constexpr float kSureShare = 0.999f;
#if defined(__SSE2__)
    // Four spheres at a time, with the same operations in the same order as
    // one at a time.
    const __m128 sx = _mm_set1_ps(qx);
    const __m128 sy = _mm_set1_ps(qy);
    const __m128 sz = _mm_set1_ps(qz);
    const __m128 sRadius = _mm_set1_ps(radius);
    const __m128 sSpare = _mm_set1_ps(1.0001f);
    const __m128 sBias = _mm_set1_ps(1e-4f);
    const __m128 sSure = _mm_set1_ps(kSureShare);
    // Stops when fewer than four places are left. The plain loop below goes on from the same k,
    // and does all the work where SSE2 is not available.
    for (; k + 4 <= end; k += 4)
    {
        const __m128 dx = _mm_sub_ps(sx, _mm_loadu_ps(x + k));
        const __m128 dy = _mm_sub_ps(sy, _mm_loadu_ps(y + k));
        const __m128 dz = _mm_sub_ps(sz, _mm_loadu_ps(z + k));
        const __m128 squared = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
        const __m128 reach = _mm_add_ps(sRadius, _mm_loadu_ps(r + k));
        const __m128 reachSquared = _mm_mul_ps(reach, reach);
        // One bit per lane, set when the squared distance is within the widened reach. For a reach
        // of 2 the limit is 4 * 1.0001 + 0.0001 = 4.0005, and the sure limit below is 3.996.
        const int nearMask =
            _mm_movemask_ps(_mm_cmple_ps(squared, _mm_add_ps(_mm_mul_ps(reachSquared, sSpare), sBias)));
        const int sureMask = _mm_movemask_ps(_mm_cmple_ps(squared, _mm_mul_ps(reachSquared, sSure)));
        // Each written, those near kept (no branch on how many are).
        const uint32_t* at = index.entryAt.data() + k;
        for (int lane = 0; lane < 4; ++lane)
        {
            // A lane that is not near is written too, but the count stays, so the next one
            // overwrites it. With a near mask of binary 0101, lanes 0 and 2 are kept.
            candidates[nearCount] = at[lane] | (static_cast<uint32_t>(sureMask >> lane) & 1u) * kSureOverlap;
            nearCount += static_cast<size_t>((nearMask >> lane) & 1);
        }
    }
#endif
    for (; k < end; ++k)
    {
        const float dx = qx - x[k];
        const float dy = qy - y[k];
        const float dz = qz - z[k];
        const float reach = radius + r[k];
        const float squared = dx * dx + dy * dy + dz * dz;
        const float reachSquared = reach * reach;
        // The top bit carries the mark, so entry numbers have to stay below 2^31.
        candidates[nearCount] = index.entryAt[k] | (squared <= reachSquared * kSureShare ? kSureOverlap : 0u);
        nearCount += squared <= reachSquared * 1.0001f + 1e-4f ? 1 : 0;
    }
    for (size_t n = 0; n < nearCount; ++n)
    {
        // The mark is taken off to get the entry's number.
        const Impl::SphereEntry& entry = index.spheres[candidates[n] & ~kSureOverlap];
        // Entries without the mark are measured again with a square root, in the way OverlapQuery
        // does for two spheres. Marked ones go straight on.
        if (!(candidates[n] & kSureOverlap) && !((queryCentre - entry.centre).length() - radius - entry.radius <= 0))
            continue;
        // The filter comes last, so it has to look at the few shapes that overlap and not at every
        // sphere in reach.
        if (m_impl->AcceptsForQuery(*entry.shape, filter))
            shapes.push_back(entry.shape);
    }

    // Other forms: those whose bounds meet the sphere's go to the engine's
    // contact test. The query volume is made only when one does.
    std::optional<VolumeShape> volume;
    std::optional<btCollisionObject> queryObject;
    std::optional<ShapePredicate> accept;
    QueryContext context;
    static thread_local std::vector<Impl::OverlapContact> contacts;
    for (btCollisionObject* object : index.others)
    {
        const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
        // The bounds are those the broadphase holds, so an object without a proxy cannot be met.
        if (!proxy || !TestAabbAgainstAabb2(queryMin, queryMax, proxy->m_aabbMin, proxy->m_aabbMax))
            continue;
        // The shapes added from here on belong to this object, which matters for the seeding
        // below.
        const size_t firstOfObject = shapes.size();
        bool any = false;
        ForEachShape(object, [&](Shape& shape, const btCollisionShape* engineShape, const btTransform& transform) {
            if (!m_impl->AcceptsForQuery(shape, filter))
                return;
            // Spheres of a mixed object are measured directly. If the accepted shapes are all
            // spheres, the contact test is not needed.
            if (engineShape->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
            {
                const btScalar distance = (queryCentre - transform.getOrigin()).length() - radius -
                                          static_cast<const btSphereShape*>(engineShape)->getRadius();
                if (distance <= 0)
                    shapes.push_back(&shape);
                return;
            }
            any = true;
        });
        if (!any)
            continue;
        // The query's shape, object and predicate are made for the first object that needs them
        // and serve all later ones in this call.
        if (!queryObject)
        {
            volume.emplace();
            if (!MakeVolumeShape(QueryVolume::MakeSphere(centre, radius), *volume))
                return shapes.size();
            queryObject.emplace();
            queryObject->setCollisionShape(volume->shape.get());
            queryObject->setWorldTransform(volume->transform);
            accept.emplace([&](const Shape& s) { return m_impl->AcceptsForQuery(s, filter); });
            // The context points at the predicate inside the optional, which stays in place until
            // the function returns.
            context.accept = &*accept;
        }
        btCollisionShape* queryShape = queryObject->getCollisionShape();
        // The tag is set for each contact test and taken off right after it, so ChildPairFilter
        // sees the context only while it is in use.
        queryShape->setUserIndex(kQueryTag);
        queryShape->setUserPointer(&context);
        // The object's spheres taken above count as found already.
        contacts.clear();
        // OverlapCollector keeps one entry per shape, so shapes entered beforehand are not added a
        // second time.
        for (size_t i = firstOfObject; i < shapes.size(); ++i)
            contacts.push_back({shapes[i], btVector3(0, 0, 0), 0});
        const size_t seeded = contacts.size();
        OverlapCollector collector(*queryObject, *accept, contacts);
        m_impl->world->contactPairTest(&*queryObject, object, collector);
        queryShape->setUserIndex(-1);
        queryShape->setUserPointer(nullptr);
        // Entries before seeded are in the result already, so only those the contact test added
        // are taken over.
        for (size_t i = seeded; i < contacts.size(); ++i)
            shapes.push_back(contacts[i].shape);
    }
    return shapes.size();
}

// Lets a caller keep a result and see later whether the world has moved on: an equal value means
// no step, no placement through UpdateBounds and no object added or removed. Setting the world's
// filter tables does not change it by itself.
uint64_t World::StateVersion() const
{
    // Each count only grows: their sum changes when any of them does.
    return m_impl->steps + m_impl->placements + m_impl->world->ObjectChanges();
}
}
