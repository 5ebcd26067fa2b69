// The settings pages beside the main menu: graphics, sound and difficulty.
// Each shows the values the game holds, hands every change on at once and
// writes its settings file when it closes.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <OgrePixelFormat.h>
#include <OgreRenderWindow.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreTextureManager.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "app/LoadSaveSystem.h"
#include "combat/CombatSystem.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/UIScreenType.h"
#include "core/UIText.h"
#include "core/XML.h"
#include "render/GraphicsSystem.h"
#include "screens/MenuTestWindow.h"
#include "screens/UIDialog.h"
#include "screens/UIGraphics.h"
#include "sound/SoundSystem.h"
#include "support/LoopbackSound.h"
#include "support/RenderTestFiles.h"
#include "support/TestSupport.h"
#include "support/UITestWorld.h"
#include "ui/UIScreen.h"
#include "ui/UISystem.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"

namespace
{
// The cast is unchecked, so T has to be the class of the widget that stands at the path. A path
// that finds nothing is recorded as a failure with its name, but the test runs on and the caller
// receives null.
template <class T = CEGUI::Window>
T* SettingsWindow(const std::string& path)
{
    CEGUI::Window* window = UISystem::FindWindow(path);
    EXPECT_NE(window, nullptr) << path;
    return static_cast<T*>(window);
}

CEGUI::ToggleButton* Box(const std::string& path)
{
    return SettingsWindow<CEGUI::ToggleButton>(path);
}

// What the player's choice of a combo box item does: the item selected,
// its text in the box, and the box's accepted-selection event.
void Choose(const std::string& path, const std::string& text)
{
    auto* box = SettingsWindow<CEGUI::Combobox>(path);
    CEGUI::ListboxItem* item = box->findItemWithText(ToCEGUIString(text), nullptr);
    // An ASSERT in a helper leaves the helper alone, not the test that called it. When the text
    // names no item, the box stays as it was, no event is fired, and the caller carries on with a
    // failure recorded.
    ASSERT_NE(item, nullptr) << text;
    box->setItemSelectState(item, true);
    box->setText(item->getText());
    CEGUI::WindowEventArgs args(box);
    // CEGUI runs subscribed handlers inside fireEvent, so the page has reacted by the time this
    // returns and callers can check the game's values on their next line.
    box->fireEvent(CEGUI::Combobox::EventListSelectionAccepted, args);
}

// Texts come back in list order, so a comparison with a whole vector also checks how the page
// sorts its items.
std::vector<std::string> Items(const std::string& path)
{
    auto* box = SettingsWindow<CEGUI::Combobox>(path);
    std::vector<std::string> items;
    for (size_t i = 0; i < box->getItemCount(); ++i)
        items.push_back(box->getListboxItemFromIndex(i)->getText().c_str());
    return items;
}

// Asks for the selected list item and not for the text in the edit field, which can show something
// while no item is selected. No selection gives an empty string.
std::string SelectedItem(const std::string& path)
{
    const CEGUI::ListboxItem* item = SettingsWindow<CEGUI::Combobox>(path)->getSelectedItem();
    return item ? item->getText().c_str() : "";
}

// Expected texts go through the same directory as the shown ones, so the tests hold whatever
// wording or language is loaded.
std::string Looked(const char* id)
{
    return TextDirectory::Get()->LookupText(id);
}

// The OK dialog's text, empty while it is closed; closes it.
std::string TakeDialog()
{
    auto* dialog = UISystem::Get()->GetScreen<UIDialog>();
    if (!dialog->IsActive())
        return "";
    // The text is read while the dialog is still open, before the confirmation closes it. Closing
    // matters to the callers: a dialog left open would be picked up by the next call and blamed on
    // a later change.
    const std::string text = UISystem::FindWindow("Dialog/OK")->getText().c_str();
    dialog->HandleConfirm();
    return text;
}

// The folder is asked for at each call because it depends on the environment of the running test.
std::string SettingsFile(const char* name)
{
    return LoadSaveSystem::Get()->GetSettingsFolder() + "/" + name;
}

XmlElement ReadSettings(const std::string& path)
{
    // The parse error is dropped here. Callers test the returned element instead, which is false
    // when there is no usable document.
    xmlp::ParseError error;
    return xmlp::ParseDocument(ReadTextFile(path), error);
}

std::string SettingText(const XmlElement& settings, const char* key)
{
    // A std::string cannot be built from a null pointer, so a setting without text becomes an
    // empty string. The comparison in the test then fails with a readable message, but a missing
    // key and an empty one look alike.
    const char* text = settings.GetChild(key).Text();
    return text ? text : "";
}
}

// --- Graphics ----------------------------------------------------------------------------------

TEST(UIGraphics, ShowsTheSettingsAndHandsEveryChangeOn)
{
    menutest::MenuWindow window;
    GraphicsSystem* graphics = GraphicsSystem::Get();
    // The values are set before the page opens, because it fills its controls from them on
    // opening. 0.3 lies away from the default of 0.5, so the default box has to come up unticked.
    graphics->SetBrightness(0.3f);
    graphics->SetTextureQuality(GraphicsSystem::TextureHigh);
    graphics->SetShadowQuality(GraphicsSystem::ShadowDisabled);
    UISystem::Get()->SetScreenActive(UIScreen_Graphics, true, true);

    EXPECT_FLOAT_EQ(SettingsWindow<CEGUI::Slider>("Graphics/Brightness/Slider")->getCurrentValue(), 0.3f);
    EXPECT_FALSE(Box("Graphics/Brightness/Default/Checkbox")->isSelected());
    EXPECT_EQ(Items("Graphics/TextureQuality/Combobox"),
              (std::vector<std::string>{Looked("LOW_QUALITY"), Looked("MEDIUM_QUALITY"), Looked("HIGH_QUALITY"),
                                        Looked("VERY_HIGH_QUALITY")}));
    EXPECT_EQ(SelectedItem("Graphics/TextureQuality/Combobox"), Looked("HIGH_QUALITY"));
    // The enumeration also has a disabled value, but the list offers three levels. With
    // ShadowDisabled stored the page therefore opens with nothing selected in this box.
    EXPECT_EQ(Items("Graphics/ShadowQuality/Combobox").size(), 3u) << "shadows cannot be switched off here";
    EXPECT_EQ(SelectedItem("Graphics/ShadowQuality/Combobox"), "") << "the stored value 1 has no item";

    // The default box, ticked or not, brings back 0.5; the slider unticks
    // it even when it lands on 0.5.
    Box("Graphics/Brightness/Default/Checkbox")->setSelected(true);
    EXPECT_FLOAT_EQ(graphics->GetBrightness(), 0.5f);
    EXPECT_TRUE(Box("Graphics/Brightness/Default/Checkbox")->isSelected());
    // The slider has to follow the box: ticking the box changes the brightness, the box and the
    // slider together.
    EXPECT_FLOAT_EQ(SettingsWindow<CEGUI::Slider>("Graphics/Brightness/Slider")->getCurrentValue(), 0.5f);
    // Unticking counts as another request for the default, so the page restores 0.5 and ticks the
    // box again.
    Box("Graphics/Brightness/Default/Checkbox")->setSelected(false);
    EXPECT_TRUE(Box("Graphics/Brightness/Default/Checkbox")->isSelected()) << "clicked while ticked";
    // The slider already stands at 0.5, and a CEGUI slider raises its change event only when the
    // value differs. Moving to 0.8 first makes the step back to 0.5 a real change that reaches the
    // page.
    SettingsWindow<CEGUI::Slider>("Graphics/Brightness/Slider")->setCurrentValue(0.8f);
    EXPECT_FLOAT_EQ(graphics->GetBrightness(), 0.8f);
    SettingsWindow<CEGUI::Slider>("Graphics/Brightness/Slider")->setCurrentValue(0.5f);
    EXPECT_FALSE(Box("Graphics/Brightness/Default/Checkbox")->isSelected());

    Choose("Graphics/ShadowQuality/Combobox", Looked("MEDIUM_QUALITY"));
    EXPECT_EQ(graphics->GetShadowQuality(), GraphicsSystem::ShadowMedium);
    Choose("Graphics/TerrainQuality/Combobox", Looked("HIGH_QUALITY"));
    EXPECT_EQ(graphics->GetTerrainQuality(), GraphicsSystem::TerrainHigh);
    Box("Graphics/SimpleWormholeGraphics/Checkbox")->setSelected(true);
    EXPECT_TRUE(graphics->GetSimpleWormholeGraphics());
    // One look covers the three changes above, since a dialog opened by an earlier one would still
    // be open here.
    EXPECT_EQ(TakeDialog(), "") << "these take effect at once";

    // Anti-aliasing, VSync and full screen wait for a restart, which the
    // player is told at every change, also when it is undone.
    const bool vsync = graphics->IsVSyncOn();
    // The test flips whatever value the machine starts with and then flips it back, so it depends
    // on neither state. Each dialog is taken before the next change, which shows that the second
    // one opened a dialog of its own.
    Box("Graphics/VSync/Checkbox")->setSelected(!vsync);
    EXPECT_EQ(graphics->IsVSyncOn(), !vsync);
    EXPECT_EQ(TakeDialog(), Looked("RESTART_GAME"));
    Box("Graphics/VSync/Checkbox")->setSelected(vsync);
    EXPECT_EQ(TakeDialog(), Looked("RESTART_GAME"));
    Box("Graphics/FullScreen/Checkbox")->setSelected(!Box("Graphics/FullScreen/Checkbox")->isSelected());
    EXPECT_EQ(TakeDialog(), Looked("RESTART_GAME"));
    // The second flip returns the box to its starting state before closing writes the settings.
    Box("Graphics/FullScreen/Checkbox")->setSelected(!Box("Graphics/FullScreen/Checkbox")->isSelected());
    TakeDialog();

    UISystem::Get()->SetScreenActive(UIScreen_Graphics, false, true);
    const XmlElement saved = ReadSettings(SettingsFile("graphics.xml"));
    ASSERT_TRUE(saved) << "closing writes the file";
    // Qualities are stored as words, not as the numbers of the enumeration.
    EXPECT_EQ(SettingText(saved, "shadow_quality"), "Medium");
    EXPECT_EQ(SettingText(saved, "simple_wormhole_graphics"), "true");
}

// Covers the resolution list and its aspect filter, then the reload of textures on a quality
// change, and last the writing of the file on closing.
TEST(UIGraphics, ListsTheModesOfTheDesktopsAspectUnlessAllAreAsked)
{
    menutest::MenuWindow window;
    GraphicsSystem* graphics = GraphicsSystem::Get();
    UISystem::Get()->SetScreenActive(UIScreen_Graphics, true, true);
    const std::vector<std::string> all = Items("Graphics/Resolution/Combobox");
    ASSERT_FALSE(all.empty());
    Box("Graphics/ShowAllRes/Checkbox")->setSelected(false);
    const std::vector<std::string> matching = Items("Graphics/Resolution/Combobox");
    // Not strictly fewer, because a desktop may offer nothing but modes of its own aspect, and
    // then both lists are the same.
    EXPECT_LE(matching.size(), all.size());
    for (const std::string& mode : matching)
    {
        int width = 0;
        int height = 0;
        ASSERT_TRUE(GraphicsSystem::ParseVideoMode(mode, width, height)) << mode;
        // The cast applies to width before the division, which would otherwise drop the fraction.
        // The tolerance asks for the same ratio, not a similar one: on a 1920x1080 desktop
        // 1280x720 passes, while 1366x768 is off by about 0.0009 and would fail.
        EXPECT_NEAR(static_cast<float>(width) / height, graphics->GetDesktopAspectRatio(), 1e-6) << mode;
    }
    // LOW texture quality loads the textures anew a mip level smaller.
    graphics->SetTextureQuality(GraphicsSystem::TextureVeryHigh);
    // The folder has to last until the resource group is destroyed, because the quality change
    // reads the texture from it a second time.
    TempDir textures;
    textures.Write("sample_quality.dds", MakeDds(256, 256, 4, "DXT1"));
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation(textures.Path(), "Texture", "QualitySample");
    groups.initialiseResourceGroup("QualitySample");
    Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().load("sample_quality.dds", "QualitySample");
    EXPECT_EQ(texture->getWidth(), 256u);
    // The quality was set to the highest before the texture was loaded, so this choice is a real
    // change. The same texture object is reloaded in place, and its width halves from 256 to 128.
    Choose("Graphics/TextureQuality/Combobox", Looked("LOW_QUALITY"));
    EXPECT_EQ(graphics->GetTextureQuality(), GraphicsSystem::TextureLow);
    EXPECT_EQ(texture->getWidth(), 128u) << "reloaded without its top mip level";
    // The test's own handle is released before the group goes, and the group goes before the
    // temporary folder it points at.
    texture.reset();
    groups.destroyResourceGroup("QualitySample");

    // The box always names a size: the configured mode's, or the window's.
    EXPECT_FALSE(SettingsWindow("Graphics/Resolution/Combobox")->getText().empty());
    // Closing without a change writes the file all the same.
    boost::filesystem::remove(SettingsFile("graphics.xml"));
    // The file was removed just above, so finding it afterwards shows that this closing wrote it.
    UISystem::Get()->SetScreenActive(UIScreen_Graphics, false, true);
    EXPECT_TRUE(boost::filesystem::exists(SettingsFile("graphics.xml")));
}

// The mean brightness (0 to 1) of the window's top rows, above the menu area
// (the window is taller than the menu's shape): only the backdrop is drawn
// there. Read after a few frames are drawn.
static double DrawnBrightness()
{
    Ogre::RenderWindow* window = GraphicsSystem::Get()->GetRenderWindow();
    // Each pass advances the menu by 16 ms and then renders, so the picture read below reflects
    // settings changed just before the call.
    for (int i = 0; i < 3; ++i)
    {
        menutest::MenuWindow::Frames(1, 0.016f);
        Ogre::Root::getSingleton().renderOneFrame();
    }
    const unsigned width = window->getWidth();
    const unsigned height = window->getHeight();
    // Three bytes for each pixel with no padding between rows, matching the RGB layout of the
    // pixel box that wraps this memory.
    std::vector<unsigned char> pixels(size_t(width) * height * 3);
    Ogre::PixelBox box(width, height, 1, Ogre::PF_BYTE_RGB, pixels.data());
    window->copyContentsToMemory(box, box, Ogre::RenderTarget::FB_AUTO);
    // The top thirtieth of the picture: a window 720 high gives 24 rows. The lower bound of one
    // row keeps the division below away from zero when the height is under 30.
    const size_t rows = std::max<size_t>(1, height / 30);
    double sum = 0.0;
    for (size_t i = 0; i < rows * width * 3; ++i)
        sum += pixels[i];
    // Dividing by the number of bytes and by 255 scales the sum, so black gives 0 and white gives
    // 1.
    return sum / (static_cast<double>(rows * width * 3) * 255.0);
}

// Measures the drawn picture instead of the stored value, so it also notices a brightness that is
// kept but never reaches the renderer.
TEST(UIGraphics, TheBrightnessSliderLightsTheMenuBackdropWhileItMoves)
{
    menutest::MenuWindow window;
    ASSERT_NE(GraphicsSystem::Get()->GetRenderWindow(), nullptr);
    window.OpenUntilTheCharacterStands();
    UISystem::Get()->SetScreenActive(UIScreen_Graphics, true, true);
    // The page has slid in.
    menutest::MenuWindow::Frames(10, 0.1f);
    auto* slider = SettingsWindow<CEGUI::Slider>("Graphics/Brightness/Slider");
    slider->setCurrentValue(0.0f);
    // This reading is thrown away. It draws three more frames at the new setting before the one
    // that serves as the reference.
    DrawnBrightness();
    const double dark = DrawnBrightness();
    // The very next frame shows the change, with the page still open.
    slider->setCurrentValue(1.0f);
    const double bright = DrawnBrightness();
    // The limit is relative to the dark reading: with 0.1 measured dark, the bright picture has to
    // exceed 0.2.
    EXPECT_GT(bright, dark * 2.0) << "the backdrop did not brighten (" << dark << " to " << bright << ")";
    slider->setCurrentValue(0.0f);
    // Returning to within a tenth of the first reading, 0.09 to 0.11 for a dark value of 0.1,
    // shows that the slider caused the difference and not some drift in the scene.
    EXPECT_NEAR(DrawnBrightness(), dark, dark * 0.1) << "and darkens again";
    UISystem::Get()->SetScreenActive(UIScreen_Graphics, false, true);
}

// The page turns an item's shown text back into a quality, and the same text can stand for
// different values in different boxes, so the box is part of the question.
TEST(UIGraphics, AQualityIsKnownByItsShownText)
{
    UITestWorld world;
    // The second row is the odd one: VERY_HIGH_QUALITY is a texture level but no terrain level, so
    // for the terrain box it yields 0, the answer for an unknown text.
    const struct
    {
        UIGraphics::QualityBox box;
        const char* text;
        int value;
    } cases[] = {
        {UIGraphics::Quality_Terrain, "LOW_QUALITY", GraphicsSystem::TerrainLow},
        {UIGraphics::Quality_Terrain, "VERY_HIGH_QUALITY", 0},
        {UIGraphics::Quality_Texture, "VERY_HIGH_QUALITY", GraphicsSystem::TextureVeryHigh},
        {UIGraphics::Quality_Shadow, "LOW_QUALITY", GraphicsSystem::ShadowLow},
        {UIGraphics::Quality_Shadow, "HIGH_QUALITY", GraphicsSystem::ShadowHigh},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UIGraphics::QualityOfText(c.box, Looked(c.text)), c.value) << c.text;
    // The raw id is passed without looking it up, which makes it a text that no item shows.
    EXPECT_EQ(UIGraphics::QualityOfText(UIGraphics::Quality_Texture, "LOW_QUALITY"), 0) << "the id is no item";
}

TEST(UIGraphics, AChosenResolutionNeedsNoRestartWhileAntiAliasingDoes)
{
    menutest::MenuWindow window;
    GraphicsSystem* graphics = GraphicsSystem::Get();
    UISystem::Get()->SetScreenActive(UIScreen_Graphics, true, true);
    const std::vector<std::string> modes = Items("Graphics/Resolution/Combobox");
    ASSERT_FALSE(modes.empty());
    int width = 0;
    int height = 0;
    // The item's text is parsed into numbers so that the choice can be checked against the mode
    // the graphics system reports.
    ASSERT_TRUE(GraphicsSystem::ParseVideoMode(modes.back(), width, height));
    Choose("Graphics/Resolution/Combobox", modes.back());
    EXPECT_TRUE(graphics->IsCurrentVideoMode(width, height)) << modes.back();
    EXPECT_EQ(TakeDialog(), "") << "a new mode needs no restart";

    const std::vector<std::string> fsaa = Items("Graphics/AntiAliasing/Combobox");
    const std::string before = SelectedItem("Graphics/AntiAliasing/Combobox");
    // Picks the first level other than the selected one, since choosing the current level again
    // would change nothing. A machine with a single level stops at the assertion below.
    const auto change = std::find_if(fsaa.begin(), fsaa.end(), [&](const std::string& v) { return v != before; });
    ASSERT_NE(change, fsaa.end()) << "a second anti-aliasing level";
    Choose("Graphics/AntiAliasing/Combobox", *change);
    EXPECT_TRUE(graphics->IsCurrentFSAA(*change));
    EXPECT_EQ(TakeDialog(), Looked("RESTART_GAME"));
    UISystem::Get()->SetScreenActive(UIScreen_Graphics, false, true);
}

// The controls form a ring from top to bottom that the main menu's back
// button closes; the default-brightness box is for the mouse only.
TEST(UIGraphics, ThePadWalksTheControlsInARingThroughTheBackButton)
{
    menutest::MenuWindow window;
    // The page opened from the main menu, whose back button closes the ring.
    window.Open()->ShowMenuPage(UIMainMenu::Page_Graphics);
    UISystem::Get()->SetScreenActive(UIScreen_Graphics, true, true);
    // Ten steps of 0.1 seconds give the page one second to slide in before the focus is checked.
    menutest::MenuWindow::Frames(10, 0.1f);
    UIScreen* page = UISystem::Get()->GetScreen(UIScreen_Graphics);
    ASSERT_TRUE(page->IsActive());
    // The order here is the order in which the pad has to visit the controls. A control added to
    // or moved on the page has to be placed here to match.
    const std::vector<std::string> ring = {
        "Graphics/Resolution/Combobox",     "Graphics/ShowAllRes/Checkbox",
        "Graphics/AntiAliasing/Combobox",   "Graphics/TerrainQuality/Combobox",
        "Graphics/TextureQuality/Combobox", "Graphics/ShadowQuality/Combobox",
        "Graphics/Brightness/Slider",       "Graphics/VSync/Checkbox",
        "Graphics/FullScreen/Checkbox",     "Graphics/SimpleWormholeGraphics/Checkbox"};
    CEGUI::Window* back = SettingsWindow("MainMenu/BackButton");
    ASSERT_EQ(page->GetFocusWindow(), SettingsWindow(ring[0])) << "showing focuses the resolution";
    // Down through the ring, and left from each to the back button.
    for (size_t i = 1; i < ring.size(); ++i)
    {
        page->HandleDPad(DPad_Down);
        ASSERT_EQ(page->GetFocusWindow(), SettingsWindow(ring[i])) << ring[i];
    }
    page->HandleDPad(DPad_Down);
    EXPECT_EQ(page->GetFocusWindow(), back) << "down from the last leads to the back button";
    // Right from the back button goes to the last control, the one the focus has just come from.
    page->HandleDPad(DPad_Right);
    EXPECT_EQ(page->GetFocusWindow(), SettingsWindow(ring.back()));
    page->HandleDPad(DPad_Left);
    EXPECT_EQ(page->GetFocusWindow(), back);
    // Up is not the mirror of down here. From the back button it leads to the first control, and
    // from there straight to the last, without passing the back button.
    page->HandleDPad(DPad_Up);
    EXPECT_EQ(page->GetFocusWindow(), SettingsWindow(ring[0]));
    page->HandleDPad(DPad_Up);
    EXPECT_EQ(page->GetFocusWindow(), SettingsWindow(ring.back())) << "up from the first closes the ring";
    // The index is tested before it is decremented. With ten controls it starts at 9 and the body
    // sees 8 down to 0, so the unsigned value never wraps inside the loop.
    for (size_t i = ring.size() - 1; i-- > 0;)
    {
        page->HandleDPad(DPad_Up);
        EXPECT_EQ(page->GetFocusWindow(), SettingsWindow(ring[i])) << ring[i];
    }
    // Focus is placed in the middle of the ring to show that left reaches the back button from
    // there too, not just from the last control.
    page->SetFocusWindow(SettingsWindow("Graphics/TextureQuality/Combobox"));
    page->HandleDPad(DPad_Left);
    EXPECT_EQ(page->GetFocusWindow(), back);
    UISystem::Get()->SetScreenActive(UIScreen_Graphics, false, true);
}

// --- Sound -------------------------------------------------------------------------------------

TEST(UISound, SlidersSetTheirVolumesAndClosingWritesThem)
{
    UITestWorld world;
    TempDir files;
    // Starting the loopback sound moves the process to another working directory and returns the
    // old one, which has to be restored at the end for the tests that follow.
    const std::string oldCwd = StartLoopbackSound(files);
    SoundSystem* sound = SoundSystem::Get();
    sound->SetGroupVolume(SoundSystem::GroupSoundtrack, 0.7f);
    world.UI().SetScreenActive(UIScreen_Sound, true, true);
    EXPECT_FLOAT_EQ(SettingsWindow<CEGUI::Slider>("Sound/Volume/Music/Slider")->getCurrentValue(), 0.7f);
    EXPECT_FLOAT_EQ(SettingsWindow<CEGUI::Slider>("Sound/Volume/Master/Slider")->getCurrentValue(), 1.0f);

    // The values differ from row to row, so a slider wired to the wrong group shows up. The voice
    // slider drives two groups, and both have to follow it.
    const struct
    {
        const char* slider;
        float value;
        std::vector<int> groups;
    } cases[] = {
        {"Sound/Volume/World/Slider", 0.25f, {SoundSystem::Group3D}},
        {"Sound/Volume/Music/Slider", 0.0f, {SoundSystem::GroupSoundtrack}},
        {"Sound/Volume/Interface/Slider", 0.6f, {SoundSystem::GroupUI}},
        {"Sound/Volume/Voice/Slider", 0.4f, {SoundSystem::GroupVoice, SoundSystem::GroupVoiceNoPause}},
    };
    for (const auto& c : cases)
    {
        SettingsWindow<CEGUI::Slider>(c.slider)->setCurrentValue(c.value);
        for (int group : c.groups)
            EXPECT_FLOAT_EQ(sound->GetGroupVolume(group), c.value) << c.slider << " group " << group;
    }
    SettingsWindow<CEGUI::Slider>("Sound/Volume/Master/Slider")->setCurrentValue(0.5f);
    EXPECT_NEAR(sound->GetMasterVolume(), 0.5f, 1e-4);

    world.UI().SetScreenActive(UIScreen_Sound, false, true);
    const XmlElement saved = ReadSettings(files.Path() + "/Settings/sound.xml");
    ASSERT_TRUE(saved) << "closing writes the file";
    // std::stof throws on an empty text, so a missing key ends the test here instead of passing
    // for a volume of 0.
    EXPECT_FLOAT_EQ(std::stof(SettingText(saved, "soundtrack_vol")), 0.0f);
    EXPECT_FLOAT_EQ(std::stof(SettingText(saved, "voice_vol")), 0.4f);
    EXPECT_FLOAT_EQ(std::stof(SettingText(saved, "gameplay_vol")), 0.25f);
    // Replaces the loopback sound system with a fresh one while its folder still exists. The sound
    // pointer taken above must not be used after this.
    SoundSystem::Destroy();
    SoundSystem::Create();
    ASSERT_EQ(chdir(oldCwd.c_str()), 0);
}

// --- Difficulty ---------------------------------------------------------------------------------

namespace
{
// Gives each test a home folder of its own, so the difficulty file is neither read from nor
// written to the user's settings.
class DifficultyPage : public ::testing::Test
{
protected:
    // A constructor's body runs after the members are built, so the folders are created under the
    // temporary home.
    DifficultyPage() { LoadSaveSystem::Get()->InitFolders(); }

    // Builds the widget path from its parts: Planet and Medium give
    // Difficulty/Planet/RadioButton/Medium.
    static bool Selected(const std::string& row, const std::string& button)
    {
        return Box("Difficulty/" + row + "/RadioButton/" + button)->isSelected();
    }
    // Selecting a CEGUI radio button deselects the others of its group, so one call is the
    // player's whole click.
    static void Pick(const std::string& row, const std::string& button)
    {
        Box("Difficulty/" + row + "/RadioButton/" + button)->setSelected(true);
    }

    // The order of these members matters. The folder exists before HOME points to it, and both
    // variables are set before the world starts. Destruction runs backwards, so the world ends
    // while its home is still there.
    TempDir m_home;
    ScopedEnv m_homeEnv{"HOME", m_home.Path().c_str()};
    ScopedEnv m_dataEnv{"XDG_DATA_HOME", nullptr};
    UITestWorld m_world;
};
}

TEST_F(DifficultyPage, ShowsTheDefaultsAndWritesEveryChangeAtOnce)
{
    CombatSystem* combat = CombatSystem::Get();
    // The temporary home holds no difficulty file yet, so loading leaves the defaults that are
    // checked below: Medium in both rows, with auto-aim off on planets and on in space.
    combat->LoadDifficultySettings();
    m_world.UI().SetScreenActive(UIScreen_Difficulty, true, true);
    EXPECT_TRUE(Selected("Planet", "Medium"));
    EXPECT_TRUE(Selected("Space", "Medium"));
    EXPECT_FALSE(Box("Difficulty/Planet/AutoAim/Checkbox")->isSelected());
    EXPECT_TRUE(Box("Difficulty/Space/AutoAim/Checkbox")->isSelected());
    EXPECT_EQ(TakeDialog(), "") << "filling the page changes nothing";

    // Counted from here, so faults logged during setup do not disturb the comparisons.
    const int asserts = LogSystem::Get()->GetCountedAssertTotal();
    Pick("Planet", "Easy");
    EXPECT_EQ(combat->GetPlanetDifficulty(), CombatSystem::DifficultyEasy);
    EXPECT_FALSE(Selected("Planet", "Medium")) << "one radio group per row";
    Pick("Space", "Hard");
    EXPECT_EQ(combat->GetSpaceDifficulty(), CombatSystem::DifficultyHard);
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), asserts) << "a change always finds one button selected";
    // A row left with no button selected is a fault and changes nothing.
    Box("Difficulty/Space/RadioButton/Hard")->setSelected(false);
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), asserts + 1);
    EXPECT_EQ(combat->GetSpaceDifficulty(), CombatSystem::DifficultyHard);
    // Selects a button again, so the row is valid once more before the remaining changes and the
    // closing.
    Pick("Space", "Hard");
    Box("Difficulty/Planet/AutoAim/Checkbox")->setSelected(true);
    EXPECT_TRUE(combat->IsPlanetAutoAim());

    m_world.UI().SetScreenActive(UIScreen_Difficulty, false, true);
    const XmlElement saved = ReadSettings(SettingsFile("difficulty.xml"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(SettingText(saved, "space_difficulty"), "hard");
    EXPECT_EQ(SettingText(saved, "planet_difficulty"), "easy");
    EXPECT_EQ(SettingText(saved, "planet_auto_aim"), "true");
}

// The scene decides whether the space difficulty may change. One with stable points refuses it,
// while the planet row stays free.
TEST_F(DifficultyPage, NearAWormholeTheSpaceRowSnapsBack)
{
    xmlp::ParseError error;
    const XmlElement passage =
        xmlp::ParseDocument("<stellar><name>Velmora Passage</name><stable_point>0 0 0</stable_point></stellar>", error);
    Stellar stellar;
    stellar.LoadXML(passage);
    ASSERT_TRUE(stellar.HasStablePoints());
    // The scene system is given the address of a local object, so it has to be cleared before the
    // test returns.
    SceneSystem::Get()->SetCurrentScene(&stellar);
    m_world.UI().SetScreenActive(UIScreen_Difficulty, true, true);

    Pick("Space", "Hard");
    EXPECT_EQ(TakeDialog(), Looked("DISALLOW_SPACE_DIFFICULTY_IN_WORMHOLE"));
    // A refused choice has to be undone in two places, the game's value and the buttons. Either
    // one alone would leave the page showing something the game does not hold.
    EXPECT_EQ(CombatSystem::Get()->GetSpaceDifficulty(), CombatSystem::DifficultyMedium);
    EXPECT_TRUE(Selected("Space", "Medium"));
    EXPECT_FALSE(Selected("Space", "Hard"));
    Pick("Planet", "Hard");
    EXPECT_EQ(TakeDialog(), "") << "on foot nothing is refused";
    EXPECT_EQ(CombatSystem::Get()->GetPlanetDifficulty(), CombatSystem::DifficultyHard);
    m_world.UI().SetScreenActive(UIScreen_Difficulty, false, true);
    // The local scene is destroyed at the closing brace, before the fixture's world, which must
    // not be left pointing at it.
    SceneSystem::Get()->SetCurrentScene(nullptr);
}
