#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Templates of one object kind, loaded from component.xml.
class ComponentFactory : public XML, public Singleton<ComponentFactory>
{
public:
    ComponentFactory();
    ~ComponentFactory() override;

    void Load();
};
