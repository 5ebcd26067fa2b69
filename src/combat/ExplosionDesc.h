#pragma once
#include <string>

#include "core/XML.h"

// One kind of explosion from explosion.xml, found by its name. Read once at
// start-up and never written.
class ExplosionDesc : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    const std::string& GetName() const { return m_name; }
    // Seconds the exploding object's remains are kept before they are deleted.
    float GetDeletionDelay() const { return m_deletionDelay; }

private:
    std::string m_name;
    float m_deletionDelay = 0.0f;
};
