// Character creation over the main menu's 3D scene in the game's window, with
// the game's layouts, the sample's data and the sound on the loopback device:
// the starting weapons and skills in their slots with their tooltips, the
// faction emblem above the platform turning at 45 degrees a second, and the
// faction's voice-over that follows the chosen character and stops with the
// screen; the character, the emblem and the backdrop's station clear of the
// page and a tooltip centred on the pointer; and every voice line of
// the factions and the intro slides generated, with its subtitle.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreRoot.h>
#include <OgreMesh.h>
#include <OgreSceneManager.h>
#include <OgreViewport.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "missions/Skill.h"
#include "missions/SkillDirectory.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/audio/Device.h"
#include "platform/xml/XmlDocument.h"
#include "screens/MenuTestWindow.h"
#include "screens/SlideShowFrame.h"
#include "screens/UICharGen.h"
#include "screens/UISkillTree.h"
#include "sound/SoundSystem.h"
#include "story/CharacterOption.h"
#include "story/IntroSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "core/UIScreenType.h"
#include "ui/UISystem.h"
#include "core/UIText.h"

namespace
{
using namespace menutest;

void Click(const std::string& path)
{
    CEGUI::Window* window = UISystem::FindWindow(path);
    ASSERT_NE(window, nullptr) << path;
    CEGUI::WindowEventArgs args(window);
    window->fireEvent(CEGUI::PushButton::EventClicked, args);
}

std::string Shown(const std::string& window)
{
    return UISystem::FindWindow(window)->getText().c_str();
}

std::string Tooltip(const std::string& window)
{
    return ToUTF8(UISystem::FindWindow(window)->getTooltipText());
}

int Asserts()
{
    return LogSystem::Get()->GetCountedAssertTotal();
}

// The voice-over of the faction of a character option.
const VoiceTextSync& VoiceOver(int option)
{
    return FactionSystem::Get()
        ->GetFaction(IntroSystem::Get()->GetCharacterOptionAt(option)->GetFaction())
        ->GetCharGenVoiceOver();
}

// The game's window with the sample's skills and the sound on the loopback
// device, playing the staged game's sounds.
class CharGenScene
{
public:
    CharGenScene()
    {
        SkillDirectory::Get()->Load();
        SoundSystem::Get()->SetSettingsFolder(m_settings.Path());
        SoundSystem::Get()->Init(audiotest::LoopbackConfig());
    }
    static UICharGen* Screen() { return UISystem::Get()->GetScreen<UICharGen>(); }
    // The menu up with its character, then New Game.
    void OpenCharGen()
    {
        m_window.OpenUntilTheCharacterStands();
        Click("MainMenu/Button2");
        ASSERT_TRUE(Screen()->IsActive());
    }
    // Frames of the clock, the UI and the sound; the device mixes each frame's
    // sound, which is what lets a stream end.
    static void Frames(int count, float dt)
    {
        for (int i = 0; i < count; ++i)
        {
            TimeSystem::Get()->Advance(static_cast<uint32_t>(dt * 1000.0f + 0.5f));
            UISystem::Get()->Update(dt);
            audiotest::Render(*SoundSystem::Get()->GetDevice(), static_cast<int>(dt * 44100.0f));
            SoundSystem::Get()->Tick(dt);
        }
    }
    static bool Speaking(const std::string& file) { return SoundSystem::Get()->IsSoundStreamActive(file); }
    // Frames until the line has been spoken, and one more for the screen to
    // see that it has ended.
    static void SpeakToTheEnd(const std::string& file)
    {
        for (int i = 0; i < 200 && Speaking(file); ++i)
            Frames(1, 0.1f);
        Frames(1, 0.1f);
    }

private:
    TempDir m_settings;
    MenuWindow m_window;
};
}

TEST(UICharGenScene, TheSlotsShowTheSkillsAndNoWeaponTheNewGameTakesAway)
{
    CharGenScene w;
    // A fourth character with more skills than the five slots hold, and
    // weapons, one of them unknown: a new game starts every character with
    // empty hands, so none of them is shown, and the unknown one is no fault.
    ReadIntro([](std::string& text) {
        size_t at = 0;
        for (int i = 0; i <= 3; ++i)
            at = text.find("<character_option>", at) + 1;
        const size_t from = text.find("<char_gen_weapon>", at);
        const size_t to = text.find("<start_scene>", from);
        std::string listed = "<char_gen_weapon>pulse rifle</char_gen_weapon><char_gen_weapon>no such "
                             "thing</char_gen_weapon><char_gen_weapon>Turret Kit</char_gen_weapon>";
        for (int i = 0; i < 6; ++i)
            listed += "<char_gen_skill>Tactical Link</char_gen_skill>";
        text.replace(from, to - from, listed);
    });
    w.OpenCharGen();
    const Skill* skill = SkillDirectory::Get()->FindSkill("Tactical Link");
    const std::string skillTip = UISkillTree::GetSkillTooltip(skill, "");

    // The sample's first character lists the pulse rifle, then its skill:
    // the first slot shows the skill, the rest are empty.
    ASSERT_FALSE(IntroSystem::Get()->GetCharacterOptionAt(0)->GetCharGenWeapons().empty());
    EXPECT_TRUE(UISystem::FindWindow("CharGen/Slots/Slot1")->isVisible());
    EXPECT_EQ(Tooltip("CharGen/Slots/Slot1"), skillTip);
    EXPECT_EQ(Tooltip("CharGen/Slots/Slot1").find("Pulse Rifle"), std::string::npos);
    // The skill's icon is an image of the icon set.
    EXPECT_EQ(std::string(UISystem::FindWindow("CharGen/Slots/Slot1")->getProperty("Image").c_str()), skill->m_icon);
    for (int slot = 2; slot <= 5; ++slot)
    {
        const std::string name = "CharGen/Slots/Slot" + std::to_string(slot);
        EXPECT_FALSE(UISystem::FindWindow(name)->isVisible()) << name;
        EXPECT_EQ(Tooltip(name), "") << name;
    }
    // The empty slots go alone: their group, which holds the filled one, stays.
    EXPECT_TRUE(UISystem::FindWindow("CharGen/Slots/Slot1")->isEffectiveVisible());

    // The crowded character: five skills fill the slots, the sixth has no
    // slot and is reported; no weapon is among them.
    const int before = Asserts();
    Click("CharGen/Character/Previous");
    ASSERT_EQ(CharGenScene::Screen()->GetOptionIndex(), 3);
    EXPECT_EQ(Asserts() - before, 1);
    for (int slot = 1; slot <= 5; ++slot)
    {
        const std::string name = "CharGen/Slots/Slot" + std::to_string(slot);
        CEGUI::Window* window = UISystem::FindWindow(name);
        EXPECT_TRUE(window->isVisible()) << name;
        EXPECT_EQ(Tooltip(name), skillTip) << name;
        EXPECT_EQ(std::string(window->getProperty("Image").c_str()), skill->m_icon) << name;
    }
    // Back to the first character: its one skill, the other slots empty again.
    Click("CharGen/Character/Next");
    EXPECT_FALSE(UISystem::FindWindow("CharGen/Slots/Slot2")->isVisible());
    EXPECT_EQ(Tooltip("CharGen/Slots/Slot1"), skillTip);
}

TEST(UICharGenScene, TheEmblemStandsOverThePlatformAndTurnsAtFortyFiveDegreesASecond)
{
    CharGenScene w;
    w.OpenCharGen();
    Ogre::SceneManager* scene = MenuScene();
    ASSERT_TRUE(scene->hasEntity("Faction Emblem"));
    Ogre::Entity* emblem = scene->getEntity("Faction Emblem");
    const int faction = IntroSystem::Get()->GetCharacterOptionAt(0)->GetFaction();
    EXPECT_EQ(emblem->getMesh()->getName(), FactionSystem::GetFactionLogoMesh(faction));
    EXPECT_EQ(emblem->getRenderQueueGroup(), 101) << "drawn over the menu scene";
    Ogre::SceneNode* node = emblem->getParentSceneNode();
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->getPosition().positionEquals(Ogre::Vector3(0.72f, 2.4f, 18.0f), 1e-5f)) << node->getPosition();

    // Hidden while the screen slides in (half a second), then turning.
    CharGenScene::Frames(1, 0.1f);
    EXPECT_FALSE(emblem->isVisible());
    CharGenScene::Frames(5, 0.1f);
    EXPECT_TRUE(emblem->isVisible());
    const Ogre::Quaternion before = node->getOrientation();
    CharGenScene::Frames(10, 0.1f);
    Ogre::Radian angle;
    Ogre::Vector3 axis;
    (before.Inverse() * node->getOrientation()).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle.valueDegrees(), 45.0f, 0.05f) << "in one second";
    EXPECT_NEAR(axis.y, 1.0f, 1e-4f) << "about the vertical";
    EXPECT_TRUE(node->getPosition().positionEquals(Ogre::Vector3(0.72f, 2.4f, 18.0f), 1e-5f)) << "turning in place";

    // The next character brings its faction's emblem to the same place.
    Click("CharGen/Character/Next");
    ASSERT_TRUE(scene->hasEntity("Faction Emblem"));
    emblem = scene->getEntity("Faction Emblem");
    EXPECT_EQ(emblem->getMesh()->getName(),
              FactionSystem::GetFactionLogoMesh(IntroSystem::Get()->GetCharacterOptionAt(1)->GetFaction()));
    EXPECT_EQ(emblem->getParentSceneNode(), node);

    // A ranking's tooltip leaves it on show and turning.
    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    const CEGUI::Rectf label = UISystem::FindWindow("CharGen/Stats/DamageTooltip")->getUnclippedOuterRect().get();
    context.injectMousePosition(label.left() + label.getWidth() / 2, label.top() + label.getHeight() / 2);
    CharGenScene::Frames(5, 0.1f);
    ASSERT_TRUE(context.getDefaultTooltipObject() && context.getDefaultTooltipObject()->isVisible());
    EXPECT_TRUE(emblem->isVisible());
    const Ogre::Quaternion tipped = node->getOrientation();
    CharGenScene::Frames(5, 0.1f);
    EXPECT_FALSE(node->getOrientation().equals(tipped, Ogre::Degree(1.0f))) << "turning under the tooltip";
    context.injectMousePosition(1.0f, 1.0f);
    CharGenScene::Frames(5, 0.1f);

    // Under the confirmation dialog it is hidden and still.
    Click("CharGen/Character/Next");
    Click("CharGen/Start");
    ASSERT_TRUE(UISystem::Get()->IsScreenActive(UIScreen_Dialog));
    emblem = scene->getEntity("Faction Emblem");
    const Ogre::Quaternion asked = node->getOrientation();
    CharGenScene::Frames(5, 0.1f);
    EXPECT_FALSE(emblem->isVisible());
    EXPECT_TRUE(node->getOrientation().equals(asked, Ogre::Degree(0.01f)));
    Click("Dialog/OKCancel/CancelButton");

    // Leaving the screen takes the emblem and its node away.
    const size_t nodes = scene->getRootSceneNode()->numChildren();
    UISystem::Get()->SetScreenActive(UIScreen_CharGen, false, true);
    EXPECT_FALSE(scene->hasEntity("Faction Emblem"));
    EXPECT_EQ(scene->getRootSceneNode()->numChildren(), nodes - 1);
}

namespace
{
// Where an object of a scene stands on the screen: its world box seen by
// the camera, in the window's pixels (the interface's own).
CEGUI::Rectf OnScreen(const Ogre::AxisAlignedBox& box, const Ogre::Camera& camera)
{
    const Ogre::Viewport* viewport = camera.getViewport();
    const Ogre::Matrix4 seen = camera.getProjectionMatrix() * camera.getViewMatrix();
    CEGUI::Rectf rect(1e9f, 1e9f, -1e9f, -1e9f);
    for (const Ogre::Vector3& corner : box.getAllCorners())
    {
        const Ogre::Vector3 p = seen * corner;
        const float x = viewport->getActualLeft() + (p.x * 0.5f + 0.5f) * viewport->getActualWidth();
        const float y = viewport->getActualTop() + (0.5f - p.y * 0.5f) * viewport->getActualHeight();
        rect.d_min = CEGUI::Vector2f(std::min(rect.left(), x), std::min(rect.top(), y));
        rect.d_max = CEGUI::Vector2f(std::max(rect.right(), x), std::max(rect.bottom(), y));
    }
    return rect;
}

// A turning object takes every place its bounding sphere allows.
Ogre::AxisAlignedBox Turning(const Ogre::Entity& entity)
{
    const Ogre::Sphere sphere = entity.getWorldBoundingSphere(true);
    const Ogre::Vector3 r(sphere.getRadius());
    return Ogre::AxisAlignedBox(sphere.getCenter() - r, sphere.getCenter() + r);
}

bool Apart(const CEGUI::Rectf& a, const CEGUI::Rectf& b)
{
    const float room = 2.0f;
    return a.right() + room <= b.left() || b.right() + room <= a.left() || a.bottom() + room <= b.top() ||
           b.bottom() + room <= a.top();
}

std::string Place(const CEGUI::Rectf& r)
{
    return std::to_string(static_cast<int>(r.left())) + "," + std::to_string(static_cast<int>(r.top())) + " to " +
           std::to_string(static_cast<int>(r.right())) + "," + std::to_string(static_cast<int>(r.bottom()));
}

// What character creation shows the player to read or click, and the menu's
// Back under it: every visible window but the containers.
std::vector<CEGUI::Window*> PageWindows()
{
    std::vector<CEGUI::Window*> out;
    std::function<void(CEGUI::Window*)> walk = [&](CEGUI::Window* window) {
        if (!window->isVisible())
            return;
        if (window->getType() != "DefaultWindow" && window->getName().compare(0, 2, "__") != 0)
            out.push_back(window);
        for (size_t i = 0; i < window->getChildCount(); ++i)
            walk(window->getChildAtIdx(i));
    };
    walk(UISystem::FindWindow("CharGen"));
    out.push_back(UISystem::FindWindow("MainMenu/BackButton"));
    return out;
}
}

// The character, drawn in front of the page, and the turning emblem stand
// clear of every text, button and slot of it, whichever character and face
// is chosen; the backdrop's station shows behind none of them.
TEST(UICharGenScene, TheCharacterTheEmblemAndTheStationStandClearOfThePage)
{
    CharGenScene w;
    w.OpenCharGen();
    CharGenScene::Frames(8, 0.1f);
    Ogre::SceneManager* scene = MenuScene();
    const Ogre::Camera* camera = scene->getCamera("UIMainMenu Camera");
    Ogre::SceneManager* backdrop = Ogre::Root::getSingleton().getSceneManager("UIMainMenu Background Scene Manager");
    const Ogre::Camera* backdropCamera = backdrop->getCamera("UIMainMenu Background Camera");
    ASSERT_TRUE(backdrop->hasEntity("space station"));
    // Everywhere the station can be drawn as it turns.
    const CEGUI::Rectf station = OnScreen(Turning(*backdrop->getEntity("space station")), *backdropCamera);
    std::vector<std::string> faults;
    const int options = IntroSystem::Get()->GetCharacterOptionCount();
    int shown = 0;
    for (int option = 0; option < options; ++option)
    {
        const Person* person =
            PersonFactory::Get()->FindTemplate(IntroSystem::Get()->GetCharacterOptionAt(option)->GetPersonTemplate());
        const int faces = std::max(1, person ? static_cast<int>(person->Look().GetAlternateMeshes().size()) : 0);
        for (int face = 0; face < faces; ++face)
        {
            ASSERT_TRUE(Character()) << "option " << option;
            std::vector<std::pair<std::string, CEGUI::Rectf>> figures = {
                {"the character", OnScreen(Character()->getWorldBoundingBox(true), *camera)}};
            for (const char* gun : {"gun_primary", "gun_secondary"})
                if (scene->hasEntity(gun))
                    figures.emplace_back(gun, OnScreen(scene->getEntity(gun)->getWorldBoundingBox(true), *camera));
            figures.emplace_back("the emblem", OnScreen(Turning(*scene->getEntity("Faction Emblem")), *camera));
            figures.emplace_back("the station", station);
            for (CEGUI::Window* window : PageWindows())
                for (const auto& [what, place] : figures)
                    if (!Apart(place, window->getUnclippedOuterRect().get()))
                        faults.push_back("option " + std::to_string(option) + " face " + std::to_string(face) + ": " +
                                         what + " (" + Place(place) + ") over " + ToUTF8(window->getNamePath()) + " (" +
                                         Place(window->getUnclippedOuterRect().get()) + ")");
            ++shown;
            if (faces > 1)
            {
                Click("CharGen/Character/Face/Next");
                CharGenScene::Frames(3, 0.1f);
            }
        }
        Click("CharGen/Character/Next");
        CharGenScene::Frames(8, 0.1f);
    }
    EXPECT_GE(shown, options);
    std::string all;
    for (const std::string& fault : faults)
        all += "\n  " + fault;
    EXPECT_TRUE(faults.empty()) << faults.size() << " places where the scene covers the page" << all;
}

// While the screen is up a tooltip stands centred on the pointer, kept on
// the screen.
TEST(UICharGenScene, ATooltipStandsCentredOnThePointerWhileTheScreenIsUp)
{
    CharGenScene w;
    w.OpenCharGen();
    CharGenScene::Frames(8, 0.1f);
    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    const CEGUI::Rectf screen = context.getRootWindow()->getUnclippedOuterRect().get();
    for (const char* name : {"CharGen/Stats/ArmorTooltip", "CharGen/Stats/SpecialTooltip", "CharGen/Start"})
    {
        const CEGUI::Rectf target = UISystem::FindWindow(name)->getUnclippedOuterRect().get();
        const CEGUI::Vector2f mouse(target.left() + target.getWidth() * 0.3f, target.top() + target.getHeight() / 2);
        context.injectMousePosition(mouse.d_x, mouse.d_y);
        CharGenScene::Frames(5, 0.1f);
        CEGUI::Tooltip* tooltip = context.getDefaultTooltipObject();
        ASSERT_TRUE(tooltip && tooltip->isVisible()) << name;
        ASSERT_EQ(tooltip->getTargetWindow(), UISystem::FindWindow(name));
        const CEGUI::Rectf tip = tooltip->getUnclippedOuterRect().get();
        EXPECT_TRUE(tip.left() >= screen.left() - 0.5f && tip.right() <= screen.right() + 0.5f &&
                    tip.top() >= screen.top() - 0.5f && tip.bottom() <= screen.bottom() + 0.5f)
            << name << ": " << Place(tip);
        const bool roomX =
            mouse.d_x - tip.getWidth() / 2 >= screen.left() && mouse.d_x + tip.getWidth() / 2 <= screen.right();
        const bool roomY =
            mouse.d_y - tip.getHeight() / 2 >= screen.top() && mouse.d_y + tip.getHeight() / 2 <= screen.bottom();
        if (roomX)
        {
            EXPECT_NEAR(tip.left() + tip.getWidth() / 2, mouse.d_x, 1.0f) << name << ": " << Place(tip);
        }
        if (roomY)
        {
            EXPECT_NEAR(tip.top() + tip.getHeight() / 2, mouse.d_y, 1.0f) << name << ": " << Place(tip);
        }
        EXPECT_TRUE(roomX || roomY) << name << ": the case shows nothing";
    }
}

TEST(UICharGenScene, TheFactionsVoiceOverFollowsTheCharacterAndStopsWithTheScreen)
{
    CharGenScene w;
    w.OpenCharGen();
    ASSERT_GE(VoiceOver(0).GetLineCount(), 2);
    const std::string first = VoiceOver(0).GetVoiceOver(0);
    const std::string second = VoiceOver(0).GetVoiceOver(1);
    EXPECT_TRUE(CharGenScene::Speaking(first));
    EXPECT_EQ(Shown("MainMenu/HistoryDescription/Text"), TextDirectory::Get()->LookupText(VoiceOver(0).GetText(0)));
    EXPECT_NE(Shown("MainMenu/HistoryDateTitle/Text"), "");

    // The second line follows the first.
    CharGenScene::SpeakToTheEnd(first);
    EXPECT_FALSE(CharGenScene::Speaking(first));
    EXPECT_TRUE(CharGenScene::Speaking(second));
    EXPECT_EQ(Shown("MainMenu/HistoryDescription/Text"), TextDirectory::Get()->LookupText(VoiceOver(0).GetText(1)));

    // Another character starts its faction's first line; the old line fades
    // out.
    Click("CharGen/Character/Next");
    const std::string next = VoiceOver(1).GetVoiceOver(0);
    EXPECT_TRUE(CharGenScene::Speaking(next));
    CharGenScene::Frames(7, 0.1f);
    EXPECT_FALSE(CharGenScene::Speaking(second)) << "faded out in half a second";
    EXPECT_TRUE(CharGenScene::Speaking(next));

    // Past the last line only the faction's name stays.
    CharGenScene::SpeakToTheEnd(next);
    EXPECT_TRUE(CharGenScene::Speaking(VoiceOver(1).GetVoiceOver(1)));
    CharGenScene::SpeakToTheEnd(VoiceOver(1).GetVoiceOver(1));
    EXPECT_EQ(Shown("MainMenu/HistoryDescription/Text"), "");

    // Closing the screen fades out the line being spoken.
    Click("CharGen/Character/Previous");
    ASSERT_TRUE(CharGenScene::Speaking(first));
    UISystem::Get()->SetScreenActive(UIScreen_CharGen, false, true);
    CharGenScene::Frames(7, 0.1f);
    EXPECT_FALSE(CharGenScene::Speaking(first));
}

TEST(UICharGenVoices, EveryVoiceLineOfTheFactionsAndTheSlidesIsGeneratedWithItsSubtitle)
{
    UITestWorld world;
    FactionSystem::Get()->Init();
    std::vector<std::pair<std::string, std::string>> lines;  // voice file, subtitle id
    for (int faction = Faction_DadeRuvizuz; faction <= Faction_ZozarOvizo; ++faction)
    {
        const VoiceTextSync& voiceOver = FactionSystem::Get()->GetFaction(faction)->GetCharGenVoiceOver();
        EXPECT_GT(voiceOver.GetLineCount(), 0) << "faction " << faction;
        for (int i = 0; i < voiceOver.GetLineCount(); ++i)
            lines.emplace_back(voiceOver.GetVoiceOver(i), voiceOver.GetText(i));
    }
    for (const SlideShowFrame& slide : world.UI().GetIntroSlides())
        if (!slide.m_voice.empty())
            lines.emplace_back(slide.m_voice, slide.m_subtitle);
    audio::Device device(audiotest::LoopbackConfig());
    ASSERT_TRUE(device.IsActive());
    for (const auto& line : lines)
    {
        const audio::Sound sound =
            device.CreateSoundFromFile(std::string(TALMIREK_STAGE_DIR) + "/media/sound/" + line.first);
        ASSERT_TRUE(sound.IsValid()) << line.first;
        EXPECT_GT(sound.GetInfo().lengthSeconds, 0.5) << line.first << " is a spoken line";
        EXPECT_NE(TextDirectory::Get()->LookupTextOrSame(line.second), line.second) << line.second;
    }
}
