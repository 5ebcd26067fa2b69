/*
 * Takes an entered name through its checks to a saved game. The button, a double click on the list
 * and the confirm key meet in HandleConfirm, which runs DoSave only when CanSave agrees; the
 * overwrite question leaves that path and comes back through OnDialogResult. The name is not
 * passed along: CanSave and DoSave each read it from the edit box when they run. The file list is
 * set up, filled and read through UILoad's helpers.
 */
#include "screens/UISave.h"

#include <CEGUI/CEGUI.h>

#include "core/EnumMap.h"
#include "app/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "objects/ObjectNames.h"
#include "world/UniverseSystem.h"
#include "input/InputSystem.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/Person.h"
#include "screens/UIDialog.h"
#include "screens/UILoad.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "story/TutorialSystem.h"
#include "ui/UISystem.h"
#include "core/UIText.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
std::string Text(const std::string& id)
{
    return TextDirectory::Get()->LookupText(id);
}

UIDialog* Dialog()
{
    return UISystem::Get()->GetScreen<UIDialog>();
}

// Answers false in every case, so that a check in CanSave can show its notice and leave in one
// statement.
bool Refuse(const std::string& id)
{
    UIDialog::ShowNotice(id, true);
    return false;
}

// Whether the player has something alive to come back to.
bool PlayerIsAlive()
{
    const MID mid = InputSystem::Get()->GetControlledMID();
    if (mid == 0)
        return false;
    const Mobile* mobile = UniverseSystem::Get()->GetMobile(mid);
    if (!mobile || mobile->IsDestroyed() || mobile->IsDeleteQueued())
        return false;
    // Only a person is asked about dying. For a controlled mobile of another type, or a person
    // without action data, actions stays null and the player counts as alive.
    const Person* person = mobile->IsMobileType(MobileType_Person) ? mobile->AsPerson() : nullptr;
    const ActionData* actions = person ? person->GetActionData() : nullptr;
    return !actions || !actions->IsActionCurrent(ActionType_Die);
}
}

UISave::UISave() : UIScreen(ScreenAlign_Stretch, kType, "Save", true, true)
{
    m_editbox = UISystem::FindWindow("Save/FileName/Editbox");
    m_saveButton = UISystem::FindWindow("Save/SaveButton");
    m_fileList = static_cast<CEGUI::MultiColumnList*>(UISystem::FindWindow("Save/FileList"));
}

void UISave::Init()
{
    if (m_saveButton)
    {
        m_saveButton->subscribeEvent(CEGUI::PushButton::EventClicked,
                                     CEGUI::Event::Subscriber(&UISave::OnSaveClicked, this));
        m_saveButton->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                     CEGUI::Event::Subscriber(&UISave::OnButtonHover, this));
    }
    if (m_fileList)
    {
        m_fileList->subscribeEvent(CEGUI::MultiColumnList::EventSelectionChanged,
                                   CEGUI::Event::Subscriber(&UISave::OnSelectionChanged, this));
        m_fileList->subscribeEvent(CEGUI::Window::EventMouseDoubleClick,
                                   CEGUI::Event::Subscriber(&UISave::OnSaveClicked, this));
    }
    CEGUI::Window* back = UISystem::FindWindow("MainMenu/BackButton");
    // The back button is looked up under the main menu's name, so the pad links are made only when
    // all three windows were found.
    if (m_saveButton && m_fileList && back)
    {
        AddDPadNeighbour(m_saveButton, {{DPad_Up, m_fileList}, {DPad_Left, m_fileList}});
        AddDPadNeighbour(m_fileList, {{DPad_Right, m_saveButton}, {DPad_Left, back}});
        AddDPadNeighbour(back, {{DPad_Up, m_fileList}, {DPad_Right, m_fileList}});
    }
    UILoad::SetUpFileList(m_fileList);
}

void UISave::Update(float)
{
    // Not tied to IsActive: the slide-out that SetActive(false) starts still has to be moved on
    // after the screen is closed.
    UpdateSlideIn();
    UpdateSlideOut();
}

void UISave::SetActive(bool show, bool runHooks)
{
    if (show == IsActive())
        return;
    if (show)
    {
        SlideIn(Slide_Down, 0.5f);
        if (m_saveButton)
            SetFocusWindow(m_saveButton);
        RefreshFileList();
        if (auto* editbox = static_cast<CEGUI::Editbox*>(m_editbox))
        {
            editbox->setText(ToCEGUIString(MakeDefaultFileName()));
            // CEGUI cuts an index beyond the end to the text's length, so the caret lands behind
            // the proposed name.
            editbox->setCaretIndex(1000);
            editbox->activate();
        }
    }
    else if (UISystem::Get()->IsScreenActive(UIScreen_MainMenu))
        SlideOut(Slide_Up, 0.5f);
    else
        SetWindowVisible(false);
    UIScreen::SetActive(show, runHooks);
}

void UISave::RefreshFileList()
{
    UILoad::FillFileList(m_fileList, false);
}

std::string UISave::MakeDefaultFileName() const
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    const Mobile* player = UniverseSystem::Get()->GetPlayerPerson();
    const int faction = player ? player->GetFaction() : 0;
    // Without a scene or a faction no name can be proposed; the box is then left empty and CanSave
    // refuses until something is typed.
    if (!scene || faction == 0)
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    TextDirectory* texts = TextDirectory::Get();
    std::string place = GetSceneName(scene);
    // A landscape's name is first set into the planet text, and the result then fills $SCENE$ as
    // one piece.
    if (scene->IsLandscape())
    {
        std::string planet = Text("PLANET_NAME");
        TextDirectory::InsertVar(planet, "$NAME$", place);
        place = planet;
    }
    std::string name = Text("DEFAULT_SAVE_FILE_NAME");
    texts->InsertVarText(name, "$FACTION$", EnumMap::GetEnumName(EnumMap::Faction, faction));
    TextDirectory::InsertVar(name, "$SAVE_NUM$", LoadSaveSystem::Get()->GetSaveGameNumber());
    TextDirectory::InsertVar(name, "$SCENE$", place);
    return name;
}

std::string UISave::GetTypedName() const
{
    return m_editbox ? ToUTF8(m_editbox->getText()) : std::string();
}

bool UISave::CanSave()
{
    // Not in the middle of a tutorial step: while one waits for the player,
    // nor in the second after it was solved.
    const TutorialSystem* tutorial = TutorialSystem::Get();
    // With a step solved at 10.0, a save at 10.6 is refused and one at 11.0 passes. Without a
    // tutorial system the check is skipped.
    if (tutorial && (tutorial->IsStepWaitingForSolution() || GameNow() - tutorial->GetTimeTutorialStepSolved() < 1.0f))
        return Refuse("FINISH_TUTORIAL_BEFORE_SAVE_GAME");
    if (!PlayerIsAlive())
        return Refuse("CANNOT_SAVE_DEAD");
    const std::string name = GetTypedName();
    if (name.empty())
        return Refuse("MISSING_SAVE_FILE_NAME");
    if (!LoadSaveSystem::IsValidFileName(name))
        return Refuse("INVALID_SAVE_FILE_NAME");
    SceneSystem* scenes = SceneSystem::Get();
    if (scenes->GetRequestedScene() || scenes->IsDeactivateRequested() || LoadSaveSystem::Get()->IsLoadPending())
        return Refuse("NO_SAVE_SCENE_SWITCH");
    // Must stay the last check: a yes to the question goes straight to DoSave, so the other
    // refusals have to be behind us when it is asked.
    if (LoadSaveSystem::Get()->SaveFileExists(name))
    {
        Dialog()->ShowOKCancel(this, Text("SAVE_FILE_EXISTS_OVERWRITE"), "OK", "Cancel", "");
        return false;
    }
    return true;
}

void UISave::DoSave()
{
    LoadSaveSystem* saves = LoadSaveSystem::Get();
    // Raised before the game is written, and not lowered again when SaveGame reports an error.
    saves->IncrementSaveGameNumber();
    const int code = saves->SaveGame(GetTypedName());
    if (code == 0)
    {
        RefreshFileList();
        UIDialog::ShowNotice("GAME_SAVED");
        PlayUISound(UISound_Accept);
    }
    else
    {
        std::string text = Text("GAME_SAVE_ERROR");
        TextDirectory::InsertVar(text, "$ERROR_CODE$", code);
        UIDialog::ShowNoticeText(text, true);
    }
    // This screen closes before the menu does, because SetActive slides it out only while the main
    // menu is active and otherwise hides it at once. Both close after a failed save too.
    SetActive(false, false);
    if (UIScreen* menu = UISystem::Get()->GetScreen(UIScreen_MainMenu))
        menu->SetActive(false, false);
    else
        GAME_ASSERT_FAIL();
}

void UISave::HandleConfirm()
{
    if (CanSave())
        DoSave();
}

bool UISave::OnSaveClicked(const CEGUI::EventArgs&)
{
    HandleConfirm();
    return true;
}

void UISave::OnDialogResult(bool accepted)
{
    // CanSave is not called again here: it would find the same file and ask the same question once
    // more.
    if (accepted)
        DoSave();
}

bool UISave::OnSelectionChanged(const CEGUI::EventArgs&)
{
    PlayUISound(UISound_Modify);
    // When the selection has become empty, the name in the box is kept.
    if (m_editbox && m_fileList && m_fileList->getFirstSelectedItem())
        m_editbox->setText(ToCEGUIString(UILoad::GetSelectedName(m_fileList)));
    return true;
}

bool UISave::OnButtonHover(const CEGUI::EventArgs&)
{
    // Silent during a slide, when the button itself may move under a resting pointer.
    if (!IsSlidingIn() && !IsSlidingOut())
        PlayUISound(UISound_Hover);
    return true;
}

bool UISave::OnSelectButtonDown()
{
    // A press that the list does not take is answered with false; after a picked row the focus
    // moves on to the save button.
    if (!PressListUnderPointer(m_fileList))
        return false;
    if (m_fileList->getFirstSelectedItem() && m_saveButton)
        SetFocusWindow(m_saveButton);
    return true;
}
