// The records behind conversations: dialog sets with the Standard fallback,
// conversation scripts read from their file (bad input named by the file),
// and each person's conversation data: greetings, hail requests, copies
// from templates and saves against the template.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <pugixml.hpp>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/UsageData.h"
#include "objects/UsageType.h"
#include "story/ConversationData.h"
#include "story/ConversationDialogDirectory.h"
#include "story/ConversationScriptDirectory.h"
#include "story/IntroSystem.h"
#include "story/TutorialFunction.h"
#include "support/ObjectWorld.h"
#include "support/PersonWorld.h"
#include "support/TestSupport.h"
#include "support/TestSystems.h"

namespace
{
// Reads a file of that root through the directory's own file reader, from a
// file of the test folder (the reports name it).
template <class Directory>
void LoadFile(TempDir& dir, const std::string& name, const std::string& xml)
{
    // The root's name is cut from the text itself: in "<dialog_sets><dialog_set>" the first space
    // or ">" is at 12, so 11 characters from position 1 give "dialog_sets". The text must
    // therefore begin with its root tag; a leading XML declaration would yield "?xml".
    const std::string path = dir.Write(name, xml);
    // Has to stay in scope until LoadXML returns, since the reports made while loading carry this
    // file's name.
    XML::ReadingFile reading(path);
    Directory::Get()->LoadXML(XML::OpenDocument(path, xml.substr(1, xml.find_first_of(" >") - 1)));
}

// Gives each test fresh systems, a log of its own and the game's real English texts, so text keys
// resolve as they do in play.
class DialogSets : public ::testing::Test
{
protected:
    DialogSets()
    {
        // The log is opened before anything is loaded, so that the reports of a load end up in the
        // file that LogText reads.
        LogSystem::Get()->OpenLog(m_logDir.Path(), false);
        TextDirectory::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/english_loc.xml", "text"));
    }
    // Reads the log anew on each call, so call it after the loads whose reports are wanted.
    std::string LogText() const { return ReadLogFile(m_logDir.Path()); }
    static const ConversationDialogDirectory* Dir() { return ConversationDialogDirectory::Get(); }

    // Member order matters. The systems are declared last, so they are destroyed first, while the
    // folders holding their log and input files still exist. They are also already up when the
    // constructor's body runs.
    TempDir m_logDir;
    TempDir m_files;
    TestSystems m_systems{{"OptionSystem", "LogSystem", "TimeSystem", "TextDirectory", "ConversationDialogDirectory"}};
};

TEST_F(DialogSets, APersonalityLackingALineSaysItAsTheStandardSetDoes)
{
    // Zid has only Thanks, and gives it a text key other than Standard's, so each answer shows
    // which set it came from. Goodbye is in Standard alone, with both text and voice.
    LoadFile<ConversationDialogDirectory>(
        m_files, "conversation_dialog.xml",
        "<dialog_sets><dialog_set><personality>Standard</personality>"
        "<dialog_entry><type>Goodbye</type><text>TALK_GOODBYE</text><voice_over>voice/bye.ogg</voice_over>"
        "</dialog_entry><dialog_entry><type>Thanks</type><text>TALK_THANKS</text></dialog_entry></dialog_set>"
        "<dialog_set><personality>Zid</personality><dialog_entry><type>Thanks</type><text>TALK_ZID_GOODBYE</text>"
        "</dialog_entry></dialog_set></dialog_sets>");
    const TextDirectory* texts = TextDirectory::Get();
    EXPECT_EQ(texts->LookupText("TALK_GOODBYE"), Dir()->GetDialogText(Personality_Zid, DialogType_Goodbye));
    EXPECT_EQ("voice/bye.ogg", Dir()->GetDialogVoiceOver(Personality_Zid, DialogType_Goodbye));
    EXPECT_EQ(texts->LookupText("TALK_ZID_GOODBYE"),
              Dir()->GetDialogText(Personality_Zid, GetEnum(EnumMap::DialogType, "Thanks")))
        << "its own line first";
    // Neither set gives Thanks a voice, and the answer to that is an empty string.
    EXPECT_EQ("", Dir()->GetDialogVoiceOver(Personality_Zid, GetEnum(EnumMap::DialogType, "Thanks")));
    // A personality without a set has no fallback.
    EXPECT_EQ("", Dir()->GetDialogText(Personality_None, DialogType_Goodbye));
}

TEST_F(DialogSets, ALineTheStandardSetLacksIsReportedOnceAndNotLookedForAgain)
{
    // Both sets exist but hold no lines, so a request for Zid's Goodbye fails in his own set and
    // in the fallback too.
    LoadFile<ConversationDialogDirectory>(m_files, "conversation_dialog.xml",
                                          "<dialog_sets><dialog_set><personality>Standard</personality>"
                                          "</dialog_set><dialog_set><personality>Zid</personality>"
                                          "</dialog_set></dialog_sets>");
    // With no entry to be found, the line's own name is looked up as a text key and that result is
    // shown.
    EXPECT_EQ(TextDirectory::Get()->LookupText("Goodbye"), Dir()->GetDialogText(Personality_Zid, DialogType_Goodbye));
    const std::string log = LogText();
    const std::string error = "ConversationDialogSet::GetText error: Goodbye = 634";
    ASSERT_NE(std::string::npos, log.find(error));
    // The second search starts one character after the first hit, so finding nothing means that
    // the error stands in the log exactly once, although two sets were asked.
    EXPECT_EQ(std::string::npos, log.find(error, log.find(error) + 1)) << "once";
}

TEST_F(DialogSets, ThreeVoicesAreChosenAfreshTextsBreakAtBackslashN)
{
    // In the file the text reads SOME, a backslash and an n, then WORDS and one closing backslash;
    // the doubled ones are C++ escapes.
    LoadFile<ConversationDialogDirectory>(
        m_files, "conversation_dialog.xml",
        "<dialog_sets><dialog_set><personality>Standard</personality><dialog_entry><type>Goodbye</type>"
        "<text>SOME\\nWORDS\\</text><voice_over>a.ogg</voice_over><voice_over>b.ogg</voice_over>"
        "<voice_over>c.ogg</voice_over></dialog_entry></dialog_set></dialog_sets>");
    // If the picks are even, 60 draws miss a given one of three voices with a chance of (2/3)^60,
    // about 3 in 100 billion, so a failure points to the picking and not to bad luck.
    std::set<std::string> heard;
    for (int i = 0; i < 60; ++i)
        heard.insert(Dir()->GetDialogVoiceOver(Personality_Standard, DialogType_Goodbye));
    EXPECT_EQ((std::set<std::string>{"a.ogg", "b.ogg", "c.ogg"}), heard);
    // A backslash that ends a text stays, as in every text the game shows.
    EXPECT_EQ("SOME\nWORDS\\", Dir()->GetDialogSet(Personality_Standard)->GetText(DialogType_Goodbye));
}

TEST_F(DialogSets, BadEntriesAreReportedWithTheFileAndTheLaterOneWins)
{
    // Holds four mistakes, one for each report checked at the end: a line given twice, an unknown
    // line name, an entry without text, and a second set for the same personality.
    LoadFile<ConversationDialogDirectory>(
        m_files, "conversation_dialog.xml",
        "<dialog_sets><dialog_set><personality>Standard</personality>"
        "<dialog_entry><type>Goodbye</type><text>FIRST</text></dialog_entry>"
        "<dialog_entry><type>Goodbye</type><text>SECOND</text></dialog_entry>"
        "<dialog_entry><type>NoSuchLine</type><text>THIRD</text></dialog_entry>"
        "<dialog_entry><type>Thanks</type></dialog_entry></dialog_set>"
        "<dialog_set><personality>Standard</personality><dialog_entry><type>OnMyWay</type><text>FOURTH</text>"
        "</dialog_entry></dialog_set></dialog_sets>");
    const ConversationDialogSet* standard = Dir()->GetDialogSet(Personality_Standard);
    ASSERT_TRUE(standard);
    // The second Standard set is not merged with the first. It takes its place whole, so OnMyWay
    // is there and Goodbye is gone.
    EXPECT_EQ("FOURTH", standard->GetText(GetEnum(EnumMap::DialogType, "OnMyWay")));
    EXPECT_FALSE(standard->HasDialog(DialogType_Goodbye)) << "the second set replaces the first one's lines";
    // The Standard set with the two Goodbyes was replaced, so it cannot show which of them won. A
    // set for Zid with the same duplicate does.
    LoadFile<ConversationDialogDirectory>(m_files, "more_dialog.xml",
                                          "<dialog_sets><dialog_set><personality>Zid</personality>"
                                          "<dialog_entry><type>Goodbye</type><text>FIRST</text></dialog_entry>"
                                          "<dialog_entry><type>Goodbye</type><text>SECOND</text></dialog_entry>"
                                          "</dialog_set></dialog_sets>");
    EXPECT_EQ("SECOND", Dir()->GetDialogSet(Personality_Zid)->GetText(DialogType_Goodbye))
        << "in one set the later entry wins";
    const std::string log = LogText();
    for (const char* report : {"conversation_dialog.xml: the dialog \"Goodbye\" appears twice",
                               "conversation_dialog.xml: unknown name \"NoSuchLine\"",
                               "conversation_dialog.xml: \"dialog_entry\" lacks the required \"text\"",
                               "conversation_dialog.xml: the personality \"Standard\" has two dialog sets"})
        EXPECT_NE(std::string::npos, log.find(report)) << report;
}

// Like the fixture for dialog sets, but without the text directory: scripts refer to lines by type
// and hold no words to look up. The systems again come last among the members, so they are
// destroyed before the folders.
class Scripts : public ::testing::Test
{
protected:
    Scripts() { LogSystem::Get()->OpenLog(m_logDir.Path(), false); }
    std::string LogText() const { return ReadLogFile(m_logDir.Path()); }

    TempDir m_logDir;
    TempDir m_files;
    TestSystems m_systems{{"OptionSystem", "LogSystem", "TimeSystem", "ConversationScriptDirectory"}};
};

TEST_F(Scripts, TopicsResponsesAndConditionsAreReadInFileOrder)
{
    // The first topic fills the fields checked below and the second is empty. Two conditions are
    // used so that a field set in one can be seen unset in the other.
    LoadFile<ConversationScriptDirectory>(
        m_files, "conversation_script.xml",
        "<scripts><conversation_script><script_name>Officer</script_name>"
        "<topic><dialog>ComAdvice</dialog><dialog>Thanks</dialog>"
        "<condition><story_flag>LeaderComAccess</story_flag><story_flag>RevealPyroclast</story_flag>"
        "<min_rank>3</min_rank></condition><condition><in_same_room>TRUE</in_same_room></condition>"
        "<response><dialog>Goodbye</dialog><end_conversation>true</end_conversation>"
        "<add_story_flag_to_player>LeaderComAccess</add_story_flag_to_player></response>"
        "<add_story_flag_to_NPC>RevealPyroclast</add_story_flag_to_NPC>"
        "<remove_story_flag_from_player>LeaderComAccess</remove_story_flag_from_player>"
        "<remove_story_flag_from_player>RevealPyroclast</remove_story_flag_from_player>"
        "<tutorial_solved>StationHailed</tutorial_solved><hint_control>Forward</hint_control></topic>"
        "<topic/></conversation_script></scripts>");
    const ConversationScript* script = ConversationScriptDirectory::Get()->GetScript("Officer");
    ASSERT_TRUE(script);
    ASSERT_EQ(2u, script->topics.size());
    const ConversationTopic& topic = script->topics[0];
    // The whole vector is compared, so the order of the lines counts as well as their presence.
    EXPECT_EQ((std::vector<int>{GetEnum(EnumMap::DialogType, "ComAdvice"), GetEnum(EnumMap::DialogType, "Thanks")}),
              topic.dialogs);
    ASSERT_EQ(2u, topic.conditions.size());
    // Several flags within one condition gather in that condition's list; they do not make further
    // conditions.
    EXPECT_EQ(2u, topic.conditions[0].storyFlag.size());
    EXPECT_EQ(3, topic.conditions[0].minRank);
    // The second condition names no rank, so it holds the marker for an unset value and not a rank
    // of zero.
    EXPECT_EQ(ConversationCondition::kNotSet, topic.conditions[1].minRank) << "-999: off";
    // The file writes TRUE here and true in the response, and both are read as true.
    EXPECT_TRUE(topic.conditions[1].inSameRoom);
    ASSERT_EQ(1u, topic.responses.size());
    EXPECT_TRUE(topic.responses[0].endConversation);
    EXPECT_EQ(GetEnum(EnumMap::StoryFlag, "LeaderComAccess"), topic.responses[0].addStoryFlagToPlayer);
    EXPECT_EQ(GetEnum(EnumMap::StoryFlag, "RevealPyroclast"), topic.addStoryFlagToNPC);
    // Flags to remove are a list, so the repeated element keeps both entries, whereas the flag to
    // add is a single value.
    EXPECT_EQ(2u, topic.removeStoryFlagFromPlayer.size());
    EXPECT_EQ(GetEnum(TutorialFunctionName, "StationHailed"), topic.tutorialSolved);
    EXPECT_EQ(1, topic.hintControl);
    EXPECT_TRUE(script->topics[1].dialogs.empty()) << "a topic of no lines";
}

TEST_F(Scripts, ADuplicateNameReplacesTheTopicsAndBadNamesAreReportedWithTheFile)
{
    // The two scripts share a name but differ in their topics, so the topics that remain show
    // which script was kept.
    LoadFile<ConversationScriptDirectory>(
        m_files, "conversation_script.xml",
        "<scripts><conversation_script><script_name>Officer</script_name><topic><dialog>Thanks</dialog></topic>"
        "</conversation_script><conversation_script><script_name>Officer</script_name>"
        "<topic><dialog>Bogus</dialog><response><end_conversation>true</end_conversation></response></topic>"
        "</conversation_script></scripts>");
    const ConversationScript* script = ConversationScriptDirectory::Get()->GetScript("Officer");
    ASSERT_TRUE(script);
    // One topic, not two: the later script's topics replace the earlier ones and are not appended
    // to them.
    ASSERT_EQ(1u, script->topics.size());
    // The unknown name is not dropped from the list. It stays as an entry of 0, so code that walks
    // the lines must expect one.
    EXPECT_EQ(std::vector<int>{0}, script->topics[0].dialogs) << "an unknown line is no line";
    // The response itself is kept even though its required line is missing, with None in the
    // line's place.
    EXPECT_EQ(DialogType_None, script->topics[0].responses[0].dialog) << "a response without its line";
    EXPECT_EQ(nullptr, ConversationScriptDirectory::Get()->GetScript("officer")) << "names are case-sensitive";
    const std::string log = LogText();
    for (const char* report : {"conversation_script.xml: the conversation script \"Officer\" appears twice",
                               "conversation_script.xml: unknown name \"Bogus\"",
                               "conversation_script.xml: \"response\" lacks the required \"dialog\""})
        EXPECT_NE(std::string::npos, log.find(report)) << report;
}

// --- Conversation data ---------------------------------------------------------------

class TalkData : public ::testing::Test
{
protected:
    TalkData()
    {
        // The template mixes what a new person takes over (script, volume, greetings) with what he
        // must not: a running conversation, 9, and a hail request from 1200 at time 900. Three
        // greetings are enough to show the rotation wrapping round.
        m_world.LoadTemplates("<people><person><template>talker</template><name>Talker</name><mesh>Person.mesh</mesh>"
                              "<conversation_data><personality>Ostravine</personality><conversation_script>Officer"
                              "</conversation_script><greeting_voice_over>one.ogg</greeting_voice_over>"
                              "<greeting_voice_over>two.ogg</greeting_voice_over><greeting_voice_over>three.ogg"
                              "</greeting_voice_over><voice_over_volume>0.7</voice_over_volume><current_conversation>9"
                              "</current_conversation><hail_request_mid>1200</hail_request_mid><hail_request_time>900"
                              "</hail_request_time></conversation_data></person></people>");
    }
    // Makes another person on each call, so a test that needs the same one again keeps the
    // pointer.
    Person* Talker() { return m_world.Spawn("talker"); }

    PersonWorld m_world{Scene::KindStation};
};

TEST_F(TalkData, GreetingsRotateFromTheSecondAndTheRotationIsSaved)
{
    Person* talker = Talker();
    ConversationData* data = talker->GetConversationData();
    // A record made without an owner and without loading anything has the default trigger radius
    // of 4.
    EXPECT_EQ(4.0f, ConversationData(nullptr).GetTriggerRadius());
    std::vector<std::string> heard;
    for (int i = 0; i < 4; ++i)
        heard.push_back(data->GetNextGreetingVoiceOver());
    // The position moves on before the greeting is read. From 0 it goes to 1, 2, back to 0 and to
    // 1 again, giving two, three, one, two.
    EXPECT_EQ((std::vector<std::string>{"two.ogg", "three.ogg", "one.ogg", "two.ogg"}), heard);
    // A save holds only the differences from the template, so it is loaded over a copy of the
    // template's data. The copy supplies the three greetings and the save the position reached, 1,
    // from which the next call moves on to three.ogg.
    ConversationData reloaded(*PersonFactory::Get()->FindTemplate("talker")->GetConversationData(), talker);
    reloaded.LoadXML(data->SaveXML("conversation_data"));
    EXPECT_EQ("three.ogg", reloaded.GetNextGreetingVoiceOver()) << "the rotation carries across a save";
}

TEST_F(TalkData, ANewPersonStartsInNoConversationAndWithoutHailRequests)
{
    const Person* tmpl = PersonFactory::Get()->FindTemplate("talker");
    ASSERT_TRUE(tmpl);
    // The template really does hold the conversation and the request. Without these two checks,
    // their absence in the new person would prove nothing.
    EXPECT_TRUE(tmpl->GetConversationData()->HasCurrentConversation());
    EXPECT_EQ(900.0f, tmpl->GetConversationData()->GetHailRequestTime(1200));
    Person* talker = Talker();
    EXPECT_FALSE(talker->GetConversationData()->HasCurrentConversation());
    // A time of -1 means that there is no request from that MID.
    EXPECT_EQ(-1.0f, talker->GetConversationData()->GetHailRequestTime(1200));
    EXPECT_EQ("Officer", talker->GetConversationData()->GetConversationScript());
    EXPECT_FLOAT_EQ(0.7f, talker->GetConversationData()->GetVoiceOverVolume());
}

TEST_F(TalkData, ASaveWritesWhatDiffersFromTheTemplateAndEveryHailRequest)
{
    Person* talker = Talker();
    ConversationData* data = talker->GetConversationData();
    // An untouched person saves an empty element, although his template has a conversation and a
    // hail request that he did not take over.
    EXPECT_EQ(0, data->SaveXML("conversation_data").CountAllChildren()) << "equal to its template";
    // The three changes are made in another order than the one expected in the save, so the key
    // list also shows that the save's order does not follow the order of the changes.
    data->AddHailRequest(1300, TimeSystem::Get()->GetGameTime() + 30.0f);
    data->SetConversationScript("Mission Officer");
    data->SetPersonality(Personality_Zid);
    const XmlElement saved = data->SaveXML("conversation_data");
    // Names are gathered in document order and compared as a whole, so an unchanged value written
    // by mistake would fail the test too.
    std::vector<std::string> keys;
    for (const XmlElement& child : saved.Children())
        keys.push_back(child.GetName());
    EXPECT_EQ((std::vector<std::string>{"personality", "hail_request_mid", "hail_request_time", "conversation_script"}),
              keys)
        << "no voices, no volume";
    ConversationData back(*PersonFactory::Get()->FindTemplate("talker")->GetConversationData(), talker);
    // The save goes over a fresh copy of the template's data, as a reload needs, and must bring
    // back all three changes.
    back.LoadXML(saved);
    EXPECT_FLOAT_EQ(TimeSystem::Get()->GetGameTime() + 30.0f, back.GetHailRequestTime(1300));
    EXPECT_EQ("Mission Officer", back.GetConversationScript());
    EXPECT_EQ(Personality_Zid, back.GetPersonality());
    // Pairs of unequal lists keep the complete pairs.
    ConversationData uneven(talker);
    // MIDs and times are matched by position: 5 gets 120, while 6 has no time beside it and is
    // left out, which reads back as -1.
    uneven.LoadXML(ParseElement("<conversation_data><hail_request_mid>5</hail_request_mid><hail_request_mid>6"
                                "</hail_request_mid><hail_request_time>120</hail_request_time></conversation_data>"));
    EXPECT_EQ(120.0f, uneven.GetHailRequestTime(5));
    EXPECT_EQ(-1.0f, uneven.GetHailRequestTime(6));
}

TEST_F(TalkData, TheAlternativeLinesServeThePersonalityEqualToTheAlternativeOne)
{
    Person* talker = Talker();
    // Built from the owner alone and not from the template, so the template's personality,
    // Ostravine, does not come in and both personalities start as None.
    ConversationData data(talker);
    data.LoadXML(ParseElement("<conversation_data><greeting_voice_over>own.ogg</greeting_voice_over>"
                              "<greeting_voice_over_alt>alt.ogg</greeting_voice_over_alt></conversation_data>"));
    EXPECT_EQ("alt.ogg", data.GetNextGreetingVoiceOver()) << "both personalities None";
    // The alternative personality is still None, so Zid no longer equals it and the ordinary
    // greetings serve again.
    data.SetPersonality(Personality_Zid);
    EXPECT_EQ("own.ogg", data.GetNextGreetingVoiceOver());
}

// The line a person says when a friend shoots him is picked once and kept;
// the alternative personality has its own list (one line here, so the kept
// pick of the longer list is made afresh). Taunts are picked anew each time.
TEST_F(TalkData, TheFriendlyFireLineIsPickedOnceAndTauntsAfreshEachTime)
{
    ConversationData data(Talker());
    data.LoadXML(ParseElement(
        "<conversation_data><friendly_fire_voice_over>a.ogg</friendly_fire_voice_over>"
        "<friendly_fire_voice_over>b.ogg</friendly_fire_voice_over><friendly_fire_voice_over>c.ogg"
        "</friendly_fire_voice_over><friendly_fire_voice_over>d.ogg</friendly_fire_voice_over>"
        "<friendly_fire_voice_over_alt>alt.ogg</friendly_fire_voice_over_alt>"
        "<voice_over_alt_personality>Zid</voice_over_alt_personality>"
        "<death_taunt_voice_over>x.ogg</death_taunt_voice_over><death_taunt_voice_over>y.ogg"
        "</death_taunt_voice_over><death_taunt_voice_over>z.ogg</death_taunt_voice_over></conversation_data>"));
    ASSERT_TRUE(data.HasFriendlyFireVoiceOver());
    const std::string first = data.GetFriendlyFireVoiceOver();
    // Any of the four lines may be the pick, so it is searched for in a string that lists them
    // all.
    EXPECT_NE(std::string::npos, std::string("a.ogg b.ogg c.ogg d.ogg").find(first)) << first;
    // If each call picked evenly among four lines, 20 calls would all repeat the first with a
    // chance of 1 in 4^20, roughly one in a trillion.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(first, data.GetFriendlyFireVoiceOver());
    // Zid is the alternative personality named in the data, so from here on the alternative list
    // serves.
    data.SetPersonality(Personality_Zid);
    EXPECT_EQ("alt.ogg", data.GetFriendlyFireVoiceOver());

    std::set<std::string> taunts;
    // Sixty draws from three taunts make it practically certain that each is heard, if the picks
    // are even.
    for (int i = 0; i < 60; ++i)
        taunts.insert(ConversationData::PickRandomVoiceOver(data.GetDeathTauntVoiceOver()));
    EXPECT_EQ((std::set<std::string>{"x.ogg", "y.ogg", "z.ogg"}), taunts);
    // Counted just before the two requests that have no line to give. Both return an empty string
    // and together raise the count by two, so callers should ask HasFriendlyFireVoiceOver first;
    // that question adds nothing to the count.
    const int asserts = LogSystem::Get()->GetCountedAssertTotal();
    EXPECT_EQ("", ConversationData::PickRandomVoiceOver({}));
    ConversationData silent(Talker());
    EXPECT_FALSE(silent.HasFriendlyFireVoiceOver());
    EXPECT_EQ("", silent.GetFriendlyFireVoiceOver());
    EXPECT_EQ(asserts + 2, LogSystem::Get()->GetCountedAssertTotal());
}

TEST_F(TalkData, DisablingTalkTakesThePlayersOfferToTalkAwayAtOnce)
{
    Person* talker = Talker();
    Person* player = m_world.Spawn("talker", Ogre::Vector3(1.0f, 0.0f, 0.0f));
    // SetTalkDisabled is not told who the player is, so he has to be known to IntroSystem before
    // talk is disabled.
    IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);
    player->GetUsageData()->AddEntry(UsageType_Talk, talker->GetMID(), -1.0f, "");
    // Makes sure that the offer was there at first, so its absence later is the work of
    // SetTalkDisabled.
    ASSERT_TRUE(player->GetUsageData()->HasUsage(UsageType_Talk, talker->GetMID()));
    talker->GetConversationData()->SetTalkDisabled(true);
    EXPECT_TRUE(talker->GetConversationData()->IsTalkDisabled());
    EXPECT_FALSE(player->GetUsageData()->HasUsage(UsageType_Talk, talker->GetMID()));
    IntroSystem::Get()->SetPlayerMIDs(0, 0);
}
}

// The people of the sample's stations answer when the player talks to them,
// and speak: each template placed in a station by the initial game (the crew
// and the colonists who walk them) names a script of conversation_script.xml, and every
// line those scripts say (their topics; the player's answers are silent)
// has a voice in the Standard set that the build has made. A vendor with wares
// (other than an engineer) opens his shop when talked to instead, so he needs
// no script, but his shop greets the player with a description the texts hold.
TEST(SampleTalk, TheStationsPeopleAnswerAndSpeakTheirLines)
{
    const std::string sheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
    // The nodes used below are only handles into these documents, so the documents must live as
    // long as the test uses them.
    pugi::xml_document people, scripts, dialogs, game, texts;
    ASSERT_TRUE(people.load_file((sheets + "person.xml").c_str()));
    ASSERT_TRUE(texts.load_file((sheets + "english_loc.xml").c_str()));
    ASSERT_TRUE(scripts.load_file((sheets + "conversation_script.xml").c_str()));
    ASSERT_TRUE(dialogs.load_file((sheets + "conversation_dialog.xml").c_str()));
    ASSERT_TRUE(game.load_file((sheets + "initial_game.xml").c_str()));
    // Maps a line's type to its voice file. A line without a voice_over gets an empty string,
    // since child_value returns one for a missing child.
    std::map<std::string, std::string> voices;
    for (const pugi::xml_node set : dialogs.child("dialog_sets").children("dialog_set"))
        if (std::string(set.child_value("personality")) == "Standard")
            for (const pugi::xml_node entry : set.children("dialog_entry"))
                voices[entry.child_value("type")] = entry.child_value("voice_over");
    // A set, because a template may be placed in several stations and needs checking only once.
    std::set<std::string> templates;
    // Finds the instances at any depth below a station; the text of each element is the template's
    // name.
    for (const pugi::xpath_node placed : game.select_nodes("//station//person_instance"))
        templates.insert(placed.node().child_value());
    // Colonists come aboard with the ships and walk the stations.
    templates.insert("colonist");
    // Guards the loop below: if the query found nothing, the loop would check next to nobody and
    // the test would pass without having seen the crew.
    for (const char* crew : {"mission officer", "bounty officer", "combat trainer", "holo simulator", "cartographer",
                             "communications officer"})
        EXPECT_TRUE(templates.count(crew)) << crew << " is not in a station of the initial game";
    for (const std::string& name : templates)
    {
        // The name is placed between apostrophes in the query, so it must not contain one itself.
        const pugi::xml_node person = people.select_node(("/people/person[template='" + name + "']").c_str()).node();
        ASSERT_TRUE(person) << name;
        const pugi::xml_node shop = person.child("shop_data");
        // It takes at least one item to make a vendor. An engineer with wares fails this condition
        // on purpose and goes on to the script checks.
        if (shop.child("shop_item") && std::string(person.child_value("occupation")) != "Engineer")
        {
            const std::string description = shop.child_value("vendor_description");
            // The description is a text key, so it must be filled in and also appear as an ID in
            // the English texts.
            EXPECT_TRUE(!description.empty() && texts.select_node(("//ID[text()='" + description + "']").c_str()))
                << name << " sells with no description \"" << description << "\"";
            continue;
        }
        // A person without conversation_data gives an empty string here, as pugixml lets a missing
        // node be read like an empty one.
        const std::string script = person.child("conversation_data").child_value("conversation_script");
        EXPECT_FALSE(script.empty()) << name << " offers to talk but has nothing to say";
        const pugi::xml_node found =
            scripts.select_node(("/scripts/conversation_script[script_name='" + script + "']").c_str()).node();
        // An empty script name was reported just above, so it is let through here to avoid a
        // second failure for the same cause. With no script found, the loop over topics runs zero
        // times.
        EXPECT_TRUE(found || script.empty()) << name << ": no script \"" << script << "\"";
        for (const pugi::xml_node topic : found.children("topic"))
        {
            const std::string line = topic.child_value("dialog");
            // A line missing from the Standard set yields an empty voice, the same as a line that
            // has no voice_over, so one check covers both.
            const std::string voice = voices[line];
            EXPECT_FALSE(voice.empty()) << name << " says " << line << " without a voice";
            if (!voice.empty())
            {
                // Looks in the build's output folder and not in the sources, so a voice that is
                // named but was not produced fails here.
                EXPECT_TRUE(std::ifstream(std::string(TALMIREK_STAGE_DIR) + "/media/sound/" + voice).good())
                    << voice << " was not made";
            }
        }
    }
}
