/*
 * Runs a fight against several holo targets at once. PrepareChallenger swaps the challenger's
 * items for his faction's kit, BeginChallenge spawns a target for each listed position and then
 * places the barriers, and Update drops the targets that have left the scene and reports them to
 * TutorialSystem. The set m_targets ties these together: spawning or a loaded save fills it,
 * Update shrinks it, and RemoveTargets deletes what is left when the challenge ends or the scene
 * is deactivated.
 */
#include "story/HoloChallengeMelee.h"

#include <OgreStringConverter.h>

#include <string>

#include "core/FieldReader.h"
#include "core/GameScreens.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/EnumMap.h"
#include "missions/MissionWorld.h"
#include "strategy/Faction.h"
#include "story/TutorialSystem.h"
#include "story/TutorialWorld.h"

namespace
{
// Below this part of his health the challenger is told to heal.
constexpr float kLowHealthFraction = 0.45f;
constexpr int kGunSlot = 1;
const char* const kHintColour = "ff5493ff";

struct MeleeKit
{
    int faction;
    const char* gun;
    const char* melee;
    bool meleeIsGun;
};
// PrepareChallenger takes the first row that matches the faction, so a second row for the same
// faction would not be reached.
const MeleeKit kMeleeKits[] = {
    {Faction_DadeRuvizuz, "Standard Blaster", "Electro Blade v-1", false},
    {Faction_Ostravine, "Resonance Pistol", "Energy Drain v-1", true},
    {Faction_Zid, "Disintegrator", "Zapper", false},
    {Faction_ZozarOvizo, "Exo-Cannon", "Shred Claw", false},
};

void ShowHintDialog(const std::string& text)
{
    GameScreens* screens = GameScreens::Get();
    screens->ShowOK(text, kHintColour, "OK");
    screens->DelayDialogInput();
}
}

void HoloChallengeMelee::LoadXML(const XmlElement& element)
{
    HoloChallenge::LoadXML(element);
    XML::ReadVector3List(element, "target_position", m_targetPositions, false);
    XML::ReadVector3List(element, "barrier_position", m_barrierPositions, false);
    // The loop below appends, so without this a second load would add its orientations behind the
    // old ones.
    m_barrierOrientations.clear();
    for (const XmlElement& child : element.Children("barrier_orientation"))
    {
        Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
        std::string text;
        if (!child.GetText(text))
            GAME_ASSERT_FAIL();
        else
            orientation = Ogre::StringConverter::parseQuaternion(text, Ogre::Quaternion::IDENTITY);
        // A child without readable text still adds an entry, the identity. Skipping it would shift
        // the later orientations onto the wrong barriers.
        m_barrierOrientations.push_back(orientation);
    }
    // Each barrier stands at its place turned its way: the lists go in pairs.
    if (m_barrierPositions.size() != m_barrierOrientations.size())
    {
        GAME_ASSERT_FAIL();
        LogErr("HoloChallengeMelee: " + std::to_string(m_barrierPositions.size()) + " barrier positions but " +
                   std::to_string(m_barrierOrientations.size()) + " orientations",
               2);
    }
}

void HoloChallengeMelee::LoadState(const XmlElement& element)
{
    std::vector<MID> targets;
    XML::ReadMIDVector(element, "target_mid", targets, false);
    // The loaded ids join those already held, and the set drops duplicates.
    m_targets.insert(targets.begin(), targets.end());
    XML::ReadBool(element, "m_bShowedLowHealthHint", m_showedLowHealthHint, false);
    XML::ReadBool(element, "m_bShowedStoredEffectHint", m_showedStoredEffectHint, false);
}

void HoloChallengeMelee::SaveState(XmlElement& element) const
{
    // Only what differs from the state after Reset is written, so an untouched challenge adds no
    // keys.
    if (!m_targets.empty())
        XML::WriteMIDVector(element, "target_mid", std::vector<MID>(m_targets.begin(), m_targets.end()));
    if (m_showedLowHealthHint)
        XML::WriteBool(element, "m_bShowedLowHealthHint", true);
    if (m_showedStoredEffectHint)
        XML::WriteBool(element, "m_bShowedStoredEffectHint", true);
}

void HoloChallengeMelee::Reset()
{
    // This forgets the ids but does not delete the mobiles; RemoveTargets does both.
    m_targets.clear();
    m_showedLowHealthHint = false;
    m_showedStoredEffectHint = false;
}

void HoloChallengeMelee::PrepareChallenger(MID challenger)
{
    TutorialWorld* world = TutorialWorld::Get();
    world->RestartLandscapeEffect(true);
    world->RemoveAllItems(challenger);
    const int faction = MissionWorld::Get()->GetFaction(challenger);
    for (const MeleeKit& kit : kMeleeKits)
        if (kit.faction == faction)
        {
            world->CreateItemInSlot(challenger, kit.gun, kGunSlot, 1, false);
            world->AddItem(challenger, kit.melee, kit.meleeIsGun);
            return;
        }
    GAME_ASSERT_FAIL();
}

void HoloChallengeMelee::BeginChallenge(MID challenger)
{
    if (!m_targets.empty())
        GAME_ASSERT_FAIL();
    TutorialWorld* world = TutorialWorld::Get();
    // Lifts the spawn point for larger characters: scale 1.2 gives (1.2 - 1) * 1.5 = 0.3, and
    // scale 1 gives 0.
    const float raise = (world->GetCharacterScale() - 1.0f) * 1.5f;
    int counter = 1;
    for (const Ogre::Vector3& position : m_targetPositions)
    {
        // The counter moves on even when a spawn fails, so the number in the name is the
        // position's place in the list, starting at 1.
        const std::string node = "Melee Target Teleport" + std::to_string(counter++);
        const MID target =
            world->SpawnHoloTarget("holo target", position + Ogre::Vector3(0.0f, raise, 0.0f), 0, node, true, true);
        // An id of 0 means that no target was made. It stays out of the set, so Update does not
        // take it for a destroyed one.
        if (target != 0)
            m_targets.insert(target);
    }
    // The targets already stand at this point; lists of unequal length cost only the barriers.
    if (m_barrierPositions.size() != m_barrierOrientations.size())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    for (size_t i = 0; i < m_barrierPositions.size(); ++i)
        world->PlaceDevice("WallBarrier", m_barrierPositions[i], m_barrierOrientations[i]);
}

void HoloChallengeMelee::Update(int stage, float dt, MID challenger)
{
    if (stage != HoloStage_ChallengeUnderway)
        return;
    const MissionWorld* missions = MissionWorld::Get();
    for (auto it = m_targets.begin(); it != m_targets.end();)
    {
        // Being gone from the current scene is the whole test for a destroyed target, whatever
        // removed it.
        if (missions->IsInCurrentScene(*it))
        {
            ++it;
            continue;
        }
        // erase returns the next element, which keeps the loop valid. The id is out of the set
        // before the tutorial system hears of the loss, so each target is reported once.
        it = m_targets.erase(it);
        TutorialSystem::Get()->OnHoloTargetDestroyed();
    }
    ShowHints(challenger);
}

void HoloChallengeMelee::ShowHints(MID challenger)
{
    TutorialWorld* world = TutorialWorld::Get();
    const TextDirectory* texts = TextDirectory::Get();
    if (!m_showedLowHealthHint && world->GetHealthFraction(challenger) < kLowHealthFraction)
    {
        // Set as the dialog is shown and kept in the save, so the hint does not return on the next
        // update or after loading.
        m_showedLowHealthHint = true;
        ShowHintDialog(texts->LookupText("LOW_HEALTH_HINT"));
    }
    if (m_showedStoredEffectHint || !world->HasStoredEffect(challenger))
        return;
    m_showedStoredEffectHint = true;
    const int faction = MissionWorld::Get()->GetFaction(challenger);
    const char* id = faction == Faction_Ostravine    ? "MAX_ENERGY_DRAIN_HINT"
                     : faction == Faction_ZozarOvizo ? "UNLEASH_RAGE_HINT"
                                                     : nullptr;
    // The flag above is already set, so a faction without a text is reported once and not on each
    // update.
    if (!id)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    ShowHintDialog(TutorialSystem::InsertControlKey(texts->LookupText(id), GetEnum(EnumMap::InputControl, "Use")));
}

void HoloChallengeMelee::OnSceneActivated()
{
    // Another kind of challenge may be the active one when the scene comes up; then the landscape
    // effect is left alone.
    if (TutorialSystem::Get()->GetActiveHoloChallenge() == GetType())
        TutorialWorld::Get()->RestartLandscapeEffect(false);
}

void HoloChallengeMelee::RemoveTargets()
{
    for (MID target : m_targets)
        TutorialWorld::Get()->DeleteMobile(target);
    // With the set emptied here, Update finds nothing to report, so targets removed this way do
    // not count as destroyed by the challenger.
    m_targets.clear();
}

void HoloChallengeMelee::OnChallengeFailed(MID challenger)
{
    RemoveTargets();
    TutorialWorld::Get()->RefillHealthAndStims(challenger);
}
