/*
 * Shows one message layout at a time in a modal window and reports the answer to the screen that
 * asked. The Show methods go through Open, which activates the dialog, makes one layout visible
 * and focuses its first button; they then fill in the texts, and those with an opener record it.
 * The buttons and the back key lead to Answer, as does the confirm key for layouts that ask
 * something. Answer gathers the layout, the list choice and the typed text, closes the dialog and
 * only then calls the opener, because a closed dialog no longer knows its layout.
 */
#include "screens/UIDialog.h"

#include <CEGUI/CEGUI.h>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "items/Item.h"
#include "items/ItemFactory.h"
#include "items/Rune.h"
#include "missions/RankData.h"
#include "missions/RankEntry.h"
#include "objects/Person.h"
#include "strategy/Faction.h"
#include "ui/SceneImage.h"
#include "ui/UIHint.h"
#include "sound/SoundLibrary.h"
#include "core/MobileType.h"
#include <OgreColourValue.h>
#include <OgreVector3.h>
#include "missions/RankSystem.h"
#include "objects/Mobile.h"
#include "objects/ObjectNames.h"
#include "sound/SoundSystem.h"
#include "world/UniverseSystem.h"
#include "sound/UISoundType.h"
#include "strategy/FactionSystem.h"
#include "ui/UIImageName.h"
#include "ui/UISystem.h"
#include "core/UIText.h"

namespace
{
// The window shown or hidden for each layout.
const char* const kLayoutRoots[UIDialog::Layout_Count] = {
    "Dialog/OK",   "Dialog/Image/Frame", "Dialog/OKCancel", "Dialog/OKCancelAttack", "Dialog/EnterText",
    "Dialog/List", "Dialog/Promotion",   "Dialog/Rune",     "Dialog/FactionDefeated"};

// Every button: its layout, whether it accepts (OK, Select) or refuses
// (Cancel), and whether the input delay disables it.
struct Button
{
    const char* name;
    int layout;
    bool accepts;
    bool delayed;
};
// Open focuses the first row it finds for a layout, so the accepting button has to stand before
// the refusing one. The two EnterText buttons are left out of the input delay and stay enabled
// from the start.
const Button kButtons[] = {{"Dialog/OK/OKButton", UIDialog::Layout_OK, true, true},
                           {"Dialog/Image/OKButton", UIDialog::Layout_Image, true, true},
                           {"Dialog/OKCancel/OKButton", UIDialog::Layout_OKCancel, true, true},
                           {"Dialog/OKCancel/CancelButton", UIDialog::Layout_OKCancel, false, true},
                           {"Dialog/OKCancelAttack/OKButton", UIDialog::Layout_OKCancelAttack, true, true},
                           {"Dialog/OKCancelAttack/CancelButton", UIDialog::Layout_OKCancelAttack, false, true},
                           {"Dialog/EnterText/OKButton", UIDialog::Layout_EnterText, true, false},
                           {"Dialog/EnterText/CancelButton", UIDialog::Layout_EnterText, false, false},
                           {"Dialog/List/SelectButton", UIDialog::Layout_List, true, true},
                           {"Dialog/List/CancelButton", UIDialog::Layout_List, false, true},
                           {"Dialog/Promotion/OKButton", UIDialog::Layout_Promotion, true, true},
                           {"Dialog/Rune/OKButton", UIDialog::Layout_Rune, true, true},
                           {"Dialog/FactionDefeated/OKButton", UIDialog::Layout_FactionDefeated, true, true}};

// The pictures that keep their proportions on wide screens, and whether they
// are centred afterwards.
const std::pair<const char*, bool> kPictures[] = {{"Dialog/Image", true},
                                                  {"Dialog/OKCancel/Image", true},
                                                  {"Dialog/Promotion/FactionEmblem", true},
                                                  {"Dialog/Rune/Icon", false},
                                                  {"Dialog/FactionDefeated/Emblem", true}};

// Music that the presentation layouts start; closing fades it out.
const char* const kPresentationMusic = "soundtrack/MusicSciFi SFSE03_49.ogg";
const char* const kDefeatMusic = "soundtrack/DroneDark TBD02_42.mp3";
// Closing stops everything in this list, so a piece started by another layout has to be added here
// or it would play on.
const char* const kDialogMusic[] = {kPresentationMusic, kDefeatMusic};
// The promotion lists this many ranks of the player's faction.
constexpr int kListedRanks = 8;

CEGUI::Window* Find(const char* name)
{
    return UISystem::FindWindow(name);
}

void SetText(const char* name, const std::string& text)
{
    if (CEGUI::Window* window = Find(name))
        window->setText(ToCEGUIString(text));
}

// Only these three captions are text ids to be looked up; any other caption is taken as finished
// text and passes through unchanged.
std::string Caption(const std::string& caption)
{
    if (caption == "OK" || caption == "Cancel" || caption == "Select")
        return TextDirectory::Get()->LookupText(caption);
    return caption;
}
}

UIDialog::UIDialog() : UIScreen(ScreenAlign_Stretch, kType, "Dialog", true, true)
{
    for (int i = 0; i < Layout_Count; ++i)
        m_layouts[i] = Find(kLayoutRoots[i]);
    m_listbox = static_cast<CEGUI::Listbox*>(Find("Dialog/List/Listbox"));
    // The width found in the layout is kept as the base for FitToAspectRatio, so that repeated
    // fits start from the original and do not add up.
    for (const auto& [name, centred] : kPictures)
        if (CEGUI::Window* window = Find(name))
            m_pictures.push_back({window, window->getWidth(), centred});
    if (m_listbox)
    {
        // Without multi-click events, rapid presses arrive as separate clicks, so each one scrolls
        // instead of every second one becoming a double click.
        CEGUI::Scrollbar* bar = m_listbox->getVertScrollbar();
        bar->setWantsMultiClickEvents(false);
        bar->getIncreaseButton()->setWantsMultiClickEvents(false);
        bar->getDecreaseButton()->setWantsMultiClickEvents(false);
    }
}

UIDialog::~UIDialog()
{
    if (m_emblem)
        m_emblem->DestroyScene();
}

void UIDialog::Init()
{
    // The object lasts as long as the dialog, while the scene inside it is made by ShowPromotion
    // and destroyed on closing.
    if (CEGUI::Window* emblem = Find("Dialog/Promotion/FactionEmblem"))
        m_emblem = std::make_unique<SceneImage>(emblem);
    // All buttons share one click handler, which finds the row of the clicked window again and
    // passes its accept value to Answer.
    for (const Button& button : kButtons)
        if (CEGUI::Window* window = Find(button.name))
        {
            window->subscribeEvent(CEGUI::PushButton::EventClicked,
                                   CEGUI::Event::Subscriber(&UIDialog::OnButton, this));
            window->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                   CEGUI::Event::Subscriber(&UIDialog::OnHover, this));
        }
    if (m_listbox)
        m_listbox->subscribeEvent(CEGUI::Listbox::EventSelectionChanged,
                                  CEGUI::Event::Subscriber(&UIDialog::OnSelectionChanged, this));
    // A single button leads to itself; two buttons lead to each other.
    for (const char* single : {"Dialog/OK/OKButton", "Dialog/Image/OKButton", "Dialog/Promotion/OKButton",
                               "Dialog/Rune/OKButton", "Dialog/FactionDefeated/OKButton"})
        if (CEGUI::Window* window = Find(single))
            AddDPadNeighbour(window,
                             {{DPad_Up, window}, {DPad_Right, window}, {DPad_Down, window}, {DPad_Left, window}});
    AddDPadRing("Dialog/OKCancel/OKButton", "Dialog/OKCancel/CancelButton");
    AddDPadRing("Dialog/OKCancelAttack/OKButton", "Dialog/OKCancelAttack/CancelButton");
    AddDPadRing("Dialog/EnterText/OKButton", "Dialog/EnterText/CancelButton");
    CEGUI::Window* select = Find("Dialog/List/SelectButton");
    CEGUI::Window* cancel = Find("Dialog/List/CancelButton");
    if (select && cancel && m_listbox)
    {
        // Up from either button reaches the list. From the list, left and down lead to the select
        // button and right to the cancel button.
        AddDPadNeighbour(select, {{DPad_Right, cancel}, {DPad_Up, m_listbox}});
        AddDPadNeighbour(cancel, {{DPad_Left, select}, {DPad_Up, m_listbox}});
        AddDPadNeighbour(m_listbox, {{DPad_Left, select}, {DPad_Right, cancel}, {DPad_Down, select}});
    }
}

// Links right from the first button and left from the second, without wrapping around. If either
// window is missing, nothing is linked.
void UIDialog::AddDPadRing(const char* first, const char* second)
{
    CEGUI::Window* a = Find(first);
    CEGUI::Window* b = Find(second);
    if (!a || !b)
        return;
    AddDPadNeighbour(a, {{DPad_Right, b}});
    AddDPadNeighbour(b, {{DPad_Left, a}});
}

void UIDialog::Update(float dt)
{
    if (!IsActive())
        return;
    // Repeated on every frame, so a window that came forward after the opening does not stay above
    // the dialog.
    if (m_window)
        m_window->moveToFront();
    if (m_emblem && GetLayout() == Layout_Promotion)
        m_emblem->Update(dt);
    // Checked on every frame, so the buttons come back by themselves when the delay has run out.
    // Without a delay they are simply kept enabled.
    const bool delayed = IsInputDelayed();
    for (const Button& button : kButtons)
        if (button.delayed)
            if (CEGUI::Window* window = Find(button.name))
                window->setEnabled(!delayed);
}

// Holds for the first second after opening, and only when the delay was asked for: a dialog opened
// at 20.0 refuses input at 20.9 and takes it from 21.0. Closing clears the flag, so the delay does
// not carry over to the next dialog.
bool UIDialog::IsInputDelayed() const
{
    return IsActive() && m_delayInput && RealNow() < m_openedTime + 1.0f;
}

// The layout is not stored but read from which root window is visible, and this relies on Open
// showing no more than one. An inactive dialog reports Layout_None, so a caller that needs the
// layout has to ask before closing.
int UIDialog::GetLayout() const
{
    if (!IsActive())
        return Layout_None;
    for (int i = 0; i < Layout_Count; ++i)
        if (m_layouts[i] && m_layouts[i]->isVisible())
            return i;
    return Layout_None;
}

void UIDialog::SetActive(bool show, bool runHooks)
{
    // There is no early return for a dialog that is already open: a new message replaces the
    // current one, restarts the opening time and forgets the previous opener.
    if (show)
    {
        if (m_window)
        {
            m_window->setVisible(true);
            m_window->setEnabled(true);
            m_window->setModalState(true);
            m_window->moveToFront();
        }
        // Cleared on every opening, so an opener must be stored after Open; set any earlier it
        // would be lost here.
        m_opener = nullptr;
        m_openedTime = RealNow();
        UIScreen::SetActive(true, runHooks);
        return;
    }
    // Read before anything is hidden, since GetLayout would no longer find the rune layout
    // afterwards.
    const bool runeShown = GetLayout() == Layout_Rune;
    if (m_window)
    {
        m_window->setVisible(false);
        m_window->setEnabled(false);
        // While modal, the dialog keeps input from the other windows; without this release the
        // rest of the interface would stay blocked after closing.
        m_window->setModalState(false);
    }
    // The hint depends on the layout that was visible and not on the answer, so it appears
    // whichever button or key closed the rune.
    if (runeShown)
        if (UIHint* hint = UISystem::Get()->GetScreen<UIHint>())
            hint->ShowHint(0, TextDirectory::Get()->LookupText("RUNE_ACQUIRED_RETREAT_TO_SHIP_HINT"), 10.0f);
    if (m_emblem && m_emblem->GetSceneManager())
        m_emblem->DestroyScene();
    if (m_window)
        m_window->moveToBack();
    // Stopping every listed piece saves remembering which one, if any, the layout had started.
    for (const char* music : kDialogMusic)
        SoundSystem::Get()->StopSound(music, 1.0f);
    m_delayInput = false;
    m_openedTime = -1.0f;
    // The clean-up above also runs for a dialog that was not active; handing the focus back makes
    // sense only after a real closing.
    const bool wasActive = IsActive();
    UIScreen::SetActive(false, runHooks);
    if (!wasActive)
        return;
    // A gamepad user goes on where the dialog interrupted.
    UIScreen* top = UISystem::Get()->GetTopInteractiveScreen();
    if (top && top->GetFocusWindow())
        top->SetFocusWindow(top->GetFocusWindow());
}

void UIDialog::OnShow()
{
    PlayUISound(UISound_Open);
}

// Relative widths grow with the display, so the factor narrows the pictures by as much as the
// display is wider than the reference. At twice the reference ratio the factor is 0.5: a stored
// width of 0.4 becomes 0.2, and a centred picture starts at 0.5 - 0.1 = 0.4. The pixel offset of
// the width is not scaled.
void UIDialog::FitToAspectRatio(float aspect)
{
    if (aspect <= 0.0f)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const float factor = UISystem::kReferenceAspectRatio / aspect;
    for (const Picture& picture : m_pictures)
    {
        const CEGUI::UDim scaled(picture.width.d_scale * factor, picture.width.d_offset);
        picture.window->setWidth(scaled);
        if (picture.centred)
            picture.window->setXPosition(CEGUI::UDim(0.5f - scaled.d_scale * 0.5f, 0.0f));
    }
}

void UIDialog::Open(int layout)
{
    // Activation comes first because it resets the opener and the opening time, and because
    // GetLayout answers only for an active dialog.
    SetActive(true, true);
    // Hiding all the other layouts keeps the rule that GetLayout needs.
    for (int i = 0; i < Layout_Count; ++i)
        if (m_layouts[i])
            m_layouts[i]->setVisible(i == layout);
    // The Image layout's frame, text and button sit on its picture.
    if (CEGUI::Window* picture = Find("Dialog/Image"))
        picture->setVisible(layout == Layout_Image);
    // Its first button takes the focus.
    for (const Button& button : kButtons)
        if (button.layout == layout)
        {
            if (CEGUI::Window* window = Find(button.name))
                SetFocusWindow(window);
            // The search ends at the layout's first row, even when that button's window is
            // missing.
            break;
        }
}

void UIDialog::SetCaption(const char* button, const std::string& caption)
{
    if (CEGUI::Window* window = Find(button))
        window->setText(ToCEGUIString(Caption(caption)));
}

void UIDialog::SetColouredText(const char* name, const std::string& text, const std::string& colour)
{
    CEGUI::Window* window = Find(name);
    if (!window)
        return;
    window->setText(ToCEGUIString(text));
    // The property takes one colour for each corner, so the given colour is repeated: ffaaaaaa
    // becomes "tl:ffaaaaaa tr:ffaaaaaa bl:ffaaaaaa br:ffaaaaaa", a flat colour.
    window->setProperty("TextColours", ("tl:" + colour + " tr:" + colour + " bl:" + colour + " br:" + colour).c_str());
}

void UIDialog::ShowOK(const std::string& text, const std::string& colour, const std::string& caption)
{
    Open(Layout_OK);
    LogMsg("UIDialog: " + text, 2);
    // The message is the text of the layout's root window itself; the image layout has a separate
    // text window instead.
    SetColouredText("Dialog/OK", text, colour);
    SetCaption("Dialog/OK/OKButton", caption);
}

// Takes a text id, whereas ShowNoticeText takes finished text. Neither sets an opener, so the
// answer is reported to nobody.
void UIDialog::ShowNotice(const std::string& textId, bool error)
{
    ShowNoticeText(TextDirectory::Get()->LookupText(textId), error);
}

void UIDialog::ShowNoticeText(const std::string& text, bool error)
{
    if (error)
        SoundSystem::Get()->PlayUISound(UISound_Error, false);
    // Goes through the dialog registered with the interface, so a caller needs no pointer to it.
    UISystem::Get()->GetScreen<UIDialog>()->ShowOK(text, kNoticeColour, "OK");
}

void UIDialog::ShowOKWithColours(UIScreen* opener, const std::string& text, const std::string& colour,
                                 const std::string& caption)
{
    ShowOK(text, colour, caption);
    // Stored after ShowOK, whose call to Open has just cleared it.
    m_opener = opener;
}

// Stores no opener, and Answer has no case for this layout, so pressing the button closes the
// picture without a report.
void UIDialog::ShowImageDialog(const std::string& text, const std::string& image, const std::string& colour,
                               const std::string& caption)
{
    Open(Layout_Image);
    if (CEGUI::Window* picture = Find("Dialog/Image"))
        picture->setProperty("Image", image.c_str());
    SetColouredText("Dialog/Image/Text", text, colour);
    SetCaption("Dialog/Image/OKButton", caption);
}

void UIDialog::ShowRune(const std::string& rune)
{
    Open(Layout_Rune);
    const TextDirectory* texts = TextDirectory::Get();
    // An unknown rune is reported by the look-up; the windows keep what they showed.
    if (const Rune* item = ItemFactory::Get()->FindRune(rune))
    {
        SetText("Dialog/Rune/Name", texts->LookupText(item->GetName()));
        SetText("Dialog/Rune/Description", texts->LookupText(item->GetDescription()));
        SetWindowImage(Find("Dialog/Rune/Icon"), item->GetIcon());
        // A rune that equips itself on pick-up gets the stim belt text, any other the equipment
        // text.
        SetText("Dialog/Rune/UsageHint",
                texts->LookupText(item->IsAutoEquipOnPickUp() ? "RUNE_ADDED_TO_STIM_BELT" : "RUNE_ADDED_TO_EQUIPMENT"));
    }
    SoundSystem* sound = SoundSystem::Get();
    sound->PlayLibrarySound(UISound_RankUp, SoundSystem::GroupUI, 1.0f, 0.75f, 0.0f, false);
    // Fades out on closing through kDialogMusic.
    sound->PlaySoundStream(kPresentationMusic, SoundSystem::GroupUI, true, 0.5f);
    SetCaption("Dialog/Rune/OKButton", "OK");
    SetFocusWindow(Find("Dialog/Rune/OKButton"));
}

void UIDialog::ShowPromotion()
{
    Open(Layout_Promotion);
    const Person* player = UniverseSystem::Get()->GetPlayerPerson();
    // The dialog is already open at this point, so with no player to describe it has to be closed
    // again.
    if (!player)
    {
        SetActive(false, true);
        return;
    }
    const int factionId = player->GetFaction();
    const Faction* faction = FactionSystem::Get()->GetFaction(factionId);
    if (!faction)
        return;
    // A player without rank data counts as rank 0.
    const int rank = player->GetRankData() ? player->GetRankData()->GetRank() : 0;
    // The look-up reports a rank the faction has no entry for.
    const RankEntry* entry = faction->GetRankEntry(rank);
    if (!entry)
        return;
    const TextDirectory* texts = TextDirectory::Get();
    std::string title = texts->LookupText("PROMOTION_TITLE");
    TextDirectory::InsertVar(title, "$RANK$", std::to_string(rank));
    SetText("Dialog/Promotion/Title", title);
    if (m_emblem)
    {
        // A promotion that replaces one still on show finds the old scene here, and it has to go
        // before a new one is created.
        if (m_emblem->GetSceneManager())
            m_emblem->DestroyScene();
        m_emblem->CreateScene(Ogre::ColourValue::White, Ogre::ColourValue(0.2f, 0.2f, 0.2f, 1.0f));
        m_emblem->ClearEntities();
        m_emblem->AddEntity(FactionSystem::GetFactionLogoMesh(factionId), "", MobileType_Device, Ogre::Vector3::ZERO,
                            0.0f, 1.0f, "", 0.0f, Ogre::Vector3::ZERO, false, false);
    }
    SetText("Dialog/Promotion/RankName", texts->LookupText(entry->m_title));
    SetText("Dialog/Promotion/Privilege", RankSystem::Get()->GetRankPrivilegeText(factionId, rank));
    const std::string factionName = texts->LookupText(EnumMap::GetEnumName(EnumMap::Faction, factionId));
    std::string listTitle = texts->LookupText("RANK_LIST_TITLE");
    TextDirectory::InsertVar(listTitle, "$FACTION$", factionName);
    SetText("Dialog/Promotion/RankList/Title", listTitle);
    std::string numbers;
    std::string titles;
    std::string briefs;
    // The three columns are separate texts of several lines, so each pass must add exactly one
    // line to each of them or the rows would no longer stand level. The player's own rank gets its
    // own colour: at rank 3 the third row is tagged ff5493ff and the other seven ffaaaaaa.
    for (int line = 1; line <= kListedRanks; ++line)
    {
        const RankEntry* listed = faction->GetRankEntry(line);
        if (!listed)
            return;
        const std::string colour = line == rank ? "[colour='ff5493ff']" : "[colour='ffaaaaaa']";
        std::string number = texts->LookupText("RANK_LIST_RANK_NUM");
        TextDirectory::InsertVar(number, "$NUM$", std::to_string(line));
        numbers += colour + number + "\n";
        titles += colour + texts->LookupText(listed->m_title) + "\n";
        briefs += colour + texts->LookupText(listed->m_privilegeBrief) + "\n";
    }
    SetText("Dialog/Promotion/RankList/Column1", numbers);
    SetText("Dialog/Promotion/RankList/Column2", titles);
    SetText("Dialog/Promotion/RankList/Column3", briefs);
    SoundSystem* sound = SoundSystem::Get();
    sound->PlaySound2D(sound->GetLibrary().GetSoundFile(UISound_RankUp), SoundSystem::GroupUI, 1.0f, 0.75f, 0.0f,
                       false);
    sound->PlaySoundStream(kPresentationMusic, SoundSystem::GroupUI, true, 0.5f);
    // A rank with no voice file is presented without speech.
    if (!entry->m_voice.empty())
        sound->PlaySound2D(entry->m_voice, SoundSystem::GroupUI, 1.0f, 0.4f, 0.0f, false);
    SetCaption("Dialog/Promotion/OKButton", "OK");
    SetFocusWindow(Find("Dialog/Promotion/OKButton"));
}

void UIDialog::ShowFactionDefeated(int faction)
{
    Open(Layout_FactionDefeated);
    const Person* player = UniverseSystem::Get()->GetPlayerPerson();
    // The text depends on which side the player is on, so without a player the dialog closes
    // again.
    if (!player)
    {
        SetActive(false, true);
        return;
    }
    if (!FactionSystem::Get()->GetFaction(faction))
        return;
    const TextDirectory* texts = TextDirectory::Get();
    const std::string factionName = texts->LookupText(EnumMap::GetEnumName(EnumMap::Faction, faction));
    std::string title = texts->LookupText("FACTION_DEFEATED");
    TextDirectory::InsertVar(title, "$FACTION$", factionName);
    SetText("Dialog/FactionDefeated/Title", title);
    SetWindowImage(Find("Dialog/FactionDefeated/Emblem"), FactionSystem::GetFactionIcon(faction));
    // The defeat of the player's own faction is worded differently from that of any other, and the
    // same faction name is then put into either text.
    std::string details = texts->LookupText(player->GetFaction() == faction ? "PlAYER_FACTION_DEFEATED_DETAILS"
                                                                            : "NON_PlAYER_FACTION_DEFEATED_DETAILS");
    TextDirectory::InsertVar(details, "$FACTION$", factionName);
    SetText("Dialog/FactionDefeated/Text", details);
    SoundSystem::Get()->PlaySoundStream(kDefeatMusic, SoundSystem::GroupUI, true, 0.15f);
    SetCaption("Dialog/FactionDefeated/OKButton", "OK");
    SetFocusWindow(Find("Dialog/FactionDefeated/OKButton"));
}

void UIDialog::ShowOKCancel(UIScreen* opener, const std::string& text, const std::string& okCaption,
                            const std::string& cancelCaption, const std::string& image)
{
    Open(Layout_OKCancel);
    LogMsg("UIDialog: " + text, 2);
    if (CEGUI::Window* window = Find("Dialog/OKCancel"))
        window->setText(ToCEGUIString(text));
    SetCaption("Dialog/OKCancel/OKButton", okCaption);
    SetCaption("Dialog/OKCancel/CancelButton", cancelCaption);
    if (CEGUI::Window* picture = Find("Dialog/OKCancel/Image"))
    {
        // Without an image the window is hidden rather than emptied, since it still holds the
        // picture of an earlier question.
        picture->setVisible(!image.empty());
        if (!image.empty())
            picture->setProperty("Image", image.c_str());
    }
    m_opener = opener;
}

void UIDialog::ShowAttackConfirm(UIScreen* opener, const Mobile* attacker, const Mobile* target,
                                 const std::string& okCaption, const std::string& cancelCaption)
{
    Open(Layout_OKCancelAttack);
    // The opener is not stored yet, so it hears nothing when the dialog closes here.
    if (!attacker || !target)
    {
        GAME_ASSERT_FAIL();
        SetActive(false, false);
        return;
    }
    SetWindowImage(Find("Dialog/OKCancelAttack/AttackFactionImage"),
                   FactionSystem::GetFactionIcon(attacker->GetFaction()));
    SetWindowImage(Find("Dialog/OKCancelAttack/DefendFactionImage"),
                   FactionSystem::GetFactionIcon(target->GetFaction()));
    if (CEGUI::Window* window = Find("Dialog/OKCancelAttack/AttackFactionText"))
        window->setText(ToCEGUIString(GetMobileName(attacker)));
    std::string defender = GetMobileName(target);
    // A planet is described as a colony at that place, with the planet's name put in for $PLANET$,
    // instead of by its mobile name.
    if (target->IsMobileType(MobileType_Planet))
    {
        defender = TextDirectory::Get()->LookupText("COLONY_LOCATION");
        TextDirectory::InsertVar(defender, "$PLANET$", TextDirectory::Get()->LookupTextOrSame(target->GetName()));
    }
    if (CEGUI::Window* window = Find("Dialog/OKCancelAttack/DefendFactionText"))
        window->setText(ToCEGUIString(defender));
    SetCaption("Dialog/OKCancelAttack/OKButton", okCaption);
    SetCaption("Dialog/OKCancelAttack/CancelButton", cancelCaption);
    m_opener = opener;
}

void UIDialog::ShowEnterText(UIScreen* opener, const std::string& text, int maxLength, const std::string& validation,
                             const std::string& okCaption, const std::string& cancelCaption)
{
    Open(Layout_EnterText);
    if (CEGUI::Window* window = Find("Dialog/EnterText"))
        window->setText(ToCEGUIString(text));
    SetCaption("Dialog/EnterText/OKButton", okCaption);
    SetCaption("Dialog/EnterText/CancelButton", cancelCaption);
    if (auto* editbox = static_cast<CEGUI::Editbox*>(Find("Dialog/EnterText/Editbox")))
    {
        // Emptied first, so text left from an earlier dialog is not measured against the new limit
        // and pattern.
        editbox->setText("");
        // A negative limit would turn into a huge number as size_t, so -1 is treated as 0.
        editbox->setMaxTextLength(static_cast<size_t>(maxLength > 0 ? maxLength : 0));
        // No pattern takes any text.
        editbox->setValidationString(validation.empty() ? CEGUI::String(".*") : ToCEGUIString(validation));
        // Open has put the focus on the OK button; activating the box lets the player type at
        // once.
        editbox->activate();
    }
    m_opener = opener;
}

void UIDialog::ShowList(UIScreen* opener, const std::string& text, const std::vector<std::string>& entries,
                        const std::string& selectCaption, const std::string& cancelCaption)
{
    Open(Layout_List);
    // Filling the list and choosing its first entry raise the selection event, and this flag keeps
    // OnSelectionChanged silent until the list is ready.
    m_populating = true;
    if (CEGUI::Window* window = Find("Dialog/List/Message"))
        window->setText(ToCEGUIString(text));
    SetCaption("Dialog/List/SelectButton", selectCaption);
    SetCaption("Dialog/List/CancelButton", cancelCaption);
    if (m_listbox)
    {
        m_listbox->resetList();
        // Unsorted, the entries stay in the caller's order, so the one chosen below is the
        // caller's first.
        m_listbox->setSortingEnabled(false);
        for (const std::string& entry : entries)
        {
            // The list box owns its items and deletes them when it is reset, so they are not freed
            // here.
            auto* item = new CEGUI::ListboxTextItem(ToCEGUIString(entry));
            item->setSelectionBrushImage("TaharezLook/ListboxSelectionBrush");
            m_listbox->addItem(item);
        }
        // Choosing the first entry lets the player confirm at once. An empty list has no index 0
        // to choose, and Answer then turns a confirmation into a cancel for a waiting opener.
        if (!entries.empty())
            m_listbox->setItemSelectState(static_cast<size_t>(0), true);
    }
    m_populating = false;
    m_opener = opener;
}

void UIDialog::Answer(bool accepted)
{
    // Everything the opener will be told is copied before the dialog closes, since closing ends
    // the layout and the opener may reopen the dialog and refill its list and edit box.
    UIScreen* opener = m_opener;
    const int layout = GetLayout();
    CEGUI::String entry;
    bool selected = false;
    if (layout == Layout_List && m_listbox)
        if (CEGUI::ListboxItem* item = m_listbox->getFirstSelectedItem())
        {
            entry = item->getText();
            selected = true;
        }
    CEGUI::String typed;
    if (CEGUI::Window* editbox = Find("Dialog/EnterText/Editbox"))
        typed = editbox->getText();
    // A list with nothing chosen can only be cancelled.
    if (layout == Layout_List && !selected && opener)
        accepted = false;
    // Closing before the calls below lets an opener show its next dialog from within its answer;
    // closed afterwards, that new dialog would vanish at once.
    SetActive(false, false);
    PlayUISound(accepted ? UISound_Accept : UISound_Cancel);
    // The opener hears the answer once the dialog has closed.
    if (!opener)
        return;
    switch (layout)
    {
    // Refusing a plain message, as the back key does, is not reported.
    case Layout_OK:
        if (accepted)
            opener->OnDialogOK();
        break;
    case Layout_OKCancel:
    case Layout_OKCancelAttack:
        opener->OnDialogResult(accepted);
        break;
    case Layout_EnterText:
        // The typed text is passed along even when refused, so the opener has to look at the flag;
        // a refused list passes an empty string instead.
        opener->OnDialogText(typed, accepted);
        break;
    case Layout_List:
        opener->OnDialogListSelection(accepted ? entry : CEGUI::String(), accepted);
        break;
    // The Show methods for the remaining layouts store no opener, so getting here with one is
    // reported as an error.
    default:
        GAME_ASSERT_FAIL();
        break;
    }
}

bool UIDialog::OnButton(const CEGUI::EventArgs& args)
{
    const CEGUI::Window* clicked = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    // The event carries only the window, so the table is searched for the row that says whether it
    // accepts. A window in no row is ignored.
    for (const Button& button : kButtons)
        if (Find(button.name) == clicked)
        {
            Answer(button.accepts);
            break;
        }
    return true;
}

bool UIDialog::OnHover(const CEGUI::EventArgs&)
{
    PlayUISound(UISound_Hover);
    return true;
}

bool UIDialog::OnSelectionChanged(const CEGUI::EventArgs&)
{
    if (!m_populating)
        PlayUISound(UISound_Modify);
    return true;
}

void UIDialog::HandleBack()
{
    if (!IsActive())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Disabling the buttons does not stop the key, so the delay is checked here as well and
    // answered with the error sound.
    if (IsInputDelayed())
    {
        PlayUISound(UISound_Error);
        return;
    }
    // The back key counts as a refusal in every layout, including those that have no cancel
    // button.
    Answer(false);
}

void UIDialog::HandleConfirm()
{
    if (!IsActive())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    switch (GetLayout())
    {
    // Closing these directly bypasses Answer, so its accept sound and its call to the opener do
    // not happen.
    case Layout_OK:
    case Layout_Image:
    case Layout_Promotion:
    case Layout_Rune:
    case Layout_FactionDefeated:
        // The confirm key only closes a message.
        SetActive(false, false);
        break;
    // Layouts that ask something go through Answer, just as their accepting button does.
    default:
        Answer(true);
        break;
    }
}

// Uses the press on the list entry under the pointer, and the result says whether the press was
// used up. Once an entry is selected the focus moves to the select button, so the next press can
// confirm the choice.
bool UIDialog::OnSelectButtonDown()
{
    if (!PressListUnderPointer(m_listbox))
        return false;
    if (m_listbox->getFirstSelectedItem())
        if (CEGUI::Window* select = Find("Dialog/List/SelectButton"))
            SetFocusWindow(select);
    return true;
}
