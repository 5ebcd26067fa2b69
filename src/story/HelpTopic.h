#pragma once
#include <string>

#include "core/XML.h"

// One entry of the help screen: its title and body text ids and an optional
// picture. Read from the tutorial spreadsheet, never written.
class HelpTopic : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    const std::string& GetTopicText() const { return m_topicText; }
    const std::string& GetImageset() const { return m_imageset; }
    const std::string& GetImage() const { return m_image; }
    // The picture's width as a part of the screen's (0, 1].
    float GetImageWidthScale() const { return m_imageWidthScale; }
    const std::string& GetHelpText() const { return m_helpText; }
    bool HasImage() const { return !m_imageset.empty() && !m_image.empty(); }

private:
    std::string m_topicText;
    std::string m_imageset;
    std::string m_image;
    float m_imageWidthScale = 1.0f;
    std::string m_helpText;
};
