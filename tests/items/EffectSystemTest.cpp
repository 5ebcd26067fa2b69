// Effects on persons: the effect record and its save, a person's effect part,
// and the effect system's start rules, timing, update and stored effects.
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "combat/CombatData.h"
#include "combat/HealthData.h"
#include "objects/Mobile.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "items/Effect.h"
#include "items/EffectData.h"
#include "items/EffectSystem.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/UsageData.h"
#include "objects/UsageSystem.h"
#include "screens/UITextMessage.h"
#include "support/PersonHudWorld.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"

namespace
{
// An effect of a chosen kind that records what the system does with it.
class ProbeEffect : public Effect
{
public:
    // Kept outside the effect so that a test can still read it after the system has freed the
    // effect.
    struct Log
    {
        int updates = 0;
        int ends = 0;
        bool destroyed = false;
        // Runs in the middle of the system's update, which lets a test apply effects or destroy a
        // target at that moment.
        std::function<void(Mobile*)> onUpdate;
    };
    // Fields other than the id and the duration keep what Effect(type) gives them. The log is held
    // by reference, so it must outlive the effect.
    ProbeEffect(int type, Log& log, float duration) : Effect(type), m_log(log)
    {
        m_id = "probe";
        m_duration = duration;
    }
    // The flag goes into the log because the effect itself can no longer be asked once it is gone.
    ~ProbeEffect() override { m_log.destroyed = true; }
    void Update(Mobile* target) override
    {
        ++m_log.updates;
        // Calling an empty std::function throws std::bad_function_call, and several tests set no
        // callback or clear it again.
        if (m_log.onUpdate)
            m_log.onUpdate(target);
    }
    void End(Mobile*) override { ++m_log.ends; }

private:
    Log& m_log;
};

// An object that is no person, registered under a MID.
class Craft : public Mobile
{
public:
    explicit Craft(MID mid) : Mobile(MobileType_Ship, true)
    {
        // The MID is set before AddMobile so that the craft is registered under the number the
        // test chose.
        m_MID = mid;
        m_name = "craft";
        UniverseSystem::Get()->AddMobile(this);
    }
    // Without this the universe would keep an entry for a craft that no longer exists. The test of
    // the dropped effect destroys its craft in mid-update and counts on the entry going with it.
    ~Craft() override { UniverseSystem::Get()->RemoveMobile(this); }
};

// Some templates are pairs that differ in the one thing a test turns on: "quick" and "quick once"
// in the override flag, "burn" and "flash burn" in having a duration. The templates with an
// unleash action are all of kind Armor, so a check for that one kind shows who received a stored
// effect.
const char* const kEffectSystemTemplates = R"(<effects>
    <effect><ID>quick</ID><type>Speed</type><modifier>0.5</modifier><duration>10</duration></effect>
    <effect><ID>quick once</ID><type>Speed</type><modifier>0.5</modifier><duration>10</duration>
        <is_override_effect>false</is_override_effect></effect>
    <effect><ID>armour stim</ID><type>Armor</type><modifier>3</modifier><duration>10</duration>
        <is_stim_effect>true</is_stim_effect><stim_texture>stim_armor.png</stim_texture></effect>
    <effect><ID>speed stim</ID><type>Speed</type><modifier>0.5</modifier><duration>10</duration>
        <is_stim_effect>true</is_stim_effect><stim_texture>stim_speed.png</stim_texture></effect>
    <effect><ID>burn</ID><type>Flame</type><modifier>4</modifier><duration>5</duration></effect>
    <effect><ID>flash burn</ID><type>Flame</type><modifier>4</modifier></effect>
    <effect><ID>guard</ID><type>Armor</type><modifier>2</modifier><duration>10</duration></effect>
    <effect><ID>at enemy or self</ID><type>Armor</type><modifier>1</modifier><duration>10</duration>
        <is_target_enemy>true</is_target_enemy><is_target_self>true</is_target_self>
        <unleash_action>SpecialAttack1</unleash_action></effect>
    <effect><ID>at friend</ID><type>Armor</type><modifier>1</modifier><duration>10</duration>
        <is_target_friend>true</is_target_friend><unleash_action>SpecialAttack1</unleash_action></effect>
    <effect><ID>at enemy</ID><type>Armor</type><modifier>1</modifier><duration>10</duration>
        <is_target_enemy>true</is_target_enemy><unleash_action>SpecialAttack1</unleash_action></effect>
    <effect><ID>at anyone</ID><type>Armor</type><modifier>1</modifier><duration>10</duration>
        <is_target_enemy>true</is_target_enemy><is_target_friend>true</is_target_friend>
        <unleash_action>SpecialAttack1</unleash_action></effect>
    <effect><ID>self power</ID><type>Armor</type><modifier>1</modifier><duration>10</duration>
        <is_target_self>true</is_target_self><unleash_action>InvokePower</unleash_action></effect>
</effects>)";

// GoogleTest builds a new fixture object for each test, so effects, charge and stored effect of
// the player do not carry over from one test to the next.
class EffectSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Apply and SetStoredEffect name effects by template ID, so the templates have to be
        // loaded before a test body runs.
        Effects().LoadXML(ParseXml(kEffectSystemTemplates));
        m_world.LoadUsages();
        m_player = m_world.AddPlayer();
    }

    static EffectSystem& Effects() { return *EffectSystem::Get(); }
    static EffectData& Data(const Person* person) { return *person->GetEffectData(); }
    static float Now() { return TimeSystem::Get()->GetGameTime(); }
    // Moves the game clock without updating effects. A test that wants an effect to run out has to
    // call UpdateEffects afterwards.
    static void Advance(float seconds) { TimeSystem::Get()->AddGameTime(seconds); }
    std::string Message() { return m_world.GetScreen<UITextMessage>()->GetText(); }
    // True means that the effect was started or, while an update is under way, that it was queued.
    // It does not prove that the target has the effect yet.
    bool Apply(const std::string& name, Mobile* target) { return Effects().ApplyEffect(target, name, 0, 0); }

    // Made before the world: the persons' effects outlive the test body.
    ProbeEffect::Log& NewLog() { return m_logs.emplace_back(); }
    // A list keeps references to its elements valid when more are added, so a test can hold two
    // logs at once; a growing vector could move the first one. Members are destroyed in reverse
    // order, so the world and the effects in it go before the logs they write to.
    std::list<ProbeEffect::Log> m_logs;
    PersonHudWorld m_world{Scene::KindNone};
    Person* m_player = nullptr;
};
}

// --- The record ---------------------------------------------------------------

TEST(EffectRecord, AnElementWithIdAndTypeReadsTheDefaultsAndSavesOnlyThoseAndTheNames)
{
    TestSystems systems({"LogSystem"});
    Effect effect;
    effect.LoadXML(ParseXml("<effect><ID>plain</ID><type>LastStand</type></effect>"));
    EXPECT_EQ("plain", effect.m_id);
    EXPECT_EQ(EffectType_LastStand, effect.m_type);
    EXPECT_EQ(1.0f, effect.m_modifier);
    EXPECT_FALSE(effect.m_isStimEffect);
    EXPECT_TRUE(effect.m_isOverrideEffect);
    // The four times share -1 as the mark of "not given", which keeps an absent time apart from a
    // time of 0.
    for (float time : {effect.m_timeLastUpdate, effect.m_duration, effect.m_timeApplied, effect.m_timeExpiry})
        EXPECT_EQ(-1.0f, time);
    EXPECT_EQ(0, effect.m_originator);
    EXPECT_EQ(50, effect.m_renderQueueOverride);
    EXPECT_EQ(0, effect.m_unleashAction);

    const XmlElement saved = effect.SaveXML("laststand");
    std::vector<std::string> keys;
    for (const XmlElement& child : saved.Children())
        keys.push_back(child.GetName());
    // The vector comparison checks the order as well as the names. The two sounds and the
    // particles are written although the element gave none, while the modifier, the flags and the
    // times are left out at their defaults.
    EXPECT_EQ((std::vector<std::string>{"ID", "type", "sound_applied", "sound_expired", "particles"}), keys);
}

// Loads, saves and loads again, so a key lost on either way shows up in the copy. Where the test
// above pins a default, the value here differs from it (modifier 2.5 against 1, render queue 60
// against 50); an equal value would match even if its key were lost.
TEST(EffectRecord, EveryKeyComesBackAfterSaving)
{
    TestSystems systems({"LogSystem"});
    Effect effect;
    effect.LoadXML(ParseXml(
        "<effect><ID>full</ID><type>Ghost</type><modifier>2.5</modifier><is_stim_effect>true</is_stim_effect>"
        "<stim_texture>s.png</stim_texture><is_override_effect>false</is_override_effect>"
        "<is_target_enemy>true</is_target_enemy><is_target_friend>true</is_target_friend>"
        "<is_target_self>true</is_target_self><duration>7</duration><time_applied>3</time_applied>"
        "<time_expiry>10</time_expiry><time_last_update>4</time_last_update><originator>77</originator>"
        "<originator_faction>Zid</originator_faction><sound_applied>a.ogg</sound_applied>"
        "<particles>P/Q</particles><particles_height_scale>0.5</particles_height_scale>"
        "<material_override>M1</material_override><material_override>M2</material_override>"
        "<render_queue_override>60</render_queue_override><unleash_action>InvokePower</unleash_action></effect>"));
    Effect copy;
    // The first element is called "effect" and the saved one "ghost"; the fields must come back
    // whatever the outer element is called.
    copy.LoadXML(effect.SaveXML("ghost"));
    EXPECT_EQ(2.5f, copy.m_modifier);
    EXPECT_TRUE(copy.m_isStimEffect);
    EXPECT_EQ("s.png", copy.m_stimTexture);
    EXPECT_FALSE(copy.m_isOverrideEffect);
    EXPECT_EQ(7.0f, copy.m_duration);
    EXPECT_EQ(3.0f, copy.m_timeApplied);
    EXPECT_EQ(10.0f, copy.m_timeExpiry);
    EXPECT_EQ(4.0f, copy.m_timeLastUpdate);
    EXPECT_EQ(Faction_Zid, copy.m_originatorFaction);
    EXPECT_EQ("a.ogg", copy.m_soundApplied);
    EXPECT_EQ("P/Q", copy.m_particles);
    EXPECT_EQ(0.5f, copy.m_particlesHeightScale);
    EXPECT_TRUE(copy.m_isTargetEnemy && copy.m_isTargetFriend && copy.m_isTargetSelf);
    // This key may occur more than once; both elements are kept, in their order.
    EXPECT_EQ((std::vector<std::string>{"M1", "M2"}), copy.m_materialOverride);
    EXPECT_EQ(77, copy.m_originator);
    EXPECT_EQ(ActionType_InvokePower, copy.m_unleashAction);
    EXPECT_EQ(60, copy.m_renderQueueOverride);
}

// Both cases leave the texture out and differ in the stim flag alone, so the flag decides whether
// loading asserts.
TEST(EffectRecord, OnlyAStimNeedsItsTexture)
{
    TestSystems systems({"LogSystem"});
    struct Case
    {
        const char* stim;
        bool asserts;
    };
    for (const Case& c : {Case{"true", true}, Case{"false", false}})
    {
        SCOPED_TRACE(c.stim);
        // The total keeps counting over both cases, so each case compares it with the value just
        // before its own load.
        const int before = LogSystem::Get()->GetCountedAssertTotal();
        Effect effect;
        effect.LoadXML(ParseXml(std::string("<effect><ID>s</ID><type>Speed</type><is_stim_effect>") + c.stim +
                                "</is_stim_effect></effect>"));
        EXPECT_EQ(c.asserts, LogSystem::Get()->GetCountedAssertTotal() > before);
    }
}

// --- A person's effect part ------------------------------------------------------

TEST_F(EffectSystemTest, AnElementWhoseTypeDisagreesWithItsNameIsRefused)
{
    const int before = m_world.Asserts();
    // The first element is called speed but holds a Berserk effect, so it must end up under
    // neither kind. The second differs from its type in letter case only and must still load,
    // which also shows that a refused element does not stop the ones after it.
    Data(m_player).LoadXML(ParseXml("<effect_data><speed><ID>odd</ID><type>Berserk</type></speed>"
                                    "<LASTSTAND><ID>stand</ID><type>LastStand</type></LASTSTAND></effect_data>"));
    EXPECT_FALSE(Effects().HasEffect(m_player, EffectType_Berserk));
    EXPECT_FALSE(Effects().HasEffect(m_player, EffectType_Speed));
    EXPECT_TRUE(Effects().HasEffect(m_player, EffectType_LastStand)) << "element names match in any case";
    EXPECT_GT(m_world.Asserts(), before);
    // The log has to give the ID of the refused effect, so that the bad entry can be found in a
    // save.
    EXPECT_NE(std::string::npos, m_world.LogText().find("\"odd\""));
}

// The first effect has a known ID: its texture and sounds come from the template, its expiry of
// 500 from the save. The second has an unknown ID, so its own names are used, but a path that
// climbs out with ".." is replaced by an empty name while "stim/ok.ogg" stays.
TEST_F(EffectSystemTest, NamesFromASaveComeFromTheTemplateOrMustStayInTheMediaFolders)
{
    Data(m_player).LoadXML(
        ParseXml("<effect_data><speed><ID>speed stim</ID><type>Speed</type><is_stim_effect>true</is_stim_effect>"
                 "<stim_texture>/etc/passwd</stim_texture><sound_expired>../../x.ogg</sound_expired>"
                 "<time_expiry>500</time_expiry></speed>"
                 "<armor><ID>unknown</ID><type>Armor</type><sound_applied>../secret.ogg</sound_applied>"
                 "<sound_expired>stim/ok.ogg</sound_expired><material_override>../M</material_override>"
                 "<material_override>N</material_override></armor></effect_data>"));
    const Effect* stim = Data(m_player).FindEffect(EffectType_Speed);
    ASSERT_TRUE(stim);
    EXPECT_EQ("stim_speed.png", stim->m_stimTexture) << "the template's";
    // The template names no such sound, so the saved path is replaced by nothing rather than kept.
    EXPECT_EQ("", stim->m_soundExpired);
    EXPECT_EQ(500.0f, stim->m_timeExpiry) << "times come from the save";
    const Effect* other = Data(m_player).FindEffect(EffectType_Armor);
    ASSERT_TRUE(other);
    EXPECT_EQ("", other->m_soundApplied);
    EXPECT_EQ("stim/ok.ogg", other->m_soundExpired);
    // One bad entry empties the whole list: "N" alone would be acceptable but goes with "../M".
    EXPECT_TRUE(other->m_materialOverride.empty());
}

// AddEffect takes ownership of the raw pointer, and a person holds one effect of a kind. Adding a
// second Health effect must therefore delete the first, which the log shows after the pointer
// itself has become useless.
TEST_F(EffectSystemTest, ADisplacedEffectIsFreed)
{
    ProbeEffect::Log& first = NewLog();
    ProbeEffect::Log& second = NewLog();
    Data(m_player).AddEffect(new ProbeEffect(EffectType_Health, first, 5));
    Data(m_player).AddEffect(new ProbeEffect(EffectType_Health, second, 5));
    EXPECT_TRUE(first.destroyed);
    EXPECT_FALSE(second.destroyed);
}

TEST_F(EffectSystemTest, TheChargeStaysWithinZeroAndOne)
{
    struct Case
    {
        float start, add, result;
    };
    // Worked through: 0.95 + 0.2 = 1.15 is cut to 1, 0.1 - 0.5 = -0.4 is raised to 0, and 0.25 +
    // 0.5 = 0.75 passes unchanged.
    for (const Case& c : {Case{0.95f, 0.2f, 1.0f}, Case{0.1f, -0.5f, 0.0f}, Case{0.25f, 0.5f, 0.75f}})
    {
        EffectData& data = Data(m_player);
        // Brings the charge down to 0 whatever the case before left. Without it the second case
        // would start from 1, stay there when 0.1 is added, and end at 0.5 instead of 0.
        data.AddCharge(-2.0f);
        data.AddCharge(c.start);
        EXPECT_FLOAT_EQ(c.result, data.AddCharge(c.add));
    }
}

TEST_F(EffectSystemTest, RunningAndStoredEffectsAreSavedAndLoadedWithThePerson)
{
    ASSERT_TRUE(Apply("quick", m_player));
    ASSERT_TRUE(Apply("armour stim", m_player));
    Effects().SetStoredEffect(m_player, "at enemy");
    Data(m_player).AddCharge(1.0f);
    // The expiry is a point in game time, not a remaining duration, so the copy must show the same
    // number.
    const float expiry = Data(m_player).FindEffect(EffectType_Speed)->m_timeExpiry;
    const XmlElement part = Data(m_player).SaveXML("effect_data");
    EXPECT_TRUE(part.GetChild("speed"));
    EXPECT_TRUE(part.GetChild("armor"));

    Person* copy = m_world.Add(Faction_Ostravine, Ogre::Vector3(4, 0, 0));
    // The copy gets its effects from the saved part alone; nothing is applied to it through the
    // effect system.
    Data(copy).LoadXML(part);
    const Effect* speed = Data(copy).FindEffect(EffectType_Speed);
    ASSERT_TRUE(speed);
    EXPECT_EQ("quick", speed->m_id);
    EXPECT_FLOAT_EQ(expiry, speed->m_timeExpiry);
    EXPECT_TRUE(Data(copy).FindEffect(EffectType_Armor)->m_isStimEffect);
    EXPECT_EQ("at enemy", Data(copy).GetStoredEffect());
    EXPECT_FLOAT_EQ(1.0f, Data(copy).GetStoredEffectCharge());
}

// --- Starting, timing and ending ------------------------------------------------

TEST_F(EffectSystemTest, ASecondEffectOfAKindReplacesTheFirstOnlyWhenItOverrides)
{
    struct Case
    {
        const char* second;
        bool started;
    };
    // With the first start at time T, the running effect would expire at T + 10. Three seconds
    // later "quick" replaces it and moves the expiry to T + 13, while "quick once" is turned down
    // and leaves T + 10. The flag that counts is the newcomer's, since the running effect is
    // "quick" both times.
    for (const Case& c : {Case{"quick", true}, Case{"quick once", false}})
    {
        SCOPED_TRACE(c.second);
        // Removes what the case before left, so that the first "quick" below is a plain start and
        // not a replacement. In the first case there is nothing to end, which must do no harm.
        Effects().EndEffectOfKind(m_player, EffectType_Speed);
        ASSERT_TRUE(Apply("quick", m_player));
        const float firstStart = Now();
        Advance(3.0f);
        EXPECT_EQ(c.started, Apply(c.second, m_player));
        const Effect* running = Data(m_player).FindEffect(EffectType_Speed);
        ASSERT_TRUE(running);
        EXPECT_EQ(c.started ? Now() + 10.0f : firstStart + 10.0f, running->m_timeExpiry);
        // The multiplier is 1 without an effect and the modifier adds 0.5. If the replaced effect
        // had not been ended, its share would still be in the value and push it above 1.5.
        EXPECT_FLOAT_EQ(1.5f, m_player->GetMovementData()->walk_speed_mult) << "ended once, started once";
    }
}

// The two stims are of different kinds, Armor and Speed, so the rule of one effect per kind would
// let both run. It is being a stim that makes the second end the first.
TEST_F(EffectSystemTest, ANewStimEndsTheRunningOneAndTellsThePlayer)
{
    ASSERT_TRUE(Apply("armour stim", m_player));
    EXPECT_FLOAT_EQ(3.0f, m_player->GetHealthData()->m_pointsDamageReduction);
    ASSERT_TRUE(Apply("speed stim", m_player));
    EXPECT_FALSE(Effects().HasEffect(m_player, EffectType_Armor));
    EXPECT_EQ(0.0f, m_player->GetHealthData()->m_pointsDamageReduction) << "the armour stim's end ran";
    EXPECT_TRUE(Effects().HasStimEffect(m_player));
    EXPECT_EQ(TextDirectory::Get()->LookupText("STIM_OVERRIDE"), Message());
    // The comparison above would also hold if the lookup handed back the key itself, so this one
    // makes sure that a real text was found.
    EXPECT_NE("STIM_OVERRIDE", Message()) << "the English text is shown";
}

// Both effects are Flame with modifier 4 and differ only in the duration. "burn" would have to run
// for 5 seconds on something that is no person and is refused; "flash burn" has no duration and
// takes effect at once.
TEST_F(EffectSystemTest, OnAnotherObjectOnlyAnEffectThatActsAtOnceRuns)
{
    Craft craft(9001);
    EXPECT_FALSE(Apply("burn", &craft));
    EXPECT_TRUE(Apply("flash burn", &craft));
}

// The duration is 2. After one second the update reaches the effect; after two the time equals the
// expiry, and that already counts as expired. The effect is then ended, removed and freed without
// a last Update call.
TEST_F(EffectSystemTest, AnEffectExpiringNowEndsWithoutItsUpdate)
{
    ProbeEffect::Log& log = NewLog();
    ASSERT_TRUE(Effects().StartEffect(new ProbeEffect(EffectType_Health, log, 2.0f), m_player));
    Advance(1.0f);
    Effects().UpdateEffects(m_player);
    EXPECT_EQ(1, log.updates);
    Advance(1.0f);
    Effects().UpdateEffects(m_player);
    EXPECT_EQ(1, log.updates) << "no update in the frame it expires";
    EXPECT_EQ(1, log.ends);
    EXPECT_TRUE(log.destroyed);
    EXPECT_FALSE(Effects().HasEffect(m_player, EffectType_Health));
}

// While UpdateEffects walks a person's effects, new ones are queued and started after the walk.
// This holds even when the target is someone else, as here, where the player's effect applies one
// to another person.
TEST_F(EffectSystemTest, AnEffectAppliedDuringTheUpdateStartsAfterIt)
{
    Person* other = m_world.Add(Faction_Ostravine, Ogre::Vector3(3, 0, 0));
    ProbeEffect::Log& log = NewLog();
    // Starts as true so that the check after the update fails if the callback did not run at all.
    bool startedInside = true;
    log.onUpdate = [&](Mobile*) {
        EXPECT_TRUE(Apply("quick", other)) << "queued";
        startedInside = Effects().HasEffect(other, EffectType_Speed);
    };
    ASSERT_TRUE(Effects().StartEffect(new ProbeEffect(EffectType_Health, log, 5.0f), m_player));
    Effects().UpdateEffects(m_player);
    EXPECT_FALSE(startedInside);
    EXPECT_TRUE(Effects().HasEffect(other, EffectType_Speed)) << "started after the walk";
}

TEST_F(EffectSystemTest, AQueuedEffectWhoseTargetWentAwayIsDropped)
{
    ProbeEffect::Log& log = NewLog();
    // Held by pointer so that the callback can destroy the target between queueing the effect and
    // starting it.
    auto craft = std::make_unique<Craft>(9002);
    log.onUpdate = [&](Mobile*) {
        // "flash burn" is used because a craft accepts it. "burn" would be refused for its
        // duration, and the missing target would not be what is tested.
        Apply("flash burn", craft.get());
        // Runs the destructor, which also removes the craft from the universe. When the queue is
        // worked off, the target must be recognised as gone and not be touched.
        craft.reset();
    };
    ASSERT_TRUE(Effects().StartEffect(new ProbeEffect(EffectType_Health, log, 5.0f), m_player));
    const int before = m_world.Asserts();
    Effects().UpdateEffects(m_player);
    const int after = m_world.Asserts();
    EXPECT_GT(after, before);
    // Finding the source file's name in the log ties the assertion to the effect system.
    EXPECT_NE(std::string::npos, m_world.LogText().find("EffectSystem.cpp"));
    // Without this the second update would run the callback again, now with an empty craft
    // pointer. With it, a further assertion could come only from an entry left in the queue.
    log.onUpdate = nullptr;
    Effects().UpdateEffects(m_player);
    EXPECT_EQ(after, m_world.Asserts()) << "the queue was emptied";
}

// No time passes between the starts and the update, so it is RestartEffectTimers that makes both
// effects run out; it does not give them their full duration again. They are ended properly, since
// the walking speed and the damage reduction return to their base values.
TEST_F(EffectSystemTest, RestartedTimersEndEveryEffectInTheNextUpdate)
{
    ASSERT_TRUE(Apply("quick", m_player));
    ASSERT_TRUE(Apply("guard", m_player));
    Effects().RestartEffectTimers(m_player);
    Effects().UpdateEffects(m_player);
    EXPECT_TRUE(Data(m_player).GetEffects().empty());
    EXPECT_FLOAT_EQ(1.0f, m_player->GetMovementData()->walk_speed_mult);
    EXPECT_EQ(0.0f, m_player->GetHealthData()->m_pointsDamageReduction);
}

TEST_F(EffectSystemTest, ATemplateGivenTwiceAssertsAndTheLaterHolds)
{
    const int before = m_world.Asserts();
    Effects().LoadXML(ParseXml("<effects><effect><ID>twice</ID><type>Speed</type><modifier>1</modifier></effect>"
                               "<effect><ID>twice</ID><type>Armor</type><modifier>2</modifier></effect></effects>"));
    EXPECT_GT(m_world.Asserts(), before);
    ASSERT_TRUE(Effects().GetEffectTemplate("twice"));
    // The kind tells the two definitions apart: Speed came first, Armor later.
    EXPECT_EQ(EffectType_Armor, Effects().GetEffectTemplate("twice")->m_type);
}

TEST_F(EffectSystemTest, TheGameEffectFileHasATemplateOfEveryKindAndTheNamedOnes)
{
    // Reads the game's own file from the source tree, so a change to that file can make this test
    // fail.
    Effects().LoadTemplates(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/effect.xml");
    // Indexed by effect type and filled as the named templates are found.
    std::vector<bool> kinds(EffectType_Count, false);
    for (const char* name : {"Speed Stim", "Nano-Surgery", "Armor Stim", "Focus Stim", "Flame", "Ion Flame Effect",
                             "Ghost Rune", "Berserk", "Last Stand", "Replicate", "Energy Drain", "Summoning",
                             "Continuum", "Celestial Oblivion", "Rune of the Sun", "Rune of the Void", "Fire Ring"})
    {
        const Effect* tmpl = Effects().FindTemplate(name);
        ASSERT_TRUE(tmpl) << name;
        kinds[tmpl->m_type] = true;
        // Loading a stim without a texture asserts, as the record test above shows; here the
        // game's stims are held to that rule by name.
        if (tmpl->m_isStimEffect)
        {
            EXPECT_FALSE(tmpl->m_stimTexture.empty()) << name;
        }
    }
    // A kind without a named template fails here, so a new effect type needs a template in the
    // file and its name in the list above. EffectType_UnleashRage is the exception and must have
    // none among these names.
    for (int type = EffectType_Speed; type < EffectType_Count; ++type)
        EXPECT_EQ(type != EffectType_UnleashRage, kinds[type]) << EffectTypeName[type];
}

// --- Stored effects ---------------------------------------------------------------

TEST_F(EffectSystemTest, AStoredEffectGoesToTheTargetItsFlagsAllow)
{
    Person* enemy = m_world.Add(Faction_Zid, Ogre::Vector3(5, 0, 0));
    Person* friendly = m_world.Add(Faction_Ostravine, Ogre::Vector3(-5, 0, 0));
    // The table below rests on these two relations, so the test stops here if the factions do not
    // stand that way.
    ASSERT_TRUE(FactionSystem::Get()->AreMobilesHostile(enemy, m_player));
    ASSERT_FALSE(FactionSystem::Get()->AreMobilesHostile(friendly, m_player));
    struct Case
    {
        const char* stored;
        Person* selected;
        Person* receiver;  // null: nobody, the store stays
        // A key for the text directory, compared only in the rows without a receiver.
        const char* message;
    };
    // A hostile selection receives an effect that may target enemies. If the selection does not
    // fit, an effect that may also target its owner falls back on the player, as in the second and
    // third rows. Without that flag nobody receives it, and the message names what has to be
    // selected: a friend, an enemy or, when both would do, a target.
    const Case cases[] = {
        {"at enemy or self", enemy, enemy, ""},
        {"at enemy or self", friendly, m_player, ""},
        {"at enemy or self", nullptr, m_player, ""},
        {"at friend", enemy, nullptr, "NEED_TO_SELECT_FRIENDLY"},
        {"at friend", friendly, friendly, ""},
        {"at enemy", friendly, nullptr, "NEED_TO_SELECT_ENEMY"},
        {"at anyone", nullptr, nullptr, "NEED_TO_SELECT_TARGET"},
        {"at anyone", friendly, friendly, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.stored) + " at " + (c.selected ? c.selected->GetDebugName() : "nothing"));
        // Takes away what the case before applied; otherwise an old Armor effect would pass for
        // one received in this case.
        for (Person* person : {m_player, enemy, friendly})
            Effects().EndEffectOfKind(person, EffectType_Armor);
        // Replaces the text of the case before, so that a message found below was shown by this
        // case.
        UITextMessage::Show("", 0.1f);
        Effects().SetStoredEffect(m_player, c.stored);
        // The charge is capped at 1, so it is full here even if a refused case left some behind.
        Data(m_player).AddCharge(1.0f);
        // MID 0 stands for no selection.
        const MID target = c.selected ? c.selected->GetMID() : 0;
        const bool unleashed = Effects().UnleashStoredEffect(m_player, target);
        // Checks all three persons against the one expected, so an effect that reached a second
        // person fails too. A null receiver matches nobody.
        for (Person* person : {m_player, enemy, friendly})
            EXPECT_EQ(person == c.receiver, Effects().HasEffect(person, EffectType_Armor)) << person->GetDebugName();
        if (c.receiver)
        {
            // (The result is the unleash action's request; these test persons
            // have no action map.)
            EXPECT_EQ("", Data(m_player).GetStoredEffect());
            EXPECT_EQ(0.0f, Data(m_player).GetStoredEffectCharge());
            EXPECT_EQ(m_player->GetMID(), Data(c.receiver).FindEffect(EffectType_Armor)->m_originator);
        }
        else
        {
            // A refused unleash must cost nothing: both the stored name and its charge stay, so
            // the player can select someone else and try again.
            EXPECT_FALSE(unleashed);
            EXPECT_EQ(c.stored, Data(m_player).GetStoredEffect());
            EXPECT_EQ(1.0f, Data(m_player).GetStoredEffectCharge());
            EXPECT_EQ(TextDirectory::Get()->LookupText(c.message), Message());
        }
    }
}

// The target passed in is 0, so the person to hit has to come from the fighter's combat data. In
// the test above the player passes his selection instead.
TEST_F(EffectSystemTest, AFighterUnleashesItsStoredEffectOnTheTargetItFights)
{
    Person* fighter = m_world.Add(Faction_Zid, Ogre::Vector3(5, 0, 0));
    Effects().SetStoredEffect(fighter, "at enemy");
    Data(fighter).AddCharge(1.0f);
    fighter->GetCombatData()->SetTarget(m_player->GetMID());
    Effects().UnleashStoredEffect(fighter, 0);
    EXPECT_TRUE(Effects().HasEffect(m_player, EffectType_Armor)) << "its combat target";
    EXPECT_FALSE(Effects().HasStoredEffect(fighter));
    EXPECT_EQ(fighter->GetMID(), Data(m_player).FindEffect(EffectType_Armor)->m_originator);
}

// Unlike "at enemy or self", which reaches the player as soon as it is unleashed, this effect is
// not applied by UnleashStoredEffect. The store and its charge are emptied all the same.
TEST_F(EffectSystemTest, ASelfPowerOnlyEmptiesTheStore)
{
    Effects().SetStoredEffect(m_player, "self power");
    Data(m_player).AddCharge(1.0f);
    Effects().UnleashStoredEffect(m_player, 0);
    EXPECT_FALSE(Effects().HasEffect(m_player, EffectType_Armor)) << "the action's events apply it";
    EXPECT_FALSE(Effects().HasStoredEffect(m_player));
    EXPECT_EQ(0.0f, Data(m_player).GetStoredEffectCharge());
}

TEST_F(EffectSystemTest, OnlyTheControlledPersonGetsTheUnleashUseButClearingRemovesAny)
{
    Person* fighter = m_world.Add(Faction_Zid, Ogre::Vector3(5, 0, 0));
    for (Person* person : {m_player, fighter})
    {
        SCOPED_TRACE(person->GetDebugName());
        Effects().SetStoredEffect(person, "at enemy");
        EXPECT_EQ(person == m_player, person->GetUsageData()->HasUsage(UsageType_StoredEffect, person->GetMID()));
        // Storing gave the fighter no use, so one is added by hand to give the clearing something
        // to remove. The player goes through the same step with a use already there.
        UsageSystem::Get()->AddUsage(person, UsageType_StoredEffect, person->GetMID(), -1.0f, "");
        Effects().ClearStoredEffect(person);
        EXPECT_FALSE(person->GetUsageData()->HasUsage(UsageType_StoredEffect, person->GetMID()));
        EXPECT_FALSE(Effects().HasStoredEffect(person));
    }
}
