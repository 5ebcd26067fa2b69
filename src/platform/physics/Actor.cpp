/*
 * Places, moves and reconfigures an actor through its Bullet rigid body. Bullet keeps a body at
 * its centre of mass, so poses are converted through m_massFrame: body transform = actor pose *
 * mass frame. An actor without a body falls back on m_staticPose and zero velocities. Switching
 * between kinematic and dynamic or shifting the centre of mass takes the body out of the Bullet
 * world, alters it and adds it again, after which its activation and gravity have to be set anew.
 */
#include "platform/physics/Actor.h"

#include "platform/physics/WorldImpl.h"

namespace physics
{
using namespace detail;

Actor::~Actor()
{
    // The body goes before the shapes it points to; Bullet bodies do not own their collision
    // shape. m_bodyShape is only an alias and is not deleted. Nothing here takes the body out of
    // the Bullet world, so that must have happened already.
    delete m_body;
    delete m_compound;
    delete m_emptyShape;
}

Pose Actor::GlobalPose() const
{
    if (!m_body)
        return m_staticPose;
    // Undoes the mass frame: with the centre of mass at (0, 1, 0) and an unrotated body at (5, 3,
    // 0), the actor stands at (5, 2, 0).
    return FromBt(m_body->getWorldTransform() * ToBt(m_massFrame).inverse());
}

void Actor::SetGlobalPose(const Pose& pose)
{
    World::Impl& m = m_world->GetImpl();
    Pose p = pose;
    btQuaternion q = ToBt(p.orientation);
    // A quaternion of almost no length cannot be normalised without dividing by about zero, so the
    // default one takes its place.
    p.orientation = q.length2() > btScalar(1e-12) ? FromBt(q.normalized()) : Quat();
    m_staticPose = p;
    if (m_body)
    {
        const btTransform t = ToBt(p) * ToBt(m_massFrame);
        m_body->setWorldTransform(t);
        // Bullet derives a kinematic body's velocity from the gap between its interpolation and
        // world transforms; setting both alike leaves no gap.
        m_body->setInterpolationWorldTransform(t);
        if (IsDynamic())
            m_body->activate(true);
    }
    m.UpdateBounds(*this);
}

void Actor::SetPosition(const Vec3& position)
{
    Pose p = GlobalPose();
    p.position = position;
    SetGlobalPose(p);
}

void Actor::SetOrientation(const Quat& orientation)
{
    Pose p = GlobalPose();
    p.orientation = orientation;
    SetGlobalPose(p);
}

bool Actor::MoveTo(const Pose& pose)
{
    if (!IsKinematic() || !m_body)
        return false;
    btQuaternion q = ToBt(pose.orientation);
    q = q.length2() > btScalar(1e-12) ? q.normalized() : btQuaternion::getIdentity();
    // The interpolation transform stays at the old pose, so the next step finds the gap and turns
    // it into the body's velocity.
    m_body->setWorldTransform(btTransform(q, ToBt(pose.position)) * ToBt(m_massFrame));
    m_world->GetImpl().UpdateBounds(*this);
    return true;
}

bool Actor::MovePosition(const Vec3& position)
{
    Pose p = GlobalPose();
    p.position = position;
    return MoveTo(p);
}

bool Actor::MoveOrientation(const Quat& orientation)
{
    Pose p = GlobalPose();
    p.orientation = orientation;
    return MoveTo(p);
}

Vec3 Actor::LinearVelocity() const
{
    return m_body ? FromBt(m_body->getLinearVelocity()) : Vec3();
}

Vec3 Actor::AngularVelocity() const
{
    return m_body ? FromBt(m_body->getAngularVelocity()) : Vec3();
}

void Actor::SetLinearVelocity(const Vec3& v)
{
    if (!IsDynamic() || !m_body)
        return;
    m_body->setLinearVelocity(ToBt(v));
    // A zero velocity is stored but does not wake a sleeping actor.
    if (v != Vec3())
        m_body->activate(true);
}

void Actor::SetAngularVelocity(const Vec3& w)
{
    if (!IsDynamic() || !m_body)
        return;
    m_body->setAngularVelocity(ToBt(w));
    if (w != Vec3())
        m_body->activate(true);
}

void Actor::SetLinearDamping(float damping)
{
    m_linearDamping = damping;
    // Bullet takes both dampings in one call. The body gets them clamped to 0..1 while the member
    // keeps the caller's value: 1.5 reads back as 1.5 but acts as 1.
    if (m_body)
        m_body->setDamping(btClamped(m_linearDamping, 0.0f, 1.0f), btClamped(m_angularDamping, 0.0f, 1.0f));
}

void Actor::SetAngularDamping(float damping)
{
    m_angularDamping = damping;
    if (m_body)
        m_body->setDamping(btClamped(m_linearDamping, 0.0f, 1.0f), btClamped(m_angularDamping, 0.0f, 1.0f));
}

void Actor::RaiseFlags(uint32_t flags)
{
    const uint32_t before = m_flags;
    m_flags |= flags;
    // Acts only when the bit goes from clear to set. The Bullet flag keeps a later add from
    // restoring the world's gravity; setGravity removes the gravity the body has now.
    if ((flags & ActorFlag::DisableGravity) && !(before & ActorFlag::DisableGravity) && m_body && IsDynamic())
    {
        m_body->setFlags(m_body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        m_body->setGravity(btVector3(0, 0, 0));
    }
    if (before != m_flags)
        m_world->GetImpl().MarkFilterDirty(*this);
}

void Actor::ClearFlags(uint32_t flags)
{
    const uint32_t before = m_flags;
    m_flags &= ~flags;
    if ((flags & ActorFlag::DisableGravity) && (before & ActorFlag::DisableGravity) && m_body && IsDynamic())
    {
        m_body->setFlags(m_body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        m_body->setGravity(ToBt(m_world->Gravity()));
        // A sleeping body would not start to fall by itself when gravity returns.
        m_body->activate(true);
    }
    if (before != m_flags)
        m_world->GetImpl().MarkFilterDirty(*this);
}

bool Actor::SetKinematic(bool kinematic)
{
    if (!m_bornDynamic || !m_body)
        return false;
    if (kinematic == IsKinematic())
        return true;
    World::Impl& m = m_world->GetImpl();
    m.world->removeRigidBody(m_body);
    int flags = m_body->getCollisionFlags();
    if (kinematic)
    {
        m_type = ActorType::Kinematic;
        // Mass 0 makes Bullet mark the body static. The collision flags were read before this call
        // and are written back below without the static bit, so the body ends up kinematic only.
        m_body->setMassProps(0, btVector3(0, 0, 0));
        m_body->setLinearVelocity(btVector3(0, 0, 0));
        m_body->setAngularVelocity(btVector3(0, 0, 0));
        flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    else
    {
        m_type = ActorType::Dynamic;
        m_body->setMassProps(m_mass, ToBt(m_localInertia));
        flags &= ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    }
    m_body->setCollisionFlags(flags);
    m_body->updateInertiaTensor();
    m_body->setInterpolationWorldTransform(m_body->getWorldTransform());
    m.world->addRigidBody(m_body);
    if (kinematic)
    {
        m_body->forceActivationState(DISABLE_DEACTIVATION);
    }
    else
    {
        // Must be forced: Bullet's activate alone does not leave DISABLE_DEACTIVATION, and the
        // actor could then never fall asleep.
        m_body->forceActivationState(ACTIVE_TAG);
        m_body->activate(true);
        // Adding a dynamic body can hand it the world's gravity again, so it is cleared after the
        // add.
        if (HasFlag(ActorFlag::DisableGravity))
            m_body->setGravity(btVector3(0, 0, 0));
    }
    for (Shape* s : m_shapeList)
    {
        if (s->m_triggerObject)
        {
            s->m_triggerObject->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                                  btCollisionObject::CF_KINEMATIC_OBJECT);
        }
    }
    m_appliedFilterKey = m.FilterKey(*this);
    return true;
}

bool Actor::SetCentreOfMassLocalPosition(const Vec3& position)
{
    if (!m_bornDynamic || !m_body || m_solidShapes.empty())
        return false;
    World::Impl& m = m_world->GetImpl();
    // Read before m_massFrame changes, because GlobalPose would otherwise combine the old body
    // transform with the new frame.
    const Pose actorPose = GlobalPose();
    const Pose frame(position, m_massFrame.orientation);
    // A body's shape sits at the body's origin; only a compound can hold it at an offset. Children
    // are added in m_solidShapes order, and the loop below relies on that index.
    if (!m_compound)
    {
        m_compound = new btCompoundShape(true, static_cast<int>(m_solidShapes.size()));
        for (size_t i = 0; i < m_solidShapes.size(); ++i)
        {
            m_compound->addChildShape(ToBt(m_solidShapes[i]->m_localPose), m_solidShapes[i]->m_engineShape);
            m_solidShapes[i]->m_childIndex = static_cast<int>(i);
        }
        m_bodyShape = m_compound;
    }
    // Children move opposite to the frame, so the geometry stays put in the world: with the frame
    // at (0, -0.5, 0), a shape at the actor's origin becomes a child at (0, 0.5, 0).
    const btTransform toFrame = ToBt(frame).inverse();
    for (size_t i = 0; i < m_solidShapes.size(); ++i)
        m_compound->updateChildTransform(static_cast<int>(i), toFrame * ToBt(m_solidShapes[i]->m_localPose), false);
    m_compound->recalculateLocalAabb();
    m.world->removeRigidBody(m_body);
    m_body->setCollisionShape(m_bodyShape);
    m_massFrame = frame;
    const btTransform t = ToBt(actorPose) * ToBt(frame);
    m_body->setWorldTransform(t);
    m_body->setInterpolationWorldTransform(t);
    m.world->addRigidBody(m_body);
    if (IsKinematic())
        m_body->forceActivationState(DISABLE_DEACTIVATION);
    else
        m_body->activate(true);
    if (HasFlag(ActorFlag::DisableGravity) && IsDynamic())
        m_body->setGravity(btVector3(0, 0, 0));
    m.SyncTriggerObjects(*this);
    return true;
}

bool Actor::IsSleeping() const
{
    return IsDynamic() && m_body && m_body->getActivationState() == ISLAND_SLEEPING;
}

void Actor::WakeUp()
{
    if (IsDynamic() && m_body)
        m_body->activate(true);
}

Bounds Actor::WorldBounds() const
{
    Bounds all;
    for (const Shape* s : m_shapeList)
        all.Include(s->WorldBounds());
    return all;
}

namespace
{
bool ActorOverlaps(const Actor& actor, const QueryVolume& volume)
{
    VolumeShape shape;
    if (!MakeVolumeShape(volume, shape))
        return false;
    btCollisionObject object;
    // The object holds a bare pointer, so the VolumeShape has to live until the query is done.
    object.setCollisionShape(shape.shape.get());
    object.setWorldTransform(shape.transform);
    const ShapePredicate accept = [&](const Shape& s) { return &s.GetActor() == &actor; };
    std::vector<World::Impl::OverlapContact> contacts;
    actor.GetWorld().GetImpl().OverlapQuery(object, accept, true, contacts);
    return !contacts.empty();
}
}

bool Actor::OverlapsSphere(const Vec3& centre, float radius) const
{
    return ActorOverlaps(*this, QueryVolume::MakeSphere(centre, radius));
}

bool Actor::OverlapsBox(const Vec3& centre, const Vec3& halfExtents, const Quat& orientation) const
{
    return ActorOverlaps(*this, QueryVolume::MakeBox(centre, halfExtents, orientation));
}
}
