/*
 * Lists the saved games and carries out what the player asks of the selected row: load it or
 * delete it. The rows are built by static helpers that take the list as a parameter, so they work
 * on another screen's list too. A row shows its name without ".xml", and FileNameOf puts that back
 * before a file is touched. Questions go through the shared dialog, whose answer arrives later in
 * OnDialogResult; m_pendingQuestion tells it which question was asked. Loading tests the file
 * first, then silences the scene, closes this screen and the menu, and hands over to
 * LoadSaveSystem.
 */
#include "screens/UILoad.h"

#include <CEGUI/CEGUI.h>

#include <ctime>
#include <cwchar>

#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/StringUtil.h"
#include "core/TextDirectory.h"
#include "platform/os/Os.h"
#include "screens/UIDemo.h"
#include "screens/UIDialog.h"
#include "screens/UIMainMenu.h"
#include "sound/SoundSystem.h"
#include "ui/ListboxNumberItem.h"
#include "sound/UISoundType.h"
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

// The date of a file as the list shows it.
std::string DateText(int64_t time)
{
    const std::time_t seconds = static_cast<std::time_t>(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    // English gets a fixed layout of weekday, month, day, time and year, ended by a line break.
    // Other languages take the layout that the C locale gives for %c, read as wide text and
    // converted.
    if (ToLower(OptionSystem::Get()->m_language) == "english")
    {
        char buffer[64];
        std::strftime(buffer, sizeof buffer, "%a %b %e %H:%M:%S %Y\n", &local);
        return buffer;
    }
    wchar_t wide[255];
    // wcsftime returns 0 when the text does not fit, and the buffer then holds nothing that may be
    // read, so the date stays empty.
    if (std::wcsftime(wide, 255, L"%c", &local) == 0)
        return std::string();
    return WStringToString(wide);
}

void StyleItem(CEGUI::ListboxTextItem* item)
{
    item->setSelectionBrushImage("TaharezLook/ListboxSelectionBrush");
    item->setSelectionColours(CEGUI::Colour(0.0f, 0.0f, 0.4f, 1.0f));
    item->setFont("FontNormal");
}

bool EndsWithXml(const std::string& name)
{
    // A file called just ".xml" is left out, since its row would have an empty name. The test
    // minds the case: "a.XML" is not listed, because FileNameOf would turn its row back into
    // "a.xml", another file on Linux.
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0;
}

// Multi-clicks on the scroll bar would reach the list as a double click.
void NoMultiClicks(CEGUI::Scrollbar* bar)
{
    bar->setWantsMultiClickEvents(false);
    bar->getIncreaseButton()->setWantsMultiClickEvents(false);
    bar->getDecreaseButton()->setWantsMultiClickEvents(false);
}
}

UILoad::UILoad() : UIScreen(ScreenAlign_Stretch, kType, "Load", true, true)
{
    m_loadButton = UISystem::FindWindow("Load/LoadButton");
    m_deleteButton = UISystem::FindWindow("Load/DeleteButton");
    m_fileList = static_cast<CEGUI::MultiColumnList*>(UISystem::FindWindow("Load/FileList"));
}

void UILoad::SetUpFileList(CEGUI::MultiColumnList* list)
{
    if (!list)
        return;
    NoMultiClicks(list->getVertScrollbar());
    if (list->getColumnCount() >= 2)
    {
        list->getHeaderSegmentForColumn(0).setText(ToCEGUIString(Text("FILE_NAME")));
        list->getHeaderSegmentForColumn(1).setText(ToCEGUIString(Text("DATE")));
    }
    list->setSortColumn(1);
    list->setSortDirection(CEGUI::ListHeaderSegment::Descending);
}

void UILoad::Init()
{
    if (m_loadButton)
    {
        m_loadButton->subscribeEvent(CEGUI::PushButton::EventClicked,
                                     CEGUI::Event::Subscriber(&UILoad::OnLoadClicked, this));
        m_loadButton->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                     CEGUI::Event::Subscriber(&UILoad::OnButtonHover, this));
    }
    if (m_deleteButton)
    {
        m_deleteButton->subscribeEvent(CEGUI::PushButton::EventClicked,
                                       CEGUI::Event::Subscriber(&UILoad::OnDeleteClicked, this));
        m_deleteButton->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                       CEGUI::Event::Subscriber(&UILoad::OnButtonHover, this));
    }
    if (m_fileList)
    {
        m_fileList->subscribeEvent(CEGUI::MultiColumnList::EventSelectionChanged,
                                   CEGUI::Event::Subscriber(&UILoad::OnSelectionChanged, this));
        m_fileList->subscribeEvent(CEGUI::Window::EventMouseDoubleClick,
                                   CEGUI::Event::Subscriber(&UILoad::OnLoadClicked, this));
    }
    // The Back button belongs to the main menu's window, not to this one. The gamepad links are
    // made when all four windows exist, so none of them points at a missing window.
    CEGUI::Window* back = UISystem::FindWindow("MainMenu/BackButton");
    if (m_loadButton && m_deleteButton && m_fileList && back)
    {
        AddDPadNeighbour(m_loadButton, {{DPad_Up, m_fileList}, {DPad_Right, m_deleteButton}, {DPad_Left, back}});
        AddDPadNeighbour(m_deleteButton, {{DPad_Up, m_fileList}, {DPad_Left, m_loadButton}});
        AddDPadNeighbour(m_fileList, {{DPad_Right, m_loadButton}, {DPad_Left, back}});
        AddDPadNeighbour(back, {{DPad_Up, m_fileList}, {DPad_Right, m_fileList}});
    }
    SetUpFileList(m_fileList);
}

void UILoad::Update(float)
{
    UpdateSlideIn();
    UpdateSlideOut();
}

void UILoad::SetActive(bool show, bool runHooks)
{
    // A repeated call would restart the slide and read the folder again. On closing, the panel
    // slides up only while the main menu is active; otherwise it is hidden at once.
    if (show == IsActive())
        return;
    if (show)
    {
        SlideIn(Slide_Down, 0.5f);
        if (m_fileList)
            SetFocusWindow(m_fileList);
        RefreshFileList();
    }
    else if (UISystem::Get()->IsScreenActive(UIScreen_MainMenu))
        SlideOut(Slide_Up, 0.5f);
    else
        SetWindowVisible(false);
    UIScreen::SetActive(show, runHooks);
}

void UILoad::FillFileList(CEGUI::MultiColumnList* list, bool suspendSorting)
{
    if (!list)
        return;
    // The old rows go, and the selection with them, so after a refresh nothing is selected until
    // the player picks a row again.
    list->resetList();
    const CEGUI::ListHeaderSegment::SortDirection direction = list->getSortDirection();
    // With no sort direction the list does not order itself at each added row. Putting the
    // direction back after the loop sorts it once.
    if (suspendSorting)
        list->setSortDirection(CEGUI::ListHeaderSegment::None);
    // When the list keeps sorting by date during the fill, the date goes in first under column 1,
    // and the name then follows into the row that addRow returned. In the other cases the name
    // goes first, under column 0.
    const bool dateFirst = !suspendSorting && list->getSortColumn() == 1;
    for (const LoadSaveSystem::SaveFileEntry& entry : LoadSaveSystem::Get()->GetSaveFileList())
    {
        if (!EndsWithXml(entry.fileName))
            continue;
        auto* name = new CEGUI::ListboxTextItem(ToCEGUIString(entry.fileName.substr(0, entry.fileName.size() - 4)));
        // The write time is kept as a number beside the shown text, so the column sorts by time.
        // Sorted by its text, "Fri" would come before "Mon" whatever the week.
        auto* date = new ListboxNumberItem(static_cast<int>(entry.lastWriteTime));
        date->setText(ToCEGUIString(DateText(entry.lastWriteTime)));
        StyleItem(name);
        StyleItem(date);
        // The item of the sort column goes in first, so that the list places
        // the row by it.
        const CEGUI::uint row =
            list->addRow(dateFirst ? static_cast<CEGUI::ListboxItem*>(date) : name, dateFirst ? 1 : 0);
        list->setItem(dateFirst ? static_cast<CEGUI::ListboxItem*>(name) : date, dateFirst ? 0 : 1, row);
    }
    if (suspendSorting)
        list->setSortDirection(direction);
}

void UILoad::RefreshFileList()
{
    FillFileList(m_fileList, true);
}

std::string UILoad::GetSelectedName(CEGUI::MultiColumnList* list)
{
    CEGUI::ListboxItem* item = list ? list->getFirstSelectedItem() : nullptr;
    // The Load and Delete buttons test for a selection before they ask for the name, so arriving
    // here without one is reported as an error.
    if (!item)
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    // The name is in column 0 of the selected row.
    const CEGUI::uint row = list->getItemRowIndex(item);
    CEGUI::ListboxItem* name = list->getItemAtGridReference(CEGUI::MCLGridRef(row, 0));
    return name ? ToUTF8(name->getText()) : std::string();
}

void UILoad::LoadSelectedFile()
{
    if (!m_fileList || !m_fileList->getFirstSelectedItem())
    {
        UIDialog::ShowNotice("SELECT_FILE_TO_LOAD", true);
        return;
    }
    LoadSaveSystem* saves = LoadSaveSystem::Get();
    const std::string file = FileNameOf(GetSelectedName(m_fileList));
    std::string error;
    // The file is tested while everything still runs: a save that cannot be opened leaves the
    // menu, the sounds and the current game as they were.
    if (!saves->CheckSaveFile(file, error))
    {
        std::string text = Text("CANNOT_OPEN_FILE");
        TextDirectory::InsertVar(text, "$ERROR$", error);
        UIDialog::ShowNoticeText(text);
        return;
    }
    if (Scene* scene = SceneSystem::Get()->GetCurrentScene())
    {
        scene->Soundtrack().StopSoundtracks(0.0f);
        SoundSystem::Get()->StopAll3DSounds();
        UIMainMenu::StopWatchedShipEngine();
    }
    // This screen closes before the menu does, because SetActive slides it out only while the menu
    // is still active.
    SetActive(false, false);
    if (UIScreen* menu = UISystem::Get()->GetScreen(UIScreen_MainMenu))
        menu->SetActive(false, false);
    else
        GAME_ASSERT_FAIL();
    PlayUISound(UISound_Accept);
    saves->LoadGame(saves->MakeSavePath(file), false);
    UIDemo::EndAutopilot();
}

bool UILoad::OnLoadClicked(const CEGUI::EventArgs&)
{
    LoadSelectedFile();
    return true;
}

bool UILoad::OnDeleteClicked(const CEGUI::EventArgs&)
{
    if (!m_fileList || !m_fileList->getFirstSelectedItem())
    {
        UIDialog::ShowNotice("SELECT_FILE_TO_DELETE", true);
        return true;
    }
    std::string text = Text("CONFIRM_FILE_DELETE");
    TextDirectory::InsertVar(text, "$FILE$", GetSelectedName(m_fileList));
    Dialog()->ShowOKCancel(this, text, Text("DELETE"), Text("CANCEL"), "");
    // The file name is not kept with the question. On a yes, OnDialogResult reads it from the
    // selected row again, so the list must keep its selection while the dialog is up.
    m_pendingQuestion = Question_Delete;
    return true;
}

bool UILoad::OnSelectionChanged(const CEGUI::EventArgs&)
{
    PlayUISound(UISound_Modify);
    return true;
}

bool UILoad::OnButtonHover(const CEGUI::EventArgs&)
{
    // While the panel slides, its buttons can pass under a resting pointer, which would sound as
    // if the player had moved onto them.
    if (!IsSlidingIn() && !IsSlidingOut())
        PlayUISound(UISound_Hover);
    return true;
}

void UILoad::AskLoadRecentSave()
{
    Dialog()->ShowOKCancel(this, Text("LOAD_RECENT_SAVE_FILE_DIALOG"), Text("YES"), Text("NO"), "");
    m_pendingQuestion = Question_RecentSave;
}

void UILoad::AddDemoSaves()
{
    LoadSaveSystem::Get()->CopyDemoSaves();
    Dialog()->ShowOKWithColours(this, "Adding demo save files.", UIDialog::kNoticeColour, "OK");
    // The folder is read twice: here, after a pause of a quarter second that blocks the caller,
    // and again in OnDialogOK when the player closes the notice.
    os::SleepMilliseconds(250);
    RefreshFileList();
}

void UILoad::OnDialogOK()
{
    RefreshFileList();
}

void UILoad::OnDialogResult(bool accepted)
{
    // Any value other than Question_Delete is handled below as the question about the recent save,
    // so a new kind of question needs its own branch here.
    if (m_pendingQuestion == Question_Delete)
    {
        if (!accepted)
        {
            PlayUISound(UISound_Cancel);
            return;
        }
        if (LoadSaveSystem::Get()->DeleteSaveFile(FileNameOf(GetSelectedName(m_fileList))))
        {
            PlayUISound(UISound_Accept);
            RefreshFileList();
            return;
        }
        UIDialog::ShowNotice("ERROR_DELETE_FILE", true);
        return;
    }
    if (accepted)
    {
        LoadSaveSystem::Get()->LoadMostRecentGame();
        return;
    }
    // Refusing the recent save leads to the start page of the main menu, so the player is not left
    // without a screen.
    UISystem* ui = UISystem::Get();
    ui->SetScreenActive(UIScreen_MainMenu, true, true);
    if (UIMainMenu* menu = ui->GetScreen<UIMainMenu>())
        menu->ShowMenuPage(UIMainMenu::Page_Start);
    else
        GAME_ASSERT_FAIL();
}

bool UILoad::OnSelectButtonDown()
{
    if (!PressListUnderPointer(m_fileList))
        return false;
    // Once a row is picked the focus moves on to the Load button, the usual next step with a
    // gamepad.
    if (m_fileList->getFirstSelectedItem() && m_loadButton)
        SetFocusWindow(m_loadButton);
    return true;
}
