#pragma once
#include <memory>
#include <string>

#include "core/XML.h"

// Kinds of news; the value is the index in NewsTypeNames.
enum NewsType
{
    NewsType_None = 0,
    NewsType_NewBattleShip = 1,
    NewsType_NewColony = 2,
    NewsType_NewStation = 3,
    NewsType_PlanetBattle = 4,
    NewsType_SpaceBattle = 5,
    NewsType_EnergyFluctuation = 6,
    NewsType_AlienSpacePortal = 7,
    NewsType_AlienPlanetInvasion = 8,
    NewsType_NewTech = 9,
};
extern const char* const NewsTypeNames[];

// One entry of the galactic news: something that happened in the galaxy.
// Each kind is a class of its own that adds what it records and builds the
// texts the player reads about it when they are asked for, so that they
// follow the language and the objects as they are then.
class NewsItem : public XML
{
public:
    ~NewsItem() override = default;

    // The base fields, then the kind's own.
    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& tag) override;

    int GetType() const { return m_type; }
    // The game time at which it happened.
    float GetTime() const { return m_time; }
    // The faction the item is about.
    virtual int GetFaction() const = 0;
    virtual std::string GetTitle() const = 0;
    virtual std::string GetLocation() const = 0;
    virtual std::string GetBrief() const = 0;
    virtual std::string GetSummary() const = 0;
    // The planet the galaxy map centres on for the item; empty: none.
    const std::string& GetViewPlanet() const { return m_viewPlanet; }
    // "Date ", the time, the location, the faction and the brief in columns.
    std::string GetDateLine() const;

    // Told to the player (or never to be); must be opened before it counts
    // as told. Neither is anybody's but the news system's to set.
    bool IsReported() const { return m_reported; }
    void SetReported(bool reported) { m_reported = reported; }
    bool IsMustView() const { return m_mustView; }
    void SetMustView(bool mustView) { m_mustView = mustView; }

    // The element name of a kind in the save; null outside 1 to 9.
    static const char* GetTag(int type);
    // A fresh item of the kind as loading fills it; null outside 1 to 9.
    static std::unique_ptr<NewsItem> MakeEmpty(int type);

protected:
    NewsItem(int type, float time, const std::string& viewPlanet = std::string())
        : m_type(type), m_time(time), m_viewPlanet(viewPlanet)
    {
    }
    virtual void ReadFields(const XmlElement& element) = 0;
    virtual void WriteFields(XmlElement& element) = 0;

    // Texts: a looked-up text, a faction's and a stellar's display names,
    // and a planet's (false, with an assertion, when the planet is gone).
    static std::string Text(const std::string& id);
    static std::string FactionName(int faction);
    static std::string StellarName(const std::string& stellar);
    static bool PlanetName(MID planet, std::string& name);
    // The text of the id with "$PLANET$" replaced; empty when the planet is
    // gone.
    static std::string WithPlanet(const std::string& id, MID planet);

private:
    template <class Io>
    void Fields(Io& io);
    friend class FieldReader;
    template <class Owner>
    friend class FieldWriter;

    int m_type;
    float m_time;
    std::string m_viewPlanet;
    bool m_reported = false;
    bool m_mustView = false;
};

// The field walks of a kind: Kind::Fields(Io&) read after the base fields
// and written after them.
template <class Kind>
class NewsItemOf : public NewsItem
{
protected:
    using NewsItem::NewsItem;
    void ReadFields(const XmlElement& element) override { FieldReaderOf(element); }
    void WriteFields(XmlElement& element) override { FieldWriterOf(element); }

private:
    void FieldReaderOf(const XmlElement& element);
    void FieldWriterOf(XmlElement& element);
};
