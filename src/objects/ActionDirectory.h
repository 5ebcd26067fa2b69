#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Action maps, loaded from action.xml.
class ActionDirectory : public XML, public Singleton<ActionDirectory>
{
public:
    ActionDirectory();
    ~ActionDirectory() override;

    void Load();
};
