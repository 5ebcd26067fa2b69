#pragma once
#include <string>

#include "core/XML.h"

// One picture of the credits: an imageset that holds an image of its own
// name, and the seconds from the start of the credits during which it shows.
class CreditsBackground : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    float GetStart() const { return m_start; }
    float GetEnd() const { return m_end; }
    const std::string& GetImage() const { return m_image; }

private:
    float m_start = 0.0f;
    float m_end = 0.0f;
    std::string m_image;
};
