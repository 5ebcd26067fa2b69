#include "objects/UsageSystem.h"

#include "combat/CombatData.h"
#include "core/LogSystem.h"
#include "core/Mobile.h"
#include "core/TextDirectory.h"
#include "core/UniverseSystem.h"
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
#include "screens/UICommunicate.h"
#include "screens/UIDialog.h"
#include "screens/UIShop.h"
#include "screens/UITextMessage.h"
#include "sound/SoundSystem.h"
#include "story/ConversationData.h"
#include "story/ConversationSystem.h"
#include "travel/DropShipSystem.h"
#include "ui/UIHint.h"
#include "ui/UIScanDetails.h"
#include "ui/UIScreenType.h"
#include "ui/UISelection.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/StationFactory.h"

namespace
{
// How long a refusal stays on the screen.
constexpr float kMessageSeconds = 3.0f;
// The sound library's error sound.
constexpr int kSoundUIError = 13;
// Unpositioned sounds of the game world.
constexpr int kSoundGroupGame = 1;
// The use control, named in the mission officer's hint.
constexpr int kControlUse = 13;

void ShowMessage(const std::string& textId)
{
    TextDirectory* texts = TextDirectory::Get();
    UITextMessage::Show(texts ? texts->LookupText(textId) : textId, kMessageSeconds);
}

void PlayErrorSound()
{
    if (SoundSystem* sound = SoundSystem::Get())
        sound->PlayUISound(kSoundUIError, true);
}

template <class Screen>
Screen* GetScreen(int type)
{
    UISystem* ui = UISystem::Get();
    return ui ? static_cast<Screen*>(ui->GetScreen(type)) : nullptr;
}

// Whether a combat tactic ran for the mobile in its last update.
bool IsFighting(const Mobile* mobile)
{
    return mobile->IsMobileType(MobileType_Person) &&
           static_cast<const Person*>(mobile)->GetCombatData()->IsTacticRunning();
}
}

UsageSystem::UsageSystem() = default;

UsageSystem::~UsageSystem() = default;

void UsageSystem::AddUsage(Mobile* user, int type, MID target, float timeout, const std::string& textOverride)
{
    if (!user)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    UsageDirectory* directory = UsageDirectory::Get();
    const UsageSequence* sequence = directory ? directory->GetUsageSequence(type) : nullptr;
    if (!sequence)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    UniverseSystem* universe = UniverseSystem::Get();
    if (!sequence->IsAllowedInCombat())
    {
        if (IsFighting(user))
            return;
        const Person* other = universe ? universe->GetPerson(target) : nullptr;
        if (!other || IsFighting(other))
            return;
    }
    if (type == UsageType_Talk)
    {
        Mobile* mobile = universe ? universe->GetMobile(target) : nullptr;
        const Person* partner = mobile && mobile->IsMobileType(MobileType_Person) ? mobile->AsPerson() : nullptr;
        if (!partner || partner->GetConversationData()->IsTalkDisabled() || partner->GetCombatData()->IsTroop())
            return;
        const Scene* scene = user->GetScene();
        if (!partner->GetConversationData()->TalksOnLandscape() && scene && scene->GetKind() == Scene::KindLandscape)
            return;
    }
    user->GetUsageData()->AddEntry(type, target, timeout, textOverride);
}

void UsageSystem::RemoveUsage(Mobile* user, int type, MID target)
{
    if (!user)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    user->GetUsageData()->RemoveUsage(type, target);
}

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
    Dispatch(user, type, target);
    return true;
}

void UsageSystem::Refuse(Mobile* target)
{
    TextDirectory* texts = TextDirectory::Get();
    std::string text = texts ? texts->LookupText("DOES_NOT_RESPOND") : "DOES_NOT_RESPOND";
    TextDirectory::InsertVar(text, "$TARGET$", texts ? texts->GetMobileName(target) : target->GetName());
    UITextMessage::Show(text, kMessageSeconds);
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
    ShopSystem* shops = ShopSystem::Get();
    if (shops && shops->HasItemsForSale(vendor) && vendor->GetOccupation() != Occupation_Engineer)
    {
        UIShop* shop = GetScreen<UIShop>(UIScreen_Shop);
        if (shop)
            shop->SetVendor(vendor);
        if (shop && shop->GetItemCount() > 0)
            shop->SetActive(true, true);
        else
        {
            TextDirectory* texts = TextDirectory::Get();
            UIDialog::ShowOK(texts ? texts->LookupText("NO_ITEMS_FOR_SALE") : "NO_ITEMS_FOR_SALE", "ff5493ff", "OK");
        }
        return;
    }
    if (user->AsPerson()->GetConversationData()->IsInConversation())
        return;
    ConversationSystem* conversations = ConversationSystem::Get();
    if (!conversations || conversations->BeginConversation(target->GetMID(), user->GetMID()) == 0)
        Refuse(target);
    if (type == UsageType_HailRequest)
        UsageSystem::Get()->RemoveUsage(user, type, target->GetMID());
    else if (type == UsageType_Talk)
        if (UISelection* selection = GetScreen<UISelection>(UIScreen_Selection))
            selection->Reset();
}

void UsageSystem::Dispatch(Mobile* user, int type, MID target)
{
    UniverseSystem* universe = UniverseSystem::Get();
    Mobile* other = user && universe ? universe->GetMobile(target) : nullptr;
    UsageDirectory* directory = UsageDirectory::Get();
    const UsageSequence* sequence = other && directory ? directory->GetUsageSequence(type) : nullptr;
    if (!user || !other || !sequence || type < UsageType_EnterShip || type > UsageType_Scan)
    {
        GAME_ASSERT_FAIL();
        return;
    }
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
        if (person->GetPossessionData()->GetShipMID() != target)
        {
            ShowMessage("CANNOT_ENTER_SHIP");
            PlayErrorSound();
        }
        else
        {
            SceneSystem::Get()->EnterShip(person, target);
            SoundSystem* sound = SoundSystem::Get();
            if (sound && !sequence->GetUseSound().empty())
                sound->PlaySound2D(sequence->GetUseSound(), kSoundGroupGame, 1.0f, 0.5f, 0.0f, true);
        }
        RemoveUsage(user, type, target);
        break;
    }
    case UsageType_EnterDropShip:
        if (!user->IsMobileType(MobileType_Person) || !other->IsMobileType(MobileType_DropShip))
            GAME_ASSERT_FAIL();
        else if (DropShipSystem* dropShips = DropShipSystem::Get())
            dropShips->PlayerEnterDropShip(user->AsPerson(), other, true);
        RemoveUsage(user, type, target);
        break;
    case UsageType_Talk:
    case UsageType_HailRequest:
    case UsageType_Hail:
        TalkTo(user, type, other);
        break;
    case UsageType_MissionContact:
    {
        MissionSystem* missions = MissionSystem::Get();
        if (missions && missions->IsPlayerEngagedInSpace())
        {
            RemoveUsage(user, type, target);
            return;
        }
        if (!user->IsMobileType(MobileType_Person) || !other->IsMobileType(MobileType_Person))
        {
            GAME_ASSERT_FAIL();
            return;
        }
        if (user->AsPerson()->GetConversationData()->IsInConversation())
            return;
        ConversationSystem* conversations = ConversationSystem::Get();
        if (!conversations || conversations->BeginConversation(target, user->GetMID()) == 0)
            Refuse(other);
        RemoveUsage(user, type, target);
        TextDirectory* texts = TextDirectory::Get();
        UIHint::CancelHint(
            UIHint::InsertControlNames(texts ? texts->LookupText("MISSION_OFFICER_HAIL_HINT") : "", kControlUse));
        break;
    }
    case UsageType_GalacticNews:
        RemoveUsage(user, type, target);
        if (NewsSystem* news = NewsSystem::Get())
            news->ShowPendingReport();
        break;
    case UsageType_StoredEffect:
        if (!user->IsMobileType(MobileType_Person))
            GAME_ASSERT_FAIL();
        else if (EffectSystem* effects = EffectSystem::Get())
            effects->UnleashStoredEffect(user->AsPerson(), 0);
        break;
    case UsageType_Device:
        if (!other->IsMobileType(MobileType_Device) || !other->GetCustomScript())
        {
            GAME_ASSERT_FAIL();
            return;
        }
        other->GetCustomScript()->OnUse(user);
        break;
    case UsageType_Interact:
        if (!other->GetCustomScript())
        {
            GAME_ASSERT_FAIL();
            return;
        }
        other->GetCustomScript()->OnUse(user);
        break;
    case UsageType_ActivateRune:
    {
        Scene* scene = SceneSystem::CurrentScene();
        if (!user->IsMobileType(MobileType_Person) || !scene)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        // The rune takes effect through the alien home's scene script once
        // its battle master is beaten; scene scripts come with the scenes,
        // so until then every use comes before its time and the rune stays
        // for a later try.
        GAME_ASSERT_FAIL();
        ShowMessage("USE_RUNE_NOT_YET_TIME");
        if (SoundSystem* sound = SoundSystem::Get())
            sound->PlaySound2D("artifact/HitMetal 8006_83_1.ogg", kSoundGroupGame, 1.0f, 0.7f, 0.0f, true);
        break;
    }
    case UsageType_ComAccess:
        if (UICommunicate* communicate = GetScreen<UICommunicate>(UIScreen_Communicate))
            communicate->OpenTargetList();
        break;
    case UsageType_Scan:
        if (UIScanDetails* details = GetScreen<UIScanDetails>(UIScreen_ScanDetails))
            details->ShowFor(target, false);
        RemoveUsage(user, type, target);
        break;
    default:
        break;
    }
}
