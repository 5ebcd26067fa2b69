#pragma once
#include <string>
#include <vector>

#include "core/XML.h"

class Mobile;

// The templates of one object kind, in spreadsheet order, owned by its
// factory. Look-ups compare the template name exactly; the first template
// of a name wins. Reporting a miss is left to each factory so that every
// operation reports from its own place.
template <class T>
class ObjectTemplates
{
public:
    ObjectTemplates() = default;
    ObjectTemplates(const ObjectTemplates&) = delete;
    ObjectTemplates& operator=(const ObjectTemplates&) = delete;
    ~ObjectTemplates()
    {
        for (T* object : m_list)
            delete object;
    }

    // Reads every item element of the root into a template; a second read
    // with items asserts and replaces the list.
    void Read(const XmlElement& root, const std::string& item)
    {
        XML::ReadObjectVector(root, item, m_list);
        for (T* object : m_list)
            object->SetTemplate(true);
    }

    const T* Find(const std::string& templateName) const
    {
        for (const T* object : m_list)
            if (object->GetTemplateName() == templateName)
                return object;
        return nullptr;
    }

    const std::vector<T*>& List() const { return m_list; }

private:
    std::vector<T*> m_list;
};

// Reads an object's "template" key and, when the element is a saved object
// (it names its template under instanceKey), makes the object a copy of that
// template before its own keys are read. A template that no longer exists
// leaves the object as it is. Answers whether the element is a saved object.
template <class T, class Factory>
bool ReadTemplateAndInstance(T& object, const XmlElement& e, const char* instanceKey, const Factory& factory)
{
    std::string templateName = object.GetTemplateName();
    XML::ReadStdString(e, "template", templateName, false);
    object.SetTemplateName(templateName);
    if (!e.GetChild(instanceKey))
        return false;
    std::string instanceOf;
    XML::ReadStdString(e, instanceKey, instanceOf, true);
    if (const T* tmpl = factory.FindTemplate(instanceOf))
        object = *tmpl;
    return true;
}

// Multiplies an object's base and maximum health, keeping the integer
// parts; the maximum keeps the health's share of it. A result of 0 or less
// is refused by the health setters.
void ScaleObjectHealth(Mobile* object, float factor);
