#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Tactics, loaded from tactic.xml.
class TacticDirectory : public XML, public Singleton<TacticDirectory>
{
public:
    TacticDirectory();
    ~TacticDirectory() override;

    void Load();
};
