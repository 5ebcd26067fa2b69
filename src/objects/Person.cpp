/*
 * Carries a person from its template or saved element through scenes, frames and death. Most of
 * its state lies in seventeen owned data parts; the tactic, action, damage and other systems work
 * on the person, and the methods here fix the order in which they run. Loading copies the template
 * first and lays the element's own keys over it, while saving writes the differences. Whether a
 * game is being read decides which parts a copy takes, so the same assignment gives different
 * results during a load and in play.
 */
#include "objects/Person.h"

#include <OgreEntity.h>
#include <OgreMaterial.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>

#include <cmath>

#include "ai/ActivityData.h"
#include "ai/ActivitySystem.h"
#include "ai/FlightSystem.h"
#include "ai/KnowledgeData.h"
#include "ai/PathData.h"
#include "ai/PathSystem.h"
#include "ai/PilotData.h"
#include "ai/TacticData.h"
#include "ai/TacticSystem.h"
#include "combat/CombatData.h"
#include "combat/CombatSystem.h"
#include "combat/DamageSystem.h"
#include "combat/HealthData.h"
#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/GameRun.h"
#include "core/Hud.h"
#include "core/PlayerControl.h"
#include "core/SaveGames.h"
#include "world/UniverseSystem.h"
#include "items/EffectData.h"
#include "items/EffectSystem.h"
#include "items/EquipmentData.h"
#include "items/EquipmentSystem.h"
#include "items/PossessionData.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "missions/RankData.h"
#include "missions/ShopData.h"
#include "missions/SkillData.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/ActionDirectory.h"
#include "objects/ActionSystem.h"
#include "objects/AnimationData.h"
#include "objects/AnimationSystem.h"
#include "objects/CustomScript.h"
#include "objects/PersonFactory.h"
#include "objects/UsageData.h"
#include "physics/PersonMovementData.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "physics/Trigger.h"
#include "render/CameraSystem.h"
#include "story/ConversationData.h"
#include "story/ConversationSystem.h"
#include "story/IntroSystem.h"
#include "story/StorySystem.h"
#include "story/TutorialSystem.h"
#include "strategy/ColonySystem.h"
#include "travel/DropShipSystem.h"
#include "world/Landscape.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/CrewRoles.h"
#include "world/Station.h"

// The names run parallel to the table in GetPart, and Fields pairs the two by index: index 10 is
// "person_movement_data" and m_movementData. A new part goes at the same place in both, or parts
// are saved and read under the wrong section.
const char* const Person::kSectionNames[kPartCount] = {
    "action_data",     "activity_data",  "animation_data", "combat_data", "conversation_data",    "effect_data",
    "equipment_data",  "knowledge_data", "mission_data",   "path_data",   "person_movement_data", "pilot_data",
    "possession_data", "rank_data",      "shop_data",      "skill_data",  "tactic_data"};

namespace
{
// Persons read from files idle at speeds that cycle through eleven steps,
// so that a crowd does not idle in step.
int s_idleVariationCount = 0;
// The count therefore runs from 0 to 10.
constexpr int kIdleVariationSteps = 11;

// A game or the universe file is being read. Persons also go while the
// systems shut down one by one, when either system may be gone already.
bool IsGameLoading()
{
    const SaveGames* saves = SaveGames::Get();
    const UniverseSystem* universe = UniverseSystem::Get();
    return saves->IsLoadingSaveGame() || universe->IsUniverseLoading();
}

// A new game is being read: the initial game file a new game starts from
// (or the universe file). Its persons start with their templates' equipment,
// and a person that lists its own gets exactly that instead.
bool IsNewGameLoading()
{
    const SaveGames* saves = SaveGames::Get();
    const UniverseSystem* universe = UniverseSystem::Get();
    return (saves->IsLoadingSaveGame() && saves->IsLoadingInitialGame()) || universe->IsUniverseLoading();
}

// The destructor asks this first, so that a quitting game ends its test before SaveGames and
// UniverseSystem are consulted.
bool IsLeavingGame()
{
    return GameRun::Get()->ShouldQuit();
}

// No scene counts as not current, so callers pass GetScene() unchecked.
bool IsCurrent(const Scene* scene)
{
    return scene && SceneSystem::Get()->IsCurrentScene(scene);
}
}

// Each part gets this person as its owner and is held by a plain pointer, so whatever replaces a
// part must delete the old one. The parts' constructors run while the person is still being built:
// they may keep the pointer but cannot count on parts that are not made yet.
Person::Person()
    : Mobile(MobileType_Person, true), m_activityData(new ActivityData(this)),
      m_possessionData(new PossessionData(this)), m_pilotData(new PilotData(this)), m_actionData(new ActionData(this)),
      m_pathData(new PathData(this)), m_movementData(new PersonMovementData(this)), m_tacticData(new TacticData(this)),
      m_combatData(new CombatData(this)), m_animationData(new AnimationData(this)),
      m_conversationData(new ConversationData(this)), m_effectData(new EffectData(this)),
      m_equipmentData(new EquipmentData(this)), m_knowledgeData(new KnowledgeData(this)),
      m_missionData(new MissionData(this)), m_rankData(new RankData(this)), m_shopData(new ShopData(this)),
      m_skillData(new SkillData(this))
{
}

// Every new part takes this person as its owner instead of the template. The animation part is
// made fresh, so it takes nothing from the template. Unlike operator=, this copies equipment,
// knowledge and possessions even during a load and adds no idle speed variation.
Person::Person(const Person& tmpl)
    : Mobile(tmpl), m_activityData(new ActivityData(*tmpl.m_activityData, this)),
      m_possessionData(new PossessionData(*tmpl.m_possessionData, this)),
      m_pilotData(new PilotData(*tmpl.m_pilotData, this)), m_actionData(new ActionData(*tmpl.m_actionData, this)),
      m_pathData(new PathData(*tmpl.m_pathData, this)),
      m_movementData(new PersonMovementData(*tmpl.m_movementData, this)),
      m_tacticData(new TacticData(*tmpl.m_tacticData, this)), m_combatData(new CombatData(*tmpl.m_combatData, this)),
      m_animationData(new AnimationData(this)),
      m_conversationData(new ConversationData(*tmpl.m_conversationData, this)),
      m_effectData(new EffectData(*tmpl.m_effectData, this)),
      m_equipmentData(new EquipmentData(*tmpl.m_equipmentData, this)),
      m_knowledgeData(new KnowledgeData(*tmpl.m_knowledgeData, this)),
      m_missionData(new MissionData(*tmpl.m_missionData, this)), m_rankData(new RankData(*tmpl.m_rankData, this)),
      m_shopData(new ShopData(*tmpl.m_shopData, this)), m_skillData(new SkillData(*tmpl.m_skillData, this))
{
    // Carries over the values listed in Fields. The part sections are marked kNotCopied there, as
    // the initializers above have already made the parts.
    FieldCopier::Copy(*this, tmpl);
}

// Hints to the processor to fetch the person's parts and its parent's tick data ahead of use. A
// prefetch changes no state and does not fault on a bad address, so the parts need no null checks
// here, while the parent is really called and does.
void Person::PrefetchTickParts() const
{
    PrefetchTickLines();
    __builtin_prefetch(m_activityData);
    __builtin_prefetch(m_possessionData);
    __builtin_prefetch(m_pilotData);
    __builtin_prefetch(m_actionData);
    __builtin_prefetch(m_pathData);
    __builtin_prefetch(m_movementData);
    if (const Mobile* parent = GetParent())
        parent->PrefetchTickLines();
}

Person& Person::operator=(const Person& tmpl)
{
    // Assigning a person to itself would delete each part and then copy from the deleted one.
    if (&tmpl == this)
    {
        GAME_ASSERT_FAIL();
        return *this;
    }
    Mobile::operator=(tmpl);
    // CopyPartsFrom may call UpdateMaxHealth on this person, so the base has to be assigned by
    // then.
    CopyPartsFrom(tmpl, IsGameLoading());
    FieldCopier::Copy(*this, tmpl);
    // The old trigger was built with the former conversation part's radius and offset.
    // CreateTalkTrigger makes one from the new part when a scene is next activated.
    DeleteTalkTrigger();

    if (!IntroSystem::Get()->IsCreatingPlayer())
    {
        // The first person assigned gets step 1 and 0.75 + 1/20 = 0.80, the tenth 1.25, and the
        // eleventh wraps to step 0 and 0.75. A player being created takes no step and gets no such
        // speedup.
        s_idleVariationCount = (s_idleVariationCount + 1) % kIdleVariationSteps;
        // This must follow CopyPartsFrom, which replaces the action part; a speedup added earlier
        // would be deleted with the old one.
        m_actionData->AddActionSpeedup(ActionType_Idle, 0.75f + s_idleVariationCount / 20.0f);
    }
    return *this;
}

// Outside a load all parts are replaced. While a new game is read, knowledge and possessions stay
// as they are. While a saved game is read, equipment stays too. A part that stays is the one this
// person already had, with its contents, and not an empty one.
void Person::CopyPartsFrom(const Person& tmpl, bool loading)
{
    // Each part is replaced in the parts' order.
    delete m_actionData;
    m_actionData = new ActionData(*tmpl.m_actionData, this);
    delete m_activityData;
    m_activityData = new ActivityData(*tmpl.m_activityData, this);
    delete m_animationData;
    // Made anew for this owner instead of copied, as in the copy constructor.
    m_animationData = new AnimationData(this);
    delete m_combatData;
    m_combatData = new CombatData(*tmpl.m_combatData, this);
    delete m_conversationData;
    m_conversationData = new ConversationData(*tmpl.m_conversationData, this);
    delete m_effectData;
    m_effectData = new EffectData(*tmpl.m_effectData, this);
    // A saved game brings its own equipment; a new game starts from the
    // template's.
    if (!loading || IsNewGameLoading())
    {
        delete m_equipmentData;
        m_equipmentData = new EquipmentData(*tmpl.m_equipmentData, this);
        // Called once the new equipment is in place, so that the maximum is not worked out with
        // the old set.
        DamageSystem::Get()->UpdateMaxHealth(this);
    }
    // During a load, what a person knows and owns comes from its saved
    // sections only.
    if (!loading)
    {
        delete m_knowledgeData;
        m_knowledgeData = new KnowledgeData(*tmpl.m_knowledgeData, this);
    }
    delete m_missionData;
    m_missionData = new MissionData(*tmpl.m_missionData, this);
    delete m_pathData;
    m_pathData = new PathData(*tmpl.m_pathData, this);
    delete m_movementData;
    m_movementData = new PersonMovementData(*tmpl.m_movementData, this);
    delete m_pilotData;
    m_pilotData = new PilotData(*tmpl.m_pilotData, this);
    if (!loading)
    {
        delete m_possessionData;
        m_possessionData = new PossessionData(*tmpl.m_possessionData, this);
    }
    delete m_rankData;
    m_rankData = new RankData(*tmpl.m_rankData, this);
    delete m_shopData;
    m_shopData = new ShopData(*tmpl.m_shopData, this);
    delete m_skillData;
    m_skillData = new SkillData(*tmpl.m_skillData, this);
    delete m_tacticData;
    m_tacticData = new TacticData(*tmpl.m_tacticData, this);
}

void Person::DeleteParts()
{
    // The parts are deleted as MobileData pointers, so MobileData needs a virtual destructor for
    // each part's own clean-up to run.
    for (int i = 0; i < kPartCount; ++i)
        delete GetPart(i);
    // With the pointers cleared, a second call deletes nothing, and IsDying can tell that the
    // action part is gone.
    m_actionData = nullptr;
    m_activityData = nullptr;
    m_animationData = nullptr;
    m_combatData = nullptr;
    m_conversationData = nullptr;
    m_effectData = nullptr;
    m_equipmentData = nullptr;
    m_knowledgeData = nullptr;
    m_missionData = nullptr;
    m_pathData = nullptr;
    m_movementData = nullptr;
    m_pilotData = nullptr;
    m_possessionData = nullptr;
    m_rankData = nullptr;
    m_shopData = nullptr;
    m_skillData = nullptr;
    m_tacticData = nullptr;
}

Person::~Person()
{
    // While the systems shut down one by one, any of them may be gone.
    if (!IsLeavingGame() && !IsGameLoading() && !IsTemplate() && GetMID() > 0)
    {
        // From here the loss counts in the game: the person is no template, has an id and goes
        // neither with a quitting game nor during a load. The systems are told before DeleteParts
        // because the steps below still read the combat and tactic parts.
        MissionSystem::Get()->OnContactRemoved(this);
        if (HasTroopInvasionForce())
            DropShipSystem::Get()->RemoveFromTroopInvasionForce(this);
        if (m_colonyId != 0)
        {
            // A colony id of 0 means no colony. Mechs and troops are reported to the colony
            // separately, so the combat part has to tell which this is.
            if (m_combatData->IsMech())
                ColonySystem::Get()->OnMechDestroyed(m_colonyId, GetMID());
            else
                ColonySystem::Get()->OnTroopDestroyed(m_colonyId, GetMID());
        }
        // A zero vector stands for holding no cover. A held one is given back under this person's
        // id.
        if (m_tacticData->m_coverPosition != Ogre::Vector3::ZERO)
        {
            PathSystem::Get()->ReleaseCover(GetMID(), m_tacticData->m_coverPosition);
            m_tacticData->ResetCover();
        }
        FlightSystem::Get()->ClearPilot(this);
    }
    PhysicsFactory* factory = PhysicsFactory::Get();
    // Follows the choice made in AddToScene: a non-moving person has a mobile's actor, any other a
    // controller. Both tests read m_movementData, so this comes before DeleteParts. It also runs
    // for templates and during loads, where a person without a body releases nothing.
    if (m_movementData->non_moving && Body().GetActor())
        factory->ReleaseMobileActor(this);
    else if (m_movementData->GetController())
        factory->ReleasePersonController(this);
    DeleteParts();
    DeleteTalkTrigger();
}

MobileData* Person::GetPart(int index) const
{
    // The table is filled from the members at each call, so an index still finds the right part
    // after CopyPartsFrom has replaced it. An index outside 0 to 16 gives null.
    MobileData* const parts[kPartCount] = {
        m_actionData,     m_activityData,  m_animationData, m_combatData, m_conversationData, m_effectData,
        m_equipmentData,  m_knowledgeData, m_missionData,   m_pathData,   m_movementData,     m_pilotData,
        m_possessionData, m_rankData,      m_shopData,      m_skillData,  m_tacticData};
    return index >= 0 && index < kPartCount ? parts[index] : nullptr;
}

Mobile* Person::GetDescriptor() const
{
    return GetTemplate();
}

Person* Person::GetTemplate() const
{
    // Looked up by name at each call instead of keeping a pointer. Callers must expect null, as
    // SaveXML does.
    return PersonFactory::Get()->FindTemplate(m_templateName);
}

bool Person::IsTroop() const
{
    return m_combatData->IsTroop();
}

bool Person::IsDying() const
{
    // After DeleteParts there is no action part, and the person counts as not dying.
    return m_actionData && m_actionData->IsActionCurrent(ActionType_Die);
}

bool Person::IsTacticRunning() const
{
    return m_combatData->IsTacticRunning();
}

void Person::SetTroopInvasionForceId(uint32_t id)
{
    // Leaving a force (0) is always allowed; joining one only from none.
    GAME_ASSERT(id == 0 || m_troopInvasionForceId == 0);
    // Going from force 3 to force 5 thus takes a call with 0 in between.
    m_troopInvasionForceId = id;
}

// --- Saved form ----------------------------------------------------------------

void Person::LoadXML(const XmlElement& e)
{
    // The two keys exclude each other: a template element states its own name, an instance element
    // the name of the template to copy. Equal flags mean that both or neither are there.
    const bool isTemplate = e.CountChildren("template") > 0;
    const bool isInstance = e.CountChildren("person_instance") > 0;
    if (isTemplate == isInstance)
        GAME_BAD_DATA("a person needs exactly one of \"template\" and \"person_instance\"");
    if (isTemplate)
        ReadStdString(e, "template", m_templateName, true);
    if (isInstance)
    {
        std::string name;
        ReadStdString(e, "person_instance", name, true);
        const Person* tmpl = PersonFactory::Get()->FindTemplate(name);
        if (tmpl)
            *this = *tmpl;
        else
            GAME_BAD_DATA("person \"" + name + "\" names no template");
        // Stored after the assignment, so the name read from the element is the one that stays,
        // also when no template was found.
        m_templateName = name;
    }
    // The order gives the later step the last word: template values first, then the Mobile keys,
    // then the person's own keys.
    Mobile::LoadXML(e);
    // A new game's equipment replaces the template's instead of adding to it.
    if (IsNewGameLoading() && e.CountChildren("equipment_data") > 0)
    {
        delete m_equipmentData;
        m_equipmentData = new EquipmentData(this);
    }
    // When a new game is read, a person without an equipment section still holds the template's
    // equipment at this point.
    FieldReader::Load(*this, e);
}

XmlElement Person::SaveXML(const std::string& name)
{
    XmlElement e = Mobile::SaveXML(name);
    // A person is saved as its differences from its template only.
    const Person* tmpl = GetTemplate();
    // Without a template there is nothing to compare with, so the element goes back with the
    // Mobile keys only.
    if (!tmpl)
    {
        GAME_ASSERT_FAIL();
        return e;
    }
    // The writer holds the template to compare with: a person at upgrade level 2 whose template is
    // also at 2 saves no "upgrade_level".
    FieldWriter<Person> io(e, tmpl);
    Fields(io);
    return e;
}

// The person's keys after its Mobile keys: its own values, then each data
// part in its section (attached when it holds anything), and last the
// template the person is an instance of.
template <class Io>
void Person::Fields(Io& io)
{
    // One list serves reading, writing and copying, so a value added here joins all of them, and
    // its last argument decides how each treats it.
    io.Field("camera_offset", m_cameraOffset, kReadOnly);
    io.Enum("occupation", m_occupation, OccupationName, kDelta);
    io.Field("upgrade_level", m_upgradeLevel, kDelta);
    // Membership ids are left out when 0, which means no colony and, below, no invasion force.
    io.Field("colony_id", m_colonyId, Omit<uint32_t>(0));
    io.Field("troop_invasion_force_id", m_troopInvasionForceId, Omit<uint32_t>(0));
    // A copy's parts are made from the template's with their owner (see
    // CopyPartsFrom).
    // A person walking through a station saves where it is heading.
    if constexpr (Io::kWriting)
        m_pathData->SetInStation(GetScene() && GetScene()->IsStation());
    // The path part must know about the station before this loop, which writes its section.
    for (int i = 0; i < kPartCount; ++i)
        io.Record(kSectionNames[i], *GetPart(i), kNotCopied);
    // Only written here: LoadXML reads this key itself, since the template must be copied before
    // any field is read.
    if constexpr (Io::kWriting)
        io.Field("person_instance", m_templateName);
}

// --- Scenes --------------------------------------------------------------------

bool Person::AddToScene(Scene* scene)
{
    // A person whose own presence failed (the base reports why) stops
    // there: no physics, nothing for its parts.
    if (!Mobile::AddToScene(scene))
        return false;
    bool ok = true;
    // A person that never walks (a statue, a training dummy) keeps the place
    // it was put in: as a free body its sphere rolled down any slope.
    if (m_movementData->non_moving)
        PhysicsFactory::Get()->CreateMobilePhysics(this, scene, true);
    else
        PhysicsFactory::Get()->CreatePersonController(this, scene);
    // The player's person gets materials of its own, so changes to them do not show on others with
    // the same model. The test for 0 keeps a person without an id from matching when no player is
    // set.
    if (IntroSystem::Get()->GetPlayerMID() == GetMID() && GetMID() != 0)
        SceneParts().CloneMaterials();
    // The call stands before "&& ok" so that each part is still told after an earlier one has
    // failed. The other way round, the first failure would skip the rest.
    for (int i = 0; i < kPartCount; ++i)
        ok = GetPart(i)->OnAddToScene(scene) && ok;
    return ok;
}

void Person::OnSceneActivated(Scene* scene)
{
    Mobile::OnSceneActivated(scene);
    // Asserts if a trigger is left over, which is why leaving or clearing a scene and assigning a
    // template all delete it.
    CreateTalkTrigger();
    // During a load the stored effect is kept, here and in OnSceneEntered.
    if (!IsGameLoading())
        EffectSystem::Get()->ClearStoredEffect(this);
    EquipmentSystem::Get()->UpdateWeaponAttachments(this);
}

void Person::OnSceneEntered(Scene* scene)
{
    Mobile::OnSceneEntered(scene);
    if (!IsGameLoading())
        EffectSystem::Get()->ClearStoredEffect(this);
}

void Person::RemoveFromScene()
{
    // Only a scene that is loaded holds what there is to take away.
    const Scene* scene = GetOwnScene();
    if (!scene || !scene->GetSceneManager())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    PhysicsFactory::Get()->ReleasePersonController(this);
    // What the person was saying or doing plays out where he stood.
    if (Ogre::SceneNode* node = GetSceneNode())
        DetachSoundsFromNode(node);
    // The parts are told while the base still has the person in the scene; Mobile::RemoveFromScene
    // comes after them.
    for (int i = 0; i < kPartCount; ++i)
        GetPart(i)->OnRemoveFromScene();
    Mobile::RemoveFromScene();
    DeleteTalkTrigger();
}

void Person::OnSceneCleared()
{
    // Here the base goes before the parts, the reverse of RemoveFromScene, and no loaded scene is
    // required.
    PhysicsFactory::Get()->ReleasePersonController(this);
    Mobile::OnSceneCleared();
    for (int i = 0; i < kPartCount; ++i)
        GetPart(i)->OnSceneCleared();
    DeleteTalkTrigger();
}

// --- Talk trigger --------------------------------------------------------------

Ogre::Vector3 Person::GetTalkTriggerPosition() const
{
    // The offset is in the person's own axes and turns with it. For a person at (10, 0, 5) turned
    // 90 degrees about Y, an offset of (0, 0, 1) puts the trigger at (11, 0, 5).
    const Ogre::Vector3& offset = m_conversationData->GetTriggerOffset();
    return offset == Ogre::Vector3::ZERO ? GetPosition() : GetPosition() + GetOrientation() * offset;
}

bool Person::CreateTalkTrigger()
{
    // False is returned only for a second trigger. A person that needs none, or cannot have one
    // yet, counts as a success.
    if (m_talkTrigger)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // A person with a trigger of its own talks through that one; without a
    // physics world nothing can sense who comes near.
    if (Body().HasTriggerVolume() || !GetScene() || !GetScene()->GetPhysicsScene())
        return true;
    // The radius is taken once, here. Later frames move the trigger but do not resize it.
    m_talkTrigger = new Trigger(this, m_conversationData->GetTriggerRadius(), GetTalkTriggerPosition());
    m_talkTrigger->SetUsage(UsageType_Talk, std::string());
    return true;
}

void Person::UpdateTalkTrigger()
{
    // The trigger is a fixed sphere: it is put where the person stands, not
    // driven there like a moving body.
    if (m_talkTrigger && m_talkTrigger->GetActor())
        PhysicsSystem::SetActorPosition(m_talkTrigger->GetActor(), GetTalkTriggerPosition());
}

void Person::DeleteTalkTrigger()
{
    // Deleting null does nothing, so callers need no check, and the cleared pointer lets
    // CreateTalkTrigger run again.
    delete m_talkTrigger;
    m_talkTrigger = nullptr;
}

// --- The frame -----------------------------------------------------------------

void Person::Update(float dt)
{
    if (IsDeleteQueued())
        return;
    // Stands outside the test below, so a powered-down mech still goes through regeneration
    // although it gets no tactic, conversation or activity.
    DamageSystem::Get()->UpdateRegeneration(this, dt);
    const bool poweredDownMech = m_combatData->IsMech() && m_actionData->IsPoweredDown();
    if (!poweredDownMech)
    {
        // Read before the tactic update, because SetTacticRunning overwrites it. Together the two
        // values show the frame in which a tactic ends.
        const bool ranBefore = m_combatData->IsTacticRunning();
        const bool running = TacticSystem::Get()->Update(this, dt);
        m_combatData->SetTacticRunning(running);
        if (!running)
        {
            // Runs only in the frame where the tactic stops, to drop the requests it left behind.
            // A person under the player's control keeps its requests, as they may be the player's
            // own.
            if (!PlayerControl::Get()->IsControlled(this) && ranBefore)
            {
                ActionSystem::Get()->CancelActionRequests(this);
                if (FlightSystem::Get()->GetShipOfPilot(this, true))
                    FlightSystem::Get()->StopBeam(this);
            }
            // Activities run only with no tactic running and no conversation partner to face.
            if (!ConversationSystem::Get()->FaceConversationPartner(GetMID(), dt))
                ActivitySystem::Get()->UpdateMobile(this, dt);
        }
    }
    // A person inside another object is judged by the outermost one, so a pilot aboard a ship in
    // the current scene counts as present.
    Mobile* root = SceneSystem::Get()->GetRootMobile(this);
    if (!root)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // What is above goes on in whatever scene the person is; what follows is only for the current
    // one.
    Scene* current = SceneSystem::Get()->GetCurrentScene();
    if (!current || root->GetOwnScene() != current)
        return;
    // A person carried by a parent skips its own actions, animation, combat visuals and ground
    // checks, but still gets the base update and the effects below.
    if (!GetParent())
    {
        // Idling is asked for again each frame, ahead of the action update, so that the update
        // finds the request. A person may have both idle actions, one or neither.
        if (m_actionData->HasActionMap())
            for (int type : {ActionType_Idle, ActionType_IdleAlternate})
                if (ActionDirectory::Get()->HasAction(this, type))
                    m_actionData->RequestAction(type);
        ActionSystem::Get()->Update(this, dt);
        AnimationSystem::Get()->Update(this, dt);
        UpdateTalkTrigger();
        m_combatData->UpdateFlame();
        CombatSystem& combat = *CombatSystem::Get();
        combat.UpdateRay(this, dt);
        combat.UpdateTendrils(this, dt);
        combat.UpdateShield(this);
        // Each kind of place has its own check for a person who has dropped through the ground.
        // Other kinds have none.
        if (current->GetKind() == Scene::KindLandscape)
            current->AsLandscape()->CheckFallThroughTerrain(this);
        else if (current->GetKind() == Scene::KindStation)
            current->AsStation()->CheckFallThroughFloor(this);
        m_movementData->AlignToSlope(dt);
    }
    Mobile::Update(dt);
    EffectSystem::Get()->UpdateEffects(this);
    DamageSystem::Get()->UpdateDamageShader(this);
}

void Person::UpdateInactive(float dt)
{
    if (IsDeleteQueued())
        return;
    // The reduced update runs activities and the base only, without regeneration, tactics or
    // actions.
    ActivitySystem::Get()->UpdateMobile(this, dt);
    Mobile::UpdateInactive(dt);
}

// --- Death ---------------------------------------------------------------------

void Person::OnKilled(int sourceA, MID killerMID, int sourceB)
{
    Mobile::OnKilled(sourceA, killerMID, sourceB);
    StorySystem* story = StorySystem::Get();
    // When the story handles the death itself, there is no death action and no casualty is
    // counted.
    if (story->OnSpiritCreatureKilled(this))
        return;
    if (IsCurrent(GetScene()))
    {
        // With the continuum active the person explodes at once instead of playing the death
        // action and fading.
        if (story->IsContinuumActive())
            Explode();
        else
        {
            EffectSystem::Get()->RestartEffectTimers(this);
            // A death action already requested is not asked for twice.
            if (!m_actionData->IsActionRequested(ActionType_Die))
                m_actionData->RequestAction(ActionType_Die);
            // The body fades out: its own materials, blended, casting no
            // shadow.
            SceneParts().CloneMaterials();
            if (Ogre::Entity* entity = GetEntity())
                for (unsigned i = 0; i < entity->getNumSubEntities(); ++i)
                {
                    // These settings change the material itself, so the cloning above must come
                    // first, or others sharing the material would turn transparent too. A
                    // sub-entity without a usable technique is left as it is.
                    const Ogre::MaterialPtr& material = entity->getSubEntity(i)->getMaterial();
                    Ogre::Technique* technique = material ? material->getBestTechnique() : nullptr;
                    if (!technique)
                        continue;
                    technique->setShadowCasterMaterial("shadow_caster_no_shadow");
                    technique->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
                }
        }
    }
    // Outside the scene test, so a casualty in a scene that is not current counts as well.
    DropShipSystem::Get()->CountInvasionCasualty(this);
}

void Person::Explode()
{
    // Keeps the steps below from running again for a person already destroyed.
    if (IsDestroyed())
        return;
    // If the tutorial takes over the death, the person is not destroyed here.
    if (TutorialSystem::Get()->HandleDeath(this))
        return;
    if (CameraSystem::Get()->IsWatching(this))
        Hud::Get()->SetHUDVisible(false);
    Mobile::Explode();
    if (IsCurrent(GetScene()))
    {
        // A rate of zero stops new dust, while particles already in the air live out their time.
        if (Ogre::ParticleSystem* dust = m_movementData->GetDustEffect())
            if (dust->getNumEmitters() > 0)
                dust->getEmitter(0)->setEmissionRate(0.0f);
        m_movementData->time_stop_dust = -1.0f;
        // Releases the controller now, without waiting for RemoveFromScene or the destructor.
        PhysicsFactory::Get()->ReleasePersonController(this);
    }
    // Done in any scene, since tactics also run for persons outside the current one.
    TacticSystem::Get()->EndCurrentTactic(this);
}

// --- Bounds --------------------------------------------------------------------

float Person::GetBoundingRadius()
{
    const Ogre::SceneNode* node = GetSceneNode();
    // Only the Y scale is used, so the result fits a node scaled evenly on all axes. Without a
    // node the scale is 1.
    const float s = node ? node->getScale().y : 1.0f;
    const PersonMovementData& m = *m_movementData;
    // Half the box's diagonal: a box of 2 by 4 by 4 has half sides 1, 2 and 2 and so a radius of
    // 3. A box size wins over a capsule size.
    if (m.HasBoxSize())
        return Ogre::Vector3(m.box_width / 2, m.box_height / 2, m.box_depth / 2).length() * s;
    // The capsule's height is that of its straight part, without the round ends: radius 0.5 and
    // height 1 give 0.5 + 0.5 = 1.
    if (m.HasCapsuleSize())
        return (m.capsule_radius + m.capsule_height / 2) * s;
    return Mobile::GetBoundingRadius();
}

Ogre::AxisAlignedBox Person::GetBoundingBox()
{
    const Ogre::SceneNode* node = GetSceneNode();
    const float s = node ? node->getScale().y : 1.0f;
    const PersonMovementData& m = *m_movementData;
    Ogre::Vector3 half;
    // Half the scale gives half sides directly: a box of 2 by 4 by 4 at scale 1.5 becomes (1.5, 3,
    // 3). For a capsule the radius is added to the upright half, as in GetBoundingRadius.
    if (m.HasBoxSize())
        half = Ogre::Vector3(m.box_width, m.box_height, m.box_depth) * (s / 2);
    else if (m.HasCapsuleSize())
        half = Ogre::Vector3(m.capsule_radius, m.capsule_height / 2 + m.capsule_radius, m.capsule_radius) * s;
    else
        return Mobile::GetBoundingBox();
    // Centred on the person's origin and not turned with it, so it is a box in local axes.
    return Ogre::AxisAlignedBox(-half, half);
}

WalkerLimits Person::GetWalkerLimits() const
{
    // The limits are a copy taken at the time of the call. Later changes to the movement part or
    // new damage do not reach them.
    WalkerLimits limits;
    limits.secStuckTimeout = m_movementData->sec_stuck_timeout;
    limits.stuckDistance = m_movementData->stuck_distance;
    limits.stuckEscapeDistance = m_movementData->stuck_escape_distance;
    limits.jumpWhenStuck = m_movementData->jump_when_stuck;
    limits.walkSpeed = m_movementData->walk_speed;
    // Without health data the time is -1.
    limits.lastDamageTime = GetHealthData() ? GetHealthData()->GetLastDamageTime() : -1.0f;
    return limits;
}
