// What a creature's ray and a tendril gun sound like, heard on OpenAL's
// loopback device: each sound file is a tone of its own, so the mix tells
// which sounds play; the tendril sounds follow the tendrils' node.
#include <gtest/gtest.h>
#include <unistd.h>

#include <OgreSceneNode.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/CombatData.h"
#include "combat/CombatSystem.h"
#include "items/EquipmentData.h"
#include "items/Gun.h"
#include "platform/audio/AudioTestSupport.h"
#include "sound/SoundSystem.h"
#include "strategy/FactionSystem.h"
#include "support/PersonWorld.h"
#include "support/TestItems.h"
#include "support/LoopbackSound.h"
#include "support/TestSupport.h"

namespace
{
// The ray's start and its loop, and the tendrils' start and loop.
constexpr double kRayStartHz = 500.0, kRayLoopHz = 800.0, kTendrilStartHz = 1100.0, kTendrilLoopHz = 1400.0;
// These two paths go into the gun's XML and also name the tone files the constructor writes, so
// the gun asks for exactly those files.
const char* const kTendrilStart = "weapon/tendril/test_start.wav";
const char* const kTendrilLoop = "weapon/tendril/test_loop.wav";

// Each test places persons with Add, drives CombatSystem directly and measures the outcome with
// Listen.
class RayTendrilSound : public ::testing::Test
{
protected:
    RayTendrilSound()
    {
        // The raw text is cut where the two paths are spliced in. It is wrapped in std::string
        // because two character pointers cannot be joined with +.
        LoadTestItems(std::string(R"(<items>
  <gun><name>leech</name><description>leech</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Tendril</fire_type><damage>5</damage><damage_type>Energy</damage_type>
      <max_tendrils>2</max_tendrils><sec_tendril_pulse>0.5</sec_tendril_pulse><degrees_recoil>0</degrees_recoil>
      <sound_tendril_activate>)") +
                      kTendrilStart + "</sound_tendril_activate><sound_tendril_loop>" + kTendrilLoop +
                      "</sound_tendril_loop><max_ammo>0</max_ammo></weapon_stats></gun></items>");
        const struct
        {
            std::string file;
            double hz;
        } tones[] = {{CombatSystem::kRayStartSound, kRayStartHz},
                     {CombatSystem::kRayLoopSound, kRayLoopHz},
                     {kTendrilStart, kTendrilStartHz},
                     {kTendrilLoop, kTendrilLoopHz}};
        for (const auto& tone : tones)
        {
            // The string is built from the data's range, not from a plain pointer, because sound
            // data may hold zero bytes that would end a C string early.
            const std::vector<char> data = audiotest::MakeToneFile(tone.hz, 3.0, 0.5f);
            m_files.Write("media/sound/" + tone.file, std::string(data.begin(), data.end()));
        }
        // The tone files are written before the sound starts. The call returns the directory to go
        // back to, which the destructor restores unless it is empty.
        m_oldCwd = StartLoopbackSound(m_files);
        m_walker = PersonTestWorld::CapsuleTemplate(0.4f, 1.0f);
        m_creature = std::make_unique<Person>();
        m_creature->SetTemplate(true);
        xmlp::ParseError error;
        m_creature->LoadXML(
            xmlp::ParseDocument("<person><template>beast</template><mesh>Creature.mesh</mesh></person>", error));
        // The creature's XML gives only a template name and a mesh, so its capsule is set by hand
        // to the 0.4 and 1.0 also used for the walker.
        m_creature->GetMovementData()->capsule_radius = 0.4f;
        m_creature->GetMovementData()->capsule_height = 1.0f;
    }
    // The body runs before the members are destroyed: combat hears of the scene's end while the
    // world and its persons still exist, and the process leaves the temporary directory before
    // m_files goes.
    ~RayTendrilSound() override
    {
        CombatSystem::Get()->OnSceneDeactivated();
        if (!m_oldCwd.empty())
        {
            EXPECT_EQ(0, chdir(m_oldCwd.c_str()));
        }
    }

    Person* Add(const Person& tmpl, int faction, const Ogre::Vector3& at)
    {
        Person* person = m_world.AddPerson(tmpl, at);
        person->SetPosition(at);
        person->SetFaction(faction);
        return person;
    }

    // A tenth of a second of the mix: the level of each tone in it.
    struct Heard
    {
        double rayStart, rayLoop, tendrilStart, tendrilLoop;
    };
    // Time moves on first, then the sound system ticks, then the mix is rendered, so the levels
    // belong to the state after the step. Each call uses up a tenth of a second, so the tests also
    // call it just to let time pass.
    static Heard Listen()
    {
        TimeSystem::Get()->Advance(100);
        SoundSystem::Get()->Tick(0.1f);
        const std::vector<float> mix = audiotest::Render(*SoundSystem::Get()->GetDevice(), 4410);
        return {audiotest::ToneLevel(mix, kRayStartHz), audiotest::ToneLevel(mix, kRayLoopHz),
                audiotest::ToneLevel(mix, kTendrilStartHz), audiotest::ToneLevel(mix, kTendrilLoopHz)};
    }

    // The positional sounds the sound system keeps that play the file.
    static std::vector<const Sound3DInstance*> Playing3D(const std::string& file)
    {
        std::vector<const Sound3DInstance*> found;
        SoundSystem* sound = SoundSystem::Get();
        // Ids are probed one by one from 1 to 1999, and an id without a record is skipped. The
        // tests rely on their sounds having ids below 2000.
        for (int id = 1; id < 2000; ++id)
            if (const Sound3DInstance* record = sound->Get3DSound(id))
                if (record->sound == sound->GetSoundSample3D(file))
                    found.push_back(record);
        return found;
    }

    // Members are destroyed in reverse order: the files outlive the world, and the templates go
    // before it.
    TempDir m_files;
    std::string m_oldCwd;
    PersonWorld m_world{Scene::KindNone, 0.0f};
    std::unique_ptr<Person> m_walker;
    std::unique_ptr<Person> m_creature;
};
}

TEST_F(RayTendrilSound, TheRayStartsWithItsCryAndHumsUntilItEnds)
{
    Person* target = Add(*m_walker, Faction_Ostravine, Ogre::Vector3(0.0f, 0.0f, -20.0f));
    Person* creature = Add(*m_creature, FactionSystem::kFactionAlien, Ogre::Vector3::ZERO);
    creature->GetCombatData()->SetTarget(target->GetMID());
    // In both tests a level below 0.005 counts as silent and one above 0.01 as heard; a level in
    // between fails either check.
    Heard before = Listen();
    EXPECT_LT(before.rayStart, 0.005);
    EXPECT_LT(before.rayLoop, 0.005);

    CombatSystem::Get()->ShootRayStart(creature);
    ASSERT_TRUE(creature->GetCombatData()->IsRayActive());
    // The hum is looked up as a stream by its file name, while the tendril sounds are looked up as
    // positional records.
    EXPECT_TRUE(SoundSystem::Get()->IsSoundStreamActive(CombatSystem::kRayLoopSound));
    const Heard firing = Listen();
    EXPECT_GT(firing.rayStart, 0.01) << "its start";
    EXPECT_GT(firing.rayLoop, 0.01) << "its hum";
    EXPECT_LT(firing.tendrilLoop, 0.005) << "nothing else";

    CombatSystem::Get()->ShootRayEnd(creature);
    // Eight calls give the hum 0.8 s to fade before the stream must be gone; the level is then
    // measured over a ninth step.
    for (int i = 0; i < 8; ++i)
        Listen();
    EXPECT_FALSE(SoundSystem::Get()->IsSoundStreamActive(CombatSystem::kRayLoopSound));
    EXPECT_LT(Listen().rayLoop, 0.005) << "the hum faded out";
}

TEST_F(RayTendrilSound, TheTendrilsStartAndLoopWhereTheyAre)
{
    Person* wielder = Add(*m_walker, Faction_Ostravine, Ogre::Vector3(2.0f, 0.0f, 0.0f));
    EquipmentData* equipment = wielder->GetEquipmentData();
    // StartTendril gets only the wielder, so the gun has to be the weapon in hand: slot 1 is
    // filled, then selected.
    equipment->AddItemToSlot(1, ItemFactory::Get()->CreateItem("leech"));
    equipment->SetSelectedWeaponSlot(1);
    Listen();

    CombatSystem::Get()->StartTendril(wielder);
    CombatData& combat = *wielder->GetCombatData();
    Ogre::SceneNode* node = combat.GetTendrilNode();
    // A missing node ends the test here, because the loop below dereferences it.
    ASSERT_NE(node, nullptr);
    // Both play on the tendrils' node, where the tendrils leave the wielder.
    for (const char* file : {kTendrilStart, kTendrilLoop})
    {
        const std::vector<const Sound3DInstance*> playing = Playing3D(file);
        // Exactly one record for each file: none means the sound did not start, two that it
        // started twice.
        ASSERT_EQ(playing.size(), 1u) << file;
        EXPECT_EQ(playing[0]->node, node) << file;
        EXPECT_LT(playing[0]->GetWorldPosition().distance(node->_getDerivedPosition()), 1e-3f) << file;
        EXPECT_LT(playing[0]->GetWorldPosition().distance(wielder->GetPosition()), 3.0f) << file;
    }
    const Heard on = Listen();
    EXPECT_GT(on.tendrilStart, 0.01) << "their start";
    EXPECT_GT(on.tendrilLoop, 0.01) << "their loop";
    EXPECT_LT(on.rayLoop, 0.005) << "nothing else";

    CombatSystem::Get()->StopTendril(wielder);
    // Six steps let 0.6 s pass after the stop, and the seventh must no longer hold the loop's
    // tone.
    for (int i = 0; i < 6; ++i)
        Listen();
    EXPECT_LT(Listen().tendrilLoop, 0.005) << "the loop ends with the tendrils";
}
