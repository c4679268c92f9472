// A minimal XML property-list writer for the few plists the compiler makes.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace contentc {

// A hand-made variant: kind decides which one of the value fields the writer reads, and the others
// are ignored. Children are held by value, so copying a node copies its whole subtree.
struct PlistNode {
    enum Kind { String, Integer, Real, Bool, Array, Dict } kind = String;
    std::string text;
    long long integer = 0;
    double real = 0;
    bool boolean = false;
    std::vector<PlistNode> items;                            // Array
    std::vector<std::pair<std::string, PlistNode>> entries;  // Dict, in order

    static PlistNode str(std::string s) {
        PlistNode n;
        n.kind = String;
        n.text = std::move(s);
        return n;
    }
    static PlistNode num(long long v) {
        PlistNode n;
        n.kind = Integer;
        n.integer = v;
        return n;
    }
    // The trailing underscore keeps the name apart from the field real.
    static PlistNode real_(double v) {
        PlistNode n;
        n.kind = Real;
        n.real = v;
        return n;
    }
    static PlistNode array() {
        PlistNode n;
        n.kind = Array;
        return n;
    }
    static PlistNode dict() {
        PlistNode n;
        n.kind = Dict;
        return n;
    }
    // Appends without looking for an existing key. The returned reference points into entries, so
    // it may dangle after the next set on this node.
    PlistNode& set(const std::string& key, PlistNode v) {
        entries.emplace_back(key, std::move(v));
        return entries.back().second;
    }
};

std::string writePlist(const PlistNode& root);

}  // namespace contentc
