/*
 * Turns an object entering or leaving a trigger into game effects, chosen by the trigger's
 * function number. The tutorial, HUD or usage system acts first; then the current scene's script
 * is told, whatever the function was. A communications usage offered on entering is withdrawn on
 * leaving by the same usage number and MID.
 */
#include "world/TriggerFunctionHandler.h"

#include "core/Hud.h"
#include "core/LogSystem.h"
#include "core/PlayerControl.h"
#include "objects/Mobile.h"
#include "core/TextDirectory.h"
#include "objects/UsageSystem.h"
#include "physics/Trigger.h"
#include "render/CameraSystem.h"
#include "story/SceneScript.h"
#include "story/TutorialSystem.h"
#include "strategy/CommandSystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/TriggerDesc.h"

namespace
{
// The zero check keeps a mobile with MID 0 from counting as controlled, even if the controlled MID
// is 0 as well.
bool IsPlayerControlled(const Mobile* mobile)
{
    const PlayerControl* input = PlayerControl::Get();
    return mobile->GetMID() != 0 && input->GetControlledMID() == mobile->GetMID();
}

SceneScript* CurrentSceneScript()
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return scene->GetSceneScript();
}
}

void TriggerFunctionHandler::OnEnter(Mobile* mobile, Trigger* trigger)
{
    if (!mobile || !trigger)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    TutorialSystem* tutorial = TutorialSystem::Get();
    switch (trigger->GetFunction())
    {
    case TriggerFunction_DisplayMessage:
    {
        const CameraSystem* cameras = CameraSystem::Get();
        // The notice depends on the camera, not on control: an object that is not being watched
        // triggers no text.
        if (cameras->IsWatching(mobile))
        {
            const TextDirectory* texts = TextDirectory::Get();
            Hud::Get()->ShowNotice(texts->LookupText(trigger->GetData()), kMessageSeconds);
        }
        break;
    }
    case TriggerFunction_NearTutorialExit:
        tutorial->WarnTutorialExit(mobile);
        break;
    case TriggerFunction_Teleporter:
        tutorial->OnEnterTeleporter(trigger->GetData(), mobile);
        break;
    case TriggerFunction_HoloChallengeTarget:
        tutorial->OnHoloTargetDestroyed();
        break;
    case TriggerFunction_ComAccess:
    {
        const CommandSystem* commands = CommandSystem::Get();
        UsageSystem* usage = UsageSystem::Get();
        if (mobile->IsMobileType(MobileType_Person) && IsPlayerControlled(mobile) && commands->HasComAccess())
            usage->AddUsage(mobile, kComAccessUsage, mobile->GetMID(), -1.0f, kComAccessText);
        break;
    }
    default:
        // The tutorial area and the alien functions are the scene script's.
        break;
    }
    // A missing scene asserts inside the look-up, while a scene without a script is simply passed
    // over.
    if (SceneScript* script = CurrentSceneScript())
        script->OnTriggerEnter(mobile, trigger);
}

void TriggerFunctionHandler::OnLeave(Mobile* mobile, Trigger* trigger)
{
    if (!mobile || !trigger)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    switch (trigger->GetFunction())
    {
    case TriggerFunction_TutorialArea:
        TutorialSystem::Get()->OnLeaveTutorialArea(mobile);
        break;
    case TriggerFunction_ComAccess:
        // The entry conditions are not tested again: control or access can have changed since, and
        // the usage must still go.
        UsageSystem::Get()->RemoveUsage(mobile, kComAccessUsage, mobile->GetMID());
        break;
    default:
        break;
    }
    if (SceneScript* script = CurrentSceneScript())
        script->OnTriggerExit(mobile, trigger);
}
