#pragma once
// The description of sound events as read from an event project file (the
// format is described at the top of EventProject.cpp). Plain data: the
// event system plays it.
#include <string>
#include <vector>

namespace audio
{
struct CurvePoint
{
    float x = 0.0f;
    float y = 0.0f;
};

// A piecewise linear curve through points in rising x; flat beyond the ends.
// An empty curve is 1 everywhere.
float EvaluateCurve(const std::vector<CurvePoint>& curve, float x);

struct EventParameterDesc
{
    std::string name;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float value = 0.0f;      // the value an event starts with
    float seekSpeed = 0.0f;  // units per second towards a new value; 0: at once
};

struct EventLayerDesc
{
    std::string file;  // relative to the event system's media folder
    bool stream = false;
    int loopCount = 0;  // 0 once, -1 forever, n > 0 n more times
    float volume = 1.0f;
    float pitch = 1.0f;
    std::string parameter;          // empty: the layer's volume does not vary
    std::vector<CurvePoint> curve;  // parameter value -> volume factor
};

struct EventDesc
{
    std::string name;
    std::string path;      // project/group/.../name
    std::string category;  // "master" when not given
    float volume = 1.0f;
    int priority = 128;
    float fadeIn = 0.0f;   // seconds
    float fadeOut = 0.0f;  // seconds, used by a stop that is not immediate
    std::vector<EventParameterDesc> parameters;
    std::vector<EventLayerDesc> layers;
};

struct EventGroupDesc
{
    std::string name;
    std::string path;  // project/group/...
    std::vector<EventDesc> events;
    std::vector<EventGroupDesc> groups;
};

struct EventCategoryDesc
{
    std::string name;
    std::string parent;  // "master" for a top-level category
    float volume = 1.0f;
};

struct EventProject
{
    std::string name;
    std::vector<EventCategoryDesc> categories;  // parents before children
    std::vector<EventGroupDesc> groups;
};

// Reads a project from the file's text; `fileName` only names the file in
// messages. False with "file:line: what" in `error`.
bool ReadEventProject(const std::string& text, const std::string& fileName, EventProject& project, std::string& error);
}
