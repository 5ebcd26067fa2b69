// The tutorial's frame at its busiest: the player in the holo room's melee
// fight against 8 armed targets, a tutorial step waiting to be seen done and
// the one-time hints checked every frame (each frame is 1.2 s of game time,
// past the checks' pace). The UI is the game's layout on CEGUI's Null
// renderer. Reports the median and worst TutorialSystem::Tick over 600 frames
// and fails when the median takes 50 microseconds or more, or when the fight
// did not hold its 8 targets.
//
//   TutorialBench
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <OgreLog.h>
#include <OgreLogManager.h>

#include "BenchTiming.h"
#include "core/EnumMap.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "story/HoloChallengeMelee.h"
#include "story/TutorialSystem.h"
#include "support/ObjectWorld.h"
#include "support/PersonHudWorld.h"

namespace
{
constexpr int kTargets = 8;
constexpr int kFrames = 600;
constexpr float kFrameGameSeconds = 1.2f;
constexpr double kTickBudgetUs = 50.0;

// The melee fight with its 8 targets in a ring; the other challenges as the
// game has them only need to exist.
std::string Challenges()
{
    std::string melee = "<holo_challenge_melee><type>Melee</type><entry_teleporter_number>3</entry_teleporter_number>"
                        "<entry_teleport_position>2000 1.4 0</entry_teleport_position>"
                        "<ambient_colour>0.4 0.2 0.4 1</ambient_colour>"
                        "<player_light_colour>1 1 1 1</player_light_colour>"
                        "<intro_conversation_script>A</intro_conversation_script>"
                        "<failed_conversation_script>B</failed_conversation_script>"
                        "<comleted_conversation_script>C</comleted_conversation_script>"
                        "<sec_time_limit>-1</sec_time_limit><num_targets_to_complete>8</num_targets_to_complete>";
    for (int i = 0; i < kTargets; ++i)
        melee += "<target_position>" + std::to_string(2010 + 3 * (i % 4)) + " 0 " + std::to_string(i < 4 ? -6 : 6) +
                 "</target_position>";
    return "<tutorials><holo_challenge_race><type>Race</type></holo_challenge_race>"
           "<holo_challenge_shoot><type>Shoot</type></holo_challenge_shoot>" +
           melee + "</holo_challenge_melee></tutorials>";
}
}

int main()
{
    PersonHudWorld world(Scene::KindStation);
    Ogre::LogManager::getSingleton().getDefaultLog()->setDebugOutputEnabled(false);
    world.LoadGameTemplates();
    world.GetScene().SetActive(true);
    TextDirectory::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/english_loc.xml", "text"));
    TutorialSystem* tutorial = TutorialSystem::Get();
    tutorial->Reset();
    tutorial->LoadHoloChallenges(ParseElement(Challenges()));
    Person* player = world.AddPlayer(2, Ogre::Vector3(2000.0f, 1.0f, 0.0f));
    tutorial->BeginHoloChallenge(player->GetMID(), HoloChallenge_Melee);
    tutorial->SetHoloStage(HoloStage_ChallengeBegin);
    TimeSystem* time = TimeSystem::Get();
    time->AddGameTime(0.05f);
    tutorial->Tick(0.05f);
    const auto* melee = static_cast<const HoloChallengeMelee*>(tutorial->GetHoloChallenge(HoloChallenge_Melee));
    if (tutorial->GetHoloStage() != HoloStage_ChallengeUnderway || melee->GetTargets().size() != kTargets)
    {
        std::fprintf(stderr, "the fight did not begin with %d targets (%zu)\n", kTargets, melee->GetTargets().size());
        return 1;
    }
    // A step the player has not done yet: reloading, tested every frame.
    tutorial->SetTutorialStepDirect(0, GetEnum(TutorialFunctionName, "Reloading"), "FADE_HINT_RUN", 1, 0);

    std::vector<double> ticks;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        time->AddGameTime(kFrameGameSeconds);
        const bench::Clock::time_point start = bench::Clock::now();
        tutorial->Tick(kFrameGameSeconds);
        ticks.push_back(bench::Seconds(start) * 1e6);
    }
    double worst = 0.0;
    for (double us : ticks)
        worst = std::max(worst, us);
    const double median = bench::Median(ticks);
    const size_t left = melee->GetTargets().size();
    std::printf("tutorial tick: melee fight with %zu of %d targets, a pending step, hint checks every frame: "
                "median %.2f us, worst %.2f us (budget %.0f us)\n",
                left, kTargets, median, worst, kTickBudgetUs);
    tutorial->Reset();
    if (left != kTargets)
    {
        std::fprintf(stderr, "targets went during the run: %zu\n", left);
        return 1;
    }
    if (median >= kTickBudgetUs)
    {
        std::fprintf(stderr, "the median tick took %.2f us\n", median);
        return 1;
    }
    return 0;
}
