#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Path finding in station interiors.
class IndoorPathSystem : public XML, public Singleton<IndoorPathSystem>
{
public:
    IndoorPathSystem();
    ~IndoorPathSystem() override;

    void Init();
};
