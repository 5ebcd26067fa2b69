#include "story/GemaSceneScript.h"

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "story/MirrorPuzzle.h"
#include "world/Scene.h"

GemaSceneScript::GemaSceneScript(Scene* scene) : SceneScript(scene), m_puzzle(std::make_unique<MirrorPuzzle>()) {}

GemaSceneScript::~GemaSceneScript() = default;

void GemaSceneScript::OnSceneActivated()
{
    m_puzzle->OnSceneActivated();
}

void GemaSceneScript::LoadState(const XmlElement& element)
{
    XML::ReadObject(element, "mirror_puzzle", *m_puzzle, true);
}

void GemaSceneScript::OnSceneDeactivated()
{
    m_puzzle->ClearBeamData();
}

void GemaSceneScript::Update(float dt)
{
    m_puzzle->Update();
}

void GemaSceneScript::OnDialogSaid(Mobile* speaker, MID other, int dialog)
{
    if (dialog != GetEnum(EnumMap::DialogType, "MonolithPuzzle_Farewell_Thanks") &&
        dialog != GetEnum(EnumMap::DialogType, "MonolithPuzzle_Goodbye"))
        return;
    m_puzzle->GiveRuneOfSummoning();
    m_puzzle->DeactivateStatue();
}

XmlElement GemaSceneScript::SaveState(const std::string& name)
{
    XmlElement element = XmlElement::Create(name);
    XmlElement puzzle = m_puzzle->SaveXML("mirror_puzzle");
    if (puzzle.CountAllChildren() > 0)
        element.AttachChild(puzzle);
    return element;
}

void GemaSceneScript::Reset()
{
    m_puzzle = std::make_unique<MirrorPuzzle>();
}

MirrorPuzzle* GemaSceneScript::FindMirrorPuzzle(const Scene* scene)
{
    auto* script = Find<GemaSceneScript>(scene);
    return script ? script->GetMirrorPuzzle() : nullptr;
}
