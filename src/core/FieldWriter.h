#pragma once
#include <string>
#include <vector>

#include "core/FieldRule.h"
#include "core/FieldSnapshot.h"
#include "core/XML.h"

// Writes a record into an element by walking the record's field list
// (Fields(Io&), see core/FieldRule.h), in the list's order. Given a template
// (a record of the same kind), the record is saved as its differences from
// it: each rule says which fields are then written. Keys are taken as given
// (literals, mostly), without a string made for each.
template <class Owner>
class FieldWriter
{
public:
    static constexpr bool kReading = false;
    static constexpr bool kWriting = true;
    static constexpr bool kCopying = false;

    FieldWriter(XmlElement& element, const Owner* tmpl) : m_element(element), m_template(tmpl)
    {
        // The template's field list is walked for its values only.
        if (tmpl)
            const_cast<Owner*>(tmpl)->Fields(m_snapshot);
    }

    // A new element of that name holding the record's fields.
    static XmlElement Save(Owner& record, const std::string& name, const Owner* tmpl = nullptr)
    {
        XmlElement element = XmlElement::Create(name);
        FieldWriter io(element, tmpl);
        record.Fields(io);
        return element;
    }

    XmlElement& Element() { return m_element; }
    // The template the record is saved against; null for none.
    const Owner* Template() const { return m_template; }

    template <class T>
    bool Field(XmlKey key, const T& value, const FieldRuleOf<T>& rule = {})
    {
        if (ShouldWrite(key, value, rule))
            Write(key, value);
        return true;
    }
    bool Mid(XmlKey key, const MID& value, const FieldRuleOf<MID>& rule = {})
    {
        if (ShouldWrite(key, value, rule))
            XML::WriteMID(m_element, key, value);
        return true;
    }
    bool Enum(XmlKey key, const int& value, EnumTable table, const FieldRuleOf<int>& rule = {})
    {
        if (ShouldWrite(key, value, rule))
            XML::WriteEnum(m_element, key, value, table);
        return true;
    }
    template <class T>
    void List(XmlKey key, const std::vector<T>& values, const FieldRuleOf<std::vector<T>>& rule = {})
    {
        if (ShouldWrite(key, values, rule))
            for (const T& value : values)
                Write(key, value);
    }
    void MidList(XmlKey key, const std::vector<MID>& values, const FieldRuleOf<std::vector<MID>>& rule = {})
    {
        if (ShouldWrite(key, values, rule))
            XML::WriteMIDVector(m_element, key, values);
    }
    void EnumList(XmlKey key, const std::vector<int>& values, EnumTable table,
                  const FieldRuleOf<std::vector<int>>& rule = {})
    {
        if (ShouldWrite(key, values, rule))
            for (int value : values)
                XML::WriteEnum(m_element, key, value, table);
    }
    // Colours written as any list of colours.
    void ColourList(XmlKey key, const std::vector<Ogre::ColourValue>& values, const Ogre::ColourValue&,
                    const FieldRuleOf<std::vector<Ogre::ColourValue>>& rule = {})
    {
        List(key, values, rule);
    }
    // A nested record, attached when it wrote anything.
    template <class R>
    void Record(XmlKey key, R& record, const FieldFlags& rule = {})
    {
        if ((m_template ? rule.withTemplate : rule.alone) == FieldWhen::Never)
            return;
        XmlElement child = record.SaveXML(key.c_str());
        if (child.HasChildElements())
            m_element.AttachChild(child);
    }
    // A list of records, one element each (kNonEmpty: each that wrote anything).
    template <class R>
    void Records(XmlKey key, std::vector<R>& records, const FieldRuleOf<std::vector<R>>& rule = {})
    {
        if (!ShouldWrite(key, records, rule))
            return;
        for (R& record : records)
        {
            XmlElement child = record.SaveXML(key.c_str());
            if (!rule.flags.dropEmpty || child.HasChildElements())
                m_element.AttachChild(child);
        }
    }
    // A member a copy takes from its template (core/FieldCopier.h); not written.
    template <class T>
    void Copied(std::string_view, T&)
    {
    }

private:
    template <class T>
    bool ShouldWrite(XmlKey key, const T& value, const FieldRule<T>& rule) const
    {
        return rule.ShouldWrite(value, m_template ? m_snapshot.Find<T>(key.c_str()) : nullptr, m_template != nullptr);
    }

    void Write(XmlKey key, bool value) { XML::WriteBool(m_element, key, value); }
    void Write(XmlKey key, int value) { XML::WriteInt(m_element, key, value); }
    void Write(XmlKey key, uint32_t value) { XML::WriteUInt(m_element, key, value); }
    void Write(XmlKey key, float value) { XML::WriteFloat(m_element, key, value); }
    void Write(XmlKey key, const std::string& value) { XML::WriteStdString(m_element, key, value); }
    void Write(XmlKey key, const Ogre::Vector3& value) { XML::WriteVector3(m_element, key, value); }
    void Write(XmlKey key, const Ogre::Quaternion& value) { XML::WriteQuaternion(m_element, key, value); }
    void Write(XmlKey key, const Ogre::ColourValue& value) { XML::WriteColourValue(m_element, key, value); }

    XmlElement& m_element;
    const Owner* m_template;
    FieldSnapshot m_snapshot;
};
