// The main menu's showcase character in the real menu scene (a window under
// Xvfb, the game's layouts and the sample's people, items and intro data):
// the preload behind the fade, the first appearance with the teleport, the
// 12 second rotation over the unlocked options, where each faction stands,
// the drawing order against the dialog, and hiding behind the load screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <CEGUI/CEGUI.h>
#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreParticleSystem.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSubEntity.h>
#include <OgreTagPoint.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/LoadSaveSystem.h"
#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "items/ItemFactory.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "platform/xml/XmlDocument.h"
#include "render/GraphicsSystem.h"
#include "screens/UIDialog.h"
#include "screens/UIMainMenu.h"
#include "sound/SoundSystem.h"
#include "story/CharacterOption.h"
#include "story/IntroSystem.h"
#include "support/LoopbackSound.h"
#include "support/SampleStartUp.h"
#include "support/TestSupport.h"
#include "support/TestSystems.h"
#include "support/UITestWorld.h"
#include "screens/MenuTestWindow.h"
#include "core/UIScreenType.h"
#include "ui/UISystem.h"

using namespace menutest;

// The menu makes one option per frame while the screen is black, then one more frame takes the
// last one away. Only then do the buttons slide in, and after them the first character appears.
// The test steps through these stages in that order.
TEST(UIMainMenuCharacter, EveryOptionIsMadeOnceBehindTheFadeBeforeTheButtonsSlideIn)
{
    MenuWindow w;
    const int options = IntroSystem::Get()->GetCharacterOptionCount();
    // With a single option, the test could not tell making one per frame from making them all at
    // once.
    ASSERT_GE(options, 2);
    UIMainMenu* menu = w.Open();
    ASSERT_NE(MenuScene(), nullptr);
    for (int i = 0; i < options; ++i)
    {
        MenuWindow::Frames(1, 0.016f);
        ASSERT_NE(Character(), nullptr) << "option " << i;
        EXPECT_EQ(Character()->getRenderQueueGroup(), 99) << "preloading draws behind the UI";
        EXPECT_FLOAT_EQ(UISystem::FindWindow("MainMenu/Button2")->getWidth().d_scale, 0.0f)
            << "the buttons wait for the preload";
    }
    // With four options, frames one to four each make one and this fifth frame removes the last.
    MenuWindow::Frames(1, 0.016f);
    EXPECT_EQ(Character(), nullptr) << "the last preloaded option goes again";
    // The buttons grow from then on.
    MenuWindow::Frames(3, 0.1f);
    // After 0.3 s the buttons need only have begun to grow; their full width is not checked.
    EXPECT_GT(UISystem::FindWindow("MainMenu/Button2")->getWidth().d_scale, 0.0f);
    EXPECT_EQ(Character(), nullptr) << "no character while the buttons slide in";
    // Two more seconds are enough for the slide-in to finish and the character to appear, and far
    // too short for the 12 second change, so index 0 is still expected.
    MenuWindow::Frames(20, 0.1f);
    ASSERT_NE(Character(), nullptr) << "the first character teleports in after the slide-in";
    EXPECT_EQ(menu->GetShowcaseOptionIndex(), 0);
    // Lower render queue groups are drawn first. 99 puts the character behind the interface, as
    // during the preload, and 101 puts it in front.
    EXPECT_EQ(Character()->getRenderQueueGroup(), 101);
    particles::ParticleEffect* teleport = particles::ParticleManager::Instance().Find("teleport particles");
    ASSERT_NE(teleport, nullptr);
    EXPECT_EQ(teleport->GetTemplateName(), "pu_TeleportEntryMainMenu");
    EXPECT_TRUE(teleport->IsEmitting());
    // The flash has to share the character's group, or the interface would be drawn between the
    // two.
    EXPECT_EQ(teleport->GetSystem()->getRenderQueueGroup(), 101);
    // The flash rises from the character's middle.
    const Ogre::Vector3 flash = teleport->GetSystem()->getParentSceneNode()->getPosition();
    // The flash stands at the same x as the character's node but higher, because that node marks
    // the feet and not the middle.
    EXPECT_NEAR(flash.x, Character()->getParentSceneNode()->getPosition().x, 1e-4f);
    EXPECT_GT(flash.y, Character()->getParentSceneNode()->getPosition().y);
    ASSERT_TRUE(Character()->hasAnimationState("Idle"));
    EXPECT_TRUE(Character()->getAnimationState("Idle")->getEnabled());
}

TEST(UIMainMenuCharacter, TheRotationSkipsLockedOptionsEveryTwelveSeconds)
{
    MenuWindow w;
    // Four options, the second locked.
    ReadIntro([](std::string& text) { LockOption(text, 1); });
    ASSERT_EQ(IntroSystem::Get()->GetCharacterOptionCount(), 4);
    UIMainMenu* menu = w.OpenUntilTheCharacterStands();
    ASSERT_NE(Character(), nullptr);
    // Line up with the first change, then one every 12 s.
    for (int i = 0; i < 52 && menu->GetShowcaseOptionIndex() == 0; ++i)
        MenuWindow::Frames(1, 0.25f);
    EXPECT_EQ(menu->GetShowcaseOptionIndex(), 2) << "the locked second option is skipped";
    // From 2 the rotation goes to 3, wraps round to 0 and then skips the locked 1 again to reach
    // 2.
    const int expected[] = {3, 0, 2};
    for (int next : expected)
    {
        const int before = menu->GetShowcaseOptionIndex();
        // 44 frames of 0.25 s are 11 s, in which nothing may change; the four frames below bring
        // the total to 12 s, by which the change must have come.
        MenuWindow::Frames(44, 0.25f);
        EXPECT_EQ(menu->GetShowcaseOptionIndex(), before) << "not before 12 s";
        MenuWindow::Frames(4, 0.25f);
        EXPECT_EQ(menu->GetShowcaseOptionIndex(), next);
    }
}

TEST(UIMainMenuCharacter, TheFirstAppearanceIsTheOptionAtTheIndexEvenWhenLocked)
{
    MenuWindow w;
    // Locks the very option the menu starts with. The lock is heeded when the rotation picks the
    // next option, not for the first appearance.
    ReadIntro([](std::string& text) { LockOption(text, 0); });
    UIMainMenu* menu = w.OpenUntilTheCharacterStands();
    ASSERT_NE(Character(), nullptr);
    EXPECT_EQ(menu->GetShowcaseOptionIndex(), 0);
    // The same limit of 13 s, a little more than one full turn of the rotation.
    for (int i = 0; i < 52 && menu->GetShowcaseOptionIndex() == 0; ++i)
        MenuWindow::Frames(1, 0.25f);
    EXPECT_EQ(menu->GetShowcaseOptionIndex(), 1) << "the rotation goes on to the next unlocked option";
}

TEST(UIMainMenuCharacter, EachFactionStandsInItsPlace)
{
    MenuWindow w;
    UIMainMenu* menu = w.OpenUntilTheCharacterStands();
    // Option 0 differs from the rest in its yaw and option 1 in its x, while height and depth are
    // shared by all four. A new sample order would need these rows reordered.
    const struct
    {
        int option;  // of the sample: Dade Ruvizuz, Ostravine, Zid, Zozar Ovizo
        float x;
        float yaw;
    } cases[] = {{0, -1.85f, -35.0f}, {1, -2.0f, -45.0f}, {2, -1.85f, -45.0f}, {3, -1.85f, -45.0f}};
    for (const auto& c : cases)
    {
        // Called directly, so the test need not wait for the rotation. Each call replaces the
        // character before it, and -1 asks for no face variant.
        menu->CreateMenuCharacter(IntroSystem::Get()->GetCharacterOptionAt(c.option), false, -1);
        ASSERT_NE(Character(), nullptr) << c.option;
        // The placement is read from the scene node, since the entity has no position of its own.
        Ogre::SceneNode* node = Character()->getParentSceneNode();
        EXPECT_NEAR(node->getPosition().x, c.x, 1e-5f) << c.option;
        EXPECT_NEAR(node->getPosition().y, -1.15f, 1e-5f);
        EXPECT_NEAR(node->getPosition().z, 5.7f, 1e-5f);
        EXPECT_NEAR(node->getOrientation().getYaw().valueDegrees(), c.yaw, 1e-3f) << c.option;
    }
    // A face variant out of range keeps the person's own mesh.
    menu->CreateMenuCharacter(IntroSystem::Get()->GetCharacterOptionAt(0), false, 7);
    ASSERT_NE(Character(), nullptr);
    EXPECT_EQ(Character()->getMesh()->getName(), "Person.mesh");
    menu->DestroyMenuCharacter();
    EXPECT_EQ(Character(), nullptr);
}

TEST(UIMainMenuCharacter, TheDialogCoversTheCharacterAndItsGuns)
{
    MenuWindow w;
    // A gun held in the right hand only.
    xmlp::ParseError error;
    // The gun must be known to the item factory before the menu opens and makes a character that
    // carries it. It names a mesh for the primary hand alone, so no second gun entity may appear.
    ItemFactory::Get()->LoadXML(xmlp::ParseDocument(
        "<items><gun><name>showcase pistol</name><primary_hand_mesh>Missile.mesh</primary_hand_mesh></gun></items>",
        error));
    ReadIntro([](std::string& text) {
        const std::string from = "<char_gen_weapon>pulse rifle</char_gen_weapon>";
        // Replaces the first occurrence only. If the sample no longer held this exact text, find
        // would return npos and replace would throw, so the test cannot pass with the weapon
        // unchanged.
        text.replace(text.find(from), from.size(), "<char_gen_weapon>showcase pistol</char_gen_weapon>");
    });
    UIMainMenu* menu = w.OpenUntilTheCharacterStands();
    ASSERT_NE(Character(), nullptr);
    ASSERT_TRUE(MenuScene()->hasEntity("gun_primary"));
    EXPECT_FALSE(MenuScene()->hasEntity("gun_secondary")) << "no mesh for the other hand";
    Ogre::Entity* gun = MenuScene()->getEntity("gun_primary");
    // The gun hangs on a tag point of the skeleton, so it follows the animated hand.
    EXPECT_TRUE(gun->isParentTagPoint());
    EXPECT_EQ(gun->getRenderQueueGroup(), 101);

    UISystem::Get()->GetScreen<UIDialog>()->ShowOKCancel(menu, "?", "YES", "CANCEL", "");
    // The drawing order is brought up to date in the menu's frame, so one frame has to pass after
    // the dialog opens, and again after it closes.
    MenuWindow::Frames(1, 0.016f);
    EXPECT_EQ(Character()->getRenderQueueGroup(), 99);
    EXPECT_EQ(gun->getRenderQueueGroup(), 99);
    // The flash has to sink behind the dialog together with the character and the gun.
    EXPECT_EQ(particles::ParticleManager::Instance().Find("teleport particles")->GetSystem()->getRenderQueueGroup(),
              99);
    UISystem::Get()->SetScreenActive(UIScreen_Dialog, false, false);
    MenuWindow::Frames(1, 0.016f);
    EXPECT_EQ(Character()->getRenderQueueGroup(), 101);
    EXPECT_EQ(gun->getRenderQueueGroup(), 101);
}

TEST(UIMainMenuCharacter, TheLoadScreenHidesTheCharacterAndHoldsTheRotation)
{
    MenuWindow w;
    UIMainMenu* menu = w.OpenUntilTheCharacterStands();
    ASSERT_NE(Character(), nullptr);
    CEGUI::Window* platform = UISystem::FindWindow("MainMenu/CharacterPlatform");
    ASSERT_NE(platform, nullptr);
    EXPECT_TRUE(platform->isVisible());
    menu->ShowMenuPage(UIMainMenu::Page_Load);
    // 60 frames of 0.25 s are 15 s, longer than the 12 s between changes, so a rotation that went
    // on behind the load screen would show here.
    MenuWindow::Frames(60, 0.25f);
    EXPECT_FALSE(Character()->isVisible());
    EXPECT_FALSE(platform->isVisible());
    EXPECT_EQ(menu->GetShowcaseOptionIndex(), 0) << "no change while hidden";
    menu->ShowMenuPage(UIMainMenu::Page_Start);
    // Only 0.016 s pass here, so the change to option 1 can come only from time counted while the
    // character was hidden. The load screen holds back the change, not the clock.
    MenuWindow::Frames(1, 0.016f);
    EXPECT_TRUE(Character()->isVisible());
    EXPECT_EQ(menu->GetShowcaseOptionIndex(), 1) << "12 s are over: the next one teleports in at once";
}

TEST(UIMainMenuCharacter, TheTemplatesSplitShadowMaterialsDressThePartsOnlyWhenThereIsOneForEach)
{
    MenuWindow w;
    UIMainMenu* menu = w.OpenUntilTheCharacterStands();
    const CharacterOption* option = IntroSystem::Get()->GetCharacterOptionAt(0);
    menu->CreateMenuCharacter(option, false, -1);
    ASSERT_NE(Character(), nullptr);
    const size_t parts = Character()->getNumSubEntities();
    ASSERT_GE(parts, 1u);
    // The part materials are noted before the template is altered; they are what the character
    // must keep when the counts do not match.
    std::vector<std::string> own;
    for (size_t i = 0; i < parts; ++i)
        own.push_back(Character()->getSubEntity(i)->getMaterialName());

    // This is the shared template that the menu builds its characters from, so what is loaded into
    // it shows in the next character made.
    Person* tmpl = PersonFactory::Get()->FindTemplate(option->GetPersonTemplate());
    ASSERT_NE(tmpl, nullptr);
    const struct
    {
        size_t count;
        bool dressed;
    } cases[] = {{parts, true}, {parts + 1, false}, {parts - 1, false}};
    // For a mesh of two parts the cases give two materials, which are used, then three and one,
    // which are both ignored. A list that does not fit is not used in part.
    for (const auto& c : cases)
    {
        if (c.count == 0)
            continue;  // a one-part mesh: an empty list is no list at all
        std::string xml = "<person><template>" + option->GetPersonTemplate() + "</template>";
        for (size_t i = 0; i < c.count; ++i)
        {
            const std::string name = "Showcase/Shadowed" + std::to_string(i);
            // Later cases use the same names again, and creating a material under a name already
            // taken throws.
            if (!Ogre::MaterialManager::getSingleton().resourceExists(name))
                Ogre::MaterialManager::getSingleton().create(name, Ogre::RGN_DEFAULT);
            xml += "<pssm_material>" + name + "</pssm_material>";
        }
        xmlp::ParseError error;
        tmpl->LoadXML(xmlp::ParseDocument(xml + "</person>", error));
        // Also shows that loading replaces the earlier list; if it added to it, the second case
        // would hold the first case's materials as well.
        ASSERT_EQ(tmpl->Look().GetPssmMaterials().size(), c.count);

        // The character has to be made again, because the one standing was dressed from the
        // earlier list.
        menu->CreateMenuCharacter(option, false, -1);
        ASSERT_NE(Character(), nullptr) << c.count;
        for (size_t i = 0; i < parts; ++i)
            EXPECT_EQ(Character()->getSubEntity(i)->getMaterialName(),
                      c.dressed ? "Showcase/Shadowed" + std::to_string(i) : own[i])
                << c.count << " materials, part " << i;
    }
}

// Each preload frame starts the fade from black again, so the menu shows
// only 0.7 s after the last option was made.
TEST(UIMainMenuCharacter, TheFadeFromBlackEndsOnlyAfterTheLastPreloadFrame)
{
    MenuWindow w;
    const int options = IntroSystem::Get()->GetCharacterOptionCount();
    w.Open();
    UISystem* ui = UISystem::Get();
    for (int i = 0; i < options; ++i)
    {
        // Each frame lasts 0.25 s, so a fade that was not started again would be over by the third
        // frame, at 0.75 s.
        MenuWindow::Frames(1, 0.25f);
        EXPECT_GT(ui->GetFadeAlpha(), 0.9f) << "still black at option " << i;
    }
    MenuWindow::Frames(1, 0.016f);
    // Now 0.416 s of the 0.7 s have passed, and an even fade would stand near 0.41. The wide
    // limits show only that it is under way; six more steps bring it to 1.016 s, past the end.
    MenuWindow::Frames(4, 0.1f);
    EXPECT_GT(ui->GetFadeAlpha(), 0.2f) << "the fade runs from the last preload frame";
    EXPECT_LT(ui->GetFadeAlpha(), 0.9f);
    MenuWindow::Frames(6, 0.1f);
    EXPECT_EQ(ui->GetFadeAlpha(), 0.0f);
}

TEST(UIMainMenuCharacter, TheLookVariantTheShaderValuesAndTheFlashSize)
{
    MenuWindow w;
    UIMainMenu* menu = w.OpenUntilTheCharacterStands();
    ASSERT_NE(Character(), nullptr);
    for (size_t i = 0; i < Character()->getNumSubEntities(); ++i)
    {
        Ogre::SubEntity* part = Character()->getSubEntity(i);
        // Asking OGRE for a custom parameter that was never set throws, so its presence is
        // asserted before its value is read.
        ASSERT_TRUE(part->hasCustomParameter(0) && part->hasCustomParameter(1)) << "part " << i;
        EXPECT_EQ(part->getCustomParameter(0), Ogre::Vector4(0.0f, 0.0f, 0.0f, 0.0f)) << "part " << i;
        EXPECT_EQ(part->getCustomParameter(1), Ogre::Vector4(0.0f, 1.0f, 0.0f, 0.0f)) << "part " << i;
    }
    particles::ParticleEffect* flash = particles::ParticleManager::Instance().Find("teleport particles");
    ASSERT_NE(flash, nullptr);
    EXPECT_FLOAT_EQ(flash->GetScale(), 0.5f);

    // A look in range takes the template's alternate mesh of that index.
    const CharacterOption* option = IntroSystem::Get()->GetCharacterOptionAt(0);
    Person* tmpl = PersonFactory::Get()->FindTemplate(option->GetPersonTemplate());
    ASSERT_NE(tmpl, nullptr);
    Ogre::MeshPtr person = Ogre::MeshManager::getSingleton().getByName("Person.mesh");
    ASSERT_TRUE(person);
    // The mesh manager outlives a single test, and cloning to a name already taken throws.
    if (!Ogre::MeshManager::getSingleton().resourceExists("ShowcaseLook.mesh"))
        person->clone("ShowcaseLook.mesh");
    xmlp::ParseError error;
    // The list holds two meshes with indices 0 and 1. Look 1 therefore takes the clone, while look
    // 2 is the first index past the end and falls back.
    tmpl->LoadXML(xmlp::ParseDocument("<person><template>" + option->GetPersonTemplate() +
                                          "</template><alternate_mesh>Person.mesh</alternate_mesh>"
                                          "<alternate_mesh>ShowcaseLook.mesh</alternate_mesh></person>",
                                      error));
    ASSERT_EQ(tmpl->Look().GetAlternateMeshes().size(), 2u);
    menu->CreateMenuCharacter(option, false, 1);
    ASSERT_NE(Character(), nullptr);
    EXPECT_EQ(Character()->getMesh()->getName(), "ShowcaseLook.mesh");
    menu->CreateMenuCharacter(option, false, 2);
    EXPECT_EQ(Character()->getMesh()->getName(), "Person.mesh") << "out of range: the template's own";
}

// Fading out hides the character and its platform at once; a flash that
// started with the fade stays until the screen is black.
TEST(UIMainMenuCharacter, AFadeOutHidesTheCharacterButNotItsFlashUntilBlack)
{
    MenuWindow w;
    UIMainMenu* menu = w.OpenUntilTheCharacterStands();
    ASSERT_NE(Character(), nullptr);
    particles::ParticleEffect* flash = particles::ParticleManager::Instance().Find("teleport particles");
    ASSERT_NE(flash, nullptr);
    UISystem* ui = UISystem::Get();
    ui->StartFadeOut(Ogre::ColourValue::Black, 1.0f);
    // Played after the fade has begun, so this is a flash that belongs to the fade and must
    // outlast the character.
    menu->PlayTeleportEffect();
    // 0.2 s into a fade of 1 s the screen is still partly visible, so the character must already
    // be hidden while the flash still shows.
    MenuWindow::Frames(2, 0.1f);
    EXPECT_FALSE(Character()->isVisible());
    EXPECT_FALSE(UISystem::FindWindow("MainMenu/CharacterPlatform")->isVisible());
    EXPECT_TRUE(flash->GetSystem()->isVisible()) << "the flash plays on during the fade";
    // 1.2 s more make 1.4 s, well past the end of the fade; the flash may go only now that the
    // screen is black.
    MenuWindow::Frames(12, 0.1f);
    ASSERT_TRUE(ui->IsFadedOut());
    EXPECT_FALSE(flash->GetSystem()->isVisible());
}

// The teleport's sound, a tone on the loopback device here, plays unplaced
// on the interface's group, towards the right.
TEST(UIMainMenuCharacter, TheTeleportSoundsTowardsTheRight)
{
    MenuWindow w;
    UIMainMenu* menu = w.OpenUntilTheCharacterStands();
    ASSERT_NE(Character(), nullptr);
    constexpr double kHoloHz = 900.0;
    TempDir files;
    // The returned folder is the working directory from before; it is kept so that the end of the
    // test can go back to it.
    const std::string oldCwd = StartLoopbackSound(files);
    const std::vector<char> tone = audiotest::MakeToneFile(kHoloHz, 0.3, 0.5f);
    SoundSystem* sound = SoundSystem::Get();
    // The tone is stored under the file name that the library gives for this sound type, so the
    // test does not depend on that name. It has to be there before the next teleport asks for it.
    files.Write("media/sound/" + sound->GetLibrary().GetSoundFile(GetEnum(EnumMap::SoundType, "TutorialCreateHolo")),
                std::string(tone.begin(), tone.end()));
    // The next option teleports in after 12 s.
    for (int i = 0; i < 50 && menu->GetShowcaseOptionIndex() == 0; ++i)
        MenuWindow::Frames(1, 0.25f);
    ASSERT_EQ(menu->GetShowcaseOptionIndex(), 1);
    sound->Tick(0.05f);
    // 4410 samples at 44100 per second are 0.1 s, which fits inside the 0.3 s tone.
    const std::vector<float> heard = audiotest::Render(*sound->GetDevice(), 4410);
    // The last argument picks the channel: 0 is left and 1 is right.
    const double left = audiotest::ToneLevel(heard, kHoloHz, 44100, 0);
    const double right = audiotest::ToneLevel(heard, kHoloHz, 44100, 1);
    // Checked as well as the ratio, because two almost silent channels could also differ by a
    // factor of two.
    EXPECT_GT(right, 0.01) << "the teleport sounds";
    EXPECT_GT(right, left * 2.0) << "panned to the right";
    // The sound system is made anew so that later tests do not inherit the loopback device. The
    // working directory is restored before the temporary folder goes out of scope.
    SoundSystem::Destroy();
    SoundSystem::Create();
    EXPECT_EQ(0, chdir(oldCwd.c_str()));
}
