// The credits (captions and pictures in their time windows, their music and
// their end) and the help (topics in a ring, pictures scaled to the text,
// imageset names from the data kept to plain names).
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/EnumMap.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/UIScreenType.h"
#include "core/UIText.h"
#include "core/XML.h"
#include "input/ControlMapEntry.h"
#include "input/ControlScheme.h"
#include "input/DeviceInput.h"
#include "input/InputControl.h"
#include "input/InputSystem.h"
#include "screens/UICredits.h"
#include "screens/UIHelp.h"
#include "screens/UIMainMenu.h"
#include "sound/SoundLibrary.h"
#include "sound/SoundSystem.h"
#include "story/TutorialSystem.h"
#include "support/LoopbackSound.h"
#include "support/TestSupport.h"
#include "support/UITestWorld.h"
#include "ui/UIHint.h"
#include "ui/UISystem.h"

namespace
{
// A parse failure is only recorded, with the whole text in the message, and the false root is
// still returned. The test that called it therefore goes on, and its own checks then show what a
// missing root leads to.
XmlElement ParsedXml(const std::string& text)
{
    xmlp::ParseError error;
    XmlElement root = xmlp::ParseDocument(text, error);
    EXPECT_TRUE(root) << text;
    return root;
}

// Any window path works here, and the help and main menu tests use it as well. A path that is not
// found is named in the failure message, which points to a renamed window rather than to the
// screen's logic.
CEGUI::Window* CreditsWindow(const std::string& path)
{
    CEGUI::Window* window = UISystem::FindWindow(path);
    EXPECT_NE(window, nullptr) << path;
    return window;
}

// Opens a screen of the start page the way the player does: its button.
void ClickMenuAction(UITestWorld& world, int action)
{
    // The menu has to be active and on its start page before the slots are read, since
    // GetSlotAction is asked about the page shown at that moment.
    world.UI().SetScreenActive(UIScreen_MainMenu, true, true);
    UIMainMenu* menu = world.UI().GetScreen<UIMainMenu>();
    menu->ShowMenuPage(UIMainMenu::Page_Start);
    // The button is found by its action, not by a fixed position, so reordering the menu does not
    // break the tests. Slots count from 0 and the windows from 1: the action in slot 2 belongs to
    // "MainMenu/Button3".
    for (int slot = 0; slot < UIMainMenu::kSlotCount; ++slot)
        if (menu->GetSlotAction(slot) == action)
        {
            CEGUI::Window* button = CreditsWindow("MainMenu/Button" + std::to_string(slot + 1));
            CEGUI::WindowEventArgs args(button);
            // Firing the event runs the handlers subscribed to the button directly, so no mouse
            // position or screen layout takes part in the click.
            button->fireEvent(CEGUI::PushButton::EventClicked, args);
            return;
        }
    // Reached only when no slot holds the action. This does not stop the calling test, so callers
    // that need the screen check IsActive with an ASSERT afterwards.
    ADD_FAILURE() << "no button for action " << action;
}

// Two overlapping captions, one picture, finished at 14 s.
const char* const kCreditsXml = "<credits>"
                                "<text><start>10</start><end>13</end><text>CREDITS_TITLE</text>"
                                "<text_colour>FFE0C060</text_colour></text>"
                                "<text><start>11</start><end>14</end><text>CREDITS_THANKS</text></text>"
                                "<background><start>0</start><end>14</end><image>credits_intro</image></background>"
                                "<finished>14</finished></credits>";
}

// The XML is loaded before the button is clicked, so the run starts with the captions in place.
// The samples fall in the fade in, the full part and the fade out of the first caption, and the
// last two also fall inside the second caption's window, which opens at 11 s.
TEST(UICredits, CaptionsFadeInAndOutInTheirWindowsAndTheFirstOneWins)
{
    UITestWorld world;
    auto* credits = world.UI().GetScreen<UICredits>();
    credits->LoadXML(ParsedXml(kCreditsXml));
    ClickMenuAction(world, UIMainMenu::Action_Credits);
    ASSERT_TRUE(credits->IsActive());
    const std::string title = TextDirectory::Get()->LookupText("CREDITS_TITLE");

    // Times are seconds since the credits opened. The first caption runs from 10 to 13 with a fade
    // of one second at each end: 10.5 is half a second in, so 0.5; 11.5 is clear of both fades, so
    // 1; 12.25 is 0.75 s before the end, so 0.75.
    const struct
    {
        float at;
        float alpha;
    } cases[] = {{10.5f, 0.5f}, {11.5f, 1.0f}, {12.25f, 0.75f}};
    float now = 0.0f;
    for (const auto& c : cases)
    {
        // Step takes the time that passes, not a point in time, so the difference to the last
        // sample is handed over: 10.5, then 1.0, then 0.75.
        world.Step(c.at - now);
        now = c.at;
        CEGUI::Window* text = CreditsWindow("Credits/Text");
        EXPECT_TRUE(text->isVisible()) << c.at;
        // The caption's colour is put before the words as a CEGUI formatting tag. The wanted title
        // comes from the text directory, so the check holds whatever the text says.
        EXPECT_EQ(std::string(text->getText().c_str()), "[colour='FFE0C060']" + title)
            << "the first of two, at " << c.at;
        // The shadow gets the same words without the colour tag, since a tag inside the text would
        // colour the shadow like the caption.
        EXPECT_EQ(std::string(CreditsWindow("Credits/TextShadow")->getText().c_str()), title);
        EXPECT_NEAR(text->getAlpha(), c.alpha, 1e-3) << c.at;
    }
    // The data gives a single name, which serves as both the imageset and the image in it, hence
    // the doubled form.
    EXPECT_EQ(std::string(CreditsWindow("Credits/Background")->getProperty("Image").c_str()),
              "credits_intro/credits_intro");

    // From 12.25 this adds 1.75 s and lands on 14 exactly. The finishing time itself still counts
    // as running, and only a frame beyond it closes the credits.
    world.Step(14.0f - now);
    EXPECT_TRUE(credits->IsActive()) << "at the finishing time they still run";
    world.Step(0.1f);
    EXPECT_FALSE(credits->IsActive()) << "they end on the frame after it";
    EXPECT_TRUE(world.UI().IsScreenActive(UIScreen_MainMenu)) << "back on the menu";
}

TEST(UICredits, APictureIsTheLargestOfItsShapeInNinetyPercentOfTheScreen)
{
    const struct
    {
        float aspect;
        float width;
        float height;
    } cases[] = {{4.0f / 3.0f, 0.9f, 0.675f}, {16.0f / 9.0f, 0.9f, 0.9f}};
    for (const auto& c : cases)
    {
        const CEGUI::USize size = UICredits::PictureSize(1920.0f, 1080.0f, c.aspect);
        EXPECT_NEAR(size.d_width.d_scale, c.width, 1e-5) << c.aspect;
        EXPECT_NEAR(size.d_height.d_scale, c.height, 1e-5) << c.aspect;
    }
    // At 0.75 s in a window of 1.5 s the fade out has begun before the fade in is complete, so
    // even the middle of the window stays below full alpha.
    EXPECT_LT(UICredits::WindowAlpha(0.0f, 1.5f, 0.75f), 1.0f) << "a short window never reaches full alpha";
}

// Three faults sit in one document: a colour that is not hexadecimal, a picture that does not
// exist and no finishing time. Each is reported or replaced on its own, and the caption survives
// them all.
TEST(UICredits, BadDataIsReportedAndTheCreditsRunOn)
{
    UITestWorld world;
    auto* credits = world.UI().GetScreen<UICredits>();
    // The count is compared before and after loading, so asserts raised while the world was set up
    // do not matter.
    const int before = world.Asserts();
    credits->LoadXML(ParsedXml("<credits><text><start>0</start><end>5</end><text>CREDITS_TITLE</text>"
                               "<text_colour>FF']bad</text_colour></text>"
                               "<background><start>0</start><end>5</end><image>no_such_set</image></background>"
                               "</credits>"));
    EXPECT_GT(world.Asserts(), before) << "no finishing time";
    // An ASSERT, because the next line reads the first caption and must not run on an empty list.
    ASSERT_EQ(credits->GetCaptions().size(), 1u);
    // The colour ends up inside a [colour='...'] tag, where the quote and bracket of "FF']bad"
    // would close the tag early. Opaque white takes its place.
    EXPECT_EQ(credits->GetCaptions()[0].GetTextColour(), "FFFFFFFF") << "a colour that is no colour is refused";
    credits->SetActive(true, false);
    // A frame of no length is enough: the picture's window opens at 0, so it is already due.
    world.Step(0.0f);
    EXPECT_NE(world.LogText().find("no picture \"no_such_set\""), std::string::npos);
}

TEST(UICredits, EndedWithoutTheMenuTheyBringItUpAndTheGameSoundWaitsForTheResume)
{
    UITestWorld world;
    SoundSystem* sound = SoundSystem::Get();
    auto* credits = world.UI().GetScreen<UICredits>();
    credits->LoadXML(ParsedXml(kCreditsXml));
    // The end of the game: the clock stands, its sound stopped by whoever
    // ended it, and the credits run on their own.
    TimeSystem::Get()->SetPaused(true, false);
    for (int group : {SoundSystem::Group3D, SoundSystem::GroupUI, SoundSystem::GroupSoundtrack})
        sound->PauseChannelGroup(group, true);
    credits->SetActive(true, false);
    ASSERT_FALSE(world.UI().IsScreenActive(UIScreen_MainMenu));
    // 57 steps of 0.25 s make 14.25 s, just past the finishing time of 14. The credits get there
    // although the game clock is paused, so they must not take their time from it.
    for (int i = 0; i < 57; ++i)
        world.Step(0.25f);
    EXPECT_FALSE(credits->IsActive()) << "ended after the finishing time";
    EXPECT_TRUE(world.UI().IsScreenActive(UIScreen_MainMenu)) << "the menu comes up";
    EXPECT_EQ(world.UI().GetScreen<UIMainMenu>()->GetCurrentPage(), UIMainMenu::Page_Start);
    // Ending the credits frees the UI group only. The 3D group stays paused until TimeSystem is
    // resumed below, which also frees the soundtrack group.
    EXPECT_FALSE(sound->IsChannelGroupPaused(SoundSystem::GroupUI)) << "the menu is heard at once";
    EXPECT_TRUE(sound->IsChannelGroupPaused(SoundSystem::Group3D)) << "the world is not heard in the menu";
    // The game resumed: the world's sound and the music with it.
    TimeSystem::Get()->SetPaused(false, false);
    EXPECT_FALSE(sound->IsChannelGroupPaused(SoundSystem::Group3D));
    EXPECT_FALSE(sound->IsChannelGroupPaused(SoundSystem::GroupSoundtrack));
}

// The sound system works on a loopback device here, so the mix can be rendered into memory and
// measured. The real MP3 is copied into the temporary directory first, which puts the decoder
// under test as well as the start and stop of the stream.
TEST(UICredits, TheirMusicPlaysOnLoopbackAndStopsWithThem)
{
    UITestWorld world;
    TempDir files;
    files.Write("media/sound/soundtrack/Quorvel_OT_Combat2.mp3",
                ReadTextFile(std::string(TALMIREK_STAGE_DIR) + "/media/sound/soundtrack/Quorvel_OT_Combat2.mp3"));
    const std::string oldCwd = StartLoopbackSound(files);
    SoundSystem* sound = SoundSystem::Get();
    auto* credits = world.UI().GetScreen<UICredits>();
    credits->LoadXML(ParsedXml(kCreditsXml));
    credits->SetActive(true, false);
    // Being active shows only that the stream was started. The level measured below shows that
    // samples really come out of it.
    EXPECT_TRUE(sound->IsSoundStreamActive(UICredits::kCreditsMusic));
    sound->Tick(0.016f);
    const std::vector<float> mixed = audiotest::Render(*sound->GetDevice(), 22050);
    EXPECT_GT(audiotest::Rms(mixed), 0.001) << "the MP3 is heard";
    credits->SetActive(false, false);
    // Closing the credits starts a fade and does not cut the music off. The world's step and the
    // 30 ticks of 0.1 s leave ample time for it to finish before the stream is checked.
    world.Step(2.5f);
    for (int i = 0; i < 30; ++i)
        sound->Tick(0.1f);
    EXPECT_FALSE(sound->IsSoundStreamActive(UICredits::kCreditsMusic)) << "faded out with the credits";
    // The loopback instance is replaced by a new one and the working directory put back before the
    // locals go out of scope. The world was declared first and is destroyed last, so a sound
    // system exists while it is torn down.
    SoundSystem::Destroy();
    SoundSystem::Create();
    ASSERT_EQ(chdir(oldCwd.c_str()), 0);
}

// At the end of the game its own soundtrack plays under the credits: they
// start no music of their own, and closing them fades it out over five
// seconds.
TEST(UICredits, UnderTheEndOfTheGameSoundtrackTheyPlayNoMusicAndFadeItOutOverFiveSeconds)
{
    UITestWorld world;
    TempDir files;
    const std::string oldCwd = StartLoopbackSound(files);
    SoundSystem* sound = SoundSystem::Get();
    const int endOfGame = GetEnum(EnumMap::SoundType, "EndOfGameSoundtrack");
    // The file name is taken from the sound library, so the tone written below lies where the
    // library looks for this soundtrack. It has to be written before the stream is started.
    const std::string endFile = sound->GetLibrary().GetSoundFile(endOfGame);
    ASSERT_FALSE(endFile.empty());
    const std::vector<char> tone = audiotest::MakeToneFile(300.0, 8.0, 0.5f);
    files.Write("media/sound/" + endFile, std::string(tone.begin(), tone.end()));
    sound->PlayLibrarySoundStream(endOfGame, SoundSystem::GroupSoundtrack, true, 1.0f);
    ASSERT_TRUE(sound->IsLibrarySoundStreamActive(endOfGame));

    auto* credits = world.UI().GetScreen<UICredits>();
    credits->LoadXML(ParsedXml(kCreditsXml));
    credits->SetActive(true, false);
    // The game's soundtrack is already active when the credits open, and that is what keeps their
    // own music from starting.
    EXPECT_FALSE(sound->IsSoundStreamActive(UICredits::kCreditsMusic));
    // A pause of the game leaves the cut-scene group playing under the
    // credits; without them it pauses it with the world's sound.
    for (const bool creditsShown : {true, false})
    {
        credits->SetActive(creditsShown, false);
        TimeSystem::Get()->SetPaused(true, true);
        EXPECT_EQ(sound->IsChannelGroupPaused(SoundSystem::GroupCutscene), !creditsShown) << creditsShown;
        EXPECT_TRUE(sound->IsChannelGroupPaused(SoundSystem::Group3D)) << creditsShown;
        TimeSystem::Get()->SetPaused(false, true);
        EXPECT_FALSE(sound->IsChannelGroupPaused(SoundSystem::GroupCutscene)) << creditsShown;
    }
    // The last pass of the loop left the credits closed, so they are opened again to give the fade
    // a closing to start from.
    credits->SetActive(true, false);
    credits->SetActive(false, false);
    // The two loops bracket the fade of five seconds: 40 ticks of 0.1 s make 4 s, when the stream
    // must still be there, and 15 more make 5.5 s, when it must be gone.
    for (int i = 0; i < 40; ++i)
        sound->Tick(0.1f);
    EXPECT_TRUE(sound->IsLibrarySoundStreamActive(endOfGame)) << "still fading after four seconds";
    for (int i = 0; i < 15; ++i)
        sound->Tick(0.1f);
    EXPECT_FALSE(sound->IsLibrarySoundStreamActive(endOfGame)) << "gone after five";
    SoundSystem::Destroy();
    SoundSystem::Create();
    ASSERT_EQ(chdir(oldCwd.c_str()), 0);
}

// The back key ends the credits early, back on the menu's start page; the
// caption and picture are gone when they are shown again.
TEST(UICredits, TheBackKeyEndsThemEarlyAndTheyLeaveNothingShown)
{
    UITestWorld world;
    auto* credits = world.UI().GetScreen<UICredits>();
    credits->LoadXML(ParsedXml(kCreditsXml));
    ClickMenuAction(world, UIMainMenu::Action_Credits);
    ASSERT_TRUE(credits->IsActive());
    // 10.5 s lies inside both the first caption's window and the picture's, so there is something
    // on screen to clear. The ASSERT after it keeps the later checks for emptiness from passing
    // for nothing.
    world.Step(10.5f);
    ASSERT_FALSE(std::string(CreditsWindow("Credits/Text")->getText().c_str()).empty());
    EXPECT_TRUE(world.UI().HandleBackKey());
    EXPECT_FALSE(credits->IsActive());
    EXPECT_TRUE(world.UI().IsScreenActive(UIScreen_MainMenu));
    EXPECT_EQ(world.UI().GetScreen<UIMainMenu>()->GetCurrentPage(), UIMainMenu::Page_Start);
    // No frame is stepped after the back key, so the caption and the picture have to be cleared by
    // the closing itself.
    EXPECT_EQ(std::string(CreditsWindow("Credits/Text")->getText().c_str()), "");
    EXPECT_EQ(std::string(CreditsWindow("Credits/Background")->getProperty("Image").c_str()), "");
}

// --- Help ----------------------------------------------------------------------------------------

namespace
{
// Four topics, numbered 0 to 3 by their order: a picture at half width, text alone, an imageset
// name with a path in it, and a picture of width 0. The last repeats the names of the first, so
// the tests tell the two apart by index and not by title.
const char* const kHelpTopics = "<tutorials>"
                                "<help><help_topic>HELP_TOPIC_MOVING</help_topic><imageset>HelpImages</imageset>"
                                "<image>Moving</image><image_width_scale>0.5</image_width_scale>"
                                "<help_text>HELP_TEXT_MOVING</help_text></help>"
                                "<help><help_topic>HELP_TOPIC_EQUIPMENT</help_topic>"
                                "<help_text>HELP_TEXT_EQUIPMENT</help_text></help>"
                                "<help><help_topic>HELP_TOPIC_FLYING</help_topic><imageset>../cegui/title</imageset>"
                                "<image>title</image><help_text>HELP_TEXT_FLYING</help_text></help>"
                                "<help><help_topic>HELP_TOPIC_MOVING</help_topic><imageset>HelpImages</imageset>"
                                "<image>Moving</image><image_width_scale>0</image_width_scale>"
                                "<help_text>HELP_TEXT_MOVING</help_text></help>"
                                "</tutorials>";

// Returns the raw text with its formatting tags, which lets the tests check the picture's tag as
// well as the words.
std::string HelpText()
{
    return CreditsWindow("Help/HelpText")->getText().c_str();
}

void ClickHelp(const char* button)
{
    CEGUI::Window* window = CreditsWindow(std::string("Help/") + button);
    CEGUI::WindowEventArgs args(window);
    window->fireEvent(CEGUI::PushButton::EventClicked, args);
}

// The player's control schemes, as the game starts with them.
void LoadControlSchemes()
{
    // The folder has to be set before loading, so that the schemes come from the source tree and
    // not from wherever the test happens to run.
    InputSystem::Get()->m_defaultSchemeFolder = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
    InputSystem::Get()->LoadControlSchemes();
}

// A topic's text as the screen shows it, its keys named.
std::string ShownHelpText(const char* id)
{
    return UIHint::InsertBoundKeys(TextDirectory::Get()->LookupText(id));
}

// The ID of a list item is the topic's index from 0, so it can be compared with GetCurrentTopic.
// With nothing selected the result is -1, which no topic has.
int SelectedTopic()
{
    auto* list = static_cast<CEGUI::Listbox*>(CreditsWindow("Help/TopicList"));
    const CEGUI::ListboxItem* item = list->getFirstSelectedItem();
    return item ? static_cast<int>(item->getID()) : -1;
}
}

TEST(UIHelp, StepsThroughTheTopicsInARingAndReopensOnTheLastOne)
{
    UITestWorld world;
    LoadControlSchemes();
    TutorialSystem::Get()->LoadHelpTopics(ParsedXml(kHelpTopics));
    // A width in pixels with no relative part makes the picture's size independent of the screen.
    // The border takes 15 of the 415 pixels. It is set before the help opens, since the first
    // topic's picture is scaled on opening.
    CreditsWindow("Help/HelpText")->setWidth(CEGUI::UDim(0.0f, 415.0f));
    ClickMenuAction(world, UIMainMenu::Action_Help);
    auto* help = world.UI().GetScreen<UIHelp>();
    ASSERT_TRUE(help->IsActive());
    EXPECT_FALSE(CreditsWindow("MainMenu")->isVisible()) << "the help covers the menu";
    EXPECT_EQ(SelectedTopic(), 0);
    // 0.5 of the 400 pixels inside the border: a 1024 x 512 picture at 200 x 100.
    EXPECT_EQ(HelpText().find("[image-width='200'][image-height='100'][colour='FFFFFFFF'][image='HelpImages/Moving']"),
              0u)
        << HelpText();
    EXPECT_NE(HelpText().find(ShownHelpText("HELP_TEXT_MOVING")), std::string::npos);

    // With four topics the step back from 0 goes to 3 and the step on from 3 goes to 0. The clicks
    // after that visit 1, 2 and 3, so the help is closed on the last topic.
    ClickHelp("PreviousTopic");
    EXPECT_EQ(SelectedTopic(), 3) << "before the first comes the last";
    ClickHelp("NextTopic");
    EXPECT_EQ(SelectedTopic(), 0) << "after the last comes the first";
    ClickHelp("NextTopic");
    EXPECT_EQ(HelpText(), ShownHelpText("HELP_TEXT_EQUIPMENT")) << "no picture, only text";
    ClickHelp("NextTopic");
    ClickHelp("NextTopic");
    EXPECT_EQ(help->GetCurrentTopic(), 3);

    ClickHelp("CloseButton");
    EXPECT_FALSE(help->IsActive());
    EXPECT_TRUE(CreditsWindow("MainMenu")->isVisible());
    ClickMenuAction(world, UIMainMenu::Action_Help);
    // The list and the screen's own index are both checked, since a reopened help could show the
    // right topic with the wrong row marked.
    EXPECT_EQ(SelectedTopic(), 3) << "reopened on the topic read last";
    EXPECT_EQ(help->GetCurrentTopic(), 3);
}

// The help names the keys as the player has bound them: those on foot, and
// those of his ship's scheme where the text speaks of flying.
TEST(UIHelp, TheTextsNameTheKeysThePlayerHasBound)
{
    UITestWorld world;
    LoadControlSchemes();
    TutorialSystem::Get()->LoadHelpTopics(ParsedXml("<tutorials><help><help_topic>HELP_TOPIC_PANELS</help_topic>"
                                                    "<help_text>HELP_TEXT_PANELS</help_text></help></tutorials>"));
    InputSystem* input = InputSystem::Get();
    // Key names are asked from the input system and not written out, so the expected phrases use
    // the same names as the help.
    const auto key = [input](int code) { return input->GetKeyName(code); };
    ClickMenuAction(world, UIMainMenu::Action_Help);
    const std::string text = HelpText();
    // A '$' left in the text would be a placeholder that no key name has replaced.
    EXPECT_EQ(text.find('$'), std::string::npos) << text;
    // On foot J shows the missions; in a ship L does.
    for (const std::string& part : {key(46) + " opens the central menu", key(36) + " your missions",
                                    key(35) + " your ship", key(23) + " your equipment", key(37) + " your skills",
                                    key(22) + " your bio", key(49) + " the scanner", "In a ship: " + key(38)})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in: " << text;
    // The help is closed before the binding changes and opened again after it, so the text is
    // built anew with the new key.
    ClickHelp("CloseButton");

    // Items moved to O: the help says O.
    ControlScheme* onFoot = input->GetControlScheme(input->GetPersonSchemeType());
    ControlMapEntry items(Control_ItemsPanel);
    // Only the first input of a new entry is filled in, and SetControlMapEntry then puts the entry
    // into the scheme on foot. The ship's scheme is not touched.
    items.m_inputs[0] = DeviceInput::Key(24);
    onFoot->SetControlMapEntry(items);
    ClickMenuAction(world, UIMainMenu::Action_Help);
    EXPECT_NE(HelpText().find(key(24) + " your equipment"), std::string::npos) << HelpText();
}

TEST(UIHelp, ImagesetNamesFromTheDataArePlainNamesOnly)
{
    UITestWorld world;
    TutorialSystem::Get()->LoadHelpTopics(ParsedXml(kHelpTopics));
    ClickMenuAction(world, UIMainMenu::Action_Help);
    // The help has only been opened on topic 0 here, so the refusal of topic 2's imageset does not
    // wait for the player to reach it.
    EXPECT_NE(world.LogText().find("refused the imageset name \"../cegui/title\""), std::string::npos);
    for (const char* name : {"HelpImages", "help_images-2"})
        EXPECT_TRUE(UIHelp::IsPlainImagesetName(name)) << name;
    // Separators and dots could lead out of the imageset folder, and a quote with a bracket would
    // end the [image='...'] tag the name is written into. The empty name is refused too.
    for (const char* name : {"", "../cegui/title", "sub/set", "..", "a\\b", "x']"})
        EXPECT_FALSE(UIHelp::IsPlainImagesetName(name)) << name;
    // A topic whose picture has no width says so and the screen runs on.
    ClickHelp("PreviousTopic");
    // One step back from topic 0 wraps to topic 3, whose width scale is 0. The step forward
    // afterwards shows that the ring still works.
    EXPECT_NE(world.LogText().find("has no width"), std::string::npos);
    ClickHelp("NextTopic");
    EXPECT_EQ(SelectedTopic(), 0);
}

// The README's "How to play" names the default keys: each row of its key
// tables names a control as the controls screens do and the keys the game's
// default schemes bind to it, those on foot or those of a ship by the
// table's heading (the screens' table for both), as the help reads them.
TEST(UIHelp, TheReadmesKeysAreTheDefaultSchemes)
{
    UITestWorld world;
    LoadControlSchemes();
    InputSystem* input = InputSystem::Get();
    std::ifstream readme(std::string(TALMIREK_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(readme.good());
    // Holds the schemes the current table is checked against. Each "### " heading sets it anew,
    // and the rows below use it until the next one.
    std::vector<int> schemes;
    bool howToPlay = false;
    int rows = 0;
    std::string line;
    while (std::getline(readme, line))
    {
        // Matches second-level headings only: in "### " the third character is '#', not a space,
        // so the subsections stay inside "How to play". The next "## " heading ends it.
        if (line.rfind("## ", 0) == 0)
            howToPlay = line == "## How to play";
        if (!howToPlay)
            continue;
        if (line.rfind("### ", 0) == 0)
        {
            // Cleared first, so that nothing carries over from the table before. A heading with
            // both "foot" and "flight" adds both schemes, and its rows must then hold for each of
            // them.
            schemes.clear();
            if (line.find("foot") != std::string::npos)
                schemes.push_back(input->GetPersonSchemeType());
            if (line.find("flight") != std::string::npos)
                schemes.push_back(input->GetShipSchemeType());
            continue;
        }
        // Leaves only the rows of data: lines outside a table, the dashed separator and the column
        // titles are skipped.
        if (line.rfind("| ", 0) != 0 || line.find("---") != std::string::npos || line.rfind("| Control |", 0) == 0)
            continue;
        std::vector<std::string> cells;
        // Without the leading "| " the row splits into cells at each '|'. Spaces are cut first at
        // the end and then at the start, so " Space " becomes "Space". Every cell needs a
        // character other than a space, or substr throws.
        std::stringstream row(line.substr(2));
        for (std::string cell; std::getline(row, cell, '|');)
            cells.push_back(cell.substr(0, cell.find_last_not_of(' ') + 1).substr(cell.find_first_not_of(' ')));
        ASSERT_GE(cells.size(), 2u) << line;
        ASSERT_FALSE(schemes.empty()) << "a key table under a heading of neither kind: " << line;
        // The control the controls screens call so.
        int control = 0;
        // Index 0 means no control was found, so the search starts at 1. It stops at the first
        // match or at the empty name that ends the table.
        for (int c = 1; EnumMap::InputControl[c][0] && control == 0; ++c)
            if (TextDirectory::Get()->LookupText(EnumMap::InputControl[c]) == cells[0])
                control = c;
        ASSERT_GT(control, 0) << "not a control's name: " << line;
        for (int type : schemes)
        {
            ControlScheme* scheme = input->GetControlScheme(type);
            // Inputs 0 and 1 are the first and second key of a control. With both bound the README
            // must say "A or B" in that order; with one, just that key's name.
            std::string bound = input->GetBindingText(scheme, control, 0);
            const std::string second = input->GetBindingText(scheme, control, 1);
            if (!second.empty())
                bound += " or " + second;
            EXPECT_EQ(cells[1], bound) << line;
        }
        ++rows;
    }
    // Guards against a loop that checks nothing: a renamed heading or a changed table format would
    // skip every row and otherwise let the test pass.
    EXPECT_GT(rows, 30) << "the README's key tables";
}
