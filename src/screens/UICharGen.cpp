/*
 * Drives the screen on which a new player picks a character option and a face, and hands the
 * choice over to a new game. SetActive resets both indices and calls ShowOption, which redraws
 * texts, meters, emblem, skill slots and the model in the main menu's scene; the arrow buttons
 * change an index and call it again. Start does not begin the game itself: StartNewGame sets
 * m_starting and begins a fade, and Update starts the game once the screen is black. Update also
 * moves the voice-over from line to line, turns the emblem and places the tooltip.
 */
#include "screens/UICharGen.h"

#include <CEGUI/CEGUI.h>
#include <OgreEntity.h>
#include <OgreSceneManager.h>

#include <algorithm>
#include <iterator>

#include "core/EnumMap.h"
#include "app/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "world/UniverseSystem.h"
#include "missions/Skill.h"
#include "missions/SkillDirectory.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "render/GraphicsSystem.h"
#include "screens/UIDemo.h"
#include "screens/UIDialog.h"
#include "screens/UIMainMenu.h"
#include "screens/UISkillTree.h"
#include "screens/UITextMessage.h"
#include "sound/SoundSystem.h"
#include "story/CharacterOption.h"
#include "story/IntroSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "core/UIScreenType.h"
#include "sound/UISoundType.h"
#include "ui/UISystem.h"
#include "core/UIText.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
// The faction whose start is confirmed first.
const int kFactionZid = 3;
// The order matters: Init pairs entry i with handler i, and later picks the D-pad windows by the
// same positions 0 to 4. A new button needs its handler at the same place in both lists.
const char* const kButtons[] = {"CharGen/Character/Previous", "CharGen/Character/Next", "CharGen/Start",
                                "CharGen/Character/Face/Previous", "CharGen/Character/Face/Next"};

std::string Text(const std::string& id)
{
    return TextDirectory::Get()->LookupText(id);
}

CEGUI::Window* Find(const std::string& name)
{
    return UISystem::FindWindow(name);
}

// A window that the layout lacks is passed over without a message, so callers need no test of
// their own.
void SetText(const char* window, const std::string& text)
{
    if (CEGUI::Window* found = Find(window))
        found->setText(ToCEGUIString(text));
}

// The picture of a slot; a name that no imageset defines leaves the slot
// without a picture (its tooltip still tells what it holds).
void SetSlotImage(CEGUI::Window* slot, const std::string& image)
{
    // An empty name skips the look-up and goes straight to the property below, which is how
    // ShowSlots clears an unused slot without writing to the log.
    if (!image.empty() && !CEGUI::ImageManager::getSingleton().isDefined(ToCEGUIString(image)))
    {
        LogErr("UICharGen: no image \"" + image + "\" for " + ToUTF8(slot->getNamePath()), 2);
        slot->setProperty("Image", "");
        return;
    }
    slot->setProperty("Image", ToCEGUIString(image));
}

// Must match the layout, whose slot windows are looked up as Slot1 to Slot5.
const int kSlotCount = 5;
// The voice-over is spoken on the voice group that plays on while the game
// is paused.
const float kVoiceVolume = 0.25f;
// Seconds over which a stopped line dies away, so that stepping to another option does not cut the
// speaker off abruptly.
const float kVoiceFade = 0.5f;

// Brings an index one step outside the range back in at the other end. The second addition is
// needed because % keeps the sign in C++: for index -1 of 5, -1 % 5 is -1, plus 5 is 4, and 4 % 5
// is 4, the last entry; index 5 of 5 gives 0. The count must not be zero, which both callers test
// first.
int Wrap(int index, int count)
{
    return ((index % count) + count) % count;
}
}

UICharGen::UICharGen() : UIScreen(ScreenAlign_KeepCentre, kType, "CharGen", true, true) {}

// Connects the buttons and lays out the D-pad paths. A missing button is skipped when handlers are
// attached, but the paths are set only if all six windows exist, because each one is named as a
// neighbour of another.
void UICharGen::Init()
{
    bool (UICharGen::*const handlers[])(const CEGUI::EventArgs&) = {&UICharGen::OnPreviousOption,
                                                                    &UICharGen::OnNextOption, &UICharGen::OnStart,
                                                                    &UICharGen::OnPreviousFace, &UICharGen::OnNextFace};
    for (size_t i = 0; i < std::size(kButtons); ++i)
        if (CEGUI::Window* button = Find(kButtons[i]))
        {
            button->subscribeEvent(CEGUI::PushButton::EventClicked, CEGUI::Event::Subscriber(handlers[i], this));
            button->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                   CEGUI::Event::Subscriber(&UICharGen::OnHover, this));
        }
    if (CEGUI::Window* start = Find("CharGen/Start"))
        start->setTooltipText(ToCEGUIString("[font='FontSmall'][colour='FF000000']" +
                                            InsertLineBreaks(Text("TOOLTOP_START_BUTTON"), 60)));
    CEGUI::Window* previous = Find(kButtons[0]);
    CEGUI::Window* next = Find(kButtons[1]);
    CEGUI::Window* start = Find(kButtons[2]);
    CEGUI::Window* facePrevious = Find(kButtons[3]);
    CEGUI::Window* faceNext = Find(kButtons[4]);
    // The back button belongs to the main menu's layout, not to this screen's, yet the D-pad must
    // be able to reach it from here.
    CEGUI::Window* back = Find("MainMenu/BackButton");
    if (!previous || !next || !start || !facePrevious || !faceNext || !back)
        return;
    AddDPadNeighbour(previous, {{DPad_Right, start}, {DPad_Down, back}, {DPad_Left, back}});
    AddDPadNeighbour(start, {{DPad_Right, next}, {DPad_Down, back}, {DPad_Left, previous}});
    AddDPadNeighbour(next, {{DPad_Right, facePrevious}, {DPad_Down, back}, {DPad_Left, start}});
    AddDPadNeighbour(facePrevious, {{DPad_Right, faceNext}, {DPad_Down, back}, {DPad_Left, next}});
    AddDPadNeighbour(faceNext, {{DPad_Down, back}, {DPad_Left, facePrevious}});
    AddDPadNeighbour(back, {{DPad_Up, previous}, {DPad_Right, previous}});
}

// Null only when the intro data holds no options at all; otherwise the index is expected to be in
// range, which SetActive and StepOption see to by resetting and wrapping it.
const CharacterOption* UICharGen::GetOption() const
{
    IntroSystem* intro = IntroSystem::Get();
    if (intro->GetCharacterOptionCount() == 0)
        return nullptr;
    return intro->GetCharacterOptionAt(m_optionIndex);
}

// Counts the alternate meshes of the option's person template. A missing option or template also
// gives 0, which hides the face buttons in ShowOption and makes StepFace refuse.
int UICharGen::GetFaceCount() const
{
    const CharacterOption* option = GetOption();
    const Person* tmpl = option ? PersonFactory::Get()->FindTemplate(option->GetPersonTemplate()) : nullptr;
    return tmpl ? static_cast<int>(tmpl->Look().GetAlternateMeshes().size()) : 0;
}

// Rankings run from 1 to 4 and pick the image of the same number, so ranking 3 shows
// GlowyMeterBarRank3. Anything else asserts and leaves the meter's former image, while the tooltip
// is still renewed.
void UICharGen::SetRankMeter(const char* meter, int ranking, const char* tooltipWindow, const std::string& tooltip)
{
    if (ranking < 1 || ranking > 4)
        GAME_ASSERT_FAIL();
    else if (CEGUI::Window* window = Find(meter))
        // CEGUI 0.8 names an image "imageset/image" where older versions
        // wrote "set:TaharezLook image:GlowyMeterBarRank1".
        window->setProperty("Image", "TaharezLook/GlowyMeterBarRank" + std::to_string(ranking));
    if (CEGUI::Window* window = Find(tooltipWindow))
        window->setTooltipText(ToCEGUIString(InsertLineBreaks(Text(tooltip), 25)));
}

// Can be null, so each caller tests it before reaching for the menu's scene or character.
UIMainMenu* UICharGen::Menu()
{
    return UISystem::Get()->GetScreen<UIMainMenu>();
}

// Redraws everything that depends on the two indices. A change of option passes true twice; a
// change of face passes false twice, so the model changes without the teleport and the speaker is
// not interrupted.
void UICharGen::ShowOption(bool teleport, bool restartVoice)
{
    const CharacterOption* option = GetOption();
    // Tested before any window is touched, so bad data leaves the previous option on the screen
    // whole instead of half replaced.
    if (!option || !FactionSystem::Get()->GetFaction(option->GetFaction()))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    SetText("CharGen/Title", Text(EnumMap::GetEnumName(EnumMap::Faction, option->GetFaction())));
    SetText("CharGen/Name", Text(option->GetName()));
    std::string number = Text("CHAR_GEN_CHAR_NUM");
    // The index counts from 0 but the player reads from 1: index 0 of 6 options is shown as 1 and
    // 6.
    TextDirectory::InsertVar(number, "$NUM$", m_optionIndex + 1);
    TextDirectory::InsertVar(number, "$MAX_NUM$", IntroSystem::Get()->GetCharacterOptionCount());
    SetText("CharGen/CharNumText", number);
    ShowFactionEmblem(FactionSystem::GetFactionLogoMesh(option->GetFaction()));
    SetRankMeter("CharGen/Stats/ArmorMeter", option->GetArmorRanking(), "CharGen/Stats/ArmorTooltip",
                 option->GetArmorRankingTooltip());
    SetRankMeter("CharGen/Stats/DamageMeter", option->GetDamageRanking(), "CharGen/Stats/DamageTooltip",
                 option->GetDamageRankingTooltip());
    SetRankMeter("CharGen/Stats/SpeedMeter", option->GetSpeedRanking(), "CharGen/Stats/SpeedTooltip",
                 option->GetSpeedRankingTooltip());
    SetRankMeter("CharGen/Stats/SpecialMeter", option->GetSpecialRanking(), "CharGen/Stats/SpecialTooltip",
                 option->GetSpecialRankingTooltip());
    ShowSlots(*option);
    if (restartVoice)
    {
        // The old line has to be stopped first, since PlayVoiceOver overwrites the name by which
        // it could be stopped.
        StopVoiceOver();
        m_voiceLine = 0;
        PlayVoiceOver();
    }
    // A locked option shows its data but no model, and its faces stay as
    // they were.
    UIMainMenu* menu = Menu();
    if (option->IsLocked())
    {
        if (menu)
            menu->DestroyMenuCharacter();
        return;
    }
    // The face index is passed along with the option, so the model must be made after StepOption
    // or StepFace has settled both.
    if (menu)
        menu->CreateMenuCharacter(option, teleport, m_faceIndex);
    const int faces = GetFaceCount();
    if (CEGUI::Window* group = Find("CharGen/Character/Face"))
        group->setVisible(faces > 0);
    // Without variants the whole group is hidden above, so its label needs no text.
    if (faces > 0)
    {
        std::string label = Text("FACE_SELECTION");
        TextDirectory::InsertVar(label, "$CUR$", m_faceIndex + 1);
        TextDirectory::InsertVar(label, "$TOTAL$", faces);
        SetText("CharGen/Character/Face/Num", label);
    }
}

// Fills the five slots from the option's skills in their listed order; a skill the directory does
// not know takes no slot, and the next one moves up.
void UICharGen::ShowSlots(const CharacterOption& option)
{
    struct Entry
    {
        std::string icon;
        std::string tooltip;
    };
    std::vector<Entry> entries;
    // The weapons an option lists are not shown: a new game takes every item
    // from the player's person, so a player who chose a character for the
    // rifle shown here would find his hands empty. The list still arms the
    // main menu's figure and the time line's pictures.
    for (const std::string& name : option.GetCharGenSkills())
    {
        // The directory reports a missing skill itself.
        if (const Skill* skill = SkillDirectory::Get()->FindSkill(name))
            entries.push_back({skill->m_icon, UISkillTree::GetSkillTooltip(skill, "")});
    }
    // More skills than slots is a data error: it asserts, and the surplus at the end of the list
    // is dropped.
    if (entries.size() > size_t(kSlotCount))
    {
        GAME_ASSERT_FAIL();
        entries.resize(size_t(kSlotCount));
    }
    // Pads a short list with blank entries so that the loop can index all five. With two skills,
    // entries 2 to 4 are blank and Slot3 to Slot5 are hidden, which also clears what the previous
    // option left there.
    entries.resize(size_t(kSlotCount));
    for (int i = 0; i < kSlotCount; ++i)
    {
        CEGUI::Window* slot = Find("CharGen/Slots/Slot" + std::to_string(i + 1));
        if (!slot)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        const Entry& entry = entries[size_t(i)];
        // Each slot is one framed picture, hidden whole when empty. The
        // slots share one parent, the "CharGen/Slots" group (CEGUI 0.8 names
        // windows by their path), so hiding the parent of an empty slot
        // would hide the filled ones beside it.
        const bool used = !entry.tooltip.empty();
        // The tooltip, not the icon, decides whether a slot is in use, so a skill whose picture is
        // missing still shows its frame and its text.
        slot->setVisible(used);
        SetSlotImage(slot, used ? entry.icon : std::string());
        slot->setTooltipText(ToCEGUIString(entry.tooltip));
    }
}

// Plays the line at m_voiceLine without moving the index; ShowOption sets it to 0 and Update
// raises it. With two lines, indices 0 and 1 are spoken, then index 2 equals the count: the sound
// name and the description are emptied, and the title remains.
void UICharGen::PlayVoiceOver()
{
    const CharacterOption* option = GetOption();
    const Faction* faction = option ? FactionSystem::Get()->GetFaction(option->GetFaction()) : nullptr;
    if (!faction)
        return;
    const VoiceTextSync& lines = faction->GetCharGenVoiceOver();
    std::string title = Text("FACTION_NAME");
    TextDirectory::InsertVar(title, "$FACTION$", Text(EnumMap::GetEnumName(EnumMap::Faction, faction->GetId())));
    std::string description;
    if (m_voiceLine < lines.GetLineCount())
    {
        const std::string& voice = lines.GetVoiceOver(m_voiceLine);
        if (voice.empty())
        {
            GAME_ASSERT_FAIL();
            return;
        }
        // The name is kept because Update asks by it whether the line has ended and StopVoiceOver
        // stops the stream by it.
        m_voiceSound = voice;
        SoundSystem::Get()->PlaySoundStream(m_voiceSound, SoundSystem::GroupVoiceNoPause, false, kVoiceVolume);
        description = Text(lines.GetText(m_voiceLine));
    }
    else
        m_voiceSound.clear();
    if (CEGUI::Window* window = Find("MainMenu/HistoryDateTitle/Text"))
    {
        window->setText(ToCEGUIString(title));
        // The window is the menu's and may have been left faded, so the alpha is set along with
        // the text.
        window->setAlpha(1.0f);
    }
    if (CEGUI::Window* window = Find("MainMenu/HistoryDescription/Text"))
    {
        window->setText(ToCEGUIString(description));
        window->setAlpha(1.0f);
    }
}

// Clearing the name matters as much as stopping the sound: with a name left behind, Update would
// take the silence for the end of a line and speak the next one. A second call does nothing.
void UICharGen::StopVoiceOver()
{
    if (!m_voiceSound.empty())
        SoundSystem::Get()->StopSound(m_voiceSound, kVoiceFade);
    m_voiceSound.clear();
}

void UICharGen::StepOption(int step)
{
    // The choice is frozen once the start is under way, because the new game is set up some frames
    // later, when Update finds the screen black.
    if (m_starting)
        return;
    const int count = IntroSystem::Get()->GetCharacterOptionCount();
    if (count == 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_optionIndex = Wrap(m_optionIndex + step, count);
    // The new option's person may have fewer faces than the last, so an old face index could lie
    // past the end.
    m_faceIndex = 0;
    PlayUISound(UISound_Modify);
    ShowOption(true, true);
}

// Moves through the faces of the current option only, wrapping at both ends; with three faces, a
// step forward from index 2 leads to 0.
void UICharGen::StepFace(int step)
{
    if (m_starting)
        return;
    const int faces = GetFaceCount();
    if (faces == 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_faceIndex = Wrap(m_faceIndex + step, faces);
    PlayUISound(UISound_Modify);
    ShowOption(false, false);
}

bool UICharGen::OnPreviousOption(const CEGUI::EventArgs&)
{
    StepOption(-1);
    return true;
}

bool UICharGen::OnNextOption(const CEGUI::EventArgs&)
{
    StepOption(1);
    return true;
}

bool UICharGen::OnPreviousFace(const CEGUI::EventArgs&)
{
    StepFace(-1);
    return true;
}

bool UICharGen::OnNextFace(const CEGUI::EventArgs&)
{
    StepFace(1);
    return true;
}

bool UICharGen::OnHover(const CEGUI::EventArgs&)
{
    // While the screen slides, buttons pass under a pointer that is at rest, and each would
    // otherwise sound.
    if (!m_starting && !IsSlidingIn() && !IsSlidingOut())
        PlayUISound(UISound_Hover);
    return true;
}

// Goes through the reasons not to start, in order: a start already running, no option, a locked
// option, and a faction that needs a confirmation. Only when none applies does it start directly.
bool UICharGen::OnStart(const CEGUI::EventArgs&)
{
    if (m_starting)
        return true;
    const CharacterOption* option = GetOption();
    if (!option)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    if (option->IsLocked())
    {
        UITextMessage::Show("This option is locked.\nPlease Try another.\n", 4.0f);
        PlayUISound(UISound_Error);
        return true;
    }
    if (option->GetFaction() == kFactionZid)
    {
        // This screen is handed to the dialog as the receiver of the answer, which arrives in
        // OnDialogResult. m_starting stays false until then, so a cancelled dialog leaves the
        // screen usable.
        UISystem::Get()->GetScreen<UIDialog>()->ShowOKCancel(this, Text("CHAR_GEN_CONFIRM_ZID"), Text("ACCEPT"),
                                                             Text("CANCEL"), "");
        return true;
    }
    PlayUISound(UISound_Accept);
    StartNewGame();
    return true;
}

void UICharGen::OnDialogResult(bool accepted)
{
    if (accepted)
        StartNewGame();
}

// Begins the departure only: the flag set here makes Update wait for the end of the 2.5 second
// fade and then start the game. The cursor stays suppressed until Update gives it back after the
// start.
void UICharGen::StartNewGame()
{
    m_starting = true;
    StopVoiceOver();
    UISystem* ui = UISystem::Get();
    ui->SuppressNextLoadingHint();
    ui->StartFadeOut(Ogre::ColourValue::Black, 2.5f);
    if (UIMainMenu* menu = Menu())
        menu->PlayTeleportEffect();
    ui->SetMouseCursorSuppressed(true);
    SoundSystem::Get()->StopAll3DSounds();
    RemoveFactionEmblem();
}

void UICharGen::ShowFactionEmblem(const std::string& mesh)
{
    UIMainMenu* menu = Menu();
    Ogre::SceneManager* scene = menu ? menu->GetMenuSceneManager() : nullptr;
    if (!scene)
    {
        // A UI without the engine has no menu scene.
        if (GraphicsSystem::Get()->GetRenderWindow())
            GAME_ASSERT_FAIL();
        return;
    }
    // The node is made once and kept while options change; only the entity on it is replaced, so a
    // new emblem carries on from the angle the last one had reached.
    if (!m_emblemNode)
        m_emblemNode = scene->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(0.72f, 2.4f, 18.0f));
    if (m_emblemEntity)
    {
        // The old entity has to go before the new one is made, because both use the name "Faction
        // Emblem" and Ogre refuses a second entity of the same name in a scene.
        m_emblemEntity->detachFromParent();
        scene->destroyEntity(m_emblemEntity);
        // Cleared before the attempt below, so that a mesh that fails to load leaves no pointer to
        // the destroyed entity; TurnEmblem then simply finds nothing to turn.
        m_emblemEntity = nullptr;
    }
    try
    {
        m_emblemEntity = scene->createEntity("Faction Emblem", mesh);
    }
    catch (const Ogre::Exception& error)
    {
        GAME_ASSERT_FAIL();
        LogErr("UICharGen: no faction emblem: " + error.getDescription(), 2);
        return;
    }
    m_emblemNode->attachObject(m_emblemEntity);
    m_emblemEntity->setRenderQueueGroup(101);
}

// The installed interface library cannot centre its tooltip on the pointer
// by itself: while the screen is up the tooltip is placed there each frame,
// kept on the screen.
void UICharGen::CentreTooltipOnMouse()
{
    CEGUI::System* system = CEGUI::System::getSingletonPtr();
    if (!system)
        return;
    CEGUI::GUIContext& context = system->getDefaultGUIContext();
    CEGUI::Tooltip* tooltip = context.getDefaultTooltipObject();
    if (!tooltip || !tooltip->isVisible() || !tooltip->getTargetWindow())
        return;
    const CEGUI::Sizef size = tooltip->getUnclippedOuterRect().get().getSize();
    const CEGUI::Vector2f mouse = context.getMouseCursor().getPosition();
    // Without a root window the bounds are a tooltip-sized box that begins at the pointer, so the
    // clamp below puts the tooltip's corner there.
    const CEGUI::Rectf screen =
        context.getRootWindow() ? context.getRootWindow()->getUnclippedOuterRect().get() : CEGUI::Rectf(mouse, size);
    float x = mouse.d_x - size.d_width / 2;
    float y = mouse.d_y - size.d_height / 2;
    // With a screen from 0 to 1280, a tooltip 200 wide and the pointer at 10, x is -90 and is
    // raised to 0. The left and top edges are applied last, so a tooltip larger than the screen
    // keeps its beginning in view.
    x = std::max(screen.left(), std::min(x, screen.right() - size.d_width));
    y = std::max(screen.top(), std::min(y, screen.bottom() - size.d_height));
    CEGUI::Vector2f origin(0.0f, 0.0f);
    // The position computed so far is in screen pixels, but a window is placed relative to its
    // parent, so the parent's origin is taken off.
    if (const CEGUI::Window* parent = tooltip->getParent())
        origin = parent->getUnclippedInnerRect().get().getPosition();
    tooltip->setPosition(CEGUI::UVector2(CEGUI::UDim(0.0f, x - origin.d_x), CEGUI::UDim(0.0f, y - origin.d_y)));
}

void UICharGen::TurnEmblem(float dt)
{
    if (!m_emblemEntity || !m_emblemNode)
        return;
    UISystem* ui = UISystem::Get();
    // The emblem is part of the 3D scene and does not move with the sliding window or give way to
    // a dialog, so it is hidden meanwhile. It does not turn either and resumes at the same angle.
    if (IsSlidingIn() || ui->IsScreenActive(UIScreen_Dialog))
    {
        m_emblemEntity->setVisible(false);
        return;
    }
    m_emblemEntity->setVisible(true);
    // 45 degrees a second, a full turn in 8 seconds whatever the frame rate.
    m_emblemNode->yaw(Ogre::Degree(dt * 45.0f));
}

// Takes the emblem out of the menu's scene and forgets both pointers, so that the next
// ShowFactionEmblem builds them anew. A normal start calls it twice, from StartNewGame and from
// SetActive; the second call finds nothing left to destroy.
void UICharGen::RemoveFactionEmblem()
{
    UIMainMenu* menu = Menu();
    Ogre::SceneManager* scene = menu ? menu->GetMenuSceneManager() : nullptr;
    if (!scene && (m_emblemEntity || m_emblemNode))
        GAME_ASSERT_FAIL();
    else if (scene)
    {
        if (m_emblemEntity)
        {
            m_emblemEntity->detachFromParent();
            scene->destroyEntity(m_emblemEntity);
        }
        if (m_emblemNode)
            scene->destroySceneNode(m_emblemNode);
    }
    m_emblemEntity = nullptr;
    m_emblemNode = nullptr;
}

void UICharGen::Update(float dt)
{
    // The slides are advanced before the test for an active screen, because sliding out happens
    // after the screen has been made inactive. ReturnToMenu stands before it for the same reason.
    UpdateSlideIn();
    UpdateSlideOut();
    if (m_returningToMenu)
        ReturnToMenu();
    if (!IsActive())
        return;
    if (m_starting)
    {
        // The new game starts once the screen is black.
        UISystem* ui = UISystem::Get();
        // Until the fade has ended nothing else here runs, neither voice-over nor emblem.
        if (!ui->IsFadedOut())
            return;
        if (Scene* scene = SceneSystem::Get()->GetCurrentScene())
            scene->Soundtrack().StopSoundtracks(0.0f);
        SoundSystem::Get()->StopAll3DSounds();
        UIMainMenu::StopWatchedShipEngine();
        SetActive(false, false);
        if (UIScreen* menu = ui->GetScreen(UIScreen_MainMenu))
            menu->SetActive(false, false);
        LoadSaveSystem::Get()->StartNewGame();
        // A new game chosen while the demo plays itself ends the demo: the
        // player takes what the camera watches.
        UIDemo::EndAutopilot();
        ui->SetMouseCursorSuppressed(false);
        // A new game that could make no player has nothing to play: the
        // player is back on the menu's start page to choose again.
        m_returningToMenu = !UniverseSystem::Get()->GetPlayerPerson();
        return;
    }
    // A name whose stream is no longer active means the line has been spoken to its end. After the
    // last line the name is empty, so the index stops rising.
    if (!m_voiceSound.empty() && !SoundSystem::Get()->IsSoundStreamActive(m_voiceSound))
    {
        ++m_voiceLine;
        PlayVoiceOver();
    }
    TurnEmblem(dt);
    if (m_tooltipOnMouse)
        CentreTooltipOnMouse();
    if (CEGUI::Window* name = Find("CharGen/Name"))
        name->setVisible(!IsSlidingIn() && !IsSlidingOut());
}

// Called each frame while m_returningToMenu is set. It asks for the menu again until the menu
// reports itself active, and only then clears the flag, opens the start page and fades in from the
// black that the start left behind.
void UICharGen::ReturnToMenu()
{
    UIMainMenu* menu = Menu();
    if (!menu)
    {
        GAME_ASSERT_FAIL();
        m_returningToMenu = false;
        return;
    }
    UISystem* ui = UISystem::Get();
    ui->SetScreenActive(UIScreen_MainMenu, true, false);
    if (!menu->IsActive())
        return;
    m_returningToMenu = false;
    menu->ShowMenuPage(UIMainMenu::Page_Start);
    ui->StartFadeIn(1.0f, Ogre::ColourValue::Black);
}

void UICharGen::SetActive(bool show, bool runHooks)
{
    // A repeated call must not go further: showing the screen again would throw away the player's
    // choice.
    if (show == IsActive())
        return;
    UIScreen::SetActive(show, runHooks);
    UISystem* ui = UISystem::Get();
    if (show)
    {
        ui->SetRootVisible(true);
        SlideIn(Slide_Down, 0.5f);
        m_optionIndex = 0;
        m_faceIndex = 0;
        ShowOption(true, true);
        if (CEGUI::Window* start = Find("CharGen/Start"))
            SetFocusWindow(start);
        // The flag stays set after a new game has started and is cleared here, when the screen is
        // next opened.
        m_starting = false;
        m_tooltipOnMouse = true;
        return;
    }
    // With the main menu still active the window slides away over it; otherwise it is hidden at
    // once.
    if (ui->IsScreenActive(UIScreen_MainMenu))
        SlideOut(Slide_Up, 0.5f);
    else
        SetWindowVisible(false);
    if (CEGUI::Window* name = Find("CharGen/Name"))
        name->setVisible(false);
    StopVoiceOver();
    RemoveFactionEmblem();
    m_tooltipOnMouse = false;
}
