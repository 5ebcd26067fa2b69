#pragma once
// A physics world (a scene): actors, collision filtering, stepping, queries
// and the contact and trigger reports built per step. Everything runs on the
// caller's thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/Actor.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Reports.h"
#include "platform/physics/Shape.h"

namespace physics
{
class CharacterController;
struct ControllerDesc;

class World
{
public:
    explicit World(const WorldDesc& desc = WorldDesc());
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Settings.
    void SetGravity(const Vec3& gravity);
    Vec3 Gravity() const;
    const Material& DefaultMaterial() const;
    // Adds a material and answers its index (the default material is 0).
    int AddMaterial(const Material& material);
    const Material& GetMaterial(int index) const;  // the default for unknown indices

    // Collision filtering, applied to contacts, triggers, queries and
    // controllers alike. Changes take effect for queries at once and for
    // contacts at the next step.
    // Pair table of the 32 groups: all pairs collide at the start.
    void SetGroupCollision(uint32_t group1, uint32_t group2, bool enable);
    bool GroupCollision(uint32_t group1, uint32_t group2) const;
    // Groups-mask filter: masks A and B pass when ((A op0 K0) op2 (B op1 K1))
    // is non-zero, compared with `filterBool`. Starts as OR, OR, AND with both
    // constants zero and true: masks pass when they share a bit, and a shape
    // whose mask is all zero collides with nothing.
    void SetFilterOps(FilterOp op0, FilterOp op1, FilterOp op2);
    void SetFilterBool(bool value);
    void SetFilterConstants(const GroupsMask& k0, const GroupsMask& k1);
    bool GroupsMaskFilter(const GroupsMask& a, const GroupsMask& b) const;
    // True when two shapes may touch: neither has the disable-collision flag,
    // their groups collide and their masks pass.
    bool ShapesCollide(const Shape& a, const Shape& b) const;

    // Actors. Null (with the reason in `error`) for a description the world
    // refuses: no shapes, bad sizes, a group above 31, a triangle mesh on a
    // dynamic actor, a missing mesh or too few hull points.
    Actor* CreateActor(const ActorDesc& desc, std::string* error = nullptr);
    // Releases the actor with its shapes. During report delivery
    // (and controller hit reports) the release waits until the delivery is
    // over. Pairs and trigger overlaps of a released actor end silently. A
    // controller's actor goes only with its controller.
    void ReleaseActor(Actor* actor);
    // Live actors in creation order.
    const std::vector<Actor*>& Actors() const;

    // Character controllers (see CharacterController.h).
    CharacterController* CreateController(const ControllerDesc& desc, std::string* error = nullptr);
    void ReleaseController(CharacterController* controller);
    const std::vector<CharacterController*>& Controllers() const;

    // Advances the world by dt seconds with one simulation call, then builds
    // the reports of this step and delivers them before returning.
    void Step(float dt);
    // True while reports are being delivered.
    bool IsDelivering() const;

    void SetContactReport(ContactReport* report);
    void SetTriggerReport(TriggerReport* report);

    // Queries. Directions need not be unit length (they are normalised); a
    // zero direction hits nothing.
    bool RaycastClosest(const Vec3& origin, const Vec3& direction, float maxDistance, const QueryFilter& filter,
                        RaycastHit& hit) const;
    // Every shape the ray meets (its nearest hit each), nearest first.
    size_t RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, const QueryFilter& filter,
                      std::vector<RaycastHit>& hits) const;
    bool SweepClosest(const QueryVolume& volume, const Vec3& motion, const QueryFilter& filter, SweepHit& hit) const;
    // Shapes overlapping the volume; with `accurate` false their bounds are
    // tested instead of their exact form.
    size_t Overlap(const QueryVolume& volume, const QueryFilter& filter, std::vector<Shape*>& shapes,
                   bool accurate = true) const;
    size_t OverlapSphere(const Vec3& centre, float radius, const QueryFilter& filter, std::vector<Shape*>& shapes,
                         bool accurate = true) const
    {
        return Overlap(QueryVolume::MakeSphere(centre, radius), filter, shapes, accurate);
    }
    // The shapes OverlapSphere finds (exact forms), for callers that ask
    // hundreds of times a frame: spheres are tested by their centres'
    // distance and the engine's contact test runs only for other forms.
    size_t CollectSphereOverlaps(const Vec3& centre, float radius, const QueryFilter& filter,
                                 std::vector<Shape*>& shapes) const;
    // Changes whenever an actor comes or goes, is put somewhere or the world
    // steps: what a caller keeps of where the actors stand holds while it
    // stays the same.
    uint64_t StateVersion() const;
    size_t OverlapBox(const Vec3& centre, const Vec3& halfExtents, const Quat& orientation, const QueryFilter& filter,
                      std::vector<Shape*>& shapes, bool accurate = true) const
    {
        return Overlap(QueryVolume::MakeBox(centre, halfExtents, orientation), filter, shapes, accurate);
    }
    // Shapes whose bounds are not wholly on the negative side of any plane.
    size_t CullShapes(const std::vector<Plane>& planes, const QueryFilter& filter, std::vector<Shape*>& shapes) const;

    // Where refusals are told besides the `error` strings (for the log).
    void SetErrorHandler(std::function<void(const std::string&)> handler);

    struct Impl;
    Impl& GetImpl() const { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};
}
