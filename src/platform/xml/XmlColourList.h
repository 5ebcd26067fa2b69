#pragma once
#include <string>
#include <vector>

#include <OgreColourValue.h>

#include "platform/xml/XmlDocument.h"

namespace xmlp
{
// The list reader of colours: when the element has at least one child of the
// name, the list is emptied and each child's own text is read in Ogre's
// colour form and appended; a child without text (or with text that is not a
// colour) adds opaque white.
void ReadColourValueList(const Element& element, const std::string& name, std::vector<Ogre::ColourValue>& values);
}
