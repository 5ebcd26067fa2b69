/*
 * Turns effect templates into running effects and ends them again. CreateEffect copies a template
 * into an object of its kind, StartEffect checks it, ends its rivals and hands it to the person's
 * EffectData, and UpdateEffects runs it until its expiry, when EndEffect undoes and frees it.
 * While UpdateEffects walks the effects, m_updating makes StartEffect queue in m_pending and
 * EndEffect defer, so the map does not change under the walk. A stored effect is only a template's
 * name until UnleashStoredEffect applies it or requests its action.
 */
#include "items/EffectSystem.h"

#include <OgreEntity.h>
#include <OgreMaterial.h>
#include <OgreMesh.h>
#include <OgrePass.h>
#include <OgreSubEntity.h>
#include <OgreSubMesh.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include "combat/CombatData.h"
#include "core/Hud.h"
#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "core/PlayerControl.h"
#include "objects/Mobile.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "items/Effect.h"
#include "items/EffectData.h"
#include "missions/SkillSystem.h"
#include "objects/ActionData.h"
#include "objects/Person.h"
#include "objects/UsageData.h"
#include "objects/UsageSystem.h"
#include "platform/particles/ParticleEffect.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "story/IntroSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "sound/UISoundType.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
constexpr int kSoundGroup = 1;
constexpr float kSoundPriority = 1.0f;
constexpr float kSoundVolume = 0.5f;
constexpr float kRefusalSeconds = 4.0f;
constexpr float kStimOverrideSeconds = 2.0f;
constexpr float kNoTargetSeconds = 3.0f;
// RestoreMaterial returns the entity to this queue. It equals the default of
// m_renderQueueOverride, so an override that names no queue stays in the same one.
constexpr int kBaseRenderQueue = 50;
// The index of the custom parameter on a sub-entity; the materials' shader programs must read the
// same index.
constexpr size_t kStimParameter = 1;

// Null covers no mobile, another kind of object and a person without effect data, so callers need
// a single check.
EffectData* EffectsOf(const Mobile* mobile)
{
    return mobile && mobile->IsMobileType(MobileType_Person) ? static_cast<const Person*>(mobile)->GetEffectData()
                                                             : nullptr;
}

std::string LookUp(const std::string& id)
{
    const TextDirectory* texts = TextDirectory::Get();
    return texts->LookupText(id);
}

void PlayEffectSound(const Mobile* mobile, const std::string& file)
{
    if (!file.empty() && CameraSystem::Get()->IsWatching(mobile))
        SoundSystem::Get()->PlaySound2D(file, kSoundGroup, kSoundPriority, kSoundVolume, 0.0f, true);
}

// This is the key for finding the particles again: EndEffect builds the name anew, so it must come
// out the same as at the start.
std::string ParticleName(const Mobile* mobile, const Effect* effect)
{
    return mobile->GetDebugName() + ": " + effect->m_id;
}

// A MID of 0 stands for nobody and must not match while there is no player MID.
bool IsPlayer(const Mobile* mobile)
{
    return mobile && mobile->GetMID() != 0 && mobile->GetMID() == IntroSystem::Get()->GetPlayerMID();
}

// The first pass of every sub-entity's material in order, up to the first
// sub-entity that has no material, no usable technique or no fragment program.
template <class Visit>
void ForEachShadedPass(Person* person, Visit visit)
{
    Ogre::Entity* entity = person->GetEntity();
    if (!entity)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    for (size_t i = 0; i < entity->getNumSubEntities(); ++i)
    {
        Ogre::SubEntity* sub = entity->getSubEntity(i);
        const Ogre::MaterialPtr& material = sub->getMaterial();
        if (!material)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        // Ogre compiles a material's techniques when it loads, so the best technique can be asked
        // for only after this.
        material->load();
        Ogre::Technique* technique = material->getBestTechnique();
        Ogre::Pass* pass = technique && technique->getNumPasses() ? technique->getPass(0) : nullptr;
        if (!pass || !pass->hasFragmentProgram())
            return;
        visit(sub, pass);
    }
}

bool InCurrentScene(const Person* person)
{
    return SceneSystem::Get()->IsCurrentScene(person->GetScene());
}

// The entity whose materials the effect overrides; null when there is
// nothing to do (not in the current scene, no override materials).
Ogre::Entity* OverriddenEntity(Person* person, const Effect* effect)
{
    if (!person || !effect)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    if (!InCurrentScene(person) || effect->m_materialOverride.empty())
        return nullptr;
    Ogre::Entity* entity = person->GetEntity();
    GAME_ASSERT(entity);
    return entity;
}
}

EffectSystem::EffectSystem() = default;

EffectSystem::~EffectSystem() = default;

void EffectSystem::Init()
{
    LogMsg("EffectSystem::Init", 3);
    LoadTemplates(kSpreadsheetFolder + "effect.xml");
}

void EffectSystem::LoadTemplates(const std::string& path)
{
    if (const XmlElement root = OpenDocument(path, "effects"))
        LoadXML(root);
}

void EffectSystem::LoadXML(const XmlElement& root)
{
    for (const XmlElement& child : root.Children("effect"))
    {
        // A template is a plain Effect whatever its kind, since it only carries data; CreateEffect
        // makes the object of the right class.
        auto effect = std::make_unique<Effect>();
        effect->LoadXML(child);
        if (m_templates.count(effect->m_id))
        {
            LogErr("effect.xml: the effect \"" + effect->m_id + "\" is given twice; the later one holds", 2);
            GAME_ASSERT_FAIL();
        }
        // Replacing an entry frees the earlier template, so pointers to templates must not be kept
        // across a second load of the same name.
        m_templates[effect->m_id] = std::move(effect);
    }
}

const Effect* EffectSystem::FindTemplate(const std::string& name) const
{
    auto it = m_templates.find(name);
    return it == m_templates.end() ? nullptr : it->second.get();
}

// For names that have to exist. FindTemplate is the quiet form, used where a name may be unknown,
// as with one from a save.
const Effect* EffectSystem::GetEffectTemplate(const std::string& name) const
{
    const Effect* tmpl = FindTemplate(name);
    if (!tmpl)
    {
        LogErr("No effect template \"" + name + "\"", 2);
        GAME_ASSERT_FAIL();
    }
    return tmpl;
}

Effect* EffectSystem::CreateEffect(const std::string& name, MID originator, int originatorFaction) const
{
    const Effect* tmpl = GetEffectTemplate(name);
    if (!tmpl)
        return nullptr;
    // The object has the kind's own class, and assigning the template fills in the data without
    // touching its virtual behaviour. The caller owns the result.
    Effect* effect = CreateEffectOfKind(tmpl->m_type);
    if (!effect)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    *effect = *tmpl;
    effect->m_originator = originator;
    effect->m_originatorFaction = originatorFaction;
    return effect;
}

bool EffectSystem::ApplyEffect(Mobile* mobile, const std::string& effect, MID source, int faction)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    Effect* created = CreateEffect(effect, source, faction);
    return created && StartEffect(created, mobile);
}

// Takes ownership of the effect whatever the outcome: it is freed on return unless it was queued
// or handed to the person's data. True means started or, during an update, merely queued.
bool EffectSystem::StartEffect(Effect* effectIn, Mobile* target)
{
    std::unique_ptr<Effect> effect(effectIn);
    if (!effect || !target)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Starting now could change the map that UpdateEffects is working through. The target is kept
    // by MID, since the mobile may be gone when the queue is worked off; CanStart is asked only
    // then.
    if (m_updating)
    {
        m_pending.emplace_back(target->GetMID(), std::move(effect));
        return true;
    }
    std::string message;
    // Asked before anything is ended, so a refusal leaves the person's running effects as they
    // are.
    if (!effect->CanStart(target, message))
    {
        if (CameraSystem::Get()->IsWatching(target))
            Refuse(target, message, kRefusalSeconds);
        return false;
    }
    if (!target->IsMobileType(MobileType_Person))
    {
        // Only persons keep effects: elsewhere only an effect that acts at
        // once can run.
        if (effect->m_duration != -1.0f)
            return false;
        // The effect acts and is freed on return, with no sound, particles or later End.
        return effect->Start(target);
    }
    Person* person = target->AsPerson();
    // Without the override flag the running effect goes on and the new one is dropped. With it the
    // old one ends first, since the map holds one per kind and a Start may count on a clean state,
    // as ArmorEffect does with a reduction of 0.
    if (HasEffect(person, effect->m_type))
    {
        if (!effect->m_isOverrideEffect)
            return false;
        EndEffectOfKind(person, effect->m_type);
    }
    // Stims displace one another across kinds, so a speed stim also ends a running armour stim.
    if (effect->m_isStimEffect)
        EndStimEffects(person);
    if (!effect->Start(person))
        return false;
    if (effect->m_duration == -1.0f)
        return true;

    float duration = effect->m_duration;
    // With a duration of 10, a multiplier of 1.5 and a start at 100, the effect expires at 115.
    // m_duration stays 10, and UpdateStimMeter applies the multiplier again to get the span of 15,
    // so its meter starts full.
    if (effect->m_isStimEffect)
        duration *= SkillSystem::Get()->GetStimSlowInjectionMultiplier(person);
    const float now = GameNow();
    effect->m_timeApplied = now;
    effect->m_timeLastUpdate = now;
    effect->m_timeExpiry = now + duration;
    // From here the person's data owns the effect; the raw pointer serves only for the steps
    // below.
    Effect* running = effect.release();
    person->GetEffectData()->AddEffect(running);

    PlayEffectSound(person, running->m_soundApplied);
    Scene* scene = person->GetScene();
    Ogre::SceneNode* node = person->GetSceneNode();
    const std::string particles = ParticleName(person, running);
    if (!running->m_particles.empty() && scene && node && !scene->Graph().HasParticleSystem(particles))
    {
        particles::ParticleEffect* system =
            scene->Graph().CreateParticleSystem(particles, running->m_particles, node, true, 0.0f);
        // The scale follows the person's size: a height of 1.8 and a factor of 0.5 give 0.9. At
        // zero or below, as with the default of -1, the particles keep their own size.
        if (system && running->m_particlesHeightScale > 0.0f)
            system->SetScale(person->GetHeight() * running->m_particlesHeightScale);
    }
    // An earlier stim was ended above, so its ClearStimShader cannot wipe the value set here.
    ApplyStimShader(person, running);
    ApplyMaterialOverride(person, running);
    return true;
}

// Works in three steps that must keep their order: run the effects or collect the expired ones,
// end those, then start what was queued. A queued effect thus finds the place of a just expired
// one of its kind free.
void EffectSystem::UpdateEffects(Mobile* mobile)
{
    EffectData* data = EffectsOf(mobile);
    if (!data)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Person* person = mobile->AsPerson();
    std::vector<Effect*> snapshot;
    for (auto& entry : data->GetEffects())
        snapshot.push_back(entry.second);
    if (snapshot.empty())
        return;
    const float now = GameNow();
    std::vector<Effect*> expired;
    // From here to the reset, StartEffect only queues and EndEffect only moves the expiry.
    m_updating = true;
    for (Effect* effect : snapshot)
    {
        // Equality counts as expired, so an expiry that was set to the current time is seen by the
        // next pass even if the clock has not moved on.
        if (now >= effect->m_timeExpiry)
            expired.push_back(effect);
        else
            effect->Update(person);
    }
    // Must be cleared before the loops below, or EndEffect would defer again and StartEffect would
    // queue again.
    m_updating = false;
    for (Effect* effect : expired)
    {
        // The injector meter empties with a stim that runs out; the watched
        // person's running stim sets it again in its next update.
        if (effect->m_isStimEffect)
            Hud::Get()->SetInjectorMeter(0.0f);
        EndEffect(person, effect);
    }

    // The list is moved out first, so an effect queued during these starts cannot grow the vector
    // being walked. The clear gives the moved-from member a known state.
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (auto& entry : pending)
    {
        Mobile* target = UniverseSystem::Get()->GetMobile(entry.first);
        if (!target)
        {
            // The effect's target went away meanwhile.
            GAME_ASSERT_FAIL();
            continue;
        }
        StartEffect(entry.second.release(), target);
    }
}

// Undoes, announces and frees the effect, so outside an update the caller's pointer is dead
// afterwards. The delete comes last because the steps before it still read the effect's names and
// flags.
void EffectSystem::EndEffect(Person* person, Effect* effect)
{
    if (!person || !effect)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (m_updating)
    {
        // The walk of the effects still holds this one; it ends when the
        // walk is over at its expiry.
        GAME_ASSERT_FAIL();
        effect->m_timeExpiry = GameNow();
        return;
    }
    effect->End(person);
    person->GetEffectData()->RemoveEffect(effect->m_type);
    PlayEffectSound(person, effect->m_soundExpired);
    if (!effect->m_particles.empty())
        if (Scene* scene = person->GetScene())
            scene->Graph().DestroyParticleSystemByName(ParticleName(person, effect));
    ClearStimShader(person, effect);
    RestoreMaterial(person, effect);
    delete effect;
}

void EffectSystem::EndEffectOfKind(Person* person, int type)
{
    EffectData* data = EffectsOf(person);
    if (!data)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A kind that is not running is no error; nothing happens.
    if (Effect* effect = data->FindEffect(type))
        EndEffect(person, effect);
}

void EffectSystem::EndStimEffects(Person* person)
{
    EffectData* data = EffectsOf(person);
    if (!data)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Collected first, since EndEffect erases from the map and would invalidate the iterator of a
    // direct walk.
    std::vector<Effect*> stims;
    for (auto& entry : data->GetEffects())
        if (entry.second->m_isStimEffect)
            stims.push_back(entry.second);
    for (Effect* stim : stims)
    {
        if (IsPlayer(person))
            Hud::Get()->ShowNotice(LookUp("STIM_OVERRIDE"), kStimOverrideSeconds);
        EndEffect(person, stim);
    }
}

// Ends nothing by itself: with each expiry at the current time, the next UpdateEffects ends these
// effects instead of running them.
void EffectSystem::RestartEffectTimers(Mobile* mobile)
{
    EffectData* data = EffectsOf(mobile);
    if (!data)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const float now = GameNow();
    for (auto& entry : data->GetEffects())
        entry.second->m_timeExpiry = now;
}

void EffectSystem::ExpireFocusEffect(Person* person)
{
    EffectData* data = EffectsOf(person);
    if (!data)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Only the expiry moves, so the focus effect still gets its regular End in the next update
    // pass; without one nothing happens.
    if (Effect* focus = data->FindEffect(EffectType_Focus))
        focus->m_timeExpiry = GameNow();
}

bool EffectSystem::HasEffect(const Mobile* mobile, int type) const
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // A mobile that is not a person keeps no effects and gets a plain false; only a null one
    // asserts.
    const EffectData* effects = EffectsOf(mobile);
    return effects && effects->HasEffect(type);
}

bool EffectSystem::HasStimEffect(const Person* person) const
{
    const EffectData* data = EffectsOf(person);
    if (!data)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    for (auto& entry : data->GetEffects())
        if (entry.second->m_isStimEffect)
            return true;
    return false;
}

// --- Stim shader and override materials ------------------------------------

void EffectSystem::ApplyStimShader(Person* person, const Effect* effect)
{
    if (!person || !effect)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Outside the current scene nothing is set; EffectData::OnAddToScene applies the running stims
    // again on entry.
    if (!InCurrentScene(person) || !effect->m_isStimEffect)
        return;
    const float strength = person->GetFaction() == Faction_Ostravine ? 0.5f : 0.25f;
    const bool player = IsPlayer(person);
    ForEachShadedPass(person, [&](Ogre::SubEntity* sub, Ogre::Pass* pass) {
        sub->setCustomParameter(kStimParameter, Ogre::Vector4(1.0f, strength, 0.0f, 0.0f));
        // The parameter above belongs to the sub-entity, but a texture belongs to the material and
        // shows on whatever shares it, so only the player's is changed.
        if (!player)
            return;
        for (size_t i = 0; i < pass->getNumTextureUnitStates(); ++i)
        {
            Ogre::TextureUnitState* unit = pass->getTextureUnitState(i);
            if (unit->getName() == "StimMap")
                unit->setTextureName(effect->m_stimTexture, Ogre::TEX_TYPE_2D);
        }
    });
}

void EffectSystem::ClearStimShader(Person* person, const Effect* effect)
{
    if (!person || !effect)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!InCurrentScene(person) || !effect->m_isStimEffect)
        return;
    ForEachShadedPass(person, [](Ogre::SubEntity* sub, Ogre::Pass*) {
        // Not the same as ResetStimShader, which sets all four to zero: this is the value left
        // after a stim has ended.
        sub->setCustomParameter(kStimParameter, Ogre::Vector4(0.0f, 1.0f, 0.0f, 0.0f));
    });
}

void EffectSystem::ResetStimShader(Person* person)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!InCurrentScene(person))
        return;
    ForEachShadedPass(person, [](Ogre::SubEntity* sub, Ogre::Pass*) {
        sub->setCustomParameter(kStimParameter, Ogre::Vector4::ZERO);
    });
}

void EffectSystem::ApplyMaterialOverride(Person* person, const Effect* effect)
{
    Ogre::Entity* entity = OverriddenEntity(person, effect);
    if (!entity)
        return;
    // One name covers the whole entity, otherwise there must be one for each sub-entity. With
    // three sub-entities, lists of one or three work, while a list of two asserts and changes
    // nothing.
    const std::vector<std::string>& materials = effect->m_materialOverride;
    if (materials.size() == 1)
        entity->setMaterialName(materials[0]);
    else if (materials.size() == entity->getNumSubEntities())
    {
        for (size_t i = 0; i < materials.size(); ++i)
            entity->getSubEntity(i)->setMaterialName(materials[i]);
    }
    else
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Ogre's render queue ids are 8 bits wide; the mask turns 300 into 44.
    entity->setRenderQueueGroup(static_cast<Ogre::uint8>(effect->m_renderQueueOverride & 0xff));
    // No sub-entity shows the person's private copies any more.
    person->SceneParts().RestoreMaterials();
}

void EffectSystem::RestoreMaterial(Person* person, const Effect* effect)
{
    Ogre::Entity* entity = OverriddenEntity(person, effect);
    if (!entity)
        return;
    // The person's own materials: the mesh's, then what its template sets.
    const Ogre::MeshPtr& mesh = entity->getMesh();
    // In Ogre, sub-entity i shows sub-mesh i, so the mesh still knows the material that the
    // override replaced.
    for (size_t i = 0; i < entity->getNumSubEntities() && i < mesh->getNumSubMeshes(); ++i)
        entity->getSubEntity(i)->setMaterialName(mesh->getSubMesh(i)->getMaterialName(), mesh->getGroup());
    person->ApplyMaterials(person->GetScene());
    // Comes after the materials are back, so the private copies are made from them and not from
    // the override.
    person->SceneParts().CloneMaterials();
    entity->setRenderQueueGroup(kBaseRenderQueue);
}

// --- Stored effects -----------------------------------------------------------

void EffectSystem::Refuse(const Mobile* mobile, const std::string& text, float seconds)
{
    // Without a text the error sound alone marks the refusal, as when CanStart gives no message.
    if (!text.empty())
        Hud::Get()->ShowNotice(text, seconds);
    SoundSystem::Get()->PlayUISound(UISound_Error, false);
}

void EffectSystem::SetStoredEffect(Person* person, const std::string& id)
{
    EffectData* data = EffectsOf(person);
    if (!data)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The name is not checked here; an unknown one only comes to light in UnleashStoredEffect.
    data->SetStoredEffect(id);
    if (PlayerControl::Get()->IsControlled(person))
        UsageSystem::Get()->AddUsage(person, UsageType_StoredEffect, person->GetMID(), -1.0f, std::string());
}

void EffectSystem::ClearStoredEffect(Mobile* mobile)
{
    EffectData* effects = EffectsOf(mobile);
    if (!effects)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Drops the name and the charge together, so the next stored effect starts charging from zero.
    effects->ClearStoredEffect();
    UsageSystem::Get()->RemoveUsage(mobile, UsageType_StoredEffect, mobile->GetMID());
}

bool EffectSystem::HasStoredEffect(const Person* person) const
{
    const EffectData* data = EffectsOf(person);
    if (!data)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return !data->GetStoredEffect().empty();
}

// The effect stays stored when no target fits or it does not start, so it can be unleashed again
// later. Once it is cleared, the result tells only whether the action was accepted.
bool EffectSystem::UnleashStoredEffect(Person* person, MID target)
{
    EffectData* data = EffectsOf(person);
    if (!data || data->GetStoredEffect().empty())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // A copy, because GetStoredEffect returns a reference to the string that ClearStoredEffect
    // empties.
    const std::string id = data->GetStoredEffect();
    const Effect* tmpl = GetEffectTemplate(id);
    if (!tmpl)
        return false;
    const int action = tmpl->m_unleashAction;
    // A template with neither flag skips this block: nothing is applied here and only its action
    // is requested.
    if (tmpl->m_isTargetEnemy || tmpl->m_isTargetFriend)
    {
        Mobile* mobile = SelectEffectTarget(tmpl, person, target);
        if (!mobile || !ApplyEffect(mobile, id, person->GetMID(), person->GetFaction()))
            return false;
    }
    ClearStoredEffect(person);
    return person->GetActionData()->RequestAction(action);
}

// Tries the given target, then the person's own pick or opponent, and checks it against the
// template's flags. If it does not fit, the person itself is taken where the template allows that.
Mobile* EffectSystem::SelectEffectTarget(const Effect* tmpl, Person* person, MID target) const
{
    if (!person || !person->GetScene() || !tmpl)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    if (target == 0)
    {
        // The player's pick on the selection display; anyone else's is the
        // target it fights.
        if (PlayerControl::Get()->IsControlled(person))
            target = Hud::Get()->GetTarget();
        else if (const CombatData* combat = person->GetCombatData())
            target = combat->GetTargetMID();
    }
    // The lookup is limited to the person's scene, so a target elsewhere counts as none.
    Mobile* mobile = target != 0 ? person->GetScene()->GetMobile(target) : nullptr;
    if (mobile)
    {
        const bool hostile = FactionSystem::Get()->AreMobilesHostile(mobile, person);
        if (tmpl->m_isTargetEnemy && hostile)
            return mobile;
        if (tmpl->m_isTargetFriend && !hostile)
            return mobile;
    }
    // An effect for enemies or oneself, used with a friend selected, therefore falls on the person
    // instead of being refused.
    if (tmpl->m_isTargetSelf)
        return person;
    // The refusal names what has to be selected, and only for the watched person; others fail
    // silently.
    if (CameraSystem::Get()->IsWatching(person))
    {
        const char* text = nullptr;
        if (tmpl->m_isTargetEnemy && tmpl->m_isTargetFriend)
            text = "NEED_TO_SELECT_TARGET";
        else if (tmpl->m_isTargetEnemy)
            text = "NEED_TO_SELECT_ENEMY";
        else if (tmpl->m_isTargetFriend)
            text = "NEED_TO_SELECT_FRIENDLY";
        Refuse(person, text ? LookUp(text) : std::string(), kNoTargetSeconds);
    }
    return nullptr;
}
