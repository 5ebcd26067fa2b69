/*
 * Dresses a rune lying in a scene, keeps it turning and hands it over as an item when it is used.
 * AddToScene gives the child meshes the material that belongs to the rune's name, and
 * PostAddToScene then puts a glow below it. Update spins the meshes and shows a single hint once
 * the rune has lain there long enough. OnUse adds the item to the person's inventory before it
 * queues the rune for deletion, and it shares the glow's pointer with PostAddToScene and
 * OnSceneCleared.
 */
#include "objects/ArtifactRuneCustomScript.h"

#include <OgreEntity.h>
#include <OgreSceneNode.h>

#include <utility>

#include "core/Hud.h"
#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "items/EquipmentSystem.h"
#include "items/Item.h"
#include "objects/Person.h"
#include "platform/particles/ParticleEffect.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "world/Scene.h"

namespace
{
constexpr float kSpinDegreesPerSecond = 60.0f;
// The glow rises from below the rune's middle.
constexpr float kParticlesBelow = 1.4f;
constexpr float kPickUpEffectSeconds = 4.0f;
const char* const kPickUpSound = "device/CrescendoMetal DSL02_17_6.ogg";

const std::pair<const char*, const char*> kRuneMaterials[] = {{"Rune of the Continuum", "ArtifactRune3"},
                                                              {"Rune of Summoning", "ArtifactRune5"},
                                                              {"Rune of Celestial Oblivion", "ArtifactRune4"},
                                                              {"Rune of the Sun", "ArtifactRune7"},
                                                              {"Rune of the Void", "ArtifactRune2"}};

// Two runes of the same name get different node and effect names as long as their MIDs differ.
std::string ParticleName(const Mobile* rune)
{
    return rune->GetName() + " MID:" + std::to_string(rune->GetMID()) + ": Rune Particles";
}
}

// Compares the whole name, case included, and returns an empty string when nothing matches, which
// AddToScene takes as a reason to refuse the rune.
std::string ArtifactRuneCustomScript::GetRuneMaterial(const std::string& runeName)
{
    for (const auto& entry : kRuneMaterials)
        if (runeName == entry.first)
            return entry.second;
    return std::string();
}

bool ArtifactRuneCustomScript::AddToScene(Scene* scene)
{
    const std::string material = GetRuneMaterial(m_owner->GetName());
    if (!scene || material.empty())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Descriptions without a built entity are skipped; setMaterialName covers every sub-entity of
    // the mesh.
    for (const ChildEntityDesc& child : m_owner->Look().GetChildEntities())
        if (Ogre::Entity* entity = m_owner->SceneParts().GetChildEntity(child.m_childName))
            entity->setMaterialName(material);
    return true;
}

void ArtifactRuneCustomScript::PostAddToScene(Scene* scene)
{
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const std::string name = ParticleName(m_owner);
    // The glow's place is worked out once, here: a rune at height 10 gets its node at 8.6, and
    // Update does not move it afterwards.
    Ogre::SceneNode* node = scene->Graph().CreateSceneNode(
        name, m_owner->GetPosition() - Ogre::Vector3(0.0f, kParticlesBelow, 0.0f), Ogre::Quaternion::IDENTITY);
    if (node)
        m_particles = scene->Graph().CreateParticleSystem(name, "pu_Rune", node, true, 0.0f);
}

void ArtifactRuneCustomScript::OnSceneCleared()
{
    // Drops the pointer without touching the effect, so that a later OnUse finds null and skips
    // StopFade.
    m_particles = nullptr;
}

void ArtifactRuneCustomScript::Update(float dt)
{
    // The yaw is scaled by the frame time: at 60 degrees per second a frame of 0.02 s turns a node
    // by 1.2 degrees.
    for (const ChildEntityDesc& child : m_owner->Look().GetChildEntities())
        if (Ogre::Entity* entity = m_owner->SceneParts().GetChildEntity(child.m_childName))
            if (Ogre::SceneNode* node = entity->getParentSceneNode())
                node->yaw(Ogre::Degree(kSpinDegreesPerSecond * dt));
    // A rune that entered the scene at game time 100 gives its hint on the first update after 125.
    if (m_hintShown || TimeSystem::Get()->GetGameTime() - m_owner->GetTimeEnteredScene() <= kHintDelay)
        return;
    // Set even when the HUD has no screens, so the hint gets one try per script object.
    m_hintShown = true;
    if (Hud* hud = Hud::Get(); hud->HasScreens())
        hud->ShowHint(TextDirectory::Get()->LookupText(kHintText), kHintDelay);
}

void ArtifactRuneCustomScript::OnUse(Mobile* user)
{
    if (!user || !user->IsMobileType(MobileType_Person))
        return;
    // A rune that is destroyed or already queued for deletion must not hand out another item.
    if (m_owner->IsDestroyed() || m_owner->IsDeleteQueued())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    SoundSystem::Get()->PlayUISound(UISound_Accept, false);
    Person* person = user->AsPerson();
    EquipmentSystem* equipment = EquipmentSystem::Get();
    equipment->MakeRoomInInventory(person);
    // Returning here leaves the rune and its glow in the scene, because the deletion is queued
    // further down.
    if (!equipment->AddItem(1, person, m_owner->GetTemplateName(), ItemType_Rune, EquipmentType_None, true))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Scene* scene = m_owner->GetScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const Ogre::Vector3 at = m_owner->GetPosition();
    // This name differs from the glow's, so the pick-up effect can exist beside the glow while
    // that fades out.
    const std::string effect = "Rune Pick Up MID:" + std::to_string(m_owner->GetMID());
    if (Ogre::SceneNode* node = scene->Graph().CreateSceneNode(effect, at, Ogre::Quaternion::IDENTITY))
        scene->Graph().CreateParticleSystem(effect, "pu_RunePickUp", node, true, kPickUpEffectSeconds);
    SoundSystem::Get()->PlaySound3DAt(kPickUpSound, at, 5.0f, 0.8f, 0.75f, false, -1.0f, -1.0f);
    scene->QueueDelete(m_owner, 0.0f);
    if (m_particles)
    {
        m_particles->StopFade();
        m_particles = nullptr;
    }
    // The hint is cancelled by its text, so this lookup must use the same key as the one in
    // Update.
    Hud::Get()->CancelHint(TextDirectory::Get()->LookupText(kHintText));
}
