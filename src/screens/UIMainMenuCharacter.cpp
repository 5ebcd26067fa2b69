// The main menu's showcase character: one of the new game's character
// options standing on the platform in the menu scene, holding its first
// weapon and idling, replaced by the next unlocked option every 12 seconds
// with a teleport flash. Drawn after the UI (queue 101), or before it
// (queue 99) while the shared dialog covers the menu.
#include "screens/UIMainMenu.h"

#include <CEGUI/Window.h>
#include <OgreAnimationState.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreParticleSystem.h>
#include <OgreRenderSystem.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSubEntity.h>
#include <OgreTagPoint.h>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "items/Gun.h"
#include "items/ItemFactory.h"
#include "objects/Action.h"
#include "objects/ActionDirectory.h"
#include "objects/ActionMap.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "sound/SoundSystem.h"
#include "story/CharacterOption.h"
#include "story/IntroSystem.h"
#include "strategy/Faction.h"
#include "ui/UISystem.h"

namespace
{
// Ogre finds entities by name and refuses a second one of the same name in a scene, so with these
// fixed names the old character and guns must be destroyed before new ones are created.
const char* const kCharacterName = "main menu character";
const char* const kGunNames[] = {"gun_primary", "gun_secondary"};
const char* const kTeleportName = "teleport particles";
const char* const kTeleportTemplate = "pu_TeleportEntryMainMenu";
const float kShowcaseSeconds = 12.0f;
const float kPreloadFadeSeconds = 0.7f;
// renderQueueEnded restores the menu camera's state after queue 100, so whatever is put in 101
// depends on that call, while 99 is drawn before it.
const Ogre::uint8 kInFrontOfUI = 101;
const Ogre::uint8 kBehindUI = 99;

// Where a character of a faction stands, looking past the camera.
void PlaceCharacter(Ogre::SceneNode* node, int faction)
{
    node->setPosition(faction == Faction_Ostravine ? -2.0f : -1.85f, -1.15f, 5.7f);
    node->setOrientation(
        Ogre::Quaternion(Ogre::Degree(faction == Faction_DadeRuvizuz ? -35.0f : -45.0f), Ogre::Vector3::UNIT_Y));
}

// A range test, so it depends on the order of the page enum: a page inserted between Page_Load and
// Page_Difficulty hides the character as well.
bool PageHidesCharacter(int page)
{
    return page >= UIMainMenu::Page_Load && page <= UIMainMenu::Page_Difficulty;
}
}

// Searches in a circle, starting with index itself: with 4 options and index 3 it tries 3, 0, 1
// and 2. The result is -1 when there are no options or all are locked. The index must not be
// negative, since the modulo would keep its sign.
int UIMainMenu::UnlockedOptionFrom(int index)
{
    IntroSystem* intro = IntroSystem::Get();
    const int count = intro->GetCharacterOptionCount();
    for (int step = 0; step < count; ++step)
    {
        const int at = (index + step) % count;
        const CharacterOption* option = intro->GetCharacterOptionAt(at);
        if (option && !option->IsLocked())
            return at;
    }
    return -1;
}

// Replaces the standing character, if there is one. The checks on option, scene and template come
// before anything is destroyed, so failing one of them leaves the old character in place; a mesh
// that cannot be created leaves none, with m_characterEntity null. A teleport adds sound and
// flash.
void UIMainMenu::CreateMenuCharacter(const CharacterOption* option, bool teleport, int variant)
{
    if (!option)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A UI without the engine has no menu scene to stand in.
    Ogre::SceneManager* scene = m_menuSceneManager;
    if (!scene)
        return;
    const Person* tmpl = PersonFactory::Get()->FindTemplate(option->GetPersonTemplate());
    if (!tmpl)
        return;
    if (!m_characterNode)
        m_characterNode = scene->getRootSceneNode()->createChildSceneNode();
    PlaceCharacter(m_characterNode, option->GetFaction());
    // Must come before createEntity, because the old entity still holds the name that the new one
    // takes.
    DestroyMenuCharacter();

    std::string mesh = tmpl->GetMeshName();
    const std::vector<std::string>& looks = tmpl->Look().GetAlternateMeshes();
    // Any variant outside the list keeps the template's own mesh: with two alternate meshes, 0 and
    // 1 choose one, while -1 and 2 change nothing.
    if (variant >= 0 && variant < static_cast<int>(looks.size()))
        mesh = looks[variant];
    try
    {
        m_characterEntity = scene->createEntity(kCharacterName, mesh);
    }
    catch (const Ogre::Exception& error)
    {
        GAME_ASSERT_FAIL();
        LogErr("UIMainMenu: no showcase character: " + error.getDescription(), 2);
        return;
    }
    m_characterNode->attachObject(m_characterEntity);
    m_characterEntity->setRenderQueueGroup(kInFrontOfUI);
    EquipMenuCharacter(option);

    const ActionData* actions = tmpl->GetActionData();
    const ::Action* idle =
        actions ? ActionDirectory::Get()->FindAction(ActionType_Idle, actions->GetActionMapName()) : nullptr;
    if (!idle)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Kept in members because UpdateCharacter advances this animation on every update, long after
    // the action was looked up.
    m_idleAnimation = idle->GetAnimationName(false, true);
    m_animationSpeed = idle->GetAnimationSpeed();

    // The template's split-shadow materials fit only a mesh with as many
    // parts; any other mesh keeps its own.
    const std::vector<std::string>& materials = tmpl->Look().GetPssmMaterials();
    if (!materials.empty() && materials.size() == m_characterEntity->getNumSubEntities())
        for (size_t i = 0; i < materials.size(); ++i)
            m_characterEntity->getSubEntity(i)->setMaterialName(materials[i]);

    SetCharacterShaderParams();
    // The flash comes last, since its height is measured on the new entity.
    if (teleport)
        PlayTeleportEffect();
}

// Custom parameters belong to each sub-entity, not to the material, so every newly created
// character needs them set again.
void UIMainMenu::SetCharacterShaderParams()
{
    if (!m_characterEntity)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    for (size_t i = 0; i < m_characterEntity->getNumSubEntities(); ++i)
    {
        Ogre::SubEntity* part = m_characterEntity->getSubEntity(i);
        part->setCustomParameter(0, Ogre::Vector4(0.0f, 0.0f, 0.0f, 0.0f));
        part->setCustomParameter(1, Ogre::Vector4(0.0f, 1.0f, 0.0f, 0.0f));
    }
}

// Puts the option's first weapon in the character's hands. The gun supplies a mesh for each hand,
// and the action map of the person's template supplies the bones to hang them on, so both must be
// found before the old guns are removed.
void UIMainMenu::EquipMenuCharacter(const CharacterOption* option)
{
    if (!option || !m_characterEntity || option->GetCharGenWeapons().empty())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const Gun* gun = ItemFactory::Get()->FindGun(option->GetCharGenWeapons().front());
    const Person* tmpl = PersonFactory::Get()->FindTemplate(option->GetPersonTemplate());
    const ActionMap* map = tmpl && tmpl->GetActionData()
                               ? ActionDirectory::Get()->GetActionMap(tmpl->GetActionData()->GetActionMapName())
                               : nullptr;
    if (!gun || !tmpl || !map)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    RemoveMenuCharacterGuns();
    // The order matches kGunNames: index 0 is the primary hand, index 1 the secondary.
    const std::pair<const std::string&, const std::string&> hands[] = {
        {gun->GetPrimaryHandMesh(), map->GetPrimaryHandBone()},
        {gun->GetSecondaryHandMesh(), map->GetSecondaryHandBone()}};
    for (int i = 0; i < 2; ++i)
    {
        const auto& [mesh, bone] = hands[i];
        // An empty mesh name means that this hand holds nothing, which is no error.
        if (mesh.empty())
            continue;
        try
        {
            Ogre::Entity* held = m_menuSceneManager->createEntity(kGunNames[i], mesh);
            held->setRenderQueueGroup(kInFrontOfUI);
            Ogre::TagPoint* tag = m_characterEntity->attachObjectToBone(bone, held);
            // With both flags the gun turns with the bone as well as with the character as a
            // whole.
            tag->setInheritOrientation(true);
            tag->setInheritParentEntityOrientation(true);
        }
        catch (const Ogre::Exception& error)
        {
            GAME_ASSERT_FAIL();
            LogErr("UIMainMenu: the showcase character cannot hold " + mesh + ": " + error.getDescription(), 2);
            // If attaching to the bone threw, the gun entity already exists and would keep its
            // name taken; if creating it threw, there is nothing to destroy.
            if (m_menuSceneManager->hasEntity(kGunNames[i]))
                m_menuSceneManager->destroyEntity(kGunNames[i]);
        }
    }
}

// Looks the guns up by their fixed names, so no pointers to them are kept and calling it with no
// guns present does nothing.
void UIMainMenu::RemoveMenuCharacterGuns()
{
    if (!m_menuSceneManager)
        return;
    for (const char* name : kGunNames)
    {
        if (!m_menuSceneManager->hasEntity(name))
            continue;
        Ogre::Entity* held = m_menuSceneManager->getEntity(name);
        if (held->isAttached())
        {
            // An object on a bone hangs from a tag point that belongs to the entity, so it has to
            // be released through that entity; the other branch serves plain scene nodes.
            if (held->isParentTagPoint() && m_characterEntity)
                m_characterEntity->detachObjectFromBone(held);
            else
                held->detachFromParent();
        }
        m_menuSceneManager->destroyEntity(held);
    }
}

// The guns go first, while the entity whose bones carry them still exists. The scene node stays
// for the next character, and the null pointer tells the other methods that nobody is standing
// there.
void UIMainMenu::DestroyMenuCharacter()
{
    if (!m_characterEntity || !m_characterNode || !m_menuSceneManager)
        return;
    RemoveMenuCharacterGuns();
    m_characterEntity->detachFromParent();
    m_menuSceneManager->destroyEntity(m_characterEntity);
    m_characterEntity = nullptr;
}

void UIMainMenu::PlayTeleportEffect()
{
    if (!m_characterEntity || !m_characterNode)
        return;
    SoundSystem* sound = SoundSystem::Get();
    sound->PlayLibrarySound(GetEnum(EnumMap::SoundType, "TutorialCreateHolo"), SoundSystem::GroupUI, 1.0f, 0.4f, 0.7f,
                            true);
    if (!m_teleportNode)
        m_teleportNode = m_menuSceneManager->getRootSceneNode()->createChildSceneNode();
    const float height = m_characterEntity->getBoundingBox().getSize().y;
    // Centres the flash on the body: for a bounding box 1.8 high and a node at y = -1.15, it sits
    // at -1.15 + 0.9 = -0.25.
    m_teleportNode->setPosition(m_characterNode->getPosition() + Ogre::Vector3(0.0f, height * 0.5f, 0.0f));
    // The effect is created once and restarted for later teleports. If creation fails the member
    // stays null, so the next teleport tries again.
    if (!m_teleportEffect)
    {
        m_teleportEffect =
            particles::ParticleManager::Instance().Create(m_menuSceneManager, kTeleportName, kTeleportTemplate);
        if (!m_teleportEffect)
            return;
        m_teleportEffect->AttachToNode(m_teleportNode);
        m_teleportEffect->SetRenderQueueGroup(kInFrontOfUI);
        m_teleportEffect->SetScale(0.5f);
    }
    // The menu pauses the game; its own flash plays all the same.
    m_teleportEffect->Stop();
    m_teleportEffect->SetPaused(false);
    m_teleportEffect->Start();
}

// Each held gun is an entity with its own queue group, so the guns are moved along with the body;
// otherwise they would be drawn on the other side of the UI.
void UIMainMenu::SetCharacterRenderQueue(Ogre::uint8 queue, bool withParticles)
{
    if (m_characterEntity)
    {
        m_characterEntity->setRenderQueueGroup(queue);
        for (const auto& attached : m_characterEntity->getAttachedObjects())
            attached->setRenderQueueGroup(queue);
    }
    if (withParticles && m_teleportEffect)
        m_teleportEffect->SetRenderQueueGroup(queue);
}

// Creates one option per call and returns true as long as it did so. With 3 options and the
// counter at 0, three calls return true, the fourth removes the last character, starts the menu's
// entrance and returns false, and later calls return false at once.
bool UIMainMenu::PreloadCharacters()
{
    // Without the menu scene there is nothing to instantiate.
    if (!m_menuSceneManager)
        return false;
    IntroSystem* intro = IntroSystem::Get();
    const int count = intro->GetCharacterOptionCount();
    if (m_preloadCounter > count)
        return false;
    if (m_preloadCounter == count)
    {
        // Moves the counter past count, so this closing step runs a single time and cannot restart
        // the entrance.
        ++m_preloadCounter;
        if (!m_characterEntity)
            GAME_ASSERT_FAIL();
        DestroyMenuCharacter();
        // The entrance of the menu starts now.
        m_slideInStart = RealNow();
        m_historyShownAt = RealNow();
        return false;
    }
    const int index = m_preloadCounter++;
    CreateMenuCharacter(intro->GetCharacterOptionAt(index), false, -1);
    SetCharacterRenderQueue(kBehindUI, false);
    UISystem::Get()->StartFadeIn(kPreloadFadeSeconds, Ogre::ColourValue::Black);
    return true;
}

// Shows or hides the character to suit the page and the fade, swaps it when its time is up, then
// sets its queue and advances its idle animation.
void UIMainMenu::UpdateCharacter(float dt)
{
    UISystem* ui = UISystem::Get();
    CEGUI::Window* platform = UISystem::FindWindow("MainMenu/CharacterPlatform");
    if (PageHidesCharacter(m_currentPage) || ui->IsFadingOut() || ui->IsFadedOut())
    {
        if (platform)
            platform->setVisible(false);
        if (m_characterEntity)
            m_characterEntity->setVisible(false);
        // A teleport started with a fade-out stays visible during it.
        if (m_teleportEffect && !ui->IsFadingOut())
            m_teleportEffect->GetSystem()->setVisible(false);
        return;
    }
    // The effect first comes into being in PlayTeleportEffect, so a character created without a
    // teleport is neither animated nor replaced here until one has been played.
    if (!m_characterEntity || !m_teleportEffect)
        return;
    m_characterEntity->setVisible(true);
    if (platform)
        platform->setVisible(true);
    m_teleportEffect->GetSystem()->setVisible(true);

    UIScreen* charGen = ui->GetScreen(UIScreen_CharGen);
    // The clock runs on while character generation is open or a page hides the character, so after
    // more than 12 seconds the swap comes on the first update that gets here again.
    if (!(charGen && charGen->IsActive()) && RealNow() >= m_lastCharacterChange + kShowcaseSeconds)
    {
        // Stamped before the search, so that when no option is unlocked the next attempt waits
        // another 12 seconds instead of running on every update.
        m_lastCharacterChange = RealNow();
        IntroSystem* intro = IntroSystem::Get();
        // Starting one past the current option puts that option last in the search: if it is the
        // only unlocked one, it is created again.
        const int next = UnlockedOptionFrom((m_characterOptionIndex + 1) % intro->GetCharacterOptionCount());
        if (next >= 0)
        {
            m_characterOptionIndex = next;
            CreateMenuCharacter(intro->GetCharacterOptionAt(next), true, -1);
        }
    }
    // The swap may have removed the old character and failed to create the new one.
    if (!m_characterEntity)
        return;
    // Comes after the swap, because a new character starts in front of the UI and would otherwise
    // cover an open dialog for a frame.
    SetCharacterRenderQueue(ui->IsScreenActive(UIScreen_Dialog) ? kBehindUI : kInFrontOfUI, true);
    if (!m_characterEntity->hasAnimationState(m_idleAnimation))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::AnimationState* idle = m_characterEntity->getAnimationState(m_idleAnimation);
    idle->setEnabled(true);
    // Ogre's animation states loop by default, so the time wraps round at the end. A speed of 0.5
    // and a dt of 0.04 move it by 0.02 seconds.
    idle->addTime(m_animationSpeed * dt);
}

// Drops the pointers without destroying nodes or entities, which belong to the scene manager. It
// has to run while m_menuSceneManager is still valid, since the particle effects are destroyed
// through it.
void UIMainMenu::ForgetMenuScene()
{
    if (m_menuSceneManager)
        particles::ParticleManager::Instance().DestroyAll(m_menuSceneManager);
    m_teleportEffect = nullptr;
    m_teleportNode = nullptr;
    m_characterNode = nullptr;
    m_characterEntity = nullptr;
}

// Ogre calls this after each queue group. Only group 100 matters, because the character in 101
// comes next and needs the menu camera's matrices and viewport.
void UIMainMenu::renderQueueEnded(Ogre::uint8 queueGroupId, const Ogre::String&, bool&)
{
    if (queueGroupId != 100 || !m_menuCamera || !m_frontViewport)
        return;
    Ogre::RenderSystem* system = Ogre::Root::getSingleton().getRenderSystem();
    if (!system)
        return;
    // The fixed-function state that the UI's drawing replaced.
    system->_setProjectionMatrix(m_menuCamera->getProjectionMatrixRS());
    system->_setViewMatrix(m_menuCamera->getViewMatrix(true));
    system->_setViewport(m_frontViewport);
}
