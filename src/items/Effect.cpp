/*
 * Carries the data that the effect kinds share and moves it to and from XML. One field list,
 * Fields, serves both loading and saving, so a field added there is read and written alike. For an
 * effect that comes from a save, the names of its sounds, particles and materials are settled
 * afterwards, either by TakePresentation from a known template or by DropUnsafeNames without one.
 */
#include "items/Effect.h"

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "core/StringUtil.h"
#include "objects/Action.h"

// Entries stand in the order of EffectType, so index 13 is "Continuum". The entry at index 18
// (EffectType_Count) keeps the clamped lookup in EffectData::LoadXML within the table.
const char* const EffectTypeName[] = {"None",         "Speed",         "Health",    "Armor",     "Focus",
                                      "Flame",        "Ghost",         "Berserk",   "LastStand", "Replicate",
                                      "EnergyDrain",  "UnleashRage",   "Summoning", "Continuum", "CelestialOblivion",
                                      "RuneOfTheSun", "RuneOfTheVoid", "FireRing",  ""};

// The range is checked before the table is indexed: 7 gives "berserk", while 0, 11 and 18 give
// null. Loading finds effects by these spellings, so a changed one loses that kind from existing
// saves.
const char* EffectElementName(int type)
{
    static const char* const kNames[] = {nullptr,        "speed",         "health",    "armor",     "focus",
                                         "flame",        "ghost",         "berserk",   "laststand", "replicate",
                                         "energydrain",  nullptr,         "summoning", "continuum", "celestialoblivion",
                                         "RuneOfTheSun", "RuneOfTheVoid", "FireRing"};
    return type > EffectType_None && type < EffectType_Count ? kNames[type] : nullptr;
}

template <class Io>
void Effect::Fields(Io& io)
{
    // The Omit values below equal the members' initial values in the class; change both together.
    io.Field("ID", m_id, kRequired);
    io.Enum("type", m_type, EffectTypeName, kRequired);
    io.Field("modifier", m_modifier, Omit(1.0f));
    // Must come before stim_texture, whose rule is picked from this member at the moment of that
    // call.
    io.Field("is_stim_effect", m_isStimEffect, Omit(false));
    io.Field("is_override_effect", m_isOverrideEffect, Omit(true));
    io.Field("time_last_update", m_timeLastUpdate, Omit(-1.0f));
    io.Field("is_target_enemy", m_isTargetEnemy, Omit(false));
    io.Field("is_target_friend", m_isTargetFriend, Omit(false));
    io.Field("is_target_self", m_isTargetSelf, Omit(false));
    // A stim needs the texture its shader shows.
    io.Field("stim_texture", m_stimTexture,
             m_isStimEffect ? FieldRuleOf<std::string>(kRequired) : FieldRuleOf<std::string>(Omit(std::string())));
    // With -1 the effect acts at once: StartEffect runs it and keeps nothing on the person.
    io.Field("duration", m_duration, Omit(-1.0f));
    io.Field("time_applied", m_timeApplied, Omit(-1.0f));
    io.Field("time_expiry", m_timeExpiry, Omit(-1.0f));
    io.Mid("originator", m_originator, Omit(MID(0)));
    io.Enum("originator_faction", m_originatorFaction, EnumMap::Faction, Omit(0));
    io.Field("sound_applied", m_soundApplied);
    io.Field("sound_expired", m_soundExpired);
    io.Field("particles", m_particles);
    io.Field("particles_height_scale", m_particlesHeightScale, Omit(-1.0f));
    io.List("material_override", m_materialOverride);
    io.Field("render_queue_override", m_renderQueueOverride, Omit(50));
    io.Enum("unleash_action", m_unleashAction, ActionTypeName, Omit(0));
}

void Effect::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

XmlElement Effect::SaveXML(const std::string& name)
{
    return FieldWriter<Effect>::Save(*this, name);
}

bool Effect::DropUnsafeNames()
{
    bool safe = true;
    // An empty name passes as "nothing to show"; a refused one is logged and emptied, so it can no
    // longer be used as a path.
    auto check = [&](std::string& name) {
        if (name.empty() || IsSafeRelativePath(name))
            return;
        LogErr("Effect \"" + m_id + "\": refused the name \"" + name + "\" outside the media folders", 2);
        name.clear();
        safe = false;
    };
    check(m_stimTexture);
    check(m_soundApplied);
    check(m_soundExpired);
    check(m_particles);
    for (std::string& material : m_materialOverride)
        check(material);
    // A material list with a hole would put no material on a sub-entity.
    if (!safe)
        m_materialOverride.clear();
    return safe;
}

// Copies member by member, so a new presentation field must be added here too, or a loaded effect
// keeps what the save says.
void Effect::TakePresentation(const Effect& tmpl)
{
    m_isStimEffect = tmpl.m_isStimEffect;
    m_isOverrideEffect = tmpl.m_isOverrideEffect;
    m_stimTexture = tmpl.m_stimTexture;
    m_isTargetEnemy = tmpl.m_isTargetEnemy;
    m_isTargetFriend = tmpl.m_isTargetFriend;
    m_isTargetSelf = tmpl.m_isTargetSelf;
    m_soundApplied = tmpl.m_soundApplied;
    m_soundExpired = tmpl.m_soundExpired;
    m_particles = tmpl.m_particles;
    m_particlesHeightScale = tmpl.m_particlesHeightScale;
    m_materialOverride = tmpl.m_materialOverride;
    m_renderQueueOverride = tmpl.m_renderQueueOverride;
    m_unleashAction = tmpl.m_unleashAction;
}
