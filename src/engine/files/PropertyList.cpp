// Property list reading and writing over pugixml. External entities are never expanded
// (pugixml has no DTD processing), so a document cannot pull in other files.
#include "engine/files/PropertyList.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>
#include <sstream>

namespace ve {

namespace {

// Nested containers deeper than this are refused, so a hostile file cannot exhaust the stack.
constexpr int kMaxDepth = 64;

// Declared ahead because containers and elements read each other recursively.
bool readElement(const pugi::xml_node& node, Value& out, int depth);

// Pairs each key element with the next value element. Asking the non-const `out` for its map turns
// it into an empty Map, so an empty dict reads as an empty dictionary and not as null. After a
// failure `out` may be half filled; parsePropertyList drops it.
bool readDict(const pugi::xml_node& node, Value& out, int depth) {
    ValueMap& map = out.asValueMap();
    std::string pendingKey;
    bool haveKey = false;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        if (std::strcmp(child.name(), "key") == 0) {
            // A second key in a row replaces the first. The flag is separate from the text because
            // an empty key is still a key.
            pendingKey = child.text().get();
            haveKey = true;
            continue;
        }
        if (!haveKey) {
            continue;  // a value without a key has nowhere to go
        }
        Value element;
        if (!readElement(child, element, depth + 1)) {
            return false;
        }
        // emplace does not overwrite, which is what makes the first of two equal keys win. The key
        // may have been moved from, so it is cleared before it is used again.
        map.emplace(std::move(pendingKey), std::move(element));
        pendingKey.clear();
        haveKey = false;
    }
    return true;
}

bool readArray(const pugi::xml_node& node, Value& out, int depth) {
    ValueVector& vector = out.asValueVector();
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        Value element;
        // One element that is nested too deep fails the whole document, not just this entry.
        if (!readElement(child, element, depth + 1)) {
            return false;
        }
        vector.push_back(std::move(element));
    }
    return true;
}

bool readElement(const pugi::xml_node& node, Value& out, int depth) {
    // The root has depth 0, so depths 0 to 64 are read and anything at 65 is refused, scalars
    // included.
    if (depth > kMaxDepth) {
        return false;
    }
    const char* name = node.name();
    if (std::strcmp(name, "dict") == 0) {
        return readDict(node, out, depth);
    }
    if (std::strcmp(name, "array") == 0) {
        return readArray(node, out, depth);
    }
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0 ||
        std::strcmp(name, "data") == 0) {
        out = Value(std::string(node.text().get()));
        return true;
    }
    if (std::strcmp(name, "integer") == 0) {
        // strtoll stops at the first character that is not a digit: "12abc" reads as 12, text
        // without digits as 0, and a number out of range as the nearest int64 limit.
        out = Value(static_cast<int64_t>(std::strtoll(node.text().get(), nullptr, 10)));
        return true;
    }
    if (std::strcmp(name, "real") == 0) {
        out = Value(std::strtod(node.text().get(), nullptr));
        return true;
    }
    if (std::strcmp(name, "true") == 0) {
        out = Value(true);
        return true;
    }
    if (std::strcmp(name, "false") == 0) {
        out = Value(false);
        return true;
    }
    // Returning true keeps the rest of the document. The null is still stored by the caller, so
    // later array elements keep their positions.
    out = Value();  // an element this format does not know reads as nothing
    return true;
}

// Steps over nodes that are not elements, such as text. The null node returned when there is none
// tests as false.
pugi::xml_node firstElement(const pugi::xml_node& parent) {
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) {
            return child;
        }
    }
    return pugi::xml_node();
}

void writeElement(pugi::xml_node parent, const Value& value) {
    switch (value.getType()) {
        case Value::Type::None:
            // A null is written as an empty string element and so reads back as an empty String.
            // Writing nothing would leave its key in a dict without a value.
            parent.append_child("string");
            break;
        case Value::Type::Boolean:
            parent.append_child(value.asBool() ? "true" : "false");
            break;
        case Value::Type::Integer:
            parent.append_child("integer").text().set(value.asString().c_str());
            break;
        case Value::Type::Real:
            parent.append_child("real").text().set(value.asString().c_str());
            break;
        case Value::Type::String:
            parent.append_child("string").text().set(value.asString().c_str());
            break;
        case Value::Type::Vector: {
            pugi::xml_node array = parent.append_child("array");
            for (const Value& element : value.asValueVector()) {
                writeElement(array, element);
            }
            break;
        }
        case Value::Type::Map: {
            pugi::xml_node dict = parent.append_child("dict");
            // Sorted keys keep the written file the same from run to run.
            std::vector<const ValueMap::value_type*> entries;
            for (const auto& entry : value.asValueMap()) {
                // Pointers into the map avoid copying nested values; they hold because the map is
                // not changed while it is written.
                entries.push_back(&entry);
            }
            std::sort(entries.begin(), entries.end(),
                      [](const auto* a, const auto* b) { return a->first < b->first; });
            for (const auto* entry : entries) {
                // The key must come directly before its value, since readDict pairs them by order
                // alone.
                dict.append_child("key").text().set(entry->first.c_str());
                writeElement(dict, entry->second);
            }
            break;
        }
    }
}

}  // namespace

bool parsePropertyList(const char* data, std::size_t size, Value& root) {
    // Cleared first, so each failure below leaves the caller with a null root.
    root = Value();
    if (data == nullptr || size == 0) {
        return false;
    }
    pugi::xml_document document;
    pugi::xml_parse_result result = document.load_buffer(data, size);
    if (!result) {
        return false;
    }
    pugi::xml_node top = firstElement(document);
    if (!top) {
        return false;
    }
    if (std::strcmp(top.name(), "plist") == 0) {
        top = firstElement(top);
        if (!top) {
            return false;
        }
    }
    // Read into a local, so a document that fails halfway never shows its partial content in
    // `root`.
    Value parsed;
    if (!readElement(top, parsed, 0)) {
        return false;
    }
    root = std::move(parsed);
    // A top element of an unknown kind reads as null without an error, and is turned into a
    // failure here.
    return !root.isNull();
}

std::string writePropertyList(const Value& root) {
    pugi::xml_document document;
    // Nodes are saved in the order they are appended: declaration, doctype, then the plist
    // element.
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node doctype = document.append_child(pugi::node_doctype);
    doctype.set_value(
        "plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
    pugi::xml_node plist = document.append_child("plist");
    plist.append_attribute("version") = "1.0";
    writeElement(plist, root);
    std::ostringstream out;
    document.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

}  // namespace ve
