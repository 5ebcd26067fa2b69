#pragma once
// Shared by the harnesses of the game's tables (templates, AI and strategy
// tables, careers): the input is parsed as a document, and the reader its
// root names reads it. Every reader of the family is made afresh first, the
// last one gone first, so that no reader keeps what an earlier input made
// and none holds a look-up into a reader made again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/XML.h"
#include "fuzz/FuzzSupport.h"
#include "platform/xml/XmlDocument.h"
#include "support/ObjectWorld.h"

namespace fuzz
{
struct TableReader
{
    const char* root;
    void (*destroy)();
    void (*create)();
    void (*read)(const XmlElement& root);
};

template <class Reader>
TableReader Table(const char* root)
{
    return {root, [] { Reader::Destroy(); }, [] { Reader::Create(); },
            [](const XmlElement& element) { Reader::Get()->LoadXML(element); }};
}

// The world every table harness reads in: every system of the game, made
// once for the run.
inline void TableWorld()
{
    static ObjectWorld* world = [] {
        auto* made = new ObjectWorld();
        MuteConsoleLog();
        return made;
    }();
    (void)world;
}

template <size_t N>
void ReadTable(const uint8_t* data, size_t size, const TableReader (&readers)[N])
{
    TableWorld();
    xmlp::ParseError error;
    const XmlElement root = xmlp::ParseDocument(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!root)
        return;
    for (size_t i = N; i-- > 0;)
        readers[i].destroy();
    for (const TableReader& reader : readers)
        reader.create();
    const XML::ReadingFile reading("input.xml");
    for (const TableReader& reader : readers)
        if (xmlp::NamesEqual(root.GetName(), reader.root))
            reader.read(root);
}
}
