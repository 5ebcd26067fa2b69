/*
 * Runs a riddle statue with a fire bowl. Each Update sets the statue's height, matches the fire to
 * the essence count and may post a request for more. The count lives in the place's story script,
 * while this object keeps only the fire pointer, the time of the last essence and whether it has
 * asked. OnUse ties these together: it takes an essence from the player, raises the count, opens
 * the conversation and restarts the wait for the next request.
 */
#include "objects/StatueCustomScript2.h"

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <algorithm>

#include "core/Hud.h"
#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "items/EquipmentSystem.h"
#include "items/Item.h"
#include "objects/MonolithRoomCustomScript.h"
#include "objects/Person.h"
#include "objects/UsageData.h"
#include "objects/UsageSystem.h"
#include "physics/PhysicsSystem.h"
#include "platform/particles/ParticleEffect.h"
#include "sound/SoundSystem.h"
#include "story/AlaydroSceneScript.h"
#include "story/ConversationData.h"
#include "story/ConversationSystem.h"
#include "sound/UISoundType.h"
#include "core/UIText.h"
#include "world/Scene.h"

namespace
{
// "StatueRiddle_NPC_Flag_RiddleComplete" and "StatueRiddle_SolvedAllRiddles"
constexpr int kRiddleCompleteFlag = 18;
constexpr int kSolvedAllRiddlesFlag = 19;
// The most essences a bowl's fire is sized for.
constexpr int kBowlEssences = 2;
// Offset of the fire from the statue's own scene node, since the bowl node is created as its
// child.
const Ogre::Vector3 kBowl(0.0f, -2.5f, -2.8f);
constexpr unsigned char kFireRenderQueue = 80;
constexpr int kMoreFirePriority = 10;

// The speaker screen forgets every request for more fire; the HUD, or null before it has its screens.
Hud* DropMoreFireMessages()
{
    Hud* hud = Hud::Get();
    // Without screens there is no message to remove, and the null tells AskForMoreFire to post
    // none.
    if (!hud->HasScreens())
        return nullptr;
    hud->RemoveSpeakerMessage(TextDirectory::Get()->LookupText(StatueCustomScript2::kMoreFireText));
    return hud;
}

void ShowRefusal(const char* text, float seconds)
{
    Hud::Get()->ShowNotice(TextDirectory::Get()->LookupText(text), seconds);
    SoundSystem::Get()->PlayUISound(UISound_Error, false);
}
}

float StatueCustomScript2::FireScale(int essences)
{
    switch (essences)
    {
    case 0:
        return 0.18f;
    case 1:
        return 0.06f;
    case 2:
        return 0.12f;
    default:
        // Any other count burns as one essence. A bowl fed more than twice
        // (after wrong answers) is normal play, so it goes unreported: a
        // report there would come every frame the statue burns.
        if (essences < kBowlEssences)
            GAME_ASSERT_FAIL();
        // Ends after one step, because case 1 returns directly: a count of 5 gives 0.06.
        return FireScale(1);
    }
}

std::string StatueCustomScript2::GetFireName() const
{
    return m_owner->GetDebugName() + " fire particles";
}

int StatueCustomScript2::CountEssences() const
{
    const AlaydroSceneScript* story = SceneScript::Find<AlaydroSceneScript>(m_owner->GetScene());
    // Without the story script the count is 0, so only talking or the solved riddle can keep the
    // fire burning.
    return story ? story->GetStatueEssenceCount(m_owner->GetMID()) : 0;
}

bool StatueCustomScript2::IsTalking() const
{
    const Person* statue = m_owner->IsMobileType(MobileType_Person) ? m_owner->AsPerson() : nullptr;
    const ConversationData* talk = statue ? statue->GetConversationData() : nullptr;
    return talk && talk->IsInConversation();
}

void StatueCustomScript2::Update(float dt)
{
    Rise();
    UpdateFire();
    AskForMoreFire();
}

void StatueCustomScript2::Rise()
{
    const AlaydroSceneScript* story = SceneScript::Find<AlaydroSceneScript>(m_owner->GetScene());
    // A riddle statue stands only in the statue riddle's place; elsewhere
    // the look-up has reported it.
    if (!story || story->GetMasterStatue() == m_owner->GetMID())
        return;
    const float appeared = story->GetTimeRiddleStatuesAppear();
    // An appearance time of -1 means not yet, which keeps the statue fully sunk. Otherwise the
    // share runs from 0 to 1 over six seconds: 1.5 seconds in it is 0.25, so the statue sits three
    // quarters of its height below its place.
    const float risen =
        appeared == -1.0f ? 0.0f : std::clamp((TimeSystem::Get()->GetGameTime() - appeared) / kRiseSeconds, 0.0f, 1.0f);
    const Ogre::Vector3 home = story->GetRiddleStatuePosition(m_owner->GetMID());
    // The position is worked out from the fixed home place on each call, not added to the current
    // one, so no error builds up and a finished statue is held at home.
    PhysicsSystem::Get()->SetMobilePosition(home - Ogre::Vector3(0.0f, (1.0f - risen) * m_owner->GetHeight(), 0.0f),
                                            m_owner);
}

void StatueCustomScript2::UpdateFire()
{
    Scene* scene = m_owner->GetScene();
    const int essences = CountEssences();
    const bool burns =
        essences > 0 || IsTalking() || MonolithRoomCustomScript::HasStoryFlag(m_owner, kRiddleCompleteFlag);
    if (!burns)
    {
        if (m_fire)
            m_fire->StopFade();
        // The pointer is dropped once the fade starts, so a statue that burns again goes through
        // creation below.
        m_fire = nullptr;
        return;
    }
    if (!scene || !m_owner->GetSceneNode())
        return;
    if (!m_fire)
    {
        const std::string name = GetFireName();
        Ogre::SceneManager* manager = scene->GetSceneManager();
        // The bowl node may still exist from an earlier fire. Reusing it avoids a second node of
        // the same name, which Ogre refuses with an exception.
        Ogre::SceneNode* bowl = manager->hasSceneNode(name)
                                    ? manager->getSceneNode(name)
                                    : m_owner->GetSceneNode()->createChildSceneNode(name, kBowl);
        m_fire = scene->Graph().CreateParticleSystem(name, "RiddleStatueFire", bowl, true, 0.0f);
        if (!m_fire)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        m_fire->SetRenderQueueGroup(kFireRenderQueue);
    }
    else if (!m_fire->IsEmitting())
        m_fire->Start();
    const float scale = FireScale(essences);
    // The scale velocity doubles as a record of the size last applied, so the effect is touched
    // only when the essence count changes the size.
    if (m_fire->GetScaleVelocity() != scale)
    {
        m_fire->SetScale(scale);
        m_fire->SetScaleVelocity(scale);
    }
}

void StatueCustomScript2::AskForMoreFire()
{
    const int essences = CountEssences();
    // Asks once per essence, and only with one or two in the bowl. The time of -1 means none was
    // placed since the scene was entered or cleared. With an essence placed at 100.0 the request
    // comes from 103.0 on.
    if (m_moreFireTold || (essences != 1 && essences != 2) || m_timeLastEssence == -1.0f ||
        TimeSystem::Get()->GetGameTime() - m_timeLastEssence < kMoreFireDelay)
        return;
    if (Hud* hud = DropMoreFireMessages())
        hud->AddSpeakerMessage(m_owner, TextDirectory::Get()->LookupText(kMoreFireText), kMoreFirePriority);
    // Marked as told even when the HUD had no screens, so the request is then skipped, not put
    // off.
    m_moreFireTold = true;
}

void StatueCustomScript2::RemoveFromScene()
{
    Scene* scene = m_owner->GetScene();
    if (!scene)
        GAME_ASSERT_FAIL();
    else if (m_fire)
        scene->Graph().DestroyParticleSystem(m_fire);
    // The shared reset comes last, since it clears the fire pointer needed for the destruction
    // above.
    OnSceneCleared();
}

// Destroys nothing itself; it forgets the fire and the request state so that the next stay in a
// scene starts afresh.
void StatueCustomScript2::OnSceneCleared()
{
    m_fire = nullptr;
    m_timeLastEssence = -1.0f;
    m_moreFireTold = false;
}

void StatueCustomScript2::OnTriggerEnter(Mobile* mobile, const ActorUserData* triggerData)
{
    if (!mobile || !triggerData)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const Person* player = MonolithRoomCustomScript::AsPlayerPerson(mobile);
    // This flag is read from the player and covers all the riddles, while OnUse reads the statue's
    // own flag for its single riddle.
    if (!player || MonolithRoomCustomScript::HasStoryFlag(player, kSolvedAllRiddlesFlag))
        return;
    UsageSystem::Get()->AddUsage(mobile, UsageType_Interact, m_owner->GetMID(), -1.0f, "PLACE_ESSENCE_IN_BOWL");
}

void StatueCustomScript2::OnTriggerLeave(Mobile* mobile, const ActorUserData* triggerData)
{
    if (!mobile || !triggerData)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Removed without looking at the flag, so a prompt offered before the last riddle was solved
    // still goes away.
    UsageSystem::Get()->RemoveUsage(mobile, UsageType_Interact, m_owner->GetMID());
}

void StatueCustomScript2::BeginEssenceConversation(Mobile* user)
{
    // The essence wakes the statue: from this conversation on it may be
    // talked to. Its talking is switched on before the conversation begins,
    // since a speaker nobody may talk to cannot begin one. The switch takes
    // the player's Talk prompt at the statue away.
    ConversationData* talk =
        m_owner->IsMobileType(MobileType_Person) ? m_owner->AsPerson()->GetConversationData() : nullptr;
    if (!talk)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    talk->SetTalkDisabled(false);
    ConversationSystem::Get()->BeginConversation(user->GetMID(), m_owner->GetMID());
}

void StatueCustomScript2::OnUse(Mobile* user)
{
    if (MonolithRoomCustomScript::HasStoryFlag(m_owner, kRiddleCompleteFlag))
    {
        ShowRefusal("RIDDLE_ALREADY_SOLVED", 3.0f);
        return;
    }
    // Ignored without a notice while the statue talks, so no essence is spent in the middle of a
    // conversation.
    if (IsTalking())
        return;
    if (!user || !user->IsMobileType(MobileType_Person))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Person* person = user->AsPerson();
    EquipmentSystem* equipment = EquipmentSystem::Get();
    Item* essence = equipment->FindItem(person, kEssence, false);
    if (!essence)
    {
        ShowRefusal("NO_ESSENCE_TO_PLACE", 2.0f);
        return;
    }
    // A last single essence is deleted along with its slot, so no empty stack is left; a stack of
    // 3 just becomes 2.
    if (essence->GetNumStacked() < 2)
        equipment->DeleteItem(person, essence, equipment->GetSlotOfItem(person, essence));
    else
        essence->SetNumStacked(essence->GetNumStacked() - 1);
    SoundSystem::Get()->PlayUISound(UISound_Accept, false);
    // The place's story script keeps only the essence counts, no list of
    // statues still waiting for one: the count is all there is to change.
    if (AlaydroSceneScript* story = SceneScript::Find<AlaydroSceneScript>(m_owner->GetScene()))
        story->AddStatueEssence(m_owner->GetMID());
    BeginEssenceConversation(user);
    // Withdraws a request that this essence has just answered. The two assignments below then
    // allow a new one after the full delay.
    DropMoreFireMessages();
    m_moreFireTold = false;
    m_timeLastEssence = TimeSystem::Get()->GetGameTime();
}
