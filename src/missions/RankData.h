#pragma once
#include "core/Numbers.h"
#include "objects/MobileData.h"

// A person's military rank in its faction, 1 upwards, and the rank points
// earned towards it. A new person starts with its template's.
class RankData : public MobileData
{
public:
    explicit RankData(Mobile* owner);
    RankData(const RankData& tmpl, Mobile* owner);

    void LoadXML(const XmlElement& element) override;
    // Writes what differs from the owner's template.
    XmlElement SaveXML(const std::string& name) override;
    bool OnAddToScene(Scene* scene) override { return true; }
    void OnRemoveFromScene() override {}
    void OnSceneCleared() override {}
    template <class Io>
    void Fields(Io& io);

    int GetRank() const { return m_rank; }
    void SetRank(int rank) { m_rank = rank; }
    int GetRankPoints() const { return m_rankPoints; }
    void SetRankPoints(int points) { m_rankPoints = points; }
    // The points stop at the int's limits rather than wrapping.
    void AddRankPoints(int points) { m_rankPoints = AddSaturated(m_rankPoints, points); }

private:
    int m_rank = 1;
    int m_rankPoints = 0;
};
