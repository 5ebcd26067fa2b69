#include "objects/UsageData.h"

#include "core/TimeSystem.h"

UsageData::UsageData(Mobile* owner) : MobileData(MobileData_Usage)
{
    m_owner = owner;
}

void UsageData::LoadXML(const XmlElement& e)
{
    const xmlp::ChildRange entries = e.Children("entry");
    if (entries.Empty())
        return;
    m_entries.clear();
    for (const XmlElement& node : entries)
    {
        Entry entry;
        ReadInt(node, "usage_type", entry.usage_type, true);
        ReadMID(node, "target_MID", entry.target_MID, false);
        ReadFloat(node, "expiry_time", entry.expiry_time, false);
        ReadStdString(node, "text_id", entry.text_id, false);
        m_entries.push_back(entry);
    }
}

XmlElement UsageData::SaveXML(const std::string& name)
{
    XmlElement e = XmlElement::Create(name);
    for (const Entry& entry : m_entries)
    {
        XmlElement node = e.AddChild("entry");
        WriteInt(node, "usage_type", entry.usage_type);
        WriteMID(node, "target_MID", entry.target_MID);
        WriteFloat(node, "expiry_time", entry.expiry_time);
        WriteStdString(node, "text_id", entry.text_id);
    }
    return e;
}

void UsageData::RemoveExpiredEntries()
{
    const float now = TimeSystem::Get()->GetGameTime();
    m_entries.remove_if([now](const Entry& entry) { return entry.expiry_time != -1.0f && entry.expiry_time < now; });
}
