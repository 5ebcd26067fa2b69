#pragma once
#include <OgreVector.h>

#include "objects/Mobile.h"
#include "objects/ActionData.h"

class ActionData;
class ActivityData;
class AnimationData;
class CombatData;
class ConversationData;
class EffectData;
class EquipmentData;
class KnowledgeData;
class MissionData;
class MobileData;
class PathData;
class PersonMovementData;
class PilotData;
class PossessionData;
class RankData;
class ShopData;
class SkillData;
class TacticData;
class Trigger;
struct WalkerLimits;

// A walking character: the player's body, crews, officers, troops, mechs,
// creatures. The person is thin: it owns one data part per aspect of a
// character, copies, saves and loads them, calls them in a fixed order when
// it enters or leaves a scene, and runs the order in which the systems that
// own the parts update it each frame. Every person is a copy of a template
// and is saved as what differs from it.
class Person : public Mobile
{
public:
    static constexpr int kPartCount = 17;
    // The saved sections of the parts, in the parts' order.
    static const char* const kSectionNames[kPartCount];

    Person();
    // A new instance of a template: a copy of each of its parts for the new
    // person, with new animation data and no talk trigger.
    Person(const Person& tmpl);
    // Makes this person a copy of a template (used while loading).
    Person& operator=(const Person& tmpl);
    ~Person() override;

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);
    void OnSceneActivated(Scene* scene) override;
    void OnSceneEntered(Scene* scene) override;
    void Update(float dt) override;
    void UpdateInactive(float dt) override;
    void OnKilled(int sourceA, MID killerMID, int sourceB) override;
    bool AddToScene(Scene* scene) override;
    void RemoveFromScene() override;
    void OnSceneCleared() override;
    Mobile* GetDescriptor() const override;
    float GetBoundingRadius() override;
    Ogre::AxisAlignedBox GetBoundingBox() override;
    void Explode() override;

    // The template of the person's template name; null when none has it.
    Person* GetTemplate() const;
    // Asks the memory at once for what an AI tick reads of the person (his
    // lines, his activity, possession, pilot, action, path and movement
    // parts) and of the object he is in, rather than line after line as the
    // tick's look-ups reach them.
    void PrefetchTickParts() const;

    ActionData* GetActionData() const { return m_actionData; }
    ActivityData* GetActivityData() const { return m_activityData; }
    AnimationData* GetAnimationData() const { return m_animationData; }
    CombatData* GetCombatData() const { return m_combatData; }
    ConversationData* GetConversationData() const { return m_conversationData; }
    EffectData* GetEffectData() const { return m_effectData; }
    EquipmentData* GetEquipmentData() const { return m_equipmentData; }
    KnowledgeData* GetKnowledgeData() const { return m_knowledgeData; }
    MissionData* GetMissionData() const { return m_missionData; }
    PathData* GetPathData() const { return m_pathData; }
    PersonMovementData* GetMovementData() const { return m_movementData; }
    // What the ground movement steers this person by.
    WalkerLimits GetWalkerLimits() const;
    PilotData* GetPilotData() const { return m_pilotData; }
    PossessionData* GetPossessionData() const { return m_possessionData; }
    RankData* GetRankData() const { return m_rankData; }
    ShopData* GetShopData() const { return m_shopData; }
    SkillData* GetSkillData() const { return m_skillData; }
    TacticData* GetTacticData() const { return m_tacticData; }
    // The parts in their order.
    MobileData* GetPart(int index) const;

    // Where a camera that follows the person sits, relative to it.
    const Ogre::Vector3& GetCameraOffset() const { return m_cameraOffset; }
    int GetOccupation() const { return m_occupation; }
    void SetOccupation(int occupation) { m_occupation = occupation; }
    int GetUpgradeLevel() const { return m_upgradeLevel; }
    void SetUpgradeLevel(int level) { m_upgradeLevel = level; }
    uint32_t GetColonyId() const { return m_colonyId; }
    void SetColonyId(uint32_t id) { m_colonyId = id; }
    bool HasTroopInvasionForce() const { return m_troopInvasionForceId != 0; }
    uint32_t GetTroopInvasionForceId() const { return m_troopInvasionForceId; }
    void SetTroopInvasionForceId(uint32_t id);
    // Whether the person is a troop (the cameras follow troops differently).
    bool IsTroop() const;
    // Whether the person's Die action runs (fallen, not yet gone).
    bool IsDying() const;

    // The sphere in which others are offered a talk with the person.
    bool CreateTalkTrigger();
    void UpdateTalkTrigger();
    void DeleteTalkTrigger();
    Trigger* GetTalkTrigger() const { return m_talkTrigger; }

    // Where the scene node sits relative to the controller's centre (the
    // object's position offset).
    const Ogre::Vector3& GetPhysicsOffset() const { return GetPositionOffset(); }
    void SetPhysicsOffset(const Ogre::Vector3& offset) { SetPositionOffset(offset); }
    // Whether a combat tactic ran for the person in its last update.
    bool IsTacticRunning() const;

private:
    // Replaces every part by a copy of the template's (in the parts' order).
    void CopyPartsFrom(const Person& tmpl, bool loading);
    void DeleteParts();
    // The point of the talk trigger: the position plus the turned offset.
    Ogre::Vector3 GetTalkTriggerPosition() const;
    // A person tilted to the slope of a landscape: its entity hangs one
    // node lower.
    float GetNodeScale() const;

    // The parts every AI person's tick reads (what he does, what he flies,
    // how he flies and walks, what he is asked to do): on a cache line of
    // their own, the first after the object's fields (Mobile).
    alignas(64) ActivityData* m_activityData = nullptr;
    PossessionData* m_possessionData = nullptr;
    PilotData* m_pilotData = nullptr;
    ActionData* m_actionData = nullptr;
    PathData* m_pathData = nullptr;
    PersonMovementData* m_movementData = nullptr;
    TacticData* m_tacticData = nullptr;
    CombatData* m_combatData = nullptr;

    AnimationData* m_animationData = nullptr;
    ConversationData* m_conversationData = nullptr;
    EffectData* m_effectData = nullptr;
    EquipmentData* m_equipmentData = nullptr;
    KnowledgeData* m_knowledgeData = nullptr;
    MissionData* m_missionData = nullptr;
    RankData* m_rankData = nullptr;
    ShopData* m_shopData = nullptr;
    SkillData* m_skillData = nullptr;
    Ogre::Vector3 m_cameraOffset = Ogre::Vector3(0.0f, 2.0f, 5.0f);
    int m_occupation = 0;
    Trigger* m_talkTrigger = nullptr;
    int m_upgradeLevel = 1;
    uint32_t m_colonyId = 0;
    uint32_t m_troopInvasionForceId = 0;
};
