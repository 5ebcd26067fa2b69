#include "story/AlaydroSceneScript.h"

#include <vector>

#include "core/LogSystem.h"

void AlaydroSceneScript::LoadXML(const XmlElement& element)
{
    XML::ReadMID(element, "mid_master_statue", m_masterStatue, true);
    std::vector<MID> statues;
    std::vector<Ogre::Vector3> positions;
    XML::ReadMIDVector(element, "mid_riddle_statue", statues, true);
    XML::ReadVector3List(element, "pos_riddle_statue", positions, true);
    GAME_ASSERT(statues.size() == positions.size());
    m_riddleStatues.clear();
    for (size_t i = 0; i < statues.size(); ++i)
        m_riddleStatues[statues[i]] = i < positions.size() ? positions[i] : Ogre::Vector3::ZERO;
}

void AlaydroSceneScript::LoadState(const XmlElement& element)
{
    std::vector<MID> statues;
    std::vector<int> counts;
    XML::ReadMIDVector(element, "statue_mid", statues, false);
    XML::ReadIntVector(element, "statue_num_sacrifice", counts, false);
    GAME_ASSERT(statues.size() == counts.size());
    m_essenceCounts.clear();
    for (size_t i = 0; i < statues.size(); ++i)
        m_essenceCounts[statues[i]] = i < counts.size() ? counts[i] : 0;
    XML::ReadFloat(element, "time_riddle_statues_appear", m_timeRiddleStatuesAppear, false);
    XML::ReadBool(element, "created_statue_riddle_rune", m_createdRune, false);
}

XmlElement AlaydroSceneScript::SaveState(const std::string& name)
{
    XmlElement element = XmlElement::Create(name);
    XML::WriteMID(element, "mid_master_statue", m_masterStatue);
    if (m_timeRiddleStatuesAppear != -1.0f)
        XML::WriteFloat(element, "time_riddle_statues_appear", m_timeRiddleStatuesAppear);
    if (m_createdRune)
        XML::WriteBool(element, "created_statue_riddle_rune", true);
    for (const auto& [statue, count] : m_essenceCounts)
    {
        XML::WriteMID(element, "statue_mid", statue);
        XML::WriteInt(element, "statue_num_sacrifice", count);
    }
    return element;
}

void AlaydroSceneScript::Reset()
{
    m_essenceCounts.clear();
    m_timeRiddleStatuesAppear = -1.0f;
    m_createdRune = false;
}

Ogre::Vector3 AlaydroSceneScript::GetRiddleStatuePosition(MID statue) const
{
    auto found = m_riddleStatues.find(statue);
    if (found == m_riddleStatues.end())
    {
        GAME_ASSERT_FAIL();
        return Ogre::Vector3::ZERO;
    }
    return found->second;
}

int AlaydroSceneScript::GetStatueEssenceCount(MID statue) const
{
    auto found = m_essenceCounts.find(statue);
    return found == m_essenceCounts.end() ? 0 : found->second;
}

int AlaydroSceneScript::AddStatueEssence(MID statue)
{
    return ++m_essenceCounts[statue];
}
