/*
 * Tests the event layer: reading XML projects, evaluating curves, and playing events whose layers,
 * parameters and categories shape the sound. The fixture feeds the event system from a map of
 * files in memory and renders through a loopback device, so a test can change something and then
 * measure the level of a known tone. Two clocks run independently: rendering moves the sounds
 * forward, while Update moves fades and parameter glides forward and notices events that have
 * ended. Tests therefore have to advance the right one, and often both, before checking. Levels
 * are mostly compared as ratios to an earlier measurement, so the absolute loudness does not
 * matter.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/audio/AudioTestSupport.h"
#include "platform/audio/Device.h"
#include "platform/audio/EventProject.h"
#include "platform/audio/SoundEventSystem.h"
#include "support/TestSupport.h"

using namespace audio;
using namespace audiotest;

namespace
{
// The sounds behind these layers have different pitches, so each can be measured alone: 440 Hz
// calm, 660 Hz combat, 550 Hz klaxon and 880 Hz blip. The theme's two curves mirror each other, so
// raising "combat" from 0 to 1 fades one layer out and the other in. Category names differ in case
// between declaration and use, and missing.wav is deliberately absent from the fixture's files.
const char* kProject = R"(<?xml version="1.0"?>
<sound_events name="music">
  <category name="Soundtrack" volume="1">
    <category name="combat_music" volume="0.5"/>
  </category>
  <category name="ambience"/>
  <group name="stellar">
    <event name="theme" category="soundtrack" priority="0" fade_out="0.5">
      <parameter name="combat" min="0" max="1" value="0"/>
      <layer file="music/calm tone.ogg" stream="true" loop="true" parameter="combat" curve="0:1 1:0"/>
      <layer file="music/combat.wav" loop="true" parameter="combat" curve="0:0 1:1"/>
    </event>
    <event name="gliding" category="soundtrack">
      <parameter name="combat" seek_speed="2"/>
      <layer file="music/combat.wav" loop="true" parameter="combat" curve="0:0 1:1"/>
    </event>
    <group name="alarms">
      <event name="klaxon" category="ambience" volume="0.5" fade_in="1">
        <layer file="effects/klaxon.wav" loop="2"/>
      </event>
    </group>
  </group>
  <group name="oneshots">
    <event name="blip" category="COMBAT_MUSIC">
      <layer file="effects/blip.wav"/>
    </event>
    <event name="broken" category="ambience">
      <layer file="effects/missing.wav"/>
    </event>
  </group>
</sound_events>
)";

// The device is declared before the event system that is built on it, so it is constructed first
// and destroyed last. Keep that order when adding members.
class AudioEvents : public ::testing::Test
{
protected:
    // The body runs once all members are constructed, so it may fill the file map and hand out a
    // reader that uses it, although both maps are declared after the event system.
    AudioEvents() : device(LoopbackConfig()), events(device)
    {
        files["sound/events/music.xml"] = kProject;
        // The keys are the media path plus the name written in the project, for example "sound/"
        // and "music/calm tone.ogg".
        files["sound/music/calm tone.ogg"] = Bytes(MakeToneFile(440.0, 1.0, 0.5f, SF_FORMAT_OGG | SF_FORMAT_VORBIS));
        files["sound/music/combat.wav"] = Bytes(MakeToneFile(660.0, 1.0));
        files["sound/effects/klaxon.wav"] = Bytes(MakeToneFile(550.0, 0.2));
        files["sound/effects/blip.wav"] = Bytes(MakeToneFile(880.0, 0.1));
        events.SetMediaPath("sound/");
        events.SetFileReader([this](const std::string& path, std::vector<char>& data) {
            // Counted before the lookup, so a failed read counts too.
            ++reads[path];
            auto found = files.find(path);
            if (found == files.end())
                return false;
            data.assign(found->second.begin(), found->second.end());
            return true;
        });
    }

    // Copies by range, so zero bytes inside the audio data do not end the string early.
    static std::string Bytes(const std::vector<char>& data) { return std::string(data.begin(), data.end()); }

    // Returns a window of sound for measuring, after throwing away 2048 frames (about 46 ms) so
    // that the transition from a change just made stays out of it. A default call moves playback
    // on by 10240 frames, about 0.23 s, but does not call Update.
    std::vector<float> Hear(int frames = 8192)
    {
        Render(device, 2048);
        return Render(device, frames);
    }

    Device device;
    SoundEventSystem events;
    std::map<std::string, std::string> files;
    std::map<std::string, int> reads;
};
}

TEST_F(AudioEvents, ReadsProjectsGroupsEventsAndLayers)
{
    EventProject project;
    std::string error;
    ASSERT_TRUE(ReadEventProject(kProject, "music.xml", project, error)) << error;
    EXPECT_EQ(project.name, "music");
    // Categories come out as one flat list that names each one's parent, here Soundtrack,
    // combat_music and ambience. A category at the top level gets "master" as its parent.
    ASSERT_EQ(project.categories.size(), 3u);
    EXPECT_EQ(project.categories[0].name, "Soundtrack");
    EXPECT_EQ(project.categories[0].parent, "master");
    EXPECT_EQ(project.categories[1].name, "combat_music");
    EXPECT_EQ(project.categories[1].parent, "Soundtrack");
    EXPECT_EQ(project.categories[1].volume, 0.5f);

    ASSERT_EQ(project.groups.size(), 2u);
    const EventGroupDesc& stellar = project.groups[0];
    // Paths start with the project's name and add one part for each nested group, down to
    // "music/stellar/alarms/klaxon" below.
    EXPECT_EQ(stellar.path, "music/stellar");
    ASSERT_EQ(stellar.events.size(), 2u);
    const EventDesc& theme = stellar.events[0];
    EXPECT_EQ(theme.path, "music/stellar/theme");
    // The reader keeps the category as the event spells it; matching it to "Soundtrack" is left to
    // the event system.
    EXPECT_EQ(theme.category, "soundtrack");
    EXPECT_EQ(theme.priority, 0);
    EXPECT_EQ(theme.fadeOut, 0.5f);
    ASSERT_EQ(theme.parameters.size(), 1u);
    EXPECT_EQ(theme.parameters[0].maximum, 1.0f);
    ASSERT_EQ(theme.layers.size(), 2u);
    EXPECT_EQ(theme.layers[0].file, "music/calm tone.ogg");
    EXPECT_TRUE(theme.layers[0].stream);
    // loop="true" is stored as -1, for looping without end; a number is stored as it is, and a
    // missing attribute gives 0.
    EXPECT_EQ(theme.layers[0].loopCount, -1);
    ASSERT_EQ(theme.layers[0].curve.size(), 2u);
    // Curve points are written x:y, so the second point of "0:1 1:0" is x 1, y 0.
    EXPECT_EQ(theme.layers[0].curve[1].x, 1.0f);
    EXPECT_EQ(theme.layers[0].curve[1].y, 0.0f);
    EXPECT_FALSE(theme.layers[1].stream);

    // Groups stay nested, unlike categories. at() throws if the reader dropped one, where an index
    // would read past the end.
    const EventDesc& klaxon = stellar.groups.at(0).events.at(0);
    EXPECT_EQ(klaxon.path, "music/stellar/alarms/klaxon");
    EXPECT_EQ(klaxon.layers[0].loopCount, 2);
    EXPECT_EQ(klaxon.fadeIn, 1.0f);
    EXPECT_EQ(project.groups[1].events[0].category, "COMBAT_MUSIC");
    EXPECT_EQ(project.groups[1].events[0].layers[0].loopCount, 0);
}

TEST_F(AudioEvents, ErrorsNameTheFileAndLine)
{
    EventProject project;
    std::string error;
    const std::string badNumber = "<sound_events name=\"x\">\n<group name=\"g\">\n<event name=\"e\" volume=\"loud\">\n"
                                  "<layer file=\"a.wav\"/></event></group></sound_events>";
    EXPECT_FALSE(ReadEventProject(badNumber, "x.xml", project, error));
    EXPECT_EQ(error, "x.xml:3: \"volume\" is not a number: \"loud\"");

    const std::string unknownParameter =
        "<sound_events name=\"x\">\n<group name=\"g\">\n<event name=\"e\">\n"
        "<layer file=\"a.wav\" parameter=\"combat\" curve=\"0:0 1:1\"/>\n</event></group></sound_events>";
    // The reference to an undeclared parameter is caught while reading, not when the event is
    // first started.
    EXPECT_FALSE(ReadEventProject(unknownParameter, "x.xml", project, error));
    EXPECT_EQ(error, "x.xml:4: the event \"e\" has no parameter \"combat\"");

    // The x values of this curve go from 1 down to 0, but they have to rise.
    EXPECT_FALSE(
        ReadEventProject("<sound_events name=\"x\"><group name=\"g\"><event name=\"e\"><parameter name=\"p\"/>"
                         "<layer file=\"a\" parameter=\"p\" curve=\"1:0 0:1\"/></event></group></sound_events>",
                         "x.xml", project, error));
    EXPECT_NE(error.find("rise"), std::string::npos);
    EXPECT_FALSE(
        ReadEventProject("<sound_events name=\"x\"><group name=\"g\"><event name=\"e\"/></group></sound_events>",
                         "x.xml", project, error));
    EXPECT_NE(error.find("no layer"), std::string::npos);
    EXPECT_FALSE(ReadEventProject("<events/>", "x.xml", project, error));
    EXPECT_FALSE(ReadEventProject("<sound_events name=\"x\">\n\n<group", "x.xml", project, error));
    // rfind from position 0 is a "starts with" test. Only the file and line are fixed here; the
    // rest of the message is left open.
    EXPECT_EQ(error.rfind("x.xml:3:", 0), 0u) << error;
}

TEST_F(AudioEvents, NumbersOutOfRangeOrNotFiniteAreRefusedByName)
{
    const struct
    {
        const char* event;
        const char* layer;
        const char* error;
    } cases[] = {
        {"priority=\"1e10\"", "", "x.xml:2: \"priority\" is out of range: \"1e10\""},
        {"priority=\"-3e9\"", "", "x.xml:2: \"priority\" is out of range: \"-3e9\""},
        {"priority=\"inf\"", "", "x.xml:2: \"priority\" is not a finite number: \"inf\""},
        {"", "loop=\"nan\"", "x.xml:3: \"loop\" is not a finite number: \"nan\""},
        {"", "loop=\"4e9\"", "x.xml:3: \"loop\" is out of range: \"4e9\""},
        {"volume=\"-inf\"", "", "x.xml:2: \"volume\" is not a finite number: \"-inf\""},
        {"fade_in=\"1e39\"", "", "x.xml:2: \"fade_in\" is not a finite number: \"1e39\""},
        {"", "pitch=\"nan\"", "x.xml:3: \"pitch\" is not a finite number: \"nan\""},
    };
    for (const auto& c : cases)
    {
        const std::string text = std::string("<sound_events name=\"x\"><group name=\"g\">\n<event name=\"e\" ") +
                                 c.event + ">\n<layer file=\"a.wav\" " + c.layer + "/></event></group></sound_events>";
        EventProject project;
        std::string error;
        EXPECT_FALSE(ReadEventProject(text, "x.xml", project, error)) << text;
        EXPECT_EQ(error, c.error);
        // A refused file must not leave half-read groups in the result.
        EXPECT_TRUE(project.groups.empty());
    }
    EventProject project;
    std::string error;
    EXPECT_FALSE(
        ReadEventProject("<sound_events name=\"x\"><group name=\"g\"><event name=\"e\"><parameter name=\"p\"/>"
                         "<layer file=\"a\" parameter=\"p\" curve=\"0:1 inf:0\"/></event></group></sound_events>",
                         "x.xml", project, error));
    // For a bad curve the message quotes the point, not just the attribute.
    EXPECT_NE(error.find("inf:0"), std::string::npos) << error;
    // The largest priority and loop counts that are taken.
    EXPECT_TRUE(ReadEventProject("<sound_events name=\"x\"><group name=\"g\"><event name=\"e\" priority=\"16777216\">"
                                 "<layer file=\"a\" loop=\"16777216\"/></event></group></sound_events>",
                                 "x.xml", project, error))
        << error;
    // Accepted, then clamped to 256, whereas the 1e10 above is refused outright. The loop count is
    // kept in full.
    EXPECT_EQ(project.groups[0].events[0].priority, 256);
    EXPECT_EQ(project.groups[0].events[0].layers[0].loopCount, 16777216);
}

TEST_F(AudioEvents, GroupsAndCategoriesNestedTooDeepAreRefused)
{
    // Builds depth elements inside one another; for "group" and 2 that is two opening tags
    // followed by two closing ones.
    const auto nested = [](const std::string& element, int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<" + element + " name=\"n\">";
        for (int i = 0; i < depth; ++i)
            text += "</" + element + ">";
        return text;
    };
    EventProject project;
    std::string error;
    // 64 levels of each are still accepted, even side by side in one project, so groups and
    // categories are counted separately.
    EXPECT_TRUE(
        ReadEventProject("<sound_events name=\"x\">" + nested("group", 64) + nested("category", 64) + "</sound_events>",
                         "x.xml", project, error))
        << error;
    // Deep enough to exhaust the stack of the reader.
    EXPECT_FALSE(ReadEventProject("<sound_events name=\"x\">" + nested("group", 100000) + "</sound_events>", "x.xml",
                                  project, error));
    EXPECT_EQ(error, "x.xml:1: groups nest deeper than 64");
    // One level past the limit, which pins the boundary between 64 and 65.
    EXPECT_FALSE(ReadEventProject("<sound_events name=\"x\">" + nested("category", 65) + "</sound_events>", "x.xml",
                                  project, error));
    EXPECT_EQ(error, "x.xml:1: categories nest deeper than 64");
}

TEST_F(AudioEvents, CurvesAreLinearBetweenPointsAndFlatBeyond)
{
    const std::vector<CurvePoint> curve = {{0.0f, 0.0f}, {0.5f, 0.2f}, {1.0f, 1.0f}};
    EXPECT_FLOAT_EQ(EvaluateCurve(curve, -1.0f), 0.0f);
    // Halfway between the points (0, 0) and (0.5, 0.2), hence 0.1. The next check lies halfway
    // between 0.2 and 1.0, hence 0.6.
    EXPECT_FLOAT_EQ(EvaluateCurve(curve, 0.25f), 0.1f);
    EXPECT_FLOAT_EQ(EvaluateCurve(curve, 0.75f), 0.6f);
    EXPECT_FLOAT_EQ(EvaluateCurve(curve, 2.0f), 1.0f);
    // An empty curve gives 1, which leaves the volume of whatever it scales unchanged.
    EXPECT_FLOAT_EQ(EvaluateCurve({}, 0.3f), 1.0f);
}

TEST_F(AudioEvents, TheCombatLayerRisesWithItsParameter)
{
    ASSERT_TRUE(events.LoadProject("events/music.xml"));
    Event theme = events.GetEvent("music/stellar/theme");
    ASSERT_TRUE(theme.IsValid());
    ASSERT_TRUE(theme.Start());
    std::vector<float> out = Hear();
    // The full level of the calm layer, kept as the reference for the ratio below.
    const double calm = ToneLevel(out, 440.0);
    EXPECT_GT(calm, 0.2);
    // At combat 0 the second layer's curve gives 0, so it must not be heard.
    EXPECT_LT(ToneLevel(out, 660.0), 0.001);

    ASSERT_TRUE(theme.SetParameter("combat", 0.5f));
    out = Hear();
    const double combatHalf = ToneLevel(out, 660.0);
    // At combat 0.5 the calm curve, falling from 1 to 0, gives half the level.
    EXPECT_NEAR(ToneLevel(out, 440.0) / calm, 0.5, 0.02);

    ASSERT_TRUE(theme.SetParameter("combat", 1.0f));
    out = Hear();
    EXPECT_LT(ToneLevel(out, 440.0), 0.001);
    // The combat layer is full only now, so its earlier half level is compared in hindsight.
    EXPECT_NEAR(combatHalf / ToneLevel(out, 660.0), 0.5, 0.02);
    EXPECT_GT(ToneLevel(out, 660.0), 0.2);

    // Clamped to the range; unknown names refused.
    EXPECT_TRUE(theme.SetParameter("COMBAT", 7.0f));
    float value = 0.0f;
    EXPECT_TRUE(theme.GetParameter("combat", value));
    EXPECT_EQ(value, 1.0f);
    EXPECT_FALSE(theme.SetParameter("suspense", 1.0f));
}

TEST_F(AudioEvents, AParameterWithASeekSpeedGlides)
{
    ASSERT_TRUE(events.LoadProject("events/music.xml"));
    Event gliding = events.GetEvent("stellar/gliding");
    ASSERT_TRUE(gliding.Start());
    // With a seek speed this sets only the target; the value read back is the current one, still 0
    // until Update runs.
    gliding.SetParameter("combat", 1.0f);
    // Starts at a value outside the range, so a GetParameter that wrote nothing would be noticed.
    float value = -1.0f;
    gliding.GetParameter("combat", value);
    EXPECT_EQ(value, 0.0f);
    events.Update(0.25f);
    gliding.GetParameter("combat", value);
    // Speed 2 for 0.25 s moves the value by 0.5; the second Update of 0.25 s brings it to the
    // target of 1.
    EXPECT_FLOAT_EQ(value, 0.5f);
    // Rendering does not move the glide, so the whole window is heard at 0.5.
    const double half = ToneLevel(Hear(), 660.0);
    events.Update(0.25f);
    gliding.GetParameter("combat", value);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_NEAR(half / ToneLevel(Hear(), 660.0), 0.5, 0.02);
}

TEST_F(AudioEvents, CategoriesAreFoundWithoutRegardToCase)
{
    ASSERT_TRUE(events.LoadProject("events/music.xml"));
    const ChannelGroup soundtrack = events.GetCategory("soundtrack");
    ASSERT_TRUE(soundtrack.IsValid());
    EXPECT_EQ(events.GetCategory("SoundTrack"), soundtrack);
    // Lookup ignores case, but the group keeps the spelling of its declaration.
    EXPECT_EQ(soundtrack.GetName(), "Soundtrack");
    EXPECT_EQ(events.GetCategory("combat_music").GetParent(), soundtrack);
    EXPECT_EQ(events.GetCategory("combat_music").GetVolume(), 0.5f);
    EXPECT_EQ(events.GetCategory("Master"), soundtrack.GetParent());
    // There are two levels at the top: the "master" category belongs to the event system and hangs
    // under the device's own master group.
    EXPECT_EQ(events.GetCategory("master").GetParent(), device.GetMasterGroup());
    EXPECT_FALSE(events.GetCategory("nothing").IsValid());

    Event theme = events.GetEvent("stellar/theme");
    theme.Start();
    const double full = ToneLevel(Hear(), 440.0);
    events.GetCategory("SOUNDTRACK").SetVolume(0.5f);
    EXPECT_NEAR(ToneLevel(Hear(), 440.0) / full, 0.5, 0.02);
    events.GetCategory("master").SetVolume(0.5f);
    // Volumes multiply along the chain of categories: 0.5 on the master times 0.5 on the
    // soundtrack leaves 0.25.
    EXPECT_NEAR(ToneLevel(Hear(), 440.0) / full, 0.25, 0.02);

    events.GetCategory("Soundtrack").SetPaused(true);
    EXPECT_EQ(Rms(Hear()), 0.0);
    // Pausing a category silences its events without ending them.
    EXPECT_TRUE(theme.IsPlaying());
    events.GetCategory("Soundtrack").SetPaused(false);
    events.GetCategory("soundtrack").SetMuted(true);
    EXPECT_EQ(Rms(Hear()), 0.0);
    events.GetCategory("soundtrack").SetMuted(false);
    // Back at 0.25, so pausing and muting left the volumes alone.
    EXPECT_NEAR(ToneLevel(Hear(), 440.0) / full, 0.25, 0.02);
}

TEST_F(AudioEvents, StartStopPauseAndVolume)
{
    ASSERT_TRUE(events.LoadProject("events/music.xml"));
    Event theme = events.GetEvent("music/stellar/theme");
    EXPECT_FALSE(theme.IsPlaying());
    EXPECT_TRUE(theme.Stop());  // not started: nothing to do
    theme.Start();
    EXPECT_TRUE(theme.IsPlaying());
    const double full = ToneLevel(Hear(), 440.0);

    EXPECT_TRUE(theme.SetVolume(0.5f));
    EXPECT_EQ(theme.GetVolume(), 0.5f);
    EXPECT_NEAR(ToneLevel(Hear(), 440.0) / full, 0.5, 0.02);
    theme.SetVolume(1.0f);

    EXPECT_TRUE(theme.SetPaused(true));
    EXPECT_TRUE(theme.IsPaused());
    // A paused event still counts as playing; only stopping or running out ends it.
    EXPECT_TRUE(theme.IsPlaying());
    EXPECT_EQ(Rms(Hear()), 0.0);
    theme.SetPaused(false);
    EXPECT_GT(ToneLevel(Hear(), 440.0), 0.2);

    // Not immediate: a 0.5 s fade.
    theme.Stop();
    EXPECT_TRUE(theme.IsPlaying());
    // Half of the 0.5 s fade, so the level measured next is half. The 0.3 s after that carries the
    // fade past its end and stops the event.
    events.Update(0.25f);
    EXPECT_TRUE(theme.IsPlaying());
    EXPECT_NEAR(ToneLevel(Hear(), 440.0) / full, 0.5, 0.02);
    events.Update(0.3f);
    EXPECT_FALSE(theme.IsPlaying());
    EXPECT_EQ(Rms(Hear()), 0.0);

    theme.Start();
    EXPECT_TRUE(theme.IsPlaying());
    // An immediate stop skips the fade and takes effect without an Update.
    theme.Stop(true);
    EXPECT_FALSE(theme.IsPlaying());
}

TEST_F(AudioEvents, FadeInAndCountedLoops)
{
    ASSERT_TRUE(events.LoadProject("events/music.xml"));
    Event klaxon = events.GetEvent("stellar/alarms/klaxon");
    ASSERT_TRUE(klaxon.Start());
    EXPECT_LT(Rms(Render(device, 1024)), 1e-4);  // fading in from 0
    // One twentieth of the one-second fade-in, on an event whose own volume is 0.5, which is why
    // the level expected next is so low.
    events.Update(0.05f);
    // Three passes of 0.2 s, then the event ends by itself.
    EXPECT_GT(ToneLevel(Render(device, 4410), 550.0), 0.002);
    // With the 1024 and 4410 frames before, this makes 27484, just past the 26460 frames of three
    // 0.2 s passes.
    Render(device, 22050);
    // The event learns that its layers have run out only in Update; the step itself can be tiny.
    events.Update(0.01f);
    EXPECT_FALSE(klaxon.IsPlaying());
}

TEST_F(AudioEvents, AOneShotEventEndsByItself)
{
    ASSERT_TRUE(events.LoadProject("events/music.xml"));
    Event blip = events.GetEvent("oneshots/blip");
    ASSERT_TRUE(blip.Start());
    EXPECT_GT(ToneLevel(Render(device, 2048), 880.0), 0.05);
    // The blip lasts 0.1 s, or 4410 frames, so the first 2048 frames lie within it and these 8192
    // run well past its end.
    Render(device, 8192);
    events.Update(0.1f);
    EXPECT_FALSE(blip.IsPlaying());
    EXPECT_TRUE(blip.Start());  // and can be started again
    EXPECT_TRUE(blip.IsPlaying());
}

TEST_F(AudioEvents, EventsAreMadeOnceAndForgottenOnRelease)
{
    ASSERT_TRUE(events.LoadProject("events/music.xml"));
    // FindEvent returns only events that already exist, while GetEvent makes one on first request.
    EXPECT_FALSE(events.FindEvent("stellar/theme").IsValid());
    EXPECT_EQ(events.GetEventCount(), 0);
    // Neither case nor the leading project name makes a different event: every spelling used here
    // leads to the same one, so the count stays at 1.
    Event theme = events.GetEvent("Music/Stellar/Theme");
    EXPECT_EQ(events.GetEventCount(), 1);
    EXPECT_EQ(events.FindEvent("stellar/theme").GetPath(), "music/stellar/theme");
    EXPECT_TRUE(events.GetEvent("stellar/theme").Start());
    // Started through another handle, which shows that handles share one event.
    EXPECT_TRUE(theme.IsPlaying());
    EXPECT_EQ(events.GetEventCount(), 1);
    // An unknown path gives an invalid handle and adds no entry.
    EXPECT_FALSE(events.GetEvent("stellar/nothing").IsValid());
    EXPECT_EQ(events.GetEvents().size(), 1u);

    events.ReleaseAllEvents();
    EXPECT_EQ(events.GetEventCount(), 0);
    EXPECT_FALSE(theme.IsValid());
    EXPECT_FALSE(theme.IsPlaying());
    EXPECT_FALSE(theme.Start());
    EXPECT_EQ(Rms(Hear()), 0.0);

    // The project stays loaded, the sound data too.
    const int reads = this->reads["sound/music/combat.wav"];
    EXPECT_TRUE(events.GetEvent("stellar/theme").Start());
    // The local count hides the fixture's map of the same name, hence this->. An unchanged count
    // shows that restarting used the data already loaded.
    EXPECT_EQ(this->reads["sound/music/combat.wav"], reads);

    events.Unload();
    // Unloading drops the project's events, but the categories stay.
    EXPECT_FALSE(events.GetEvent("stellar/theme").IsValid());
    EXPECT_TRUE(events.GetCategory("soundtrack").IsValid());
}

TEST_F(AudioEvents, GroupDataLoadsAheadAndMissingFilesAreReported)
{
    LogCapture log;
    ASSERT_TRUE(events.LoadProject("events/music.xml"));
    EXPECT_TRUE(events.LoadGroupData("stellar"));
    // Two events of this group use the file, yet it is read once. The klaxon, read as well, sits
    // in the nested group "alarms".
    EXPECT_EQ(reads["sound/music/combat.wav"], 1);
    EXPECT_EQ(reads["sound/effects/klaxon.wav"], 1);
    // Uses count() because indexing the map would insert an entry for the path.
    EXPECT_EQ(reads.count("sound/effects/blip.wav"), 0u);
    events.GetEvent("stellar/theme");
    EXPECT_EQ(reads["sound/music/combat.wav"], 1);

    // One missing file makes the whole call answer false, even though the group's other file
    // exists.
    EXPECT_FALSE(events.LoadGroupData("music/oneshots"));
    EXPECT_TRUE(log.Contains("sound/effects/missing.wav"));
    Event broken = events.GetEvent("oneshots/broken");
    // The event itself is still handed out; only starting it fails.
    EXPECT_TRUE(broken.IsValid());
    EXPECT_FALSE(broken.Start());
    EXPECT_FALSE(events.LoadGroupData("nowhere"));
    EXPECT_FALSE(events.LoadProject("events/none.xml"));
    EXPECT_TRUE(log.Contains("sound/events/none.xml"));
}

TEST_F(AudioEvents, AProjectNamingAnUnknownCategoryIsRefused)
{
    LogCapture log;
    // No category "radio" is declared here or elsewhere, so the project has to be refused as a
    // whole and its event must not be reachable afterwards.
    files["sound/events/bad.xml"] = "<sound_events name=\"bad\"><group name=\"g\"><event name=\"e\" category=\"radio\">"
                                    "<layer file=\"effects/blip.wav\"/></event></group></sound_events>";
    EXPECT_FALSE(events.LoadProject("events/bad.xml"));
    EXPECT_TRUE(log.Contains("radio"));
    EXPECT_FALSE(events.GetEvent("bad/g/e").IsValid());
}

TEST_F(AudioEvents, ProjectsLoadFromTheMediaFolder)
{
    TempDir dir;
    dir.Write("sound/events/music.xml", kProject);
    for (const auto& file : files)
        if (file.first != "sound/events/music.xml")
            dir.Write(file.first, file.second);
    // No file reader is set on this second system, so it opens real files below its media path. It
    // shares the fixture's device, which is why Hear picks up its sound.
    SoundEventSystem fromDisk(device);
    // The path ends in a slash, as does the "sound/" given in the fixture.
    fromDisk.SetMediaPath(dir.Path() + "/sound/");
    ASSERT_TRUE(fromDisk.LoadProject("events/music.xml"));
    Event theme = fromDisk.GetEvent("stellar/theme");
    ASSERT_TRUE(theme.Start());
    EXPECT_GT(ToneLevel(Hear(), 440.0), 0.2);
}
