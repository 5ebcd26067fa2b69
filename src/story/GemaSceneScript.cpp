/*
 * Runs the mirror puzzle of one scene and, near the end of a dream sequence, summons aliens by the
 * dreamer. Scene activation, deactivation, updates and statue requests go straight to the puzzle
 * object, which this script owns. The alien side carries one value between updates, the game time
 * of the last summon; it paces the next summon and is saved beside the puzzle.
 */
#include "story/GemaSceneScript.h"

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "story/DreamSummons.h"
#include "story/MirrorPuzzle.h"
#include "story/StorySystem.h"
#include "story/StoryWorld.h"
#include "world/Scene.h"

namespace
{
// In a dream's last seconds aliens appear by the dreamer, one at a time.
constexpr float kGemaAlienWindow = 45.0f;
// From an empty scene the limit of six is reached after 20 seconds at the earliest: summons at 0,
// 4, 8, 12, 16 and 20.
constexpr float kGemaAlienInterval = 4.0f;
constexpr int kGemaAlienLimit = 6;
constexpr int kGemaAlienFaction = 7;
constexpr const char* kGemaDreamAlien = "alienlegion";
constexpr float kGemaAlienDistance = 10.0f;
constexpr float kGemaAlienHealthFactor = 2.0f;
}

GemaSceneScript::GemaSceneScript(Scene* scene) : SceneScript(scene), m_puzzle(std::make_unique<MirrorPuzzle>()) {}

// Defined here because destroying the unique_ptr needs the full MirrorPuzzle type, which the
// header only declares.
GemaSceneScript::~GemaSceneScript() = default;

void GemaSceneScript::OnSceneActivated()
{
    if (m_puzzle)
        m_puzzle->OnSceneActivated();
    else
        GAME_ASSERT_FAIL();
}

void GemaSceneScript::LoadState(const XmlElement& element)
{
    if (!m_puzzle)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!element.GetChild("mirror_puzzle"))
        LogErr("GemaSceneScript: the saved state has no \"mirror_puzzle\"; the puzzle stays as it is", 2);
    XML::ReadObject(element, "mirror_puzzle", *m_puzzle, true);
    ReadFloat(element, "m_tmLastAlienSpawn", m_lastAlienSpawn, false);
}

void GemaSceneScript::OnSceneDeactivated()
{
    if (m_puzzle)
        m_puzzle->ClearBeamData();
    else
        GAME_ASSERT_FAIL();
}

void GemaSceneScript::Update(float dt)
{
    if (m_puzzle)
        m_puzzle->Update();
    else
        GAME_ASSERT_FAIL();
    UpdateDreamAliens();
}

void GemaSceneScript::UpdateDreamAliens()
{
    const StorySystem* story = StorySystem::Get();
    if (!story->IsDreamSequenceActive())
        return;
    // A dream that starts at 1000 and lasts 300 opens the window at 1000 + 300 - 45 = 1255.
    const float from = story->GetDreamSequenceStartTime() + story->GetDreamSequenceDuration() - kGemaAlienWindow;
    GAME_ASSERT(from > 0.0f);
    const float now = TimeSystem::Get()->GetGameTime();
    StoryWorld* world = StoryWorld::Get();
    // The starting value -1 sets the earliest summon at game time 3, so it does not delay a dream
    // that comes later. The limit is compared with the faction's present count in the scene, not
    // with a tally of summons.
    if (now < from || now < m_lastAlienSpawn + kGemaAlienInterval ||
        world->CountFactionInScene(GetScene(), kGemaAlienFaction) >= kGemaAlienLimit)
        return;
    // Noted without looking at the summon's outcome, so the next try waits the full interval
    // either way.
    m_lastAlienSpawn = now;
    dreams::SummonNearDreamer(GetScene(), kGemaDreamAlien, kGemaAlienDistance, kGemaAlienHealthFactor);
}

void GemaSceneScript::ActivateStatue()
{
    if (m_puzzle)
        m_puzzle->ActivateStatue();
    else
        GAME_ASSERT_FAIL();
}

MID GemaSceneScript::GetStatue() const
{
    if (!m_puzzle)
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    return m_puzzle->GetStatueMID();
}

void GemaSceneScript::OnDialogSaid(Mobile* speaker, MID other, int dialog)
{
    if (dialog != GetEnum(EnumMap::DialogType, "MonolithPuzzle_Farewell_Thanks") &&
        dialog != GetEnum(EnumMap::DialogType, "MonolithPuzzle_Goodbye"))
        return;
    if (!m_puzzle)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_puzzle->GiveRuneOfSummoning();
    m_puzzle->DeactivateStatue();
}

XmlElement GemaSceneScript::SaveState(const std::string& name)
{
    XmlElement element = XmlElement::Create(name);
    XmlElement puzzle = m_puzzle->SaveXML("mirror_puzzle");
    if (puzzle.CountAllChildren() > 0)
        element.AttachChild(puzzle);
    // -1 stands for no summon so far and is left out of the save. The exact comparison works
    // because -1 is assigned, not computed.
    if (m_lastAlienSpawn != -1.0f)
        WriteFloat(element, "m_tmLastAlienSpawn", m_lastAlienSpawn);
    return element;
}

void GemaSceneScript::Reset()
{
    GAME_ASSERT(m_puzzle);
    // The old puzzle is destroyed here, so pointers taken earlier from GetMirrorPuzzle or
    // FindMirrorPuzzle must not be used after a reset.
    m_puzzle = std::make_unique<MirrorPuzzle>();
    m_lastAlienSpawn = -1.0f;
}

MirrorPuzzle* GemaSceneScript::FindMirrorPuzzle(const Scene* scene)
{
    auto* script = Find<GemaSceneScript>(scene);
    return script ? script->GetMirrorPuzzle() : nullptr;
}
