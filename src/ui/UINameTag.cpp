/*
 * Puts text tags over persons in the current scene, using a fixed set of windows. Every Update
 * collects the persons anew, gives each found one the tag of the same index and hides the rest, so
 * no tag belongs to a person for longer than a frame. A person matching the tagged MID shows
 * m_tagText and skips the tests of IsTagWorthy; the others show their occupation.
 */
#include "ui/UINameTag.h"

#include <CEGUI/CEGUI.h>
#include <OgreCamera.h>
#include <OgreSceneManager.h>
#include <OgreEntity.h>

#include "combat/DetectSystem.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "objects/Person.h"
#include "render/CameraSystem.h"
#include "ui/UISelection.h"
#include "ui/UISystem.h"
#include "core/UIText.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/CrewRoles.h"

UINameTag::UINameTag() : UIScreen(ScreenAlign_Stretch, kType, "NameTag", false, false)
{
    for (int i = 0; i < kTags; ++i)
        m_tags[i] = LayoutWindow("NameTag/Name" + std::to_string(i + 1));
}

void UINameTag::SetActive(bool show, bool runHooks)
{
    UIScreen::SetActive(show, runHooks);
    // The tags are hidden on showing too, so that old ones do not appear before the next Update
    // has placed them.
    HideTags();
    SetWindowVisible(show);
}

void UINameTag::HideTags()
{
    for (CEGUI::Window* tag : m_tags)
        if (tag)
            tag->setVisible(false);
}

void UINameTag::Update(float)
{
    if (!m_active)
        return;
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene)
        return;
    // Only the scene on screen: the game's camera is in it (not in the
    // load screen's). Without that camera no scene is on screen, so the
    // collection below always has its camera and has nothing to report.
    Ogre::Camera* camera = CameraSystem::Get()->GetCamera();
    if (!camera || camera->getSceneManager() != scene->GetSceneManager())
        return;
    // Outside a station the work is done only while a MID is tagged.
    if (!scene->IsStation() && m_taggedMid == 0)
        return;

    Person* persons[kTags] = {};
    const int found = CollectPersons(scene, persons);
    for (int i = 0; i < kTags; ++i)
    {
        if (i < found)
            PlaceTag(i, persons[i]);
        else if (m_tags[i])
            m_tags[i]->setVisible(false);
    }
}

int UINameTag::CollectPersons(Scene* scene, Person* (&persons)[kTags]) const
{
    int found = 0;
    for (const auto& entry : scene->GetMobiles())
    {
        // The first persons in the order of the scene's list win; nearness to the camera plays no
        // part.
        if (found == kTags)
            break;
        Mobile* mobile = entry.second;
        if (!mobile || !mobile->IsMobileType(MobileType_Person))
            continue;
        if (!mobile->GetEntity())
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        if (!mobile->GetEntity()->isVisible())
            continue;
        // The type check above is what makes this cast valid.
        Person* person = static_cast<Person*>(mobile);
        // The tagged person is tested first, so he keeps his tag even when his head is out of
        // sight.
        if (IsTaggedMid(person->GetMID()) || IsTagWorthy(person))
            persons[found++] = person;
    }
    return found;
}

bool UINameTag::IsTagWorthy(Person* person) const
{
    const int occupation = person->GetOccupation();
    if (person->IsTroop() || occupation == Occupation_None || occupation == Occupation_HoloTarget)
        return false;
    CameraSystem* cameras = CameraSystem::Get();
    if (cameras->IsWatching(person))
        return false;
    // The head must be in view and in sight of the camera.
    const Ogre::Vector3 head = person->GetPosition() + Ogre::Vector3(0.0f, 0.5f * person->GetHeight(), 0.0f);
    if (!cameras->GetCamera()->isVisible(head))
        return false;
    // Only a ray that hits nothing in kSightGroups counts as a clear view. It is cast last, for
    // heads already known to be in view.
    return DetectSystem::Get()->TestRayBetweenPoints(cameras->GetCameraPosition(), head, kSightGroups) ==
           DetectSystem::LineOfFire_NothingHit;
}

void UINameTag::PlaceTag(int index, Person* person)
{
    CEGUI::Window* tag = m_tags[index];
    if (!tag)
        return;
    UISelection* selection = UISystem::Get()->GetScreen<UISelection>();
    UISelection::Bounds bounds;
    if (!selection || !selection->ProjectTargetBounds(person, false, bounds))
    {
        tag->setVisible(false);
        return;
    }
    // Positions are offsets from the screen centre, and a smaller y is higher up. With bounds.y
    // 0.5, height 0.2 and a multiplier of 1, y is -0.23, so larger figures get their tag further
    // up.
    const float y = bounds.y - 0.5f - person->Look().GetSelectionBracketSizeMultiplier() * bounds.height * 1.15f;
    tag->setPosition(CEGUI::UVector2(CEGUI::UDim(bounds.x - 0.5f, 0.0f), CEGUI::UDim(y, 0.0f)));
    tag->setVisible(true);
    if (IsTaggedMid(person->GetMID()))
    {
        tag->setText(ToCEGUIString(m_tagText));
        return;
    }
    const int occupation = person->GetOccupation();
    // The occupation is used as an index into OccupationName, so it must be within range first.
    if (occupation < 0 || occupation > Occupation_FactionLeader)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const CEGUI::String text = ToCEGUIString(TextDirectory::Get()->LookupText(OccupationName[occupation]));
    // Tags can pass from one person to another between frames; the text is set only when it really
    // differs.
    if (tag->getText() != text)
        tag->setText(text);
}
