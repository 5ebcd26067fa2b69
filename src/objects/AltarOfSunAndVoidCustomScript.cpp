/*
 * Overrides the scene's soundtrack with a drone when the player enters the altar's trigger and
 * stops it on leaving. The player test, the story flag test and the drone itself are shared with
 * MonolithRoomCustomScript.
 */
#include "objects/AltarOfSunAndVoidCustomScript.h"

#include "objects/Mobile.h"
#include "objects/MonolithRoomCustomScript.h"
#include "objects/Person.h"
#include "world/Scene.h"

namespace
{
// "AltarOfSunAndVoid_ChoiceComplete"
constexpr int kChoiceCompleteFlag = 33;
}

void AltarOfSunAndVoidCustomScript::OnTriggerEnter(Mobile* mobile, const ActorUserData* triggerData)
{
    const Person* player = MonolithRoomCustomScript::AsPlayerPerson(mobile);
    if (!player || MonolithRoomCustomScript::HasStoryFlag(player, kChoiceCompleteFlag))
        return;
    if (Scene* scene = m_owner->GetScene())
        scene->Soundtrack().SetSoundtrackOverride(MonolithRoomCustomScript::kDrone,
                                                  MonolithRoomCustomScript::kDroneVolume);
}

void AltarOfSunAndVoidCustomScript::OnTriggerLeave(Mobile* mobile, const ActorUserData* triggerData)
{
    // The story flag is not asked here: it may have been set while the player stood at the altar,
    // and the drone must still stop.
    if (MonolithRoomCustomScript::IsPlayer(mobile))
        MonolithRoomCustomScript::StopDrone();
}
