#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Factions, relations and resources.
class FactionSystem : public XML, public Singleton<FactionSystem>
{
public:
    FactionSystem();
    ~FactionSystem() override;

    void Init();

    enum Relation
    {
        RelationNone = 0,
        RelationSame = 1,
        RelationFriendly = 2,
        RelationNeutral = 3,
        RelationHostile = 4
    };
    // How faction a stands to faction b: Neutral when a is the neutral
    // faction, none when either is none, Same for one faction, else Hostile
    // (no faction is allied with another yet).
    int GetRelation(int a, int b) const;
};
