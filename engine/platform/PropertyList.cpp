/*
 * Turns the bytes of an XML property list into a single tree of Values. load fetches a file's
 * bytes and passes them to parse, which checks how the buffer begins, lets pugixml build a
 * document, and picks the first element inside <plist>. convert then walks that element
 * recursively, finishing the innermost containers first. The first problem stops the walk: its
 * reason travels up through the why string, parse logs it with the file's name, and the caller
 * gets a null Value instead of a partial tree.
 */
#include "engine/platform/PropertyList.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace eng {
namespace {

// Maps a character to its six-bit value, 0 to 63 ('a' gives 26), or to -1 when it is not a base64
// digit.
int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Gathers six bits per digit and emits a byte as soon as eight are present. For "TWFu", T (19) and
// W (22) make 1238 in 12 bits; shifting off the spare 4 gives 77, 'M', and those 4 bits start the
// next byte. Padding ends the input, and leftover bits are dropped.
std::string decodeBase64(const char* text) {
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == '=') break;
        const int d = base64Digit(*p);
        if (d < 0) continue;  // line breaks and blanks inside <data>
        // Bytes already emitted drift out at the top of the unsigned buffer; at most 12 bits are
        // ever still in use.
        buffer = (buffer << 6) | static_cast<unsigned>(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

// Nesting is bounded so that a hostile file cannot exhaust the stack.
constexpr int kMaxDepth = 256;

// Fills *out only on success and *why only on failure. The top element has depth 0 and each
// container passes depth + 1 to its children.
bool convert(const pugi::xml_node& node, Value* out, int depth, std::string* why) {
    if (depth > kMaxDepth) {
        *why = "nested deeper than 256 levels";
        return false;
    }
    const char* name = node.name();
    if (!std::strcmp(name, "dict")) {
        ValueMap map;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            // Anything between the entries that is not an element is passed over.
            if (child.type() != pugi::node_element) continue;
            if (std::strcmp(child.name(), "key") != 0) {
                *why = std::string("<") + child.name() + "> where a <key> was expected";
                return false;
            }
            // The value belonging to a key is the next element after it, whatever its type.
            pugi::xml_node valueNode = child.next_sibling();
            while (valueNode && valueNode.type() != pugi::node_element) valueNode = valueNode.next_sibling();
            if (!valueNode) {
                *why = std::string("key \"") + child.child_value() + "\" has no value";
                return false;
            }
            Value v;
            if (!convert(valueNode, &v, depth + 1, why)) return false;
            // A repeated key replaces the earlier value.
            map[child.child_value()] = std::move(v);
            // Moves on to the value, so that the loop's next step lands on the following key;
            // otherwise the value itself would be taken for a key.
            child = valueNode;
        }
        *out = Value(std::move(map));
    } else if (!std::strcmp(name, "array")) {
        ValueVector vec;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            Value v;
            if (!convert(child, &v, depth + 1, why)) return false;
            vec.push_back(std::move(v));
        }
        *out = Value(std::move(vec));
    } else if (!std::strcmp(name, "string") || !std::strcmp(name, "date")) {
        *out = Value(std::string(node.child_value()));
    } else if (!std::strcmp(name, "integer")) {
        // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
        // reject a good number.
        errno = 0;
        const long long v = std::strtoll(node.child_value(), nullptr, 10);
        // The wider type lets an overflow be seen before the cast: 2147483648 is refused here
        // rather than wrapped.
        if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) {
            *why = std::string("<integer>") + node.child_value() + "</integer> is out of range";
            return false;
        }
        *out = Value(static_cast<int>(v));
    } else if (!std::strcmp(name, "real")) {
        // "nan", "inf" and 1e999 all parse; none is a value any reader can use.
        const double v = std::strtod(node.child_value(), nullptr);
        if (!std::isfinite(v)) {
            *why = std::string("<real>") + node.child_value() + "</real> is not a finite number";
            return false;
        }
        *out = Value(v);
    } else if (!std::strcmp(name, "true")) {
        *out = Value(true);
    } else if (!std::strcmp(name, "false")) {
        *out = Value(false);
    } else if (!std::strcmp(name, "data")) {
        *out = Value(decodeBase64(node.child_value()));
    } else {
        *why = std::string("unknown element <") + name + ">";
        return false;
    }
    return true;
}

}  // namespace

Value PropertyList::parse(const void* data, size_t size, const std::string& nameForLog) {
    // Tested first, because an empty vector may pass a null pointer.
    if (size == 0) {
        logLevel(LogLevel::Warn, "property list %s: empty", nameForLog.c_str());
        return Value();
    }
    // A property list starts with its first tag (after an optional byte-order
    // mark and blanks); XML readers skip stray text there, so a damaged first
    // byte would pass unnoticed.
    {
        const auto* p = static_cast<const unsigned char*>(data);
        size_t i = size >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF ? 3 : 0;
        while (i < size && (p[i] == ' ' || p[i] == '\t' || p[i] == '\r' || p[i] == '\n')) ++i;
        // Reaching the end means the buffer held nothing but blanks.
        if (i >= size || p[i] != '<') {
            logLevel(LogLevel::Warn, "property list %s: does not start with a tag (damaged?)", nameForLog.c_str());
            return Value();
        }
    }
    pugi::xml_document doc;
    // pugixml parses a private copy here, so the caller's bytes stay unchanged.
    const pugi::xml_parse_result result = doc.load_buffer(data, size);
    if (!result) {
        logLevel(LogLevel::Warn, "property list %s: not XML at byte %ld: %s", nameForLog.c_str(),
                 static_cast<long>(result.offset), result.description());
        return Value();
    }
    // Text outside the elements is no part of a property list: a damaged
    // first byte ("<?xml" turned into "Z?xml") shows up here, not as XML.
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_pcdata && n.type() != pugi::node_cdata) continue;
        const char* t = n.value();
        while (*t == ' ' || *t == '\t' || *t == '\r' || *t == '\n') ++t;
        if (*t) {
            logLevel(LogLevel::Warn, "property list %s: text outside its elements (damaged?)", nameForLog.c_str());
            return Value();
        }
    }
    pugi::xml_node root = doc.child("plist");
    if (!root) {
        logLevel(LogLevel::Warn, "property list %s: no <plist> element", nameForLog.c_str());
        return Value();
    }
    pugi::xml_node top = root.first_child();
    while (top && top.type() != pugi::node_element) top = top.next_sibling();
    // An empty <plist> gives a null Value with no log line.
    if (!top) return Value();
    Value out;
    std::string why;
    if (!convert(top, &out, 0, &why)) {
        logLevel(LogLevel::Warn, "property list %s: %s", nameForLog.c_str(), why.c_str());
        return Value();
    }
    return out;
}

// Only borrows the vector's storage for the duration of the call.
Value PropertyList::parse(const std::vector<uint8_t>& bytes, const std::string& nameForLog) {
    return parse(bytes.data(), bytes.size(), nameForLog);
}

Value PropertyList::load(const std::string& file) {
    const std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(file);
    // An empty result is the one sign of failure looked at, so a missing file and an empty one
    // share this message. Returning here also keeps parse from logging a second one.
    if (bytes.empty()) {
        logLevel(LogLevel::Warn, "property list %s: file not found or empty", file.c_str());
        return Value();
    }
    return parse(bytes, file);
}

}  // namespace eng
