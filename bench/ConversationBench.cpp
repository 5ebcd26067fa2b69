// Conversation benchmark: 100 conversations between characters (no player
// takes part), begun a hundredth of a second apart, whose scripts have 30
// topics of 4 conditions each that the characters judge in turn before the
// last topic, which always holds, is said. Each character speaks a second
// after its partner, so every second each conversation takes one turn. Prints
// the milliseconds of the conversation system's tick per frame (mean, median
// and worst) over ten seconds at 60 frames a second. Fails when the mean
// frame takes 0.3 ms or more, or when a conversation did not speak once a
// second.
#include <cstdio>
#include <string>
#include <vector>

#include <OgreLog.h>
#include <OgreLogManager.h>

#include "BenchTiming.h"
#include "core/TimeSystem.h"
#include "objects/Person.h"
#include "story/ConversationData.h"
#include "story/ConversationDialogDirectory.h"
#include "story/ConversationScriptDirectory.h"
#include "story/ConversationSystem.h"
#include "support/ObjectWorld.h"
#include "support/PersonTestWorld.h"

namespace
{
constexpr int kConversations = 100;
constexpr int kTopics = 30;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 600;
constexpr double kFrameLimitMs = 0.3;

// 30 topics whose 4 conditions each fail for these characters (lines never
// said, flags they lack, another faction, a rank they are not of), then the
// one they say.
std::string Script()
{
    std::string xml = "<scripts><conversation_script><script_name>Bench</script_name>";
    for (int t = 0; t < kTopics; ++t)
    {
        const std::string line = t % 2 ? "Leader_CommonEnemyWho" : "ComAdviceWhereResponse";
        xml += "<topic><dialog>" + line + "</dialog>";
        xml += "<condition><last_response>" + line + "</last_response><min_rank>2</min_rank></condition>";
        xml += "<condition><previous_response>Mission_Troop_Intro</previous_response>"
               "<previous_response>" +
               line + "</previous_response></condition>";
        xml += "<condition><npc_story_flag>RevealPyroclast</npc_story_flag><in_same_scene>true</in_same_scene>"
               "</condition>";
        xml += "<condition><npc_faction>Zid</npc_faction><no_previous_response>Goodbye</no_previous_response>"
               "</condition>";
        xml += "<response><dialog>Goodbye</dialog></response></topic>";
    }
    return xml + "<topic><dialog>NothingToSay</dialog></topic></conversation_script></scripts>";
}
}

int main()
{
    PersonTestWorld world(Scene::KindStation);
    Ogre::LogManager::getSingleton().getDefaultLog()->setDebugOutputEnabled(false);
    ConversationScriptDirectory::Get()->LoadXML(ParseElement(Script()));
    ConversationDialogDirectory::Get()->LoadXML(ParseElement(
        "<dialog_sets><dialog_set><personality>Standard</personality><dialog_entry><type>NothingToSay</type>"
        "<text>TALK_NOTHING_TO_SAY</text></dialog_entry></dialog_set></dialog_sets>"));
    const auto tmpl = PersonTestWorld::CapsuleTemplate(0.4f, 1.0f);
    tmpl->GetConversationData()->SetConversationScript("Bench");
    TimeSystem* time = TimeSystem::Get();
    time->SetGameTime(100.0f);
    ConversationSystem* talk = ConversationSystem::Get();
    std::vector<int> ids;
    for (int i = 0; i < kConversations; ++i)
    {
        Person* first = world.AddPerson(*tmpl, Ogre::Vector3(float(i % 10) * 6.0f, 1.0f, float(i / 10) * 6.0f));
        Person* second = world.AddPerson(*tmpl, Ogre::Vector3(float(i % 10) * 6.0f + 2.0f, 1.0f, float(i / 10) * 6.0f));
        first->SetFaction(2);
        second->SetFaction(2);
        const int id = talk->BeginConversation(first->GetMID(), second->GetMID());
        if (id == 0)
        {
            std::fprintf(stderr, "conversation %d was refused\n", i);
            return 1;
        }
        ids.push_back(id);
        time->AddGameTime(0.01f);
    }

    std::vector<double> frames;
    double total = 0.0;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        time->AddGameTime(kFrame);
        const bench::Clock::time_point start = bench::Clock::now();
        talk->Tick();
        const double ms = bench::Seconds(start) * 1000.0;
        frames.push_back(ms);
        total += ms;
    }
    size_t fewest = 1000;
    for (int id : ids)
    {
        const Conversation* conversation = talk->GetConversation(id);
        if (!conversation)
        {
            std::fprintf(stderr, "conversation %d ended\n", id);
            return 1;
        }
        fewest = std::min(fewest, conversation->GetLines().size());
    }
    const double mean = total / kFrames;
    double worst = 0.0;
    for (double ms : frames)
        worst = std::max(worst, ms);
    std::printf("conversation tick: %d conversations, %d topics x 4 conditions: %.4f ms a frame (median %.4f, "
                "worst %.4f); fewest lines said in %.0f s: %zu\n",
                kConversations, kTopics, mean, bench::Median(frames), worst, kFrames * kFrame, fewest);
    if (fewest < 9)
    {
        std::fprintf(stderr, "a conversation said %zu lines in ten seconds\n", fewest);
        return 1;
    }
    if (mean >= kFrameLimitMs)
    {
        std::fprintf(stderr, "the tick takes %.4f ms a frame (limit %.1f)\n", mean, kFrameLimitMs);
        return 1;
    }
    return 0;
}
