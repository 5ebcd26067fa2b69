#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Singleton.h"
#include "core/XML.h"

class Effect;
class Mobile;
class Person;

// The effect templates of effect.xml and the life of every effect on a
// person: creation from a template, the start rules (kind already running,
// stims), timing, the per-frame update, expiry and ending, and the effect's
// sounds, particles, stim shader value and override materials. Persons save
// their running effects themselves (EffectData).
class EffectSystem : public XML, public Singleton<EffectSystem>
{
public:
    EffectSystem();
    ~EffectSystem() override;

    void Init();
    // Reads the templates of effect.xml (a later template of an ID wins).
    void LoadTemplates(const std::string& path);
    // Adds the templates of an "effects" element.
    void LoadXML(const XmlElement& root) override;

    // The template of that ID; GetEffectTemplate asserts when there is none.
    const Effect* GetEffectTemplate(const std::string& name) const;
    const Effect* FindTemplate(const std::string& name) const;
    // A new effect of the kind's class with default fields (null for None,
    // UnleashRage and values out of range). Defined in items/EffectKinds.cpp,
    // beside the kinds' classes.
    static Effect* CreateEffectOfKind(int type);
    // A new effect of the template's kind, copied from it; the caller owns it.
    Effect* CreateEffect(const std::string& name, MID originator, int originatorFaction) const;

    // Starts the named effect (such as "Flame") on the object, credited to
    // the source; true when it started or was queued.
    bool ApplyEffect(Mobile* mobile, const std::string& effect, MID source, int faction);
    // Takes ownership of the effect.
    bool StartEffect(Effect* effect, Mobile* target);
    // Per-frame update of a person's effects (the person update calls it):
    // expired effects end, the others run; effects applied meanwhile start
    // after the walk.
    void UpdateEffects(Mobile* mobile);
    void EndEffect(Person* person, Effect* effect);
    void EndEffectOfKind(Person* person, int type);
    // Ends every stim effect, telling the player that the new stim replaces it.
    void EndStimEffects(Person* person);
    // Every running effect of the person ends in its next update.
    void RestartEffectTimers(Mobile* mobile);
    void ExpireFocusEffect(Person* person);

    // Whether an effect of the kind runs on the mobile (only persons have
    // effects).
    bool HasEffect(const Mobile* mobile, int type) const;
    bool HasStimEffect(const Person* person) const;

    // The stim value of the person's materials (custom parameter 1) and the
    // "StimMap" texture of the player's.
    void ApplyStimShader(Person* person, const Effect* effect);
    void ClearStimShader(Person* person, const Effect* effect);
    void ResetStimShader(Person* person);
    void ApplyMaterialOverride(Person* person, const Effect* effect);
    void RestoreMaterial(Person* person, const Effect* effect);

    // Stored effects: the effect a person has charged and may unleash.
    void SetStoredEffect(Person* person, const std::string& id);
    // Empties the person's stored effect and withdraws its StoredEffect use.
    void ClearStoredEffect(Mobile* mobile);
    bool HasStoredEffect(const Person* person) const;
    // Fires the person's stored effect at the target (0: the player's
    // selected target, or the fighter's combat target).
    bool UnleashStoredEffect(Person* person, MID target);
    Mobile* SelectEffectTarget(const Effect* tmpl, Person* person, MID target) const;

private:
    // Shows a refusal to the watched person's player with the error sound.
    static void Refuse(const Mobile* mobile, const std::string& text, float seconds);

    std::map<std::string, std::unique_ptr<Effect>> m_templates;
    bool m_updating = false;
    std::vector<std::pair<MID, std::unique_ptr<Effect>>> m_pending;
};
