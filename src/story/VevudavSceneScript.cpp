#include "story/VevudavSceneScript.h"

#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "story/DreamSummons.h"

template <class Io>
void VevudavSceneScript::Fields(Io& io)
{
    io.Field("m_tmNightmareBegan", m_nightmareBegan, Omit(-1.0f));
    io.Mid("m_midEntombedSoulActiveNightmare", m_entombedSoulActiveNightmare, Omit(MID(0)));
    io.Field("m_bSpawnedBattlemaster", m_spawnedBattleMaster, Omit(false));
}

void VevudavSceneScript::LoadState(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}

XmlElement VevudavSceneScript::SaveState(const std::string& name)
{
    return FieldWriter<VevudavSceneScript>::Save(*this, name);
}

void VevudavSceneScript::Reset()
{
    m_nightmareBegan = -1.0f;
    m_entombedSoulActiveNightmare = 0;
    m_spawnedBattleMaster = false;
}

void VevudavSceneScript::Update(float dt)
{
    dreams::SummonDreamBattleMaster(GetScene(), m_spawnedBattleMaster);
}
