/*
 * Gathers debugging information about the running game and puts it on screen, in the log and in
 * the console. Other systems append text and start or stop named timers during a frame; Tick then
 * refreshes the overlays that are visible, prints the position spew when it is due and moves the
 * collected text into the debug window. Facts about objects and the scene come through
 * DiagnosticsWorld, and the code copes with there being none. Init must run after the GUI root
 * window exists, since it looks the debug windows up once, while the overlays are looked up again
 * until found. A paused game freezes the collected text rather than clearing it.
 */
#include "console/DiagnosticsSystem.h"

#include <cstdio>
#include <iomanip>
#include <sstream>

#include <CEGUI/System.h>
#include <CEGUI/Window.h>
#include <CEGUI/GUIContext.h>
#include <OgreException.h>
#include <OgreMaterialManager.h>
#include <OgreMovableObject.h>
#include <OgreOverlay.h>
#include <OgreOverlayContainer.h>
#include <OgreOverlayManager.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include "console/ConsoleSystem.h"
#include "console/DiagnosticsWorld.h"
#include "console/OverlayFonts.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/TimeSystem.h"

namespace
{
// Returns null when CEGUI is not up, has no root window or lacks the path. The isChild test comes
// first because getChild throws on an unknown path.
CEGUI::Window* FindRootChild(const char* path)
{
    CEGUI::System* system = CEGUI::System::getSingletonPtr();
    CEGUI::Window* root = system ? system->getDefaultGUIContext().getRootWindow() : nullptr;
    return root && root->isChild(path) ? root->getChild(path) : nullptr;
}

Ogre::OverlayElement* FindElement(const char* name)
{
    Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr();
    return overlays ? overlays->getOverlayElement(name) : nullptr;
}

// Fonts are seen to before the overlay becomes visible; hiding needs no such step. A null overlay
// asserts and changes nothing.
void ShowOverlay(Ogre::Overlay* overlay, bool show)
{
    if (!overlay)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (show)
    {
        ReloadUnloadedOverlayFonts(overlay);
        overlay->show();
    }
    else
        overlay->hide();
}
}

void FrameTimer::Stop(uint32_t now)
{
    running = false;
    // Unsigned subtraction stays right when the millisecond clock wraps: a start of 4294967290 and
    // a now of 10 give 16.
    lastDuration = now - start;
    // The old maximum must expire before the comparison below, so that this run can replace it
    // even when shorter. A maximum of 40 set at 5000 still stands at 7000; a stop at 7001 drops
    // it, and a 12 ms run becomes the new maximum.
    if (maximumTime + kMaximumKept < now)
    {
        maximum = 0;
        maximumTime = 0;
    }
    if (lastDuration > maximum)
    {
        maximum = lastDuration;
        maximumTime = now;
    }
}

DiagnosticsSystem::DiagnosticsSystem() = default;

DiagnosticsSystem::~DiagnosticsSystem() = default;

void DiagnosticsSystem::Init()
{
    LogMsg("DiagnosticsSystem::Init", 3);
    m_debugWindow = FindRootChild("Debug");
    m_debugTextWindow = FindRootChild("Debug/Text");
    if (!m_debugTextWindow)
        GAME_ASSERT_FAIL();
    // A failed lookup here is not final, because each accessor tries again on its next call.
    if (!DebugOverlay() || !PositionOverlay())
        GAME_ASSERT_FAIL();
}

namespace
{
// Fills the caller's cached pointer on first success and returns it from then on without asking
// Ogre again, so the overlay has to outlive the cache. While the overlay is missing, each call
// repeats the lookup.
Ogre::Overlay* FindOverlay(Ogre::Overlay*& kept, const char* name)
{
    if (!kept)
        if (Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr())
            kept = overlays->getByName(name);
    return kept;
}
}

Ogre::Overlay* DiagnosticsSystem::DebugOverlay() const
{
    return FindOverlay(m_debugOverlay, "Core/DebugOverlay");
}

Ogre::Overlay* DiagnosticsSystem::PositionOverlay() const
{
    return FindOverlay(m_positionOverlay, "Space/PositionOverlay");
}

// Counts as off while no OptionSystem exists.
bool DiagnosticsSystem::DiagnosticsOn()
{
    const OptionSystem* options = OptionSystem::Get();
    return options && options->m_enableDiagnostics;
}

// The option decides the diagnosis text alone: the overlays depend on their own visibility and the
// spew on its MID, so those keep working with the option off.
void DiagnosticsSystem::Tick()
{
    if (IsPositionOverlayShown())
        UpdatePositionText();
    if (IsDebugOverlayShown())
        UpdateFrameStatistics();
    UpdateSpew();
    if (DiagnosticsOn())
        UpdateDiagnosisText();
    else
        SetDebugTextVisible(false);
}

void DiagnosticsSystem::SetDebugTextVisible(bool visible)
{
    if (m_debugTextWindow && m_debugTextWindow->isVisible() != visible)
        m_debugTextWindow->setVisible(visible);
}

void DiagnosticsSystem::UpdateDiagnosisText()
{
    SetDebugTextVisible(true);
    // With nothing appended and timers off, the text already in the window stays up. An empty
    // window still goes through, so it gets at least the timer heading.
    if (m_collected.empty() && !m_timersOn && m_debugTextWindow && !m_debugTextWindow->getText().empty())
        return;
    const bool paused = TimeSystem::Get()->IsPaused();
    if (!paused)
    {
        // Both inserts go to the front, so their order matters: the object report goes in first
        // and the timer report then lands above it, followed by the text the systems appended.
        if (m_diagnosedMID != 0)
        {
            const DiagnosticsWorld* world = DiagnosticsWorld::Get();
            const std::optional<std::string> report = world ? world->GetObjectReport(m_diagnosedMID) : std::nullopt;
            // An object that no longer exists ends the diagnosis, so its MID is not asked for
            // again.
            if (report)
                m_collected.insert(0, *report);
            else
                m_diagnosedMID = 0;
        }
        m_collected.insert(0, BuildTimerReport());
        if (m_debugTextWindow)
            m_debugTextWindow->setText(m_collected);
    }
    // The text window is a child of this one and cannot be seen while its parent is hidden.
    if (m_debugWindow && !m_debugWindow->isVisible())
        m_debugWindow->setVisible(true);
    if (m_logText)
        LogMsg(m_collected, 2);
    // Emptied only after the window and the log have had the text. During a pause it is kept and
    // nothing is inserted, so the reports do not pile up tick after tick.
    if (!paused)
        m_collected.clear();
}

std::string DiagnosticsSystem::BuildTimerReport() const
{
    std::ostringstream text;
    text << "Timer Diagnostics\n";
    for (const auto& entry : m_timers)
    {
        const FrameTimer& timer = entry.second;
        // Sections with neither a last duration nor a maximum of at least 1 ms are left out.
        if (timer.lastDuration == 0 && timer.maximum == 0)
            continue;
        text << std::setw(12) << entry.first << ":  t=" << std::setw(3) << timer.lastDuration << " h=" << std::setw(3)
             << timer.maximum << "\n";
    }
    const DiagnosticsWorld* world = DiagnosticsWorld::Get();
    if (!world)
        return text.str();
    if (const std::optional<size_t> batches = world->GetBatchCount())
        text << "Batch Count: " << *batches << "\n";
    if (world->IsInLandscape())
    {
        const int n = m_lastSecondSolves;
        // One star for each ten solves begun above 10: 11 to 20 give one, 21 gives two, and 35
        // gives (35 - 11) / 10 + 1 = 3. The guard keeps the count from going wrong for small n.
        if (n > 10)
            text << std::string(static_cast<size_t>((n - 11) / 10 + 1), '*');
        text << "microPather::Solve " << n << "/sec\n";
    }
    return text.str();
}

void DiagnosticsSystem::StartTimer(const std::string& name)
{
    if (!m_timersOn)
        return;
    // The first start of a name creates its entry; later starts keep the recorded maximum and just
    // move the start time.
    m_timers[name].Start(TimeSystem::Get()->GetTimerMilliseconds());
}

void DiagnosticsSystem::StopTimer(const std::string& name)
{
    if (!m_timersOn)
        return;
    // Uses find rather than indexing, so stopping a name that was never started adds no empty
    // timer.
    auto it = m_timers.find(name);
    if (it != m_timers.end())
        it->second.Stop(TimeSystem::Get()->GetTimerMilliseconds());
}

// Forwards to the character form, which holds the option and pause checks for all the append
// methods.
void DiagnosticsSystem::AppendText(const std::string& text)
{
    AppendText(text.c_str());
}

void DiagnosticsSystem::AppendText(const char* text)
{
    // While the game is paused the frame's text is kept on screen and stops
    // growing: the systems still append every frame, and nothing empties it.
    if (!DiagnosticsOn())
        return;
    const TimeSystem* time = TimeSystem::Get();
    if (time && time->IsPaused())
        return;
    m_collected += text;
}

void DiagnosticsSystem::AppendTextForMID(MID mid, const char* text)
{
    if (DiagnosticsOn() && IsDiagnosedMID(mid))
        AppendText(text);
}

void DiagnosticsSystem::AppendInt(int value)
{
    if (DiagnosticsOn())
        AppendText(std::to_string(value));
}

void DiagnosticsSystem::AppendTextForMID(MID mid, const std::string& text)
{
    if (DiagnosticsOn() && IsDiagnosedMID(mid))
        AppendText(text);
}

void DiagnosticsSystem::AppendIntForMID(int value, MID mid)
{
    if (IsDiagnosedMID(mid))
        AppendInt(value);
}

// Zero means no object; it is passed on to the world as well, so the world hears of a cleared
// diagnosis too.
void DiagnosticsSystem::SetDiagnosedMID(MID mid)
{
    m_diagnosedMID = mid;
    if (DiagnosticsWorld* world = DiagnosticsWorld::Get())
        world->MarkDiagnosedMID(mid);
}

bool DiagnosticsSystem::IsDebugOverlayShown() const
{
    return DebugOverlay() && DebugOverlay()->isVisible();
}

bool DiagnosticsSystem::IsPositionOverlayShown() const
{
    return PositionOverlay() && PositionOverlay()->isVisible();
}

void DiagnosticsSystem::ShowDebugOverlay(bool show)
{
    ShowOverlay(DebugOverlay(), show);
}

void DiagnosticsSystem::ToggleDebugOverlay()
{
    ShowDebugOverlay(!IsDebugOverlayShown());
}

void DiagnosticsSystem::ShowPositionOverlay(bool show)
{
    ShowOverlay(PositionOverlay(), show);
}

void DiagnosticsSystem::TogglePositionOverlay()
{
    ShowPositionOverlay(!IsPositionOverlayShown());
}

void DiagnosticsSystem::UpdatePositionText()
{
    const DiagnosticsWorld* world = DiagnosticsWorld::Get();
    Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr();
    // The element is tested for first so that the lookup below cannot fail on a missing name.
    if (!world || !overlays || !overlays->hasOverlayElement("Space/PositionText"))
        return;
    overlays->getOverlayElement("Space/PositionText")->setCaption(world->GetPositionText());
}

void DiagnosticsSystem::UpdateFrameStatistics()
{
    const DiagnosticsWorld* world = DiagnosticsWorld::Get();
    const std::optional<Ogre::RenderTarget::FrameStats> stats = world ? world->GetFrameStats() : std::nullopt;
    if (!stats)
        return;
    // An Ogre exception at one element skips the captions after it for this tick; those already
    // set keep their new values.
    try
    {
        FindElement("Core/AverageFps")
            ->setCaption("Average Frame Rate: " + Ogre::StringConverter::toString(stats->avgFPS));
        FindElement("Core/CurrFps")
            ->setCaption("Current Frame Rate: " + Ogre::StringConverter::toString(stats->lastFPS));
        FindElement("Core/BestFps")
            ->setCaption("Best Frame Rate: " + Ogre::StringConverter::toString(stats->bestFPS) + " " +
                         std::to_string(stats->bestFrameTime) + " ms");
        FindElement("Core/WorstFps")
            ->setCaption("Worst Frame Rate: " + Ogre::StringConverter::toString(stats->worstFPS) + " " +
                         std::to_string(stats->worstFrameTime) + " ms");
        FindElement("Core/NumTris")->setCaption("Triangle Count: " + std::to_string(stats->triangleCount));
    }
    catch (const Ogre::Exception& e)
    {
        GAME_ASSERT_FAIL();
        LogErr(std::string("DiagnosticsSystem: ") + e.getDescription(), 2);
    }
}

// Zero is refused because it stands for no spew; StopSpew is the way to end one.
void DiagnosticsSystem::SetSpewMID(MID mid)
{
    if (mid == 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_spewMID = mid;
    m_lastSpewTime = -1.0f;
}

void DiagnosticsSystem::UpdateSpew()
{
    if (m_spewMID == 0)
        return;
    const float now = TimeSystem::Get()->GetGameTime();
    // The first tick after the spew starts always prints.
    if (m_lastSpewTime >= 0.0f && now - m_lastSpewTime < m_spewInterval)
        return;
    // Matters for an interval of zero: while the game clock stands still, the same line is not
    // printed again each tick.
    if (m_lastSpewTime >= 0.0f && now == m_lastSpewTime)
        return;
    m_lastSpewTime = now;
    const DiagnosticsWorld* world = DiagnosticsWorld::Get();
    const std::optional<std::string> line = world ? world->GetSpewLine(m_spewMID) : std::nullopt;
    ConsoleSystem* console = ConsoleSystem::Get();
    // The world also gives no line for an object that is in no scene, so this ends the spew for
    // both cases. Clearing the MID makes the message appear once.
    if (!line)
    {
        if (console)
            console->Print("SpewPositions mobile died.");
        m_spewMID = 0;
        return;
    }
    if (console)
        console->Print(*line);
}

// Counts by whole seconds of the game clock, and a second is closed by the first solve after it.
// Solves at 4.2, 4.9 and 5.1 publish 2 at the third call, which itself starts the new count at 1.
// Until another solve comes, the published figure stays as it is.
void DiagnosticsSystem::CountPathSolve()
{
    const float now = TimeSystem::Get()->GetGameTime();
    if (static_cast<int>(m_solveSecond) < static_cast<int>(now))
    {
        m_lastSecondSolves = m_currentSecondSolves;
        m_solveSecond = now;
        m_currentSecondSolves = 1;
    }
    else
        ++m_currentSecondSolves;
}

std::string DiagnosticsSystem::FormatPosition(const Ogre::Vector3& v)
{
    char text[128];
    // The squared length is compared, so one decimal is used below a length of about 3.16: (1, 2,
    // 2) has 9 and prints x=1.0 y=2.0 z=2.0, while (3, 1, 1) has 11 and prints x=3 y=1 z=1.
    if (v.squaredLength() < 10.0f)
        std::snprintf(text, sizeof(text), "x=%.1f y=%.1f z=%.1f", v.x, v.y, v.z);
    else
        std::snprintf(text, sizeof(text), "x=%.0f y=%.0f z=%.0f", v.x, v.y, v.z);
    return text;
}

namespace
{
// Writes the node, then its attached objects, then its child nodes recursively. Objects and
// children are both indented two spaces deeper than the node; children that are not scene nodes
// are skipped along with their subtrees.
void AppendNode(std::string& text, Ogre::SceneNode* node, int depth)
{
    text += std::string(static_cast<size_t>(depth), ' ') + "SceneNode: " + node->getName() + "\n";
    for (Ogre::MovableObject* object : node->getAttachedObjects())
        text += std::string(static_cast<size_t>(depth + 2), ' ') + object->getMovableType() + ": " + object->getName() +
                "\n";
    for (Ogre::Node* child : node->getChildren())
        if (auto* scene = dynamic_cast<Ogre::SceneNode*>(child))
            AppendNode(text, scene, depth + 2);
}
}

std::string DiagnosticsSystem::GetNodeHierarchyText(Ogre::SceneNode* node)
{
    std::string text = "\nNode Hierarchy:\n";
    if (node)
        AppendNode(text, node, 0);
    return text;
}

void DiagnosticsSystem::ShowShadowTextures(Ogre::SceneManager* manager)
{
    Ogre::Overlay* debugOverlay = DebugOverlay();
    if (!manager || !debugOverlay)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    for (size_t i = 0; i < manager->getShadowTextureCount(); ++i)
    {
        const Ogre::TexturePtr& texture = manager->getShadowTexture(i);
        const std::string index = std::to_string(i);
        // A second showing finds its material and panel and reuses them.
        Ogre::MaterialPtr material = materials.getByName("Ogre/DebugTexture" + index);
        if (!material)
            material =
                materials.create("Ogre/DebugTexture" + index, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
        Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
        // A reused material still holds the unit from the earlier showing; clearing first leaves
        // exactly one, bound to the current shadow texture.
        pass->removeAllTextureUnitStates();
        Ogre::TextureUnitState* unit = pass->createTextureUnitState(texture->getName());
        unit->setTextureAddressingMode(Ogre::TextureUnitState::TAM_CLAMP);
        pass->setLightingEnabled(false);

        const std::string panelName = "Ogre/DebugTexPanel" + index;
        Ogre::OverlayContainer* panel = nullptr;
        if (overlays.hasOverlayElement(panelName))
            panel = static_cast<Ogre::OverlayContainer*>(overlays.getOverlayElement(panelName));
        else
        {
            panel = static_cast<Ogre::OverlayContainer*>(overlays.createOverlayElement("Panel", panelName));
            debugOverlay->add2D(panel);
        }
        panel->_setDimensions(0.2f, 0.24f);
        // Panels stack down the right edge in screen fractions: each is 0.24 high at steps of
        // 0.25, leaving a gap of 0.01. The fourth spans 0.75 to 0.99.
        panel->_setPosition(0.8f, 0.25f * static_cast<float>(i));
        panel->setMaterialName(material->getName());
    }
    // The panels belong to the debug overlay, so they appear only when it is shown.
    ShowDebugOverlay(true);
}
