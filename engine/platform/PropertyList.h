// XML property lists (dict, array, string, integer, real, true, false, data,
// date) read into Values. data becomes the decoded bytes as text; date stays
// the text it is written as. A file that is missing or not a property list
// gives a null Value and a log line naming the file and the problem.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace eng {

class PropertyList {
public:
    static Value parse(const std::vector<uint8_t>& bytes, const std::string& nameForLog = "<memory>");
    static Value parse(const void* data, size_t size, const std::string& nameForLog = "<memory>");
    // Resolves the name through FileUtils.
    static Value load(const std::string& file);
};

}  // namespace eng
