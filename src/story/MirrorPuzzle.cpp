#include "story/MirrorPuzzle.h"

#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "core/TimeSystem.h"
#include "objects/MonolithMirrorCustomScript.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

template <class Io>
void MirrorPuzzle::Fields(Io& io)
{
    io.Field("time_puzzle_activated", m_timeActivated, Omit(-1.0f));
    io.Field("puzzle_solved", m_solved, Omit(false));
    io.Records("mirror", m_mirrors);
    io.Mid("statue_mid", m_statueMID, kRequired);
    io.Field("statue_currently_activated", m_statueCurrentlyActivated, Omit(false));
    io.Field("statue_ever_activated", m_statueEverActivated, Omit(false));
    io.Field("reward_given", m_rewardGiven, Omit(false));
}

void MirrorPuzzle::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}

XmlElement MirrorPuzzle::SaveXML(const std::string& name)
{
    return FieldWriter<MirrorPuzzle>::Save(*this, name);
}

void MirrorPuzzle::Begin()
{
    if (IsBegun())
        return;
    m_timeActivated = TimeSystem::Get()->GetGameTime();
    SetUpMirrorDevices();
}

int MirrorPuzzle::UseMirrorDevice(const Mobile* device)
{
    if (!device)
    {
        GAME_ASSERT_FAIL();
        return MirrorDirection_None;
    }
    if (m_solved)
        return MirrorDirection_None;
    MirrorDesc* mirror = FindMirror(device->GetMID());
    if (!mirror)
    {
        GAME_ASSERT_FAIL();
        return MirrorDirection_None;
    }
    const int direction = mirror->Rotate();
    if (direction != MirrorDirection_None)
        m_beamUpdateRequested = true;
    return direction;
}

int MirrorPuzzle::GetMirrorDirection(const Mobile* device) const
{
    if (device)
        for (const MirrorDesc& mirror : m_mirrors)
            if (mirror.GetDevice() == device->GetMID())
                return mirror.GetCurDirection();
    GAME_ASSERT_FAIL();
    return MirrorDirection_None;
}

void MirrorPuzzle::OnSceneActivated()
{
    if (IsBegun())
        SetUpMirrorDevices();
}

MirrorDesc* MirrorPuzzle::FindMirror(MID device)
{
    for (MirrorDesc& mirror : m_mirrors)
        if (mirror.GetDevice() == device)
            return &mirror;
    return nullptr;
}

void MirrorPuzzle::SetUpMirrorDevices()
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || !scene->IsActive())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    for (const MirrorDesc& mirror : m_mirrors)
    {
        Mobile* device = scene->GetDevice(mirror.GetDevice());
        if (!device)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        device->SetVisible(true);
        auto* script = dynamic_cast<MonolithMirrorCustomScript*>(device->GetCustomScript());
        if (!script)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        script->SetDirectionNow(mirror.GetCurDirection());
    }
}
