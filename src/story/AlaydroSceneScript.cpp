#include "story/AlaydroSceneScript.h"

#include <vector>

#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"

// The scene file's statues: the master statue, and the riddle statues with
// their homes as pairs of keys (every key required).
template <class Io>
void AlaydroSceneScript::SceneFields(Io& io)
{
    io.Mid("mid_master_statue", m_masterStatue, kRequired);
    std::vector<MID> statues;
    std::vector<Ogre::Vector3> positions;
    io.MidList("mid_riddle_statue", statues, kRequired);
    io.List("pos_riddle_statue", positions, kRequired);
    GAME_ASSERT(statues.size() == positions.size());
    m_riddleStatues.clear();
    for (size_t i = 0; i < statues.size(); ++i)
        m_riddleStatues[statues[i]] = i < positions.size() ? positions[i] : Ogre::Vector3::ZERO;
}

void AlaydroSceneScript::LoadXML(const XmlElement& element)
{
    FieldReader io(element);
    SceneFields(io);
}

// The saved state: the master statue (for the reader of the save; the scene
// file gives it), when the riddle statues rose, whether the rune was made,
// and the essences placed at each statue as pairs of keys.
template <class Io>
void AlaydroSceneScript::Fields(Io& io)
{
    if constexpr (Io::kWriting)
        io.Mid("mid_master_statue", m_masterStatue);
    io.Field("time_riddle_statues_appear", m_timeRiddleStatuesAppear, Omit(-1.0f));
    io.Field("created_statue_riddle_rune", m_createdRune, Omit(false));
    if constexpr (Io::kWriting)
    {
        for (auto& [statue, count] : m_essenceCounts)
        {
            MID mid = statue;
            io.Mid("statue_mid", mid);
            io.Field("statue_num_sacrifice", count);
        }
    }
    else if constexpr (Io::kReading)
    {
        std::vector<MID> statues;
        std::vector<int> counts;
        io.MidList("statue_mid", statues);
        io.List("statue_num_sacrifice", counts);
        GAME_ASSERT(statues.size() == counts.size());
        m_essenceCounts.clear();
        for (size_t i = 0; i < statues.size(); ++i)
            m_essenceCounts[statues[i]] = i < counts.size() ? counts[i] : 0;
    }
}

void AlaydroSceneScript::LoadState(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}

XmlElement AlaydroSceneScript::SaveState(const std::string& name)
{
    return FieldWriter<AlaydroSceneScript>::Save(*this, name);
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
