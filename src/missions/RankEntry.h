#pragma once
#include <string>

#include "core/XML.h"

// One row of a faction's rank table in faction.xml: rank N is the N-th row
// (its "number" is what the table says and is not used to find it).
class RankEntry : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    int m_number = 0;
    // Rank points needed to hold the rank.
    int m_requiredRankPoints = 0;
    // Text ids of the title, of the privilege the rank grants (it may name
    // "$SHIP_NAME$" and "$FACTION_NAME$") and of its short form.
    std::string m_title;
    std::string m_privilege;
    std::string m_privilegeBrief;
    // The voice line played with the promotion.
    std::string m_voice;
};
