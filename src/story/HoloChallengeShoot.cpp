/*
 * Keeps one holo target standing at a time until none are left to hit. While the challenge is
 * underway, CheckTarget notices that the current target has left the scene, reports it to
 * TutorialSystem and spawns the next at a random place. The target's id links these steps and is
 * saved, with 0 for no target.
 */
#include "story/HoloChallengeShoot.h"

#include <string>

#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "missions/MissionWorld.h"
#include "strategy/Faction.h"
#include "story/TutorialSystem.h"
#include "story/TutorialWorld.h"

namespace
{
// The gallery's places on the platform (x, z).
const float kShootPlaces[5][2] = {
    {2003.94f, -20.7222f}, {2003.94f, 15.5875f}, {1988.11f, 10.3405f}, {1991.36f, -12.4518f}, {2023.03f, -0.0027597f},
};
// The height of a target's feet at character scale 1.
constexpr float kTargetFloor = 2.0584202f;
}

void HoloChallengeShoot::LoadState(const XmlElement& element)
{
    XML::ReadMID(element, "mid_shoot_target", m_shootTargetMID, false);
}

void HoloChallengeShoot::SaveState(XmlElement& element) const
{
    if (m_shootTargetMID != 0)
        XML::WriteMID(element, "mid_shoot_target", m_shootTargetMID);
}

void HoloChallengeShoot::PrepareChallenger(MID challenger)
{
    TutorialWorld* world = TutorialWorld::Get();
    world->RemoveAllItems(challenger);
    std::string gun;
    switch (MissionWorld::Get()->GetFaction(challenger))
    {
    case Faction_DadeRuvizuz:
        gun = "Standard Blaster";
        break;
    case Faction_Ostravine:
        gun = "Resonance Pistol";
        break;
    case Faction_Zid:
        gun = "Disassembler";
        break;
    case Faction_ZozarOvizo:
        gun = "Exo-Cannon";
        break;
    // His items are already removed here, so a challenger of another faction stays without a gun.
    default:
        GAME_ASSERT_FAIL();
        return;
    }
    world->AddItem(challenger, gun, true);
}

Ogre::Vector3 HoloChallengeShoot::PickTargetPosition()
{
    const float* place = kShootPlaces[MathUtil::Rand() % 5];
    // Scale 1 gives the plain floor height; scale 1.2 adds 0.2 * 1.5 = 0.3 and gives 2.3584202.
    const float height = (TutorialWorld::Get()->GetCharacterScale() - 1.0f) * 1.5f + kTargetFloor;
    return Ogre::Vector3(place[0], height, place[1]);
}

void HoloChallengeShoot::Update(int stage, float dt, MID challenger)
{
    if (stage == HoloStage_ChallengeUnderway)
        CheckTarget(challenger);
    CheckFall(stage, challenger);
}

void HoloChallengeShoot::CheckTarget(MID challenger)
{
    TutorialSystem* tutorial = TutorialSystem::Get();
    if (m_shootTargetMID != 0 && !MissionWorld::Get()->IsInCurrentScene(m_shootTargetMID))
    {
        // Cleared before the report, so one loss is reported once and the check below can spawn
        // the successor in the same update.
        m_shootTargetMID = 0;
        tutorial->OnHoloTargetDestroyed();
    }
    if (m_shootTargetMID == 0 && tutorial->GetNumTargetsLeft() > 0)
        SpawnTarget(challenger);
}

void HoloChallengeShoot::SpawnTarget(MID challenger)
{
    if (m_shootTargetMID != 0)
        GAME_ASSERT_FAIL();
    // The number is the count of targets left, so the name changes as that count falls.
    const std::string node = "Shoot Target Teleport" + std::to_string(TutorialSystem::Get()->GetNumTargetsLeft());
    // If 0 comes back, CheckTarget sees no target and tries again on the next update.
    m_shootTargetMID = TutorialWorld::Get()->SpawnHoloTarget("holo target no gun", PickTargetPosition(), challenger,
                                                             node, false, true);
}

void HoloChallengeShoot::RemoveTarget()
{
    if (m_shootTargetMID == 0)
        return;
    if (!TutorialWorld::Get()->DeleteMobile(m_shootTargetMID))
        GAME_ASSERT_FAIL();
    // Cleared even when the deletion fails, so CheckTarget does not later report this target as
    // destroyed.
    m_shootTargetMID = 0;
}
