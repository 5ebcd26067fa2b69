#pragma once
#include <string>
#include <vector>

#include "core/XML.h"

class Mobile;
class Person;
class Scene;

// The scene particles that show a person brought in by an effect (a copy,
// a summoned creature).
inline constexpr const char* kEffectArrivalParticles = "TeleportToHoloRoom";

// The kinds of timed effects; the value is the index in EffectTypeName.
enum EffectType
{
    EffectType_None = 0,
    EffectType_Speed = 1,
    EffectType_Health = 2,
    EffectType_Armor = 3,
    EffectType_Focus = 4,
    EffectType_Flame = 5,
    EffectType_Ghost = 6,
    EffectType_Berserk = 7,
    EffectType_LastStand = 8,
    EffectType_Replicate = 9,
    EffectType_EnergyDrain = 10,
    EffectType_UnleashRage = 11,
    EffectType_Summoning = 12,
    EffectType_Continuum = 13,
    EffectType_CelestialOblivion = 14,
    EffectType_RuneOfTheSun = 15,
    EffectType_RuneOfTheVoid = 16,
    EffectType_FireRing = 17,
    EffectType_Count = 18,
};

extern const char* const EffectTypeName[];
// The element a person's saved effect of the kind is written under; null for
// the kinds that are never kept on a person (None, UnleashRage).
const char* EffectElementName(int type);

// A named, data-driven change to a character: a template of effect.xml, or a
// copy of one running on a person. The kinds (SpeedEffect ...) hold no fields
// of their own and differ only in the operations from OnAddToScene on.
class Effect : public XML
{
public:
    explicit Effect(int type = EffectType_None) : m_type(type) {}
    Effect(const Effect& other) = default;
    Effect& operator=(const Effect& other) = default;
    ~Effect() override = default;

    void LoadXML(const XmlElement& e) override;
    XmlElement SaveXML(const std::string& name) override;

    virtual bool OnAddToScene(Scene* scene) { return true; }
    virtual void OnRemoveFromScene() {}
    virtual void OnSceneCleared() {}
    // A kind that refuses sets message to the player's text.
    virtual bool CanStart(Mobile* target, std::string& message) { return true; }
    virtual bool Start(Mobile* target) { return true; }
    // Once per frame while the effect runs.
    virtual void Update(Mobile* target) {}
    // Undoes what Start did.
    virtual void End(Mobile* target) {}

    // Clears every file or resource name read from outside (a save) that
    // leaves the media folders: sounds, particles, stim texture, materials.
    // Answers whether all of them were safe.
    bool DropUnsafeNames();
    // The looks and sounds of the template (everything but the kind's own
    // times, originator and modifier), taken over by an effect read from a save.
    void TakePresentation(const Effect& tmpl);

    template <class Io>
    void Fields(Io& io);

    // The target as a person; null (with an assertion) for no target or
    // another kind of object.
    static Person* RequirePerson(Mobile* target);

protected:
    // While the camera watches the target, the stim belt's injector meter shows
    // the part of the effect's time still to run.
    void UpdateStimMeter(const Mobile* target) const;

public:
    std::string m_id;
    int m_type = EffectType_None;
    float m_modifier = 1.0f;
    bool m_isStimEffect = false;
    bool m_isOverrideEffect = true;
    std::string m_stimTexture;
    float m_timeLastUpdate = -1.0f;
    bool m_isTargetEnemy = false;
    bool m_isTargetFriend = false;
    bool m_isTargetSelf = false;
    float m_duration = -1.0f;
    float m_timeApplied = -1.0f;
    float m_timeExpiry = -1.0f;
    MID m_originator = 0;
    int m_originatorFaction = 0;
    std::string m_soundApplied;
    std::string m_soundExpired;
    std::string m_particles;
    float m_particlesHeightScale = -1.0f;
    std::vector<std::string> m_materialOverride;
    int m_renderQueueOverride = 50;
    int m_unleashAction = 0;
};
