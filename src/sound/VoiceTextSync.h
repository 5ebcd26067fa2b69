#pragma once
#include <string>
#include <vector>

#include "core/XML.h"

// One spoken line: the text id of its subtitle and its voice file (relative
// to the sound folder).
class VoiceTextLine : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    std::string text;
    std::string voice_over;
};

// Voice lines in the order they are spoken, read from repeated "line"
// elements. A player of the lines streams each voice file in turn and shows
// its text while it plays.
class VoiceTextSync : public XML
{
public:
    // Replaces the lines when the element has at least one "line".
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    int GetLineCount() const { return int(m_lines.size()); }
    // Past the last line: an assertion and the empty string.
    const std::string& GetText(int index) const;
    const std::string& GetVoiceOver(int index) const;

private:
    const VoiceTextLine* Line(int index) const;

    std::vector<VoiceTextLine> m_lines;
};
