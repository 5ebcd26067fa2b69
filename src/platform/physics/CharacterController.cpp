/*
 * Moves a character by sweeping a convex shape through the world instead of simulating it. Move
 * pushes the shape out of overlaps, then runs an up, a side and a down pass, and repeats them
 * without stepping if the step landed too high or too steep. The result goes to m_position and to
 * the kinematic actor that represents the controller in the world, and only then are the recorded
 * hits reported. The world creates the controller together with that actor and destroys both
 * together, later if a release is asked for during callbacks.
 */
#include "platform/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/WorldImpl.h"

namespace physics
{
using namespace detail;

namespace
{
constexpr int kMaxSlideIterations = 8;
// The ground probe looks this far into a touched surface and this far above
// and below the touch point.
constexpr float kProbeShift = 0.02f;
constexpr float kProbeHeight = 0.1f;
// Recovery from overlaps pushes out at most this many times per move.
constexpr int kMaxRecoveries = 4;

bool IsFinite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}

struct CharacterController::Internals
{
    std::unique_ptr<btConvexShape> sweepShape;
};

// One move: the passes and what they touched.
class MoveRun
{
public:
    // The passes differ in what a hit does: Up stops at once, Side slides along walls or climbs
    // walkable slopes, Down stops on walkable ground and slides along steep ground.
    enum class Pass
    {
        Up,
        Side,
        Down,
    };
    // steep and point describe the latest hit of the pass, while hit stays true once anything was
    // touched.
    struct PassResult
    {
        bool hit = false;
        bool steep = false;
        Vec3 point;  // the last touch point
    };
    // landedSteep and landingHeight mean something only when flags has CollisionDown.
    struct Attempt
    {
        Vec3 position;
        uint32_t flags = 0;
        bool landedSteep = false;
        float landingHeight = 0.0f;  // height of the down pass's touch point
    };

    MoveRun(CharacterController& controller, World::Impl& impl, const btConvexShape& shape, ShapePredicate accept,
            float minDistance, float skin, float slopeLimit)
        : m_controller(controller), m_impl(impl), m_shape(shape), m_accept(std::move(accept)),
          m_minDistance(std::max(minDistance, 1e-5f)), m_skin(std::max(skin, 0.0f)), m_slopeLimit(slopeLimit)
    {
    }

    // Each round queries the overlaps afresh and resolves only the deepest, since one push can
    // cure or cause others. A contact at distance -0.03 with a skin of 0.02 moves the shape 0.05
    // along the normal. Overlaps up to 1e-4 are left alone, and after the last round the position
    // is returned even if something still overlaps.
    Vec3 Recover(Vec3 position)
    {
        for (int i = 0; i < kMaxRecoveries; ++i)
        {
            btCollisionObject probe;
            probe.setCollisionShape(const_cast<btConvexShape*>(&m_shape));
            probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position)));
            std::vector<World::Impl::OverlapContact> contacts;
            m_impl.OverlapQuery(probe, m_accept, true, contacts);
            const World::Impl::OverlapContact* deepest = nullptr;
            for (const auto& c : contacts)
            {
                if (c.distance < -1e-4f && (!deepest || c.distance < deepest->distance))
                    deepest = &c;
            }
            if (!deepest)
                break;
            // Out of the overlap and back to the skin's distance.
            position += FromBt(deepest->normal.normalized()) * (-deepest->distance + m_skin);
        }
        return position;
    }

    Attempt Try(const Vec3& start, const Vec3& side, float up, float down, float stepOffset)
    {
        // A second attempt must not report what the discarded first one touched.
        m_shapeHits.clear();
        m_controllerHits.clear();
        Attempt a;
        Vec3 pos = start;
        const float rise = up + stepOffset;
        if (rise > 0.0f)
        {
            PassResult r;
            pos = Slide(pos, Vec3(0.0f, rise, 0.0f), Pass::Up, r);
            // Only a rise cut short of the requested upward motion counts. With up 0 and a step of
            // 0.5, a ceiling that stops the shape at 0.3 costs step height but sets no flag.
            if (r.hit && pos.y - start.y < up - 1e-4f)
                a.flags |= ControllerFlag::CollisionUp;
        }
        const float raised = pos.y - start.y;
        if (side.LengthSquared() > 0.0f)
        {
            PassResult r;
            pos = Slide(pos, side, Pass::Side, r);
            if (r.hit)
                a.flags |= ControllerFlag::CollisionSides;
        }
        // Takes back the part of the rise that was only stepping, then adds the requested fall: up
        // 0, raised 0.3 and down 0.1 give 0.4. Height gained by climbing in the side pass is not
        // taken back.
        const float drop = std::max(0.0f, raised - up) + down;
        if (drop > 0.0f)
        {
            PassResult r;
            pos = Slide(pos, Vec3(0.0f, -drop, 0.0f), Pass::Down, r);
            if (r.hit)
            {
                a.flags |= ControllerFlag::CollisionDown;
                a.landedSteep = r.steep;
                a.landingHeight = r.point.y;
            }
        }
        a.position = pos;
        return a;
    }

    void Deliver(ControllerHitReport* report)
    {
        if (!report)
            return;
        for (const ControllerShapeHit& hit : m_shapeHits)
        {
            // An earlier callback in this loop may have asked for the actor's release.
            if (!hit.shape->GetActor().IsReleasePending())
                report->OnShapeHit(hit);
        }
        for (CharacterController* other : m_controllerHits)
        {
            ControllersHit hit;
            hit.controller = &m_controller;
            hit.other = other;
            report->OnControllerHit(hit);
        }
    }

private:
    bool Sweep(const Vec3& from, const Vec3& dir, float length, SweepHit& hit) const
    {
        const btTransform a(btQuaternion::getIdentity(), ToBt(from));
        const btTransform b(btQuaternion::getIdentity(), ToBt(from + dir * length));
        std::vector<SweepHit> hits;
        m_impl.SweepQuery(m_shape, a, b, m_accept, hits);
        if (hits.empty())
            return false;
        // Only the first hit is used, so Slide depends on SweepQuery putting the nearest one
        // there.
        hit = hits[0];
        return true;
    }

    // The normal of the surface under a touch point, found by a short ray
    // straight down just inside the touched surface: at an edge this is the
    // face below the controller, not the rounded contact's direction.
    Vec3 SurfaceNormal(const SweepHit& hit, const Vec3& contactNormal) const
    {
        // Walls and ceilings have no ground below the touch point to probe.
        if (contactNormal.y < 0.05f)
            return contactNormal;
        const Vec3 flat(contactNormal.x, 0.0f, contactNormal.z);
        const float l = flat.Length();
        // Steps against the horizontal part of the normal, into the surface: (0.6, 0.8, 0) gives a
        // shift of (-0.02, 0, 0). A vertical normal needs none.
        const Vec3 shift = l > 1e-4f ? flat * (-kProbeShift / l) : Vec3();
        const Vec3 base = hit.point + shift;
        btVector3 normal;
        btScalar fraction = 0;
        // A hit right at the ray's start means that the probe began at or in the surface, so its
        // normal is not used; neither is one that does not face up.
        if (m_impl.RayAgainstShape(*hit.shape, ToBt(base + Vec3(0.0f, kProbeHeight, 0.0f)),
                                   ToBt(base - Vec3(0.0f, kProbeHeight, 0.0f)), normal, fraction) &&
            fraction > btScalar(1e-3) && normal.y() > 0)
            return FromBt(normal);
        return contactNormal;
    }

    bool Walkable(const Vec3& normal) const
    {
        // The limit is the smallest allowed upward part of a unit normal, the cosine of the
        // steepest slope: 0.707 allows about 45 degrees, 1 only level ground. With 0, any surface
        // facing up by more than 1e-3 is walkable.
        return normal.y > 1e-3f && (m_slopeLimit <= 0.0f || normal.y >= m_slopeLimit);
    }

    void Record(const SweepHit& hit, const Vec3& dir, float length)
    {
        // Controllers are collected apart from shapes, once each, and go to OnControllerHit
        // instead of OnShapeHit.
        if (CharacterController* other = hit.actor->Controller())
        {
            if (std::find(m_controllerHits.begin(), m_controllerHits.end(), other) == m_controllerHits.end())
                m_controllerHits.push_back(other);
            return;
        }
        // The first touch of a shape is kept. Its direction and length are those of the slide
        // piece that met it, not of the whole move.
        for (const ControllerShapeHit& h : m_shapeHits)
        {
            if (h.shape == hit.shape)
                return;
        }
        ControllerShapeHit h;
        h.controller = &m_controller;
        h.shape = hit.shape;
        h.worldPosition = hit.point;
        h.worldNormal = hit.normal;
        h.direction = dir;
        h.length = length;
        m_shapeHits.push_back(h);
    }

    // Moves along the motion until something blocks, then carries on with what is left of it,
    // turned along the obstacle. Motion still left when the iterations run out, or no longer than
    // m_minDistance, is dropped.
    Vec3 Slide(Vec3 pos, Vec3 motion, Pass pass, PassResult& result)
    {
        const Vec3 original = motion;
        for (int i = 0; i < kMaxSlideIterations; ++i)
        {
            const float length = motion.Length();
            if (length <= m_minDistance)
                break;
            const Vec3 dir = motion / length;
            SweepHit hit;
            // Sweeps further than the motion by the skin, so that a surface just beyond the end
            // still keeps its distance.
            if (!Sweep(pos, dir, length + m_skin, hit))
            {
                pos += motion;
                break;
            }
            // Stops one skin short and never moves backwards: length 1, skin 0.1 and a hit at 0.5
            // give a travel of 0.4 with 0.6 left; a hit at 0.05 gives 0.
            const float travel = std::min(length, std::max(0.0f, hit.distance - m_skin));
            pos += dir * travel;
            result.hit = true;
            result.point = hit.point;
            Record(hit, dir, length);
            const Vec3 n = hit.normal;
            Vec3 remaining = dir * (length - travel);
            if (pass == Pass::Up)
                break;
            if (pass == Pass::Down)
            {
                const bool walkable = Walkable(SurfaceNormal(hit, n));
                result.steep = !walkable;
                if (walkable)
                    break;
                // Removes the part that runs into the slope: (0, -1, 0) against the normal (0.8,
                // 0.6, 0) leaves (0.48, -0.64, 0), a slide downhill.
                remaining -= n * remaining.Dot(n);
            }
            else
            {
                bool climb = false;
                if (Walkable(n))
                    climb = SurfaceNormal(hit, n).Dot(n) > 0.995f;
                Vec3 plane = n;
                if (!climb)
                {
                    // A wall pushes back horizontally only, so that a leaning surface cannot lift
                    // or lower the character. A normal with no horizontal part, such as a flat
                    // ceiling's, gives no direction to slide in and ends the pass.
                    plane = Vec3(n.x, 0.0f, n.z);
                    const float l = plane.Length();
                    if (l < 1e-4f)
                        break;
                    plane = plane / l;
                }
                remaining -= plane * remaining.Dot(plane);
                if (!climb)
                    remaining.y = 0.0f;
            }
            // Measured against the pass's first motion, not the latest piece, so a corner cannot
            // send the character back or bounce it between two walls.
            if (remaining.Dot(original) <= 1e-7f)
                break;
            motion = remaining;
        }
        return pos;
    }

    CharacterController& m_controller;
    World::Impl& m_impl;
    const btConvexShape& m_shape;
    ShapePredicate m_accept;
    float m_minDistance;
    float m_skin;
    float m_slopeLimit;
    std::vector<ControllerShapeHit> m_shapeHits;
    std::vector<CharacterController*> m_controllerHits;
};

CharacterController::~CharacterController()
{
    delete m_internals;
}

uint32_t CharacterController::Move(const Vec3& displacement, uint32_t activeGroups, float minDistance,
                                   const GroupsMask* groupsMask)
{
    World::Impl& m = m_world->GetImpl();
    // A NaN or infinite displacement leaves position and last flags as they were.
    if (!IsFinite(displacement))
        return 0;
    const Actor* self = m_actor;
    const World* world = m_world;
    ShapePredicate accept = [self, world, activeGroups, groupsMask](const Shape& s) {
        const Actor& a = s.GetActor();
        if (&a == self || a.IsReleasePending() || a.HasFlag(ActorFlag::DisableCollision))
            return false;
        if (s.IsTrigger() || (s.Flags() & (ShapeFlag::DisableQueries | ShapeFlag::DisableCollision)))
            return false;
        // Decided before the group tests, so other controllers block whatever activeGroups and
        // groupsMask say.
        if (a.Controller())
            return true;
        // One bit per group: a shape in group 3 is met only if activeGroups contains 8.
        if (!((activeGroups >> s.Group()) & 1u))
            return false;
        return !groupsMask || world->GroupsMaskFilter(s.GetGroupsMask(), *groupsMask);
    };

    // Held open until the hits are delivered, because ReleaseController queues a release instead
    // of carrying it out while callbackDepth is above 0.
    m.BeginCallbacks();
    MoveRun run(*this, m, *m_internals->sweepShape, std::move(accept), minDistance, m_desc.skinWidth,
                m_desc.slopeLimit);
    const Vec3 start = run.Recover(m_position);
    const Vec3 side(displacement.x, 0.0f, displacement.z);
    const float up = std::max(displacement.y, 0.0f);
    const float down = std::max(-displacement.y, 0.0f);
    // Without real sideways motion there is nothing to step over, and a standing character is not
    // lifted and lowered on each call.
    const float stepOffset = side.Length() > std::max(minDistance, 1e-5f) ? std::max(m_desc.stepOffset, 0.0f) : 0.0f;
    MoveRun::Attempt attempt = run.Try(start, side, up, down, stepOffset);
    // Stepped onto something higher than the step offset above the foot, or
    // climbed onto a surface too steep to stand on: walk again without
    // stepping, so that the obstacle acts as a wall.
    if (stepOffset > 0.0f && (attempt.flags & ControllerFlag::CollisionDown))
    {
        // The foot at the recovered start. With the foot at 0.1, a step of 0.3 and no upward
        // motion, a landing above 0.401 is too high. A steep landing matters only if the character
        // gained height, so walking down a steep slope does not trigger the retry.
        const float foot = start.y - (m_position.y - FootPosition().y);
        const bool tooHigh = attempt.landingHeight > foot + up + stepOffset + 1e-3f;
        const bool tooSteep = m_desc.slopeLimit > 0.0f && attempt.landedSteep && attempt.position.y > start.y + 1e-3f;
        if (tooHigh || tooSteep)
            attempt = run.Try(start, side, up, down, 0.0f);
    }

    // Position, actor and flags are settled before the report runs, so its callbacks see the
    // finished move.
    m_position = attempt.position;
    m_actor->MoveTo(Pose(m_position));
    m_lastFlags = attempt.flags;
    run.Deliver(m_desc.hitReport);
    m.EndCallbacks();
    // Returned from the local, as EndCallbacks comes after any release that a callback asked for.
    return attempt.flags;
}

void CharacterController::SetPosition(const Vec3& position)
{
    if (!IsFinite(position))
        return;
    // Nothing is swept here, so the new place may overlap something; the next Move starts by
    // recovering from that.
    m_position = position;
    m_actor->SetGlobalPose(Pose(position));
}

Vec3 CharacterController::FootPosition() const
{
    // A capsule's height is the distance between the centres of its end spheres: height 1 and
    // radius 0.3 put the foot 0.8 below the position. The skin is not included.
    const float below =
        m_desc.shape == ControllerShape::Capsule ? m_desc.height * 0.5f + m_desc.radius : m_desc.halfExtents.y;
    return m_position - Vec3(0.0f, below, 0.0f);
}

CharacterController* World::CreateController(const ControllerDesc& desc, std::string* error)
{
    Impl& m = *m_impl;
    const bool capsule = desc.shape == ControllerShape::Capsule;
    // The comparisons are written negated so that NaN fails them too.
    if (capsule && (!(desc.radius > 0.0f) || !(desc.height >= 0.0f)))
    {
        m.Fail(error, "CreateController: capsule radius must be above 0 and its height not below 0");
        return nullptr;
    }
    if (!capsule && !(desc.halfExtents.x > 0.0f && desc.halfExtents.y > 0.0f && desc.halfExtents.z > 0.0f))
    {
        m.Fail(error, "CreateController: box half extents must be above 0");
        return nullptr;
    }
    if (!(desc.skinWidth >= 0.0f) || !(desc.stepOffset >= 0.0f) || !(desc.slopeLimit >= 0.0f) ||
        !(desc.slopeLimit <= 1.0f) || !IsFinite(desc.position))
    {
        m.Fail(error, "CreateController: skin width, step offset, slope limit or position out of range");
        return nullptr;
    }
    ActorDesc actorDesc;
    actorDesc.type = ActorType::Kinematic;
    actorDesc.pose = Pose(desc.position);
    actorDesc.userData = desc.userData;
    ShapeDesc shapeDesc;
    shapeDesc.type = capsule ? ShapeType::Capsule : ShapeType::Box;
    shapeDesc.radius = desc.radius;
    shapeDesc.height = desc.height;
    shapeDesc.halfExtents = desc.halfExtents;
    shapeDesc.group = desc.group;
    shapeDesc.groupsMask = desc.groupsMask;
    actorDesc.shapes.push_back(shapeDesc);
    // The descriptor is checked before this call, so a bad one leaves no actor behind. If the
    // actor cannot be made, no controller exists yet to undo.
    Actor* actor = CreateActor(actorDesc, error);
    if (!actor)
        return nullptr;

    std::unique_ptr<CharacterController> controller(new CharacterController());
    controller->m_world = this;
    controller->m_actor = actor;
    controller->m_desc = desc;
    controller->m_position = desc.position;
    controller->m_internals = new CharacterController::Internals();
    if (capsule)
    {
        controller->m_internals->sweepShape.reset(new btCapsuleShape(desc.radius, desc.height));
    }
    else
    {
        auto* box = new btBoxShape(ToBt(desc.halfExtents));
        const float smallest = std::min(desc.halfExtents.x, std::min(desc.halfExtents.y, desc.halfExtents.z));
        // Keeps the margin small against thin boxes: with a smallest half extent of 0.1 it is at
        // most 0.02.
        box->setMargin(std::min(m.desc.collisionMargin, 0.2f * smallest));
        controller->m_internals->sweepShape.reset(box);
    }
    actor->m_controller = controller.get();
    // The bare pointer has to be listed before the move below empties the unique_ptr.
    m.controllers.push_back(controller.get());
    m.ownedControllers.push_back(std::move(controller));
    return m.controllers.back();
}

void World::ReleaseController(CharacterController* controller)
{
    Impl& m = *m_impl;
    if (!controller || &controller->GetWorld() != this)
        return;
    if (m.callbackDepth > 0)
    {
        // Asking twice queues the controller once. Marking its actor makes later sweeps and shape
        // reports pass over it until the release takes place.
        if (std::find(m.pendingControllerReleases.begin(), m.pendingControllerReleases.end(), controller) ==
            m.pendingControllerReleases.end())
        {
            m.pendingControllerReleases.push_back(controller);
            controller->m_actor->m_releasePending = true;
        }
        return;
    }
    m.DestroyControllerNow(controller);
}

void World::Impl::DestroyControllerNow(CharacterController* controller)
{
    Actor* actor = controller->m_actor;
    // The link is cut first, so the actor does not point to a controller while it is being
    // destroyed.
    actor->m_controller = nullptr;
    DestroyActorNow(actor);
    controllers.erase(std::remove(controllers.begin(), controllers.end(), controller), controllers.end());
    for (auto it = ownedControllers.begin(); it != ownedControllers.end(); ++it)
    {
        if (it->get() == controller)
        {
            // Frees the controller, so it comes last, after its actor and its entry in controllers
            // are gone.
            ownedControllers.erase(it);
            break;
        }
    }
}
}
