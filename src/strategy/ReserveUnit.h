#pragma once
#include <string>

#include "core/XML.h"

// Units of one kind and template that a faction owns without their existing
// as game objects, read from and written to an "entry" of a "reserves" element.
class ReserveUnit : public XML
{
public:
    ReserveUnit() = default;
    ReserveUnit(int type, const std::string& templateName, int number)
        : m_type(type), m_template(templateName), m_number(number)
    {
    }
    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);

    // A MobileType.
    int m_type = 0;
    std::string m_template;
    int m_number = 1;
};
