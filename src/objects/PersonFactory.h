#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Templates of one object kind, loaded from person.xml.
class PersonFactory : public XML, public Singleton<PersonFactory>
{
public:
    PersonFactory();
    ~PersonFactory() override;

    void Load();
};
