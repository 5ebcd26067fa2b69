/*
 * Holds the portal's id and the key of its star system, and builds its texts from that key on each
 * call.
 */
#pragma once
#include <string>

#include "fleets/NewsItem.h"

// News of an alien portal that opened in a star system.
class AlienSpacePortalNewsItem : public NewsItemOf<AlienSpacePortalNewsItem>
{
public:
    // Starts with time -1, portal 0 and an empty star system, values that Fields can then replace.
    AlienSpacePortalNewsItem() : NewsItemOf(NewsType_AlienSpacePortal, -1.0f) {}
    AlienSpacePortalNewsItem(MID portal, const std::string& stellar, float time);

    int GetFaction() const override;
    std::string GetTitle() const override { return Text("NEWS_TITLE_ALIEN_SPACE_PORTAL"); }
    std::string GetLocation() const override { return StellarName(m_stellar); }
    std::string GetBrief() const override;
    std::string GetSummary() const override;
    MID GetPortalMID() const { return m_portalMID; }
    const std::string& GetStellar() const { return m_stellar; }

    template <class Io>
    void Fields(Io& io);

private:
    MID m_portalMID = 0;
    // A key for StellarName, not the name to display.
    std::string m_stellar;
};
