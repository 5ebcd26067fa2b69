/*
 * Keeps a person's running effects in a map from kind to object and carries them through saving,
 * loading and scene changes. AddEffect takes an effect over, RemoveEffect hands it back to the
 * caller, and the destructor frees what is left. Scene events are passed on to the effects in kind
 * order. The stored effect and its charge are plain fields beside the map and take the usual way
 * through Fields.
 */
#include "items/EffectData.h"

#include <algorithm>
#include <memory>

#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "items/EffectSystem.h"
#include "objects/Person.h"

EffectData::EffectData(Mobile* owner) : MobileData(MobileData_Effect)
{
    m_owner = owner;
}

EffectData::EffectData(const EffectData& tmpl, Mobile* owner) : MobileData(MobileData_Effect)
{
    m_owner = owner;
    // Fields does not name the running effects, so the map stays empty; copied pointers would have
    // two owners.
    FieldCopier::Copy(*this, tmpl);
}

EffectData::~EffectData()
{
    for (auto& entry : m_effects)
    {
        GAME_ASSERT(entry.second);
        delete entry.second;
    }
}

// The stored effect; the running effects are elements of their own kinds,
// read and written around it.
template <class Io>
void EffectData::Fields(Io& io)
{
    io.Field("stored_effect", m_storedEffect, Omit(std::string()));
    io.Field("stored_effect_charge_up", m_storedEffectCharge, Omit(0.0f));
}

void EffectData::LoadXML(const XmlElement& e)
{
    // Effects are read kind by kind, not in document order, and kinds without an element name are
    // passed over.
    for (int type = EffectType_Speed; type < EffectType_Count; ++type)
    {
        const char* name = EffectElementName(type);
        if (!name)
            continue;
        for (const XmlElement& child : e.Children(name))
        {
            // The unique_ptr frees an effect that is refused by one of the exits below.
            std::unique_ptr<Effect> effect(EffectSystem::CreateEffectOfKind(type));
            if (!effect)
                continue;
            effect->LoadXML(child);
            // A "speed" element that says it is a Berserk effect would put a
            // Speed object under the Berserk kind.
            if (effect->m_type != type)
            {
                // The type comes from the save and may be out of range; clamping turns 25 into 18
                // and -3 into 0, both valid indexes of the name table.
                LogErr(std::string("Effect \"") + effect->m_id + "\" of type \"" +
                           EffectTypeName[std::clamp(effect->m_type, 0, int(EffectType_Count))] +
                           "\" refused under \"" + name + "\"",
                       2);
                GAME_ASSERT_FAIL();
                continue;
            }
            // Names of sounds, particles and materials come from the effect's
            // template; a save keeps only its times, originator and strength.
            if (const Effect* tmpl = EffectSystem::Get()->FindTemplate(effect->m_id))
                effect->TakePresentation(*tmpl);
            else
                effect->DropUnsafeNames();
            // The type matches the element by now, so the effect lands under its own kind. Of two
            // elements of one kind the later one stays.
            AddEffect(effect.release());
        }
    }
    FieldReader::Load(*this, e);
}

XmlElement EffectData::SaveXML(const std::string& name)
{
    XmlElement e = XmlElement::Create(name);
    for (auto& entry : m_effects)
    {
        const char* element = EffectElementName(entry.first);
        if (!element)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        XmlElement child = entry.second->SaveXML(element);
        e.AttachChild(child);
    }
    // The writer works on the element that already holds the effects, so both parts end up side by
    // side in it.
    FieldWriter<EffectData> io(e, nullptr);
    Fields(io);
    return e;
}

bool EffectData::OnAddToScene(Scene* scene)
{
    Person* person = m_owner ? m_owner->AsPerson() : nullptr;
    EffectSystem& system = *EffectSystem::Get();
    // The reset must come before the loop; after it, it would wipe the values the running stims
    // put back.
    if (person)
        system.ResetStimShader(person);
    bool result = true;
    for (auto& entry : m_effects)
    {
        if (person)
        {
            system.ApplyStimShader(person, entry.second);
            system.ApplyMaterialOverride(person, entry.second);
        }
        // The call stands left of the && so that the remaining effects still enter the scene after
        // one has failed.
        result = entry.second->OnAddToScene(scene) && result;
    }
    return result;
}

void EffectData::OnRemoveFromScene()
{
    for (auto& entry : m_effects)
        entry.second->OnRemoveFromScene();
}

void EffectData::OnSceneCleared()
{
    for (auto& entry : m_effects)
        entry.second->OnSceneCleared();
}

Effect* EffectData::FindEffect(int type) const
{
    auto it = m_effects.find(type);
    return it == m_effects.end() ? nullptr : it->second;
}

void EffectData::AddEffect(Effect* effect)
{
    if (!effect)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    auto it = m_effects.find(effect->m_type);
    // Callers end a running effect of the same kind first, as StartEffect does: one displaced here
    // is deleted without its End.
    if (it != m_effects.end())
    {
        GAME_ASSERT_FAIL();
        // The displaced effect has no other owner: free it.
        if (it->second != effect)
            delete it->second;
        it->second = effect;
        return;
    }
    m_effects[effect->m_type] = effect;
}

// The caller must already hold the pointer and is its owner afterwards; EndEffect deletes it.
void EffectData::RemoveEffect(int type)
{
    if (m_effects.erase(type) == 0)
        GAME_ASSERT_FAIL();
}

float EffectData::AddCharge(float amount)
{
    // A charge of 0.9 plus 0.25 stops at 1.0, and a negative amount takes charge away, down to 0.
    m_storedEffectCharge = std::clamp(m_storedEffectCharge + amount, 0.0f, 1.0f);
    return m_storedEffectCharge;
}

void EffectData::ClearStoredEffect()
{
    m_storedEffect.clear();
    m_storedEffectCharge = 0.0f;
}
