/*
 * Shows timed slides on a small Gorilla screen that hangs on a prop's scene node. CreateGraphics
 * picks the description, the directory's own or one made for a dynamic screen, and Build makes the
 * screen, its layer and the hologram node from it. From then on Update calls DrawSlides, which
 * moves the clock, empties the layer and draws the slides whose time it is. At the end of a cycle
 * a static screen wraps its clock, while a dynamic one asks for new slides and rebuilds the screen
 * if the atlas changed.
 */
#include "world/HoloScreen.h"

#include <algorithm>

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "core/FieldReader.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "gorilla/Layer.h"
#include "gorilla/Rectangle.h"
#include "gorilla/ScreenRenderable.h"
#include "gorilla/Silverback.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "world/HoloScreenDirectory.h"
#include "world/SceneSystem.h"
#include "world/Station.h"

namespace
{
// Screen pixels per slide unit.
constexpr float kPixels = 100.0f;

// The background panel's blue, with an alpha out of 255.
Ogre::ColourValue PanelColour(float alpha)
{
    return Ogre::ColourValue(94.0f / 255.0f, 97.0f / 255.0f, 1.0f, alpha / 255.0f);
}

// Null, after logging, when the id is unknown, so callers have to test the result.
const HoloScreenDesc* StaticDesc(const std::string& id)
{
    const HoloScreenDirectory* directory = HoloScreenDirectory::Get();
    const HoloScreenDesc* desc = directory->GetDesc(id);
    if (!desc)
    {
        GAME_ASSERT_FAIL();
        LogErr("HoloScreen: no holo screen description " + id, 2);
    }
    return desc;
}
}

HoloScreen::HoloScreen()
{
    m_update = true;
}

HoloScreen::~HoloScreen()
{
    DestroyScreen(false);
}

// The screen's keys after the prop's.
template <class Io>
void HoloScreen::Fields(Io& io)
{
    io.Field("holo_screen_desc", m_holoScreenDesc, kRequired);
    io.EnumList("dynamic_holo_screen_type", m_dynamicTypes, HoloScreenDirectory::DynamicTypeNames);
}

void HoloScreen::LoadXML(const XmlElement& e)
{
    // The base reads the prop's keys; Fields covers only the two that a holo screen adds.
    Decor::LoadXML(e);
    FieldReader::Load(*this, e);
}

void HoloScreen::CreateGraphics(Scene* scene, bool forceNode)
{
    // The screen hangs on the prop's own node.
    Decor::CreateGraphics(scene, true);
    if (!m_entity || !m_sceneNode)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (IsDynamic())
    {
        HoloScreenDirectory* directory = HoloScreenDirectory::Get();
        if (directory->CreateDynamicHoloScreen(this))
        {
            Build(m_ownDesc);
            return;
        }
        if (const HoloScreenDesc* desc = StaticDesc(m_holoScreenDesc))
        {
            // Copied, because CurrentDesc gives m_ownDesc for a dynamic screen even when its
            // slides are the static ones.
            m_ownDesc = *desc;
            Build(m_ownDesc);
        }
        return;
    }
    if (const HoloScreenDesc* desc = StaticDesc(m_holoScreenDesc))
        Build(*desc);
}

void HoloScreen::Build(const HoloScreenDesc& desc)
{
    if (!m_sceneNode)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Gorilla::Silverback* silverback = Gorilla::Silverback::GetInstance();
    // A failure here leaves m_layer null too. DrawSlides then still runs the clock and the sounds
    // but draws nothing.
    m_screen = silverback ? silverback->CreateScreenRenderable(desc.screen_size, desc.atlas) : nullptr;
    if (!m_screen)
    {
        GAME_ASSERT_FAIL();
        LogErr("HoloScreen " + m_holoScreenDesc + ": no screen on the atlas \"" + desc.atlas + "\"", 2);
        return;
    }
    m_layer = m_screen->CreateLayer();
    // A node kept by DestroyScreen(true) is used again, so screen_position counts only when the
    // node is first made.
    if (!m_hologramNode)
        m_hologramNode = m_sceneNode->createChildSceneNode(desc.screen_position);
    m_hologramNode->attachObject(m_screen);
    m_atlasInUse = desc.atlas;
}

void HoloScreen::Update(float dt)
{
    DrawSlides(dt);
    GAME_ASSERT(m_sceneNode);
}

bool HoloScreen::IsInSight() const
{
    const CameraSystem* cameras = CameraSystem::Get();
    const Ogre::Camera* camera = cameras->GetCamera();
    // Tests the box of the prop's entity, not the area of the floating screen.
    return camera && m_entity && camera->isVisible(m_entity->getWorldBoundingBox(true));
}

const HoloScreenDesc* HoloScreen::CurrentDesc()
{
    return IsDynamic() ? &m_ownDesc : StaticDesc(m_holoScreenDesc);
}

void HoloScreen::DrawSlides(float dt)
{
    // Out of sight the screen keeps its picture and its clock stands still.
    if (!IsInSight())
        return;
    const HoloScreenDesc* desc = CurrentDesc();
    if (!desc)
        return;
    if (m_layer)
    {
        // Slides are drawn afresh on each visible update, so the last update's shapes have to go
        // first or they would pile up.
        m_layer->DestroyAllRectangles();
        m_layer->DestroyAllMarkupTexts();
    }
    const Ogre::Vector3 fromCamera =
        m_sceneNode->_getDerivedPosition() - CameraSystem::Get()->GetCamera()->getDerivedPosition();
    // Turns the line from camera to prop into the prop's own axes. A camera at local z -5 gives
    // +5, which means it looks at the back.
    const bool seenFromBehind = (m_sceneNode->_getDerivedOrientation().Inverse() * fromCamera).z > 0.0f;

    const float previous = m_clock;
    m_clock += dt;
    if (IsDynamic())
    {
        if (m_clock > desc->sec_full_cycle)
        {
            // May replace m_layer and the contents of m_ownDesc. desc points to m_ownDesc itself,
            // so the loop below already draws the new slides.
            RefreshDynamic();
            m_clock = 0.0f;
        }
    }
    else if (desc->sec_full_cycle > 0.0f)
    {
        // Keeps the overshoot: in a cycle of 10 seconds a clock of 10.25 goes on at 0.25. The test
        // above for a positive cycle keeps this loop from running forever.
        while (m_clock > desc->sec_full_cycle)
            m_clock -= desc->sec_full_cycle;
    }

    const Scene* scene = SceneSystem::Get()->GetCurrentScene();
    const Station* station = scene && scene->IsStation() ? static_cast<const Station*>(scene) : nullptr;
    for (const HoloScreenData& slide : desc->data)
    {
        // Faction 0 shows everywhere. Another faction hides the slide only in a station of a
        // different one; outside stations it still shows.
        if (slide.scene_faction != 0 && station && station->GetFaction() != slide.scene_faction)
            continue;
        if (m_clock < slide.time_start || m_clock > slide.time_start + slide.sec_length)
            continue;
        // A slide of no length counts as finished, which avoids dividing by zero.
        const float progress = slide.sec_length > 0.0f ? (m_clock - slide.time_start) / slide.sec_length : 1.0f;
        if (m_layer)
        {
            if (slide.HasImage())
                DrawImage(slide, progress, seenFromBehind);
            else
                DrawText(&slide, progress);
        }
        // Plays once a showing: either the clock has just passed the start, or it has wrapped
        // round. The second test serves a slide starting at 0, since no previous clock lies below
        // that.
        if (!slide.sound.empty() && (previous < slide.time_start || m_clock < previous))
            PlaySlideSound(slide);
    }
}

float HoloScreen::TransitionAmount(const HoloScreenData& slide, float progress)
{
    // The transition length is a share of the slide's time, not seconds. At 0.1, a progress of
    // 0.05 or 0.95 gives 0.5, and all between 0.1 and 0.9 gives 1.
    if (slide.transition_length <= 0.0f)
        return 1.0f;
    if (progress < slide.transition_length)
        return progress / slide.transition_length;
    if (progress > 1.0f - slide.transition_length)
        return (1.0f - progress) / slide.transition_length;
    return 1.0f;
}

void HoloScreen::DrawImage(const HoloScreenData& slide, float progress, bool seenFromBehind)
{
    float left = slide.x + slide.x_move * progress;
    float top = slide.y + slide.y_move * progress;
    float width = slide.width;
    float height = slide.height;
    Ogre::ColourValue colour = Ogre::ColourValue::White;
    const float amount = TransitionAmount(slide, progress);
    switch (slide.transition_type)
    {
    case HoloTransition_None:
        break;
    case HoloTransition_Expand:
        // Moving the corner by half of what is lost keeps the centre in place: at amount 0.5 a
        // width of 4 becomes 2 and the left edge moves by 1.
        left += width * (1.0f - amount) * 0.5f;
        top += height * (1.0f - amount) * 0.5f;
        width *= amount;
        height *= amount;
        break;
    case HoloTransition_Fade:
        colour.a = amount;
        break;
    default:
        GAME_ASSERT_FAIL();
        break;
    }
    Gorilla::Rectangle* rectangle =
        m_layer->CreateRectangle(left * kPixels, top * kPixels, width * kPixels, height * kPixels);
    // The panel has fixed colours, so a fade doesn't touch it, while drift and expansion do
    // through the rectangle.
    if (slide.image == HoloScreenData::kBackground)
    {
        rectangle->SetBackgroundGradient(PanelColour(5.0f), PanelColour(50.0f));
        rectangle->SetBorder(2.0f, PanelColour(150.0f));
        return;
    }
    rectangle->SetBackgroundImage(std::wstring(slide.image.begin(), slide.image.end()),
                                  slide.mirror_image_on_back_side && seenFromBehind);
    rectangle->SetBackgroundColour(colour);
}

void HoloScreen::DrawText(const HoloScreenData* slide, float progress)
{
    if (!slide)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    size_t shown = slide->text.size();
    if (slide->transition_type != HoloTransition_None && slide->transition_length > 0.0f)
    {
        // Any transition types the text out from its start and, unlike an image, it doesn't go
        // away again: 40 characters at length 0.1 show 20 at progress 0.05 and all from 0.1 on.
        // The clamp keeps the count within the text.
        const float typed = static_cast<float>(slide->text.size()) * progress / slide->transition_length;
        shown = static_cast<size_t>(MathUtil::Clamp(typed, 0.0f, static_cast<float>(slide->text.size())));
    }
    m_layer->CreateMarkupText(slide->x * kPixels, slide->y * kPixels, slide->text.substr(0, shown));
}

void HoloScreen::PlaySlideSound(const HoloScreenData& slide) const
{
    SoundSystem* sound = SoundSystem::Get();
    if (!m_sceneNode)
        return;
    // The full transform brings in the prop's position, rotation and scale.
    const Ogre::Vector3 at =
        m_sceneNode->_getFullTransform() * Ogre::Vector3(slide.x + slide.width / 2, slide.y - slide.height / 2, 0);
    sound->PlaySound3DAt(slide.sound, at, 2.0f, 0.3f, 1.0f, false, 0.0f, 0.0f);
}

void HoloScreen::RefreshDynamic()
{
    HoloScreenDirectory* directory = HoloScreenDirectory::Get();
    if (!directory->CreateDynamicHoloScreen(this))
    {
        const HoloScreenDesc* desc = StaticDesc(m_holoScreenDesc);
        if (!desc)
            return;
        m_ownDesc = *desc;
    }
    // With the same atlas the screen stays and only the slides change; another atlas needs a new
    // screen, hung on the node that was kept.
    if (m_ownDesc.atlas != m_atlasInUse)
    {
        DestroyScreen(true);
        Build(m_ownDesc);
    }
}

void HoloScreen::DestroyScreen(bool keepNode)
{
    // The overlay layer owns the screen: once it has gone (at shut-down)
    // the screen went with it.
    Gorilla::Silverback* silverback = Gorilla::Silverback::GetInstance();
    if (m_screen && silverback)
    {
        const std::vector<Gorilla::ScreenRenderable*>& screens = silverback->GetScreenRenderables();
        // Looks the pointer up by value only; it may be used only once it is found among the
        // living screens.
        if (std::find(screens.begin(), screens.end(), m_screen) != screens.end())
        {
            if (m_screen->isAttached())
                m_screen->detachFromParent();
            silverback->DestroyScreenRenderable(m_screen);
        }
    }
    m_screen = nullptr;
    m_layer = nullptr;
    if (!keepNode)
        m_hologramNode = nullptr;
}

void HoloScreen::RemoveFromScene(Scene* scene, bool cleared, bool forceDestroy)
{
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The hologram node goes with the prop's node, or here when the scene
    // manager stays.
    Ogre::SceneNode* hologram = cleared ? nullptr : m_hologramNode;
    // Forgets m_hologramNode, hence the copy taken above, and detaches the screen before its node
    // is destroyed.
    DestroyScreen(false);
    if (hologram)
        hologram->getCreator()->destroySceneNode(hologram);
    // Comes last because the hologram node is a child of the prop's node.
    Decor::RemoveFromScene(scene, cleared, forceDestroy);
}
