#include "fleets/NewColonyNewsItem.h"

NewColonyNewsItem::NewColonyNewsItem(int faction, MID colonyPlanet, float time)
    : NewsItem(NewsType_NewColony, time), m_faction(faction), m_colonyPlanetMID(colonyPlanet)
{
}
