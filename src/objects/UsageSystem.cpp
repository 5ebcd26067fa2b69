/*
 * Offers uses to mobiles and carries out the chosen one. AddUsage filters an offer by the rules of
 * its kind and by the state of both sides before it enters the user's UsageData. Use takes the
 * best entry from there and hands it to Dispatch, which checks the participants and calls the
 * system responsible, such as shops, conversations or scene changes. Each kind decides for itself
 * whether its entry is used up, so a new kind needs both a case in Dispatch and a decision about
 * removal.
 */
#include "objects/UsageSystem.h"

#include "combat/CombatData.h"
#include "core/GameScreens.h"
#include "core/Hud.h"
#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "core/TextDirectory.h"
#include "objects/ObjectNames.h"
#include "world/UniverseSystem.h"
#include "fleets/NewsSystem.h"
#include "items/EffectSystem.h"
#include "items/PossessionData.h"
#include "missions/MissionSystem.h"
#include "missions/ShopSystem.h"
#include "objects/CustomScript.h"
#include "objects/Person.h"
#include "objects/UsageData.h"
#include "objects/UsageDirectory.h"
#include "objects/UsageSequence.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "story/SceneScript.h"
#include "story/ConversationData.h"
#include "story/ConversationSystem.h"
#include "travel/DropShipSystem.h"
#include "core/UIScreenType.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/CrewRoles.h"

namespace
{
// How long a refusal stays on the screen.
constexpr float kMessageSeconds = 3.0f;
// Unpositioned sounds of the game world.
constexpr int kSoundGroupGame = 1;
// The use control, named in the mission officer's hint.
constexpr int kControlUse = 13;

void ShowMessage(const std::string& textId)
{
    Hud::Get()->ShowNotice(TextDirectory::Get()->LookupText(textId), kMessageSeconds);
}

void PlayErrorSound()
{
    SoundSystem::Get()->PlayUISound(UISound_Error, true);
}

// Whether a combat tactic ran for the mobile in its last update.
bool IsFighting(const Mobile* mobile)
{
    // The type test has to come first, since the static cast does no check of its own. Mobiles
    // other than persons never count as fighting.
    return mobile->IsMobileType(MobileType_Person) &&
           static_cast<const Person*>(mobile)->GetCombatData()->IsTacticRunning();
}
}

UsageSystem::UsageSystem() = default;

UsageSystem::~UsageSystem() = default;

// An offer that fails a condition is dropped silently; only a null user or a kind without rules is
// reported. The conditions are tested just once, when the offer is made, so later changes do not
// withdraw it.
void UsageSystem::AddUsage(Mobile* user, int type, MID target, float timeout, const std::string& textOverride)
{
    if (!user)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A kind without rules is reported by the directory and offered never.
    const UsageSequence* sequence = UsageDirectory::Get()->GetUsageSequence(type);
    if (!sequence)
        return;
    UniverseSystem* universe = UniverseSystem::Get();
    if (!sequence->IsAllowedInCombat())
    {
        if (IsFighting(user))
            return;
        // Both sides have to be out of combat. As the target must be found as a person here, a
        // kind barred in combat cannot be offered for a ship or for target 0.
        const Person* other = universe->GetPerson(target);
        if (!other || IsFighting(other))
            return;
    }
    if (type == UsageType_Talk)
    {
        Mobile* mobile = universe->GetMobile(target);
        const Person* partner = mobile && mobile->IsMobileType(MobileType_Person) ? mobile->AsPerson() : nullptr;
        // Troops and people whose talk is disabled are never offered for a talk.
        if (!partner || partner->GetConversationData()->IsTalkDisabled() || partner->GetCombatData()->IsTroop())
            return;
        const Scene* scene = user->GetScene();
        // Outdoors only those marked for it can be talked to. A user without a scene passes this
        // test.
        if (!partner->GetConversationData()->TalksOnLandscape() && scene && scene->GetKind() == Scene::KindLandscape)
            return;
    }
    user->GetUsageData()->AddEntry(type, target, timeout, textOverride);
}

// Target 0 drops all the user's entries of the type.
void UsageSystem::RemoveUsage(Mobile* user, int type, MID target)
{
    if (!user)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    user->GetUsageData()->RemoveUsage(type, target);
}

// True means that a use was chosen, not that it succeeded: a refusal or a failed check in Dispatch
// still gives true. False means there was nothing to use.
bool UsageSystem::Use(Mobile* user)
{
    if (!user)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    int type = 0;
    MID target = 0;
    std::string text;
    if (!user->GetUsageData()->GetBestUsage(type, target, text))
        return false;
    // Dispatch reports a target that has left the game and does nothing.
    // Its entry goes as well: kept, it would come first again at every later
    // press and stand in the way of the other uses until it expired, which
    // most entries never do.
    const bool gone = !UniverseSystem::Get()->GetMobile(target);
    // Type and target are copies, so Dispatch may remove the entry they came from.
    Dispatch(user, type, target);
    if (gone)
        user->GetUsageData()->RemoveUsage(type, target);
    return true;
}

// The name is put into a local copy of the text, in place of its $TARGET$ mark.
void UsageSystem::Refuse(Mobile* target)
{
    TextDirectory* texts = TextDirectory::Get();
    std::string text = texts->LookupText("DOES_NOT_RESPOND");
    TextDirectory::InsertVar(text, "$TARGET$", GetMobileName(target));
    Hud::Get()->ShowNotice(text, kMessageSeconds);
    PlayErrorSound();
}

void UsageSystem::TalkTo(Mobile* user, int type, Mobile* target)
{
    if (!user->IsMobileType(MobileType_Person) || !target->IsMobileType(MobileType_Person))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Person* vendor = target->AsPerson();
    // Selling goes before talking: a person with goods opens the shop and no conversation starts.
    // Engineers are exempt and are talked to even when they have something for sale.
    if (ShopSystem::Get()->HasItemsForSale(vendor->GetShopData()) && vendor->GetOccupation() != Occupation_Engineer)
    {
        GameScreens* screens = GameScreens::Get();
        if (!screens->OpenShop(vendor))
            screens->ShowOK(TextDirectory::Get()->LookupText("NO_ITEMS_FOR_SALE"), "ff5493ff", "OK");
        return;
    }
    if (user->AsPerson()->GetConversationData()->IsInConversation())
        return;
    // An id of 0 means that no conversation began. The code below runs in that case too, so a hail
    // request is used up whether or not it was answered.
    if (ConversationSystem::Get()->BeginConversation(user->GetMID(), target->GetMID()) == 0)
        Refuse(target);
    if (type == UsageType_HailRequest)
        UsageSystem::Get()->RemoveUsage(user, type, target->GetMID());
    else if (type == UsageType_Talk)
        Hud::Get()->ResetSelection();
}

void UsageSystem::Dispatch(Mobile* user, int type, MID target)
{
    Mobile* other = user ? UniverseSystem::Get()->GetMobile(target) : nullptr;
    // The range test relies on UsageType_EnterShip being the first and UsageType_Scan the last of
    // the usable kinds, so a kind added outside them is rejected here. The target must exist even
    // for kinds that make no use of it.
    if (!user || !other || type < UsageType_EnterShip || type > UsageType_Scan)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A kind without rules is reported by the directory.
    const UsageSequence* sequence = UsageDirectory::Get()->GetUsageSequence(type);
    if (!sequence)
        return;
    // Entries for talk, hail, stored effects, devices, interaction and communication stay after
    // use and can be used again. The cases that return early on a failed check leave their entry
    // in place as well.
    switch (type)
    {
    case UsageType_EnterShip:
    {
        if (!other->IsMobileType(MobileType_Ship) || !user->IsMobileType(MobileType_Person))
        {
            GAME_ASSERT_FAIL();
            return;
        }
        Person* person = user->AsPerson();
        // A person may enter only the ship recorded as their own. Either way the entry is removed
        // below, so a refused attempt is not offered again until someone adds it anew.
        if (person->GetPossessionData()->GetShipMID() != target)
        {
            LogMsg("UsageSystem: CANNOT_ENTER_SHIP: " + person->GetName() + " at " + other->GetName(), 2);
            ShowMessage("CANNOT_ENTER_SHIP");
            PlayErrorSound();
        }
        else
        {
            SceneSystem::Get()->EnterShip(person, target);
            // The use sound of the rules is played only for this kind, and only after a permitted
            // entry.
            if (!sequence->GetUseSound().empty())
                SoundSystem::Get()->PlaySound2D(sequence->GetUseSound(), kSoundGroupGame, 1.0f, 0.5f, 0.0f, true);
        }
        RemoveUsage(user, type, target);
        break;
    }
    case UsageType_EnterDropShip:
        if (!user->IsMobileType(MobileType_Person) || !other->IsMobileType(MobileType_DropShip))
            GAME_ASSERT_FAIL();
        else
            DropShipSystem::Get()->PlayerEnterDropShip(user->AsPerson(), other, true);
        // Runs after a failed type check too, so a wrong entry does not come up again.
        RemoveUsage(user, type, target);
        break;
    case UsageType_Talk:
    case UsageType_HailRequest:
    case UsageType_Hail:
        TalkTo(user, type, other);
        break;
    case UsageType_MissionContact:
    {
        // During an engagement in space the call is dropped without a message to the player.
        if (MissionSystem::Get()->IsPlayerEngagedInSpace())
        {
            RemoveUsage(user, type, target);
            return;
        }
        if (!user->IsMobileType(MobileType_Person) || !other->IsMobileType(MobileType_Person))
        {
            GAME_ASSERT_FAIL();
            return;
        }
        // The entry stays, so the officer's call can be taken once the present conversation is
        // over.
        if (user->AsPerson()->GetConversationData()->IsInConversation())
            return;
        if (ConversationSystem::Get()->BeginConversation(user->GetMID(), target) == 0)
            Refuse(other);
        // One attempt uses up the call, even if the officer did not respond.
        RemoveUsage(user, type, target);
        // The hint is identified by its finished text, so the control name has to be filled in
        // just as it was when the hint was shown.
        Hud::Get()->CancelHint(
            Hud::Get()->InsertControlNames(TextDirectory::Get()->LookupText("MISSION_OFFICER_HAIL_HINT"), kControlUse));
        break;
    }
    case UsageType_GalacticNews:
        // The entry is gone before the report opens.
        RemoveUsage(user, type, target);
        NewsSystem::Get()->ShowPendingReport();
        break;
    case UsageType_StoredEffect:
        // The effect is released for the user alone; the target plays no part in it.
        if (!user->IsMobileType(MobileType_Person))
            GAME_ASSERT_FAIL();
        else
            EffectSystem::Get()->UnleashStoredEffect(user->AsPerson(), 0);
        break;
    case UsageType_Device:
        // Stricter than interaction below: the target has to be a device as well as have a script.
        // What the use does is up to that script.
        if (!other->IsMobileType(MobileType_Device) || !other->GetCustomScript())
        {
            GAME_ASSERT_FAIL();
            return;
        }
        other->GetCustomScript()->OnUse(user);
        break;
    case UsageType_Interact:
        // Any kind of mobile will do as long as it has a script to receive the user.
        if (!other->GetCustomScript())
        {
            GAME_ASSERT_FAIL();
            return;
        }
        other->GetCustomScript()->OnUse(user);
        break;
    case UsageType_ActivateRune:
    {
        Scene* scene = SceneSystem::Get()->GetCurrentScene();
        if (!user->IsMobileType(MobileType_Person) || !scene)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        // The rune takes effect in the alien home once its battle master is
        // beaten; a use before that, or anywhere else, is reported, the
        // player is told so and the rune stays for a later try.
        SceneScript* script = SceneScript::Of(scene);
        // A scene without a script is treated like one where the battle master still stands.
        if (script && script->OnBattleMasterDefeated())
        {
            RemoveUsage(user, type, target);
            break;
        }
        GAME_ASSERT_FAIL();
        ShowMessage("USE_RUNE_NOT_YET_TIME");
        SoundSystem::Get()->PlaySound2D("artifact/HitMetal 8006_83_1.ogg", kSoundGroupGame, 1.0f, 0.7f, 0.0f, true);
        break;
    }
    case UsageType_ComAccess:
        // The list of partners opens without regard to the target.
        GameScreens::Get()->OpenCommunicationTargets();
        break;
    case UsageType_Scan:
        GameScreens::Get()->ShowScanDetails(target);
        // A scan is used up by showing it, so each offer opens the details once.
        RemoveUsage(user, type, target);
        break;
    // A kind within the range but without a case does nothing and keeps its entry.
    default:
        break;
    }
}
