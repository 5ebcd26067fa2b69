/*
 * Ties a person's animation bookkeeping to the owner it belongs to.
 */
#include "objects/AnimationData.h"

AnimationData::AnimationData(Mobile* owner) : MobileData(MobileData_Animation)
{
    m_owner = owner;
}
