/*
 * Gives shapes their world placement and bounds, and lets their filtering and material be changed
 * after creation. Poses are computed by the world's implementation on request. A real change of
 * group, mask or flags marks the owning actor's filtering dirty there, while setting the same
 * value again does nothing.
 */
#include "platform/physics/Shape.h"

#include "platform/physics/WorldImpl.h"

namespace physics
{
using namespace detail;

Shape::~Shape()
{
    delete m_triggerObject;
    delete m_engineShape;
}

Pose Shape::GlobalPose() const
{
    return FromBt(m_actor->GetWorld().GetImpl().ShapeTransform(*this));
}

Bounds Shape::WorldBounds() const
{
    btVector3 lo, hi;
    m_engineShape->getAabb(m_actor->GetWorld().GetImpl().ShapeTransform(*this), lo, hi);
    return Bounds{FromBt(lo), FromBt(hi)};
}

bool Shape::SetGroup(uint32_t group)
{
    if (group >= kGroupCount)
        return false;
    if (group != m_group)
    {
        m_group = group;
        m_actor->GetWorld().GetImpl().MarkFilterDirty(*m_actor);
    }
    return true;
}

void Shape::SetGroupsMask(const GroupsMask& mask)
{
    if (mask != m_groupsMask)
    {
        m_groupsMask = mask;
        m_actor->GetWorld().GetImpl().MarkFilterDirty(*m_actor);
    }
}

void Shape::SetFlags(uint32_t flags)
{
    // A trigger keeps being a trigger and a solid shape stays solid.
    if (IsTrigger())
    {
        // Passing no trigger bits keeps the old ones: TriggerOnEnter (1) given DisableQueries (8)
        // becomes 9. Passing some replaces the set of reported events.
        if (!(flags & ShapeFlag::Trigger))
            flags |= m_flags & ShapeFlag::Trigger;
    }
    else
    {
        flags &= ~ShapeFlag::Trigger;
    }
    if (flags != m_flags)
    {
        m_flags = flags;
        m_actor->GetWorld().GetImpl().MarkFilterDirty(*m_actor);
    }
}

void Shape::SetMaterialIndex(int material)
{
    m_material = material;
}
}
