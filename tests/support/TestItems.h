#pragma once
// Item templates for tests whose persons carry weapons: a knife, a pistol and
// a rifle (which comes unloaded), each with the keys a weapon of its kind
// requires, loaded into the item factory of the test's systems.
#include <string>

#include <gtest/gtest.h>

#include "core/XML.h"
#include "items/ItemFactory.h"

inline const char* TestItemTemplates()
{
    return R"(<items>
  <weapon><name>knife</name><description>knife</description><item_type>equipment</item_type><cost>5</cost>
    <weapon_stats><fire_type>Melee</fire_type><damage>10</damage>
      <fire_delay>1</fire_delay><damage_type>Impact</damage_type><sound_impact>hit.ogg</sound_impact><sound_impact_vol>0.5</sound_impact_vol><sound_dist_impact_full_vol>5</sound_dist_impact_full_vol></weapon_stats></weapon>
  <gun><name>pistol</name><description>pistol</description><item_type>equipment</item_type><cost>40</cost>
    <weapon_stats><fire_type>Bullet</fire_type><max_ammo>12</max_ammo><ammo>12</ammo><damage>10</damage>
      <bullet_desc>bolt</bullet_desc><speed>100</speed><range>100</range><fire_delay>1</fire_delay><damage_type>Energy</damage_type><sound_impact>hit.ogg</sound_impact><sound_impact_vol>0.5</sound_impact_vol><sound_dist_impact_full_vol>5</sound_dist_impact_full_vol></weapon_stats></gun>
  <gun><name>rifle</name><description>rifle</description><item_type>equipment</item_type><cost>90</cost>
    <weapon_stats><fire_type>Bullet</fire_type><max_ammo>50</max_ammo><ammo>0</ammo><damage>10</damage>
      <bullet_desc>bolt</bullet_desc><speed>100</speed><range>100</range><fire_delay>1</fire_delay><damage_type>Energy</damage_type><sound_impact>hit.ogg</sound_impact><sound_impact_vol>0.5</sound_impact_vol><sound_dist_impact_full_vol>5</sound_dist_impact_full_vol></weapon_stats></gun>
</items>)";
}

// Loads the templates above, or the given ones, into the item factory.
inline void LoadTestItems(const std::string& xml = TestItemTemplates())
{
    xmlp::ParseError error;
    XmlElement root = xmlp::ParseDocument(xml, error);
    ASSERT_TRUE(root) << error.text;
    ASSERT_NE(nullptr, ItemFactory::Get());
    ItemFactory::Get()->LoadXML(root);
}
