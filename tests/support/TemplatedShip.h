#pragma once
#include "objects/Ship.h"

// A ship kind whose template is given by the test, as a factory would.
class TemplatedShip : public Ship
{
public:
    explicit TemplatedShip(Ship* tmpl) : Ship(*tmpl), m_template(tmpl) {}
    Mobile* GetDescriptor() const override { return m_template; }

private:
    Ship* m_template;
};
