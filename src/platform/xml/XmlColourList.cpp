/*
 * Collects same-named child elements, in document order, into a list of Ogre colours.
 */
#include "platform/xml/XmlColourList.h"

#include <OgreStringConverter.h>

namespace xmlp
{
void ReadColourValueList(const Element& element, const std::string& name, std::vector<Ogre::ColourValue>& values)
{
    const ChildRange children = element.Children(name);
    // Returning before the clear keeps the caller's earlier values as defaults.
    if (children.Empty())
        return;
    values.clear();
    for (const Element& child : children)
    {
        const char* text = child.Text();
        // parseColourValue takes a string, which must not be built from null.
        values.push_back(text ? Ogre::StringConverter::parseColourValue(text, Ogre::ColourValue::White)
                              : Ogre::ColourValue::White);
    }
}
}
