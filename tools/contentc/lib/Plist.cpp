/*
 * Turns a PlistNode tree into XML property-list text. writePlist lays down the header and the
 * closing tag, and between them emit walks the tree depth first, appending to one shared output
 * string. Text values and dictionary keys pass through escape on the way out.
 */
#include "Plist.h"

#include <cstdio>

namespace contentc {
namespace {

// Builds a new string instead of replacing in place, so the ampersand of an added entity is not
// escaped a second time.
std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

void emit(const PlistNode& n, int depth, std::string& out) {
    const std::string pad(depth * 2, ' ');
    switch (n.kind) {
        case PlistNode::String: out += pad + "<string>" + escape(n.text) + "</string>\n"; break;
        case PlistNode::Integer: out += pad + "<integer>" + std::to_string(n.integer) + "</integer>\n"; break;
        case PlistNode::Real: {
            char buf[64];
            // Nine significant digits with trailing zeros dropped: 0.5 prints as 0.5 and 2.0 as 2.
            std::snprintf(buf, sizeof buf, "%.9g", n.real);
            out += pad + "<real>" + buf + "</real>\n";
            break;
        }
        case PlistNode::Bool: out += pad + (n.boolean ? "<true/>\n" : "<false/>\n"); break;
        case PlistNode::Array:
            out += pad + "<array>\n";
            for (const auto& item : n.items) emit(item, depth + 1, out);
            out += pad + "</array>\n";
            break;
        case PlistNode::Dict:
            out += pad + "<dict>\n";
            // Entries go out in stored order, since a plist dictionary pairs each key with the
            // element right after it.
            for (const auto& [key, value] : n.entries) {
                out += pad + "  <key>" + escape(key) + "</key>\n";
                emit(value, depth + 1, out);
            }
            out += pad + "</dict>\n";
            break;
    }
}

}  // namespace

std::string writePlist(const PlistNode& root) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    emit(root, 0, out);
    out += "</plist>\n";
    return out;
}

}  // namespace contentc
