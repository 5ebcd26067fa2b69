#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Item templates, loaded from item.xml.
class ItemFactory : public XML, public Singleton<ItemFactory>
{
public:
    ItemFactory();
    ~ItemFactory() override;

    void Init();
};
