#include "world/DecorMovable.h"

#include "core/LogSystem.h"

DecorMovable::DecorMovable()
{
    m_kinematic = true;
}

DecorMovable::~DecorMovable() = default;

void DecorMovable::CreateGraphics(Scene* scene, bool forceNode)
{
    // A file that makes it static asks for what it cannot have.
    GAME_ASSERT(m_kinematic);
    Decor::CreateGraphics(scene, true);
}
