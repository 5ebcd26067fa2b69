/*
 * Switches the person's collision group at the start and sets the ordinary person group at the
 * end, without remembering which group was set before.
 */
#include "items/GhostEffect.h"

#include "objects/Person.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"

bool GhostEffect::Start(Mobile* target)
{
    Person* person = RequirePerson(target);
    if (!person)
        return false;
    PhysicsSystem::Get()->SetMobileCollisionGroup(person, CollisionGroup_CollidableGhost);
    return true;
}

void GhostEffect::End(Mobile* target)
{
    if (Person* person = RequirePerson(target))
        PhysicsSystem::Get()->SetMobileCollisionGroup(person, CollisionGroup_CollidablePerson);
}
