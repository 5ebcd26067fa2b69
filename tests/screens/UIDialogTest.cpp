// The dialog box answers the screen that opened it through the slot of its
// layout, after it has closed; the transient text message fades on the play
// clock and gives way to the dialog. On the loopback device, each way of
// answering sounds its own.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "core/TextDirectory.h"
#include "screens/UIDialog.h"
#include "screens/UITextMessage.h"
#include "sound/SoundLibrary.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "support/LoopbackSound.h"
#include "support/UITestWorld.h"
#include "core/UIScreenType.h"
#include "ui/UISystem.h"

namespace
{
// A screen that opens dialogs and writes down the answers it hears.
class Opener : public UIScreen
{
public:
    // Init and Update do nothing here: the dialog tests only need a UIScreen whose answer slots
    // can be called.
    Opener() : UIScreen(ScreenAlign_Stretch, UIScreen_Scanner, "Scanner", false, false) {}
    void Init() override {}
    void Update(float) override {}
    void OnDialogOK() override { Heard("ok"); }
    void OnDialogResult(bool accepted) override { Heard(accepted ? "yes" : "no"); }
    void OnDialogText(const CEGUI::String& text, bool accepted) override
    {
        // Text and verdict share one string, so a single comparison checks both. A cancelled entry
        // still carries what was typed, as in "text:Vega:no".
        Heard(std::string("text:") + text.c_str() + (accepted ? ":yes" : ":no"));
    }
    void OnDialogListSelection(const CEGUI::String& item, bool accepted) override
    {
        // Cancelling passes an empty item, which leaves two colons side by side: "list::no".
        Heard(std::string("list:") + item.c_str() + (accepted ? ":yes" : ":no"));
    }

    std::vector<std::string> m_answers;
    // Whether the dialog was already closed when the answer came.
    std::vector<bool> m_closedFirst;
    // Optional hook that runs once the answer is stored, so it can read m_answers.size() and find
    // the current answer already counted.
    std::function<void()> m_onAnswer;

private:
    // All four slots end here. The dialog's state is recorded before the hook runs, because the
    // hook may open the dialog again and it would then look as if it had never closed.
    void Heard(const std::string& answer)
    {
        m_answers.push_back(answer);
        m_closedFirst.push_back(!UISystem::Get()->IsScreenActive(UIScreen_Dialog));
        if (m_onAnswer)
            m_onAnswer();
    }
};

// DialogClick checks the result for null. The other callers dereference it directly, so their
// paths must exist in the loaded layout.
CEGUI::Window* Window(const std::string& path)
{
    return UISystem::FindWindow(path);
}

// Fires the button's click event directly, so mouse position and hit testing play no part. A
// failed ASSERT_NE leaves this helper only; the calling test carries on and fails at its later
// checks.
void DialogClick(const std::string& button)
{
    CEGUI::Window* window = Window(button);
    ASSERT_NE(window, nullptr) << button;
    CEGUI::WindowEventArgs args(window);
    window->fireEvent(CEGUI::PushButton::EventClicked, args);
}

// Looked up on each call instead of being kept, because the table test below builds a new
// UITestWorld for every row.
UIDialog* Dialog()
{
    return UISystem::Get()->GetScreen<UIDialog>();
}
}

TEST(UIDialog, EachLayoutAnswersItsOpenerThroughItsOwnSlot)
{
    // The two clicks use the button paths of the row; the two keys call the dialog's handlers and
    // need no path.
    enum Input
    {
        ClickOK,
        ClickCancel,
        ConfirmKey,
        BackKey
    };
    const std::function<void(UIScreen*)> okCancel = [](UIScreen* o) {
        Dialog()->ShowOKCancel(o, "Sure?", "OK", "Cancel", "");
    };
    const std::function<void(UIScreen*)> message = [](UIScreen* o) {
        Dialog()->ShowOKWithColours(o, "Note", "ff5493ff", "OK");
    };
    const std::function<void(UIScreen*)> enterText = [](UIScreen* o) {
        Dialog()->ShowEnterText(o, "Name?", 20, "", "OK", "Cancel");
        // The text goes into the edit box after opening, standing in for typing, so that both the
        // accepted and the cancelled row have "Vega" to report.
        Window("Dialog/EnterText/Editbox")->setText("Vega");
    };
    const std::function<void(UIScreen*)> list = [](UIScreen* o) {
        Dialog()->ShowList(o, "Pick", {"first", "second"}, "Select", "Cancel");
    };
    const std::function<void(UIScreen*)> emptyList = [](UIScreen* o) {
        Dialog()->ShowList(o, "Pick", {}, "Select", "Cancel");
    };
    const struct
    {
        const char* name;
        std::function<void(UIScreen*)> open;
        // Must name a button of the layout that the row's open function shows, since ClickOK and
        // ClickCancel fire on exactly these paths.
        std::string ok;
        std::string cancel;
        Input input;
        std::string heard;  // empty: no answer
    } cases[] = {
        {"question yes", okCancel, "Dialog/OKCancel/OKButton", "Dialog/OKCancel/CancelButton", ClickOK, "yes"},
        {"question no", okCancel, "Dialog/OKCancel/OKButton", "Dialog/OKCancel/CancelButton", ClickCancel, "no"},
        {"question confirm", okCancel, "", "", ConfirmKey, "yes"},
        {"question back", okCancel, "", "", BackKey, "no"},
        {"message button", message, "Dialog/OK/OKButton", "", ClickOK, "ok"},
        {"message confirm closes only", message, "", "", ConfirmKey, ""},
        {"message back closes only", message, "", "", BackKey, ""},
        {"text accepted", enterText, "Dialog/EnterText/OKButton", "", ClickOK, "text:Vega:yes"},
        {"text cancelled", enterText, "", "Dialog/EnterText/CancelButton", ClickCancel, "text:Vega:no"},
        {"list first entry preselected", list, "", "", ConfirmKey, "list:first:yes"},
        {"list cancelled", list, "", "Dialog/List/CancelButton", ClickCancel, "list::no"},
        {"empty list select is a cancel", emptyList, "Dialog/List/SelectButton", "", ClickOK, "list::no"},
    };
    for (const auto& c : cases)
    {
        // A fresh world and opener for each row, so no pause, open dialog or recorded answer
        // carries over from the row before.
        UITestWorld world;
        Opener opener;
        c.open(&opener);
        // Stops the whole test if nothing opened, since the closing checks further down would then
        // pass without proving anything.
        ASSERT_TRUE(world.UI().IsScreenActive(UIScreen_Dialog)) << c.name;
        switch (c.input)
        {
        case ClickOK:
            DialogClick(c.ok);
            break;
        case ClickCancel:
            DialogClick(c.cancel);
            break;
        case ConfirmKey:
            Dialog()->HandleConfirm();
            break;
        case BackKey:
            Dialog()->HandleBack();
            break;
        }
        EXPECT_FALSE(world.UI().IsScreenActive(UIScreen_Dialog)) << c.name;
        EXPECT_FALSE(world.UI().IsPaused()) << c.name << ": the dialog's pause ends with it";
        if (c.heard.empty())
        {
            EXPECT_TRUE(opener.m_answers.empty()) << c.name;
            continue;
        }
        // Exactly one answer: this catches a dialog that answers twice, and guards the two reads
        // of index 0 that follow.
        ASSERT_EQ(opener.m_answers.size(), 1u) << c.name;
        EXPECT_EQ(opener.m_answers[0], c.heard) << c.name;
        EXPECT_TRUE(opener.m_closedFirst[0]) << c.name << ": answered after closing";
    }
}

TEST(UIDialog, AnOpenerMayAskAgainFromItsAnswer)
{
    UITestWorld world;
    Opener opener;
    // Runs inside the click that answers the first question, so the list opens while that click is
    // still being handled. The size check keeps it to one repeat: the list's own answer makes the
    // size 2 and nothing more opens.
    opener.m_onAnswer = [&] {
        if (opener.m_answers.size() == 1)
            Dialog()->ShowList(&opener, "Which?", {"a", "b"}, "Select", "Cancel");
    };
    Dialog()->ShowOKCancel(&opener, "Sure?", "OK", "Cancel", "");
    DialogClick("Dialog/OKCancel/OKButton");
    ASSERT_TRUE(world.UI().IsScreenActive(UIScreen_Dialog)) << "the second question is up";
    EXPECT_EQ(Dialog()->GetLayout(), UIDialog::Layout_List);
    // The second question sets its opener while the first is still finishing; clearing the opener
    // after the answer instead of before it would lose it here.
    EXPECT_EQ(Dialog()->GetOpener(), &opener);
    EXPECT_TRUE(world.UI().IsPaused());
    auto* listbox = static_cast<CEGUI::Listbox*>(Window("Dialog/List/Listbox"));
    // The index counts from zero, so 1 is "b". The first entry starts out selected, and picking
    // the other one shows that the answer follows the selection.
    listbox->setItemSelectState(size_t(1), true);
    DialogClick("Dialog/List/SelectButton");
    EXPECT_EQ(opener.m_answers, (std::vector<std::string>{"yes", "list:b:yes"}));
    EXPECT_FALSE(world.UI().IsPaused());
}

TEST(UIDialog, OnlyTheExactCaptionsAreLookedUpAndTheImageShowsWhenNamed)
{
    UITestWorld world;
    Opener opener;
    // The lower-case "cancel" is deliberate: it differs from the known caption by one letter's
    // case and must appear as written, while "OK" goes through the text directory.
    Dialog()->ShowOKCancel(&opener, "Sure?", "OK", "cancel", "");
    EXPECT_EQ(std::string(Window("Dialog/OKCancel/OKButton")->getText().c_str()),
              TextDirectory::Get()->LookupText("OK"));
    EXPECT_EQ(std::string(Window("Dialog/OKCancel/CancelButton")->getText().c_str()), "cancel");
    EXPECT_EQ(std::string(Window("Dialog/OKCancel")->getText().c_str()), "Sure?");
    EXPECT_FALSE(Window("Dialog/OKCancel/Image")->isVisible());

    // Opened without closing the question before it, which also sets up the pause count check
    // below.
    Dialog()->ShowOKCancel(&opener, "Again?", "Yes please", "Cancel", "main_menu/quit_normal");
    EXPECT_TRUE(Window("Dialog/OKCancel/Image")->isVisible());
    EXPECT_EQ(std::string(Window("Dialog/OKCancel/OKButton")->getText().c_str()), "Yes please");
    EXPECT_EQ(world.UI().GetPauseCount(), 1) << "showing over an open dialog pauses once";
    EXPECT_TRUE(Window("Dialog/OKCancel")->isVisible());
    EXPECT_FALSE(Window("Dialog/OK")->isVisible());

    // ShowOK takes no opener, so it must drop the one left by the question it replaces; otherwise
    // the confirm key below would answer that question.
    Dialog()->ShowOK("Careful", "ff5493ff", "OK");
    // The single colour is spread over the four corners of a CEGUI colour rectangle, and reads
    // back in upper-case hex.
    EXPECT_EQ(std::string(Window("Dialog/OK")->getProperty("TextColours").c_str()),
              "tl:FF5493FF tr:FF5493FF bl:FF5493FF br:FF5493FF");
    EXPECT_EQ(Dialog()->GetOpener(), nullptr) << "the earlier question is forgotten";
    Dialog()->HandleConfirm();
    EXPECT_TRUE(opener.m_answers.empty());
}

TEST(UIDialog, ADelayedDialogRefusesClicksAndTheBackKeyForASecond)
{
    UITestWorld world;
    Opener opener;
    Dialog()->ShowOKCancel(&opener, "Recall the fleet?", "OK", "Cancel", "");
    Dialog()->DelayInput();
    // A quarter of a second is still inside the delay. The later step of 1.0 brings the total to
    // 1.25 s, past its end.
    world.Step(0.25f);
    EXPECT_TRUE(Window("Dialog/OKCancel/OKButton")->isDisabled());
    EXPECT_TRUE(Window("Dialog/OKCancel/CancelButton")->isDisabled());
    Dialog()->HandleBack();
    EXPECT_TRUE(world.UI().IsScreenActive(UIScreen_Dialog)) << "back is refused during the delay";
    world.Step(1.0f);
    EXPECT_FALSE(Window("Dialog/OKCancel/OKButton")->isDisabled());
    Dialog()->HandleBack();
    EXPECT_EQ(opener.m_answers, std::vector<std::string>{"no"});

    // The confirm key is taken at once.
    Dialog()->ShowOKCancel(&opener, "Again?", "OK", "Cancel", "");
    Dialog()->DelayInput();
    Dialog()->HandleConfirm();
    EXPECT_EQ(opener.m_answers.back(), "yes");
    // No time has been stepped since DelayInput, so the delay cannot have run out by itself.
    EXPECT_FALSE(Dialog()->IsInputDelayed()) << "closing clears the delay";
}

TEST(UIDialog, KeysWhileClosedAndAnAttackWithoutItsSidesAreReportedAndPicturesKeepTheirProportions)
{
    UITestWorld world;
    const int before = world.Asserts();
    Dialog()->HandleBack();
    Dialog()->HandleConfirm();
    Dialog()->FitToAspectRatio(0.0f);
    // One report from each of the three calls above: back while closed, confirm while closed, and
    // an aspect ratio of zero.
    EXPECT_EQ(world.Asserts(), before + 3);
    // An attack to confirm needs both sides: without, the dialog closes again.
    Dialog()->ShowAttackConfirm(nullptr, nullptr, nullptr, "OK", "Cancel");
    EXPECT_EQ(world.Asserts(), before + 4);
    EXPECT_FALSE(world.UI().IsScreenActive(UIScreen_Dialog));
    EXPECT_FALSE(world.UI().IsPaused());

    CEGUI::Window* picture = Window("Dialog/Image");
    CEGUI::Window* icon = Window("Dialog/Rune/Icon");
    // Taken before the first successful fit, so it is the laid-out width that both later fits are
    // measured against.
    const float width = picture->getWidth().d_scale;
    const CEGUI::UDim iconX = icon->getXPosition();
    Dialog()->FitToAspectRatio(16.0f / 9.0f);
    // The factor is the 4:3 ratio over the screen's: (4/3) / (16/9) = 0.75. A relative width has
    // to shrink by that much on the wider screen for the picture to keep its shape.
    EXPECT_NEAR(picture->getWidth().d_scale, width * 0.75f, 1e-5f);
    // The left edge lies half the new width from the middle: 0.75 / 2 = 0.375 of the original
    // width.
    EXPECT_NEAR(picture->getXPosition().d_scale, 0.5f - width * 0.375f, 1e-5f) << "centred";
    EXPECT_EQ(icon->getXPosition(), iconX) << "the rune icon keeps its place";
    Dialog()->FitToAspectRatio(4.0f / 3.0f);
    // At 4:3 the factor is 1. Had the fit been applied to the already narrowed width, 0.75 of it
    // would remain.
    EXPECT_NEAR(picture->getWidth().d_scale, width, 1e-5f) << "always from the laid-out width";
}

TEST(UITextMessage, ShowsForItsTimeThenFadesOverOneSecond)
{
    UITestWorld world;
    auto* message = world.UI().GetScreen<UITextMessage>();
    CEGUI::Window* text = Window("TextMessage/Text");
    UITextMessage::Show("Docking refused", 2.0f);
    EXPECT_TRUE(message->GetWindow()->isVisible());
    EXPECT_EQ(std::string(text->getText().c_str()), "Docking refused");
    world.Step(1.0f);
    world.Step(0.9f);
    // 1.0 + 0.9 = 1.9 s have passed, just short of the two seconds asked for.
    EXPECT_FLOAT_EQ(text->getAlpha(), 1.0f) << "full until the time is over";
    world.Step(0.35f);
    // The frame that crosses the end counts in full: 1 - 0.35 = 0.65, although only 0.25 s of it
    // lies beyond the two seconds.
    EXPECT_NEAR(text->getAlpha(), 0.65f, 1e-4f) << "then it fades by the frame time";
    UITextMessage::Show("Docking granted", 2.0f);
    EXPECT_FLOAT_EQ(text->getAlpha(), 1.0f) << "a new message replaces it at once";
    EXPECT_EQ(std::string(text->getText().c_str()), "Docking granted");
    // 13 frames of 0.25 s make 3.25 s, enough for two seconds of display and one of fading with a
    // frame to spare.
    for (int i = 0; i < 13; ++i)
        world.Step(0.25f);
    EXPECT_FALSE(message->IsActive());
    EXPECT_FALSE(message->GetWindow()->isVisible());
}

TEST(UITextMessage, GivesWayToTheDialog)
{
    UITestWorld world;
    auto* message = world.UI().GetScreen<UITextMessage>();
    UITextMessage::Show("Station under attack", 5.0f);
    Dialog()->ShowOK("Read this first", "ff5493ff", "OK");
    // Only 0.1 s of the message's five have passed, so running out of time cannot be what hides
    // it.
    world.Step(0.1f);
    EXPECT_FALSE(message->IsActive());
    EXPECT_FALSE(message->GetWindow()->isVisible());
}

namespace
{
// The dialog on the loopback device, each UI sound a short tone of its own.
class UIDialogSound : public ::testing::Test
{
protected:
    // The tones lie 200 Hz apart so that each can be measured by itself when several sound in one
    // mix.
    static constexpr double kOpenHz = 400.0, kAcceptHz = 600.0, kCancelHz = 800.0, kErrorHz = 1000.0,
                            kModifyHz = 1200.0;
    UIDialogSound()
    {
        // Hands back the previous working directory, which the destructor returns to.
        m_oldCwd = StartLoopbackSound(m_files);
        const struct
        {
            int type;
            double hz;
        } tones[] = {{UISound_Open, kOpenHz},
                     {UISound_Accept, kAcceptHz},
                     {UISound_Cancel, kCancelHz},
                     {UISound_Error, kErrorHz},
                     {UISound_Modify, kModifyHz}};
        for (const auto& tone : tones)
        {
            const std::vector<char> data = audiotest::MakeToneFile(tone.hz, 0.15, 0.5f);
            // The library supplies the file name for each sound type, so the dialog's usual sounds
            // find these tones under the names they already ask for.
            m_files.Write("media/sound/" + SoundSystem::Get()->GetLibrary().GetSoundFile(tone.type),
                          std::string(data.begin(), data.end()));
        }
    }
    // This body runs before the members are destroyed, so the working directory is restored while
    // m_files still exists. Recreating the sound system drops the loopback one, so later tests do
    // not inherit it.
    ~UIDialogSound() override
    {
        SoundSystem::Destroy();
        SoundSystem::Create();
        if (!m_oldCwd.empty())
        {
            EXPECT_EQ(0, chdir(m_oldCwd.c_str()));
        }
    }
    // What a tenth of a second of the mix holds, after which the tones of
    // this moment are let run out.
    struct Heard
    {
        // Listen fills these by position, so their order must match its return statement.
        bool open, accept, cancel, error, modify;
    };
    static Heard Listen()
    {
        SoundSystem::Get()->Tick(0.01f);
        // The 4410 samples kept are the tenth of a second that is measured. The 22050 rendered
        // next are thrown away, half a second that keeps these tones out of the following Listen.
        const std::vector<float> mix = audiotest::Render(*SoundSystem::Get()->GetDevice(), 4410);
        audiotest::Render(*SoundSystem::Get()->GetDevice(), 22050);
        SoundSystem::Get()->Tick(0.01f);
        const auto at = [&mix](double hz) { return audiotest::ToneLevel(mix, hz) > 0.01; };
        return {at(kOpenHz), at(kAcceptHz), at(kCancelHz), at(kErrorHz), at(kModifyHz)};
    }

    UITestWorld m_world;
    TempDir m_files;
    std::string m_oldCwd;
};
}

// Opening sounds UI_Open; each way of answering sounds its own: accepting
// UI_Accept, refusing UI_Cancel, a refused back key UI_Error, and the confirm
// key on a message nothing. Filling a list is silent; choosing in it is not.
TEST_F(UIDialogSound, EachWayOfAnsweringSoundsItsOwn)
{
    enum Input
    {
        ClickOK,
        ClickCancel,
        ConfirmKey,
        BackKey,
        DelayedBackKey
    };
    Opener opener;
    const std::function<void()> question = [&] { Dialog()->ShowOKCancel(&opener, "Sure?", "OK", "Cancel", ""); };
    const std::function<void()> message = [&] { Dialog()->ShowOKWithColours(&opener, "Note", "ff5493ff", "OK"); };
    const std::function<void()> emptyList = [&] { Dialog()->ShowList(&opener, "Pick", {}, "Select", "Cancel"); };
    const struct
    {
        const char* what;
        std::function<void()> open;
        Input input;
        // stillOpen is true just for the refused back key, the one input here that must not close
        // the dialog.
        bool accept, cancel, error, stillOpen;
    } cases[] = {
        {"question accepted", question, ClickOK, true, false, false, false},
        {"question refused", question, ClickCancel, false, true, false, false},
        {"question confirmed by key", question, ConfirmKey, true, false, false, false},
        {"message closed by the confirm key", message, ConfirmKey, false, false, false, false},
        {"message closed by the back key", message, BackKey, false, true, false, false},
        {"back key refused during the delay", question, DelayedBackKey, false, false, true, true},
        {"empty list selected", emptyList, ClickOK, false, true, false, false},
    };
    // Unlike the first table, these rows share one world, so each has to leave the dialog closed
    // and the mix silent for the next.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.open();
        // Also uses up the opening tone, so the next Listen hears just what the answer caused.
        EXPECT_TRUE(Listen().open);
        switch (c.input)
        {
        case ClickOK:
            // ClickOK serves two layouts, and the current one decides which button is meant. The
            // message rows use keys, so the OK layout needs no case here.
            DialogClick(Dialog()->GetLayout() == UIDialog::Layout_List ? "Dialog/List/SelectButton"
                                                                       : "Dialog/OKCancel/OKButton");
            break;
        case ClickCancel:
            DialogClick("Dialog/OKCancel/CancelButton");
            break;
        case ConfirmKey:
            Dialog()->HandleConfirm();
            break;
        case BackKey:
            Dialog()->HandleBack();
            break;
        case DelayedBackKey:
            Dialog()->DelayInput();
            Dialog()->HandleBack();
            break;
        }
        const Heard heard = Listen();
        EXPECT_EQ(heard.accept, c.accept);
        EXPECT_EQ(heard.cancel, c.cancel);
        EXPECT_EQ(heard.error, c.error);
        EXPECT_FALSE(heard.open) << "no second opening sound";
        EXPECT_EQ(m_world.UI().IsScreenActive(UIScreen_Dialog), c.stillOpen);
        // The confirm key is accepted even during the delay, so it can close the dialog that the
        // back key left open.
        if (c.stillOpen)
            Dialog()->HandleConfirm();
        // Lets the accept tone of that extra confirm run out before the next row opens.
        Listen();
    }

    Dialog()->ShowList(&opener, "Pick", {"first", "second"}, "Select", "Cancel");
    // The first entry is preselected while the list fills, and that selection must not sound like
    // a choice by the player.
    EXPECT_FALSE(Listen().modify) << "filling the list";
    static_cast<CEGUI::Listbox*>(Window("Dialog/List/Listbox"))->setItemSelectState(size_t(1), true);
    EXPECT_TRUE(Listen().modify) << "choosing in it";
    // Closes the list so that the dialog and its pause do not outlast the test body, where opener
    // is a local variable.
    Dialog()->HandleBack();
}
