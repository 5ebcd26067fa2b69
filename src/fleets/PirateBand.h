#pragma once
#include <string>
#include <utility>
#include <vector>

#include "core/XML.h"

// A band of pirates as the directory describes it: its leader with his ship,
// his followers, the crimes on the bounty list and how long it stays.
class PirateDesc : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    std::string m_name;
    std::string m_personTemplate;
    std::string m_longDescription;
    std::string m_shipName;
    std::string m_shipTemplate;
    std::string m_hullOverride;
    int m_followerNumber = 0;
    std::string m_followerName;
    std::string m_followerPersonTemplate;
    std::string m_followerShipName;
    std::string m_followerShipTemplate;
    std::string m_followerHullOverride;
    std::vector<std::string> m_crimes;
    float m_secDuration = -1.0f;
    int m_minPlayerRank = 0;
    int m_deathStoryFlag = 0;
};

// A band that is out in the galaxy: the description it was made from, its
// leader (0 once he is gone for good), every ship of it, the leader's first,
// and the game time it leaves at.
struct PirateBand : public XML
{
    PirateBand() = default;
    PirateBand(const std::string& descName, MID leaderMID, std::vector<MID> shipMIDs, float departTime = -1.0f)
        : desc(descName), leader(leaderMID), ships(std::move(shipMIDs)), depart(departTime)
    {
    }
    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);

    std::string desc;
    MID leader = 0;
    std::vector<MID> ships;
    float depart = -1.0f;
};
using InstantiatedPirateBand = PirateBand;
