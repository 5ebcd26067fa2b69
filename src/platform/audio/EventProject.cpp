// Reader of sound event project files (media/sound/events/*.xml).
//
// An event is a designed sound: one or more layers (sound files) that start
// together, on a category, with named parameters that shape the layers'
// volumes while it plays. The file:
//
//   <sound_events name="music">                      project; its name starts every event path
//     <category name="soundtrack" volume="1">        categories nest; the root is "master"
//       <category name="combat_music"/>
//     </category>
//     <group name="stellar">                         groups nest and hold events
//       <event name="theme" category="soundtrack"    category: default "master"
//              volume="1" priority="0"               priority 0 (most important) .. 256, default 128
//              fade_in="0" fade_out="2">             seconds; fade_out is used by a stop that is not immediate
//         <parameter name="combat" min="0" max="1" value="0" seek_speed="0.5"/>
//         <layer file="music/calm.ogg" stream="true" loop="true"
//                parameter="combat" curve="0:1 1:0"/>
//         <layer file="music/combat.ogg" stream="true" loop="true"
//                parameter="combat" curve="0:0 0.5:0.2 1:1"/>
//       </event>
//     </group>
//   </sound_events>
//
// Elements and attributes (names in lower case, as written):
// - sound_events: name (required).
// - category: name (required), volume (1). Nested categories are children of
//   the enclosing one; names are matched without regard to case and are
//   shared by every loaded project ("master" is always there). At most 64
//   levels of categories.
// - group: name (required); holds groups and events. At most 64 levels.
// - event: name (required), category, volume, priority, fade_in, fade_out.
// - parameter: name (required), min (0), max (1), value (min), seek_speed (0:
//   a new value takes effect at once; otherwise it moves there at that many
//   units per second).
// - layer: file (required; relative to the media folder, blanks allowed),
//   stream (false: decoded whole; true: decoded while playing), loop ("true"
//   loops forever, "false" plays once, a number n repeats n more times),
//   volume (1), pitch (1), parameter (the name of one of the event's
//   parameters) with curve: "x:y" points with rising x, separated by blanks;
//   the layer's volume is multiplied by the curve's value at the parameter's
//   value (linear between points, flat beyond the ends).
// An event is found by its path "project/group/.../event", or without the
// project's name; paths are matched without regard to case.
#include "platform/audio/EventProject.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace audio
{
float EvaluateCurve(const std::vector<CurvePoint>& curve, float x)
{
    if (curve.empty())
        return 1.0f;
    if (x <= curve.front().x)
        return curve.front().y;
    if (x >= curve.back().x)
        return curve.back().y;
    for (size_t i = 1; i < curve.size(); ++i)
    {
        const CurvePoint& a = curve[i - 1];
        const CurvePoint& b = curve[i];
        if (x <= b.x)
            return b.x > a.x ? a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x) : b.y;
    }
    return curve.back().y;
}

namespace
{
// Categories and groups are read recursively; no project needs them deeper.
constexpr int kMaxNesting = 64;

class Reader
{
public:
    Reader(const std::string& text, const std::string& fileName) : m_text(text), m_fileName(fileName) {}

    bool Fail(const pugi::xml_node& node, const std::string& what)
    {
        if (m_error.empty())
            m_error = m_fileName + ":" + std::to_string(LineOf(node.offset_debug())) + ": " + what;
        return false;
    }

    int LineOf(ptrdiff_t offset) const
    {
        if (offset < 0)
            return 0;
        const size_t end = std::min(size_t(offset), m_text.size());
        return 1 + int(std::count(m_text.begin(), m_text.begin() + ptrdiff_t(end), '\n'));
    }

    bool Required(const pugi::xml_node& node, const char* name, std::string& value)
    {
        const pugi::xml_attribute attribute = node.attribute(name);
        value = attribute.value();
        if (!attribute || value.empty())
            return Fail(node, std::string("<") + node.name() + "> needs the attribute \"" + name + "\"");
        return true;
    }

    bool Number(const pugi::xml_node& node, const char* name, float& value)
    {
        const pugi::xml_attribute attribute = node.attribute(name);
        if (!attribute)
            return true;
        const char* text = attribute.value();
        char* end = nullptr;
        const float number = std::strtof(text, &end);
        if (end == text || *end != '\0')
            return Fail(node, std::string("\"") + name + "\" is not a number: \"" + text + "\"");
        // Infinities, NaNs and numbers too large for a float are refused.
        if (!std::isfinite(number))
            return Fail(node, std::string("\"") + name + "\" is not a finite number: \"" + text + "\"");
        value = number;
        return true;
    }

    bool Integer(const pugi::xml_node& node, const char* name, int& value)
    {
        float number = float(value);
        if (!Number(node, name, number))
            return false;
        // Whole numbers of 24 bits: every one of them is exact in a float.
        if (std::fabs(number) > float(1 << 24))
            return Fail(node,
                        std::string("\"") + name + "\" is out of range: \"" + node.attribute(name).value() + "\"");
        value = int(number);
        return true;
    }

    bool Bool(const pugi::xml_node& node, const char* name, bool& value)
    {
        const pugi::xml_attribute attribute = node.attribute(name);
        if (!attribute)
            return true;
        const std::string text = attribute.value();
        if (text == "true" || text == "1")
            value = true;
        else if (text == "false" || text == "0")
            value = false;
        else
            return Fail(node, std::string("\"") + name + "\" is not true or false: \"" + text + "\"");
        return true;
    }

    bool Category(const pugi::xml_node& node, const std::string& parent, EventProject& project, int depth = 1)
    {
        if (depth > kMaxNesting)
            return Fail(node, "categories nest deeper than " + std::to_string(kMaxNesting));
        EventCategoryDesc category;
        category.parent = parent;
        if (!Required(node, "name", category.name) || !Number(node, "volume", category.volume))
            return false;
        project.categories.push_back(category);
        for (const pugi::xml_node& child : node.children("category"))
            if (!Category(child, category.name, project, depth + 1))
                return false;
        return true;
    }

    bool Curve(const pugi::xml_node& node, EventLayerDesc& layer)
    {
        std::istringstream points(node.attribute("curve").value());
        std::string point;
        while (points >> point)
        {
            const size_t colon = point.find(':');
            char* end = nullptr;
            CurvePoint p;
            bool good = colon != std::string::npos;
            if (good)
            {
                const std::string x = point.substr(0, colon);
                const std::string y = point.substr(colon + 1);
                p.x = std::strtof(x.c_str(), &end);
                good = !x.empty() && *end == '\0';
                p.y = std::strtof(y.c_str(), &end);
                good = good && !y.empty() && *end == '\0' && std::isfinite(p.x) && std::isfinite(p.y);
            }
            if (!good)
                return Fail(node, "a curve point is not \"x:y\": \"" + point + "\"");
            if (!layer.curve.empty() && p.x <= layer.curve.back().x)
                return Fail(node, "curve points must rise in x");
            layer.curve.push_back(p);
        }
        return true;
    }

    bool Layer(const pugi::xml_node& node, const EventDesc& event, EventLayerDesc& layer)
    {
        if (!Required(node, "file", layer.file) || !Bool(node, "stream", layer.stream) ||
            !Number(node, "volume", layer.volume) || !Number(node, "pitch", layer.pitch))
            return false;
        const std::string loop = node.attribute("loop").value();
        if (loop == "true")
            layer.loopCount = -1;
        else if (!loop.empty() && loop != "false" && !Integer(node, "loop", layer.loopCount))
            return false;
        if (layer.pitch <= 0.0f)
            return Fail(node, "a layer's pitch must be above 0");
        layer.parameter = node.attribute("parameter").value();
        if (!layer.parameter.empty())
        {
            const bool known = std::any_of(event.parameters.begin(), event.parameters.end(),
                                           [&](const EventParameterDesc& p) { return p.name == layer.parameter; });
            if (!known)
                return Fail(node, "the event \"" + event.name + "\" has no parameter \"" + layer.parameter + "\"");
            if (!node.attribute("curve"))
                return Fail(node, "a layer bound to a parameter needs a \"curve\"");
        }
        return Curve(node, layer);
    }

    bool Event(const pugi::xml_node& node, const std::string& groupPath, EventDesc& event)
    {
        if (!Required(node, "name", event.name) || !Number(node, "volume", event.volume) ||
            !Integer(node, "priority", event.priority) || !Number(node, "fade_in", event.fadeIn) ||
            !Number(node, "fade_out", event.fadeOut))
            return false;
        event.path = groupPath + "/" + event.name;
        event.category = node.attribute("category").value();
        if (event.category.empty())
            event.category = "master";
        event.priority = std::min(256, std::max(0, event.priority));
        for (const pugi::xml_node& child : node.children("parameter"))
        {
            EventParameterDesc parameter;
            if (!Required(child, "name", parameter.name) || !Number(child, "min", parameter.minimum) ||
                !Number(child, "max", parameter.maximum))
                return false;
            parameter.value = parameter.minimum;
            if (!Number(child, "value", parameter.value) || !Number(child, "seek_speed", parameter.seekSpeed))
                return false;
            if (parameter.maximum < parameter.minimum)
                return Fail(child, "the parameter \"" + parameter.name + "\" has max below min");
            parameter.value = std::min(parameter.maximum, std::max(parameter.minimum, parameter.value));
            event.parameters.push_back(parameter);
        }
        for (const pugi::xml_node& child : node.children("layer"))
        {
            EventLayerDesc layer;
            if (!Layer(child, event, layer))
                return false;
            event.layers.push_back(layer);
        }
        if (event.layers.empty())
            return Fail(node, "the event \"" + event.name + "\" has no layer");
        return true;
    }

    bool Group(const pugi::xml_node& node, const std::string& parentPath, EventGroupDesc& group, int depth = 1)
    {
        if (depth > kMaxNesting)
            return Fail(node, "groups nest deeper than " + std::to_string(kMaxNesting));
        if (!Required(node, "name", group.name))
            return false;
        group.path = parentPath + "/" + group.name;
        for (const pugi::xml_node& child : node.children())
        {
            if (std::strcmp(child.name(), "event") == 0)
            {
                group.events.emplace_back();
                if (!Event(child, group.path, group.events.back()))
                    return false;
            }
            else if (std::strcmp(child.name(), "group") == 0)
            {
                group.groups.emplace_back();
                if (!Group(child, group.path, group.groups.back(), depth + 1))
                    return false;
            }
            else if (child.type() == pugi::node_element)
                return Fail(child, std::string("unknown element <") + child.name() + "> in a group");
        }
        return true;
    }

    bool Project(EventProject& project)
    {
        pugi::xml_document document;
        const pugi::xml_parse_result result = document.load_buffer(m_text.data(), m_text.size());
        if (!result)
        {
            m_error = m_fileName + ":" + std::to_string(LineOf(result.offset)) + ": " + result.description();
            return false;
        }
        const pugi::xml_node root = document.child("sound_events");
        if (!root)
            return Fail(document.first_child(), "the root element must be <sound_events>");
        if (!Required(root, "name", project.name))
            return false;
        for (const pugi::xml_node& child : root.children())
        {
            if (std::strcmp(child.name(), "category") == 0)
            {
                if (!Category(child, "master", project))
                    return false;
            }
            else if (std::strcmp(child.name(), "group") == 0)
            {
                project.groups.emplace_back();
                if (!Group(child, project.name, project.groups.back()))
                    return false;
            }
            else if (child.type() == pugi::node_element)
                return Fail(child, std::string("unknown element <") + child.name() + ">");
        }
        return true;
    }

    const std::string& Error() const { return m_error; }

private:
    const std::string& m_text;
    std::string m_fileName;
    std::string m_error;
};
}

bool ReadEventProject(const std::string& text, const std::string& fileName, EventProject& project, std::string& error)
{
    project = EventProject();
    Reader reader(text, fileName);
    if (reader.Project(project))
        return true;
    error = reader.Error();
    project = EventProject();
    return false;
}
}
