#pragma once
// Text of the game's XML files.
#include <string>

#include <pugixml.hpp>

namespace GameMapFiles
{
// All the character data under an element, in document order, as the
// stage and spot files take an element's text; empty for a missing element.
inline std::string InnerText(pugi::xml_node node)
{
    std::string out;
    if (!node)
        return out;
    pugi::xml_node current = node.first_child();
    while (current && current != node)
    {
        if (current.type() == pugi::node_pcdata || current.type() == pugi::node_cdata)
            out += current.value();
        if (current.first_child())
            current = current.first_child();
        else
        {
            while (current != node && !current.next_sibling())
                current = current.parent();
            if (current != node)
                current = current.next_sibling();
        }
    }
    return out;
}
} // namespace GameMapFiles
