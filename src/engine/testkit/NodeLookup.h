// NodeLookup: finds nodes anywhere below a root by tag, by name or by C++ type, searching
// depth first in drawing order (the root itself included). Used by tests to reach the
// buttons, labels and sprites a scene built without keeping pointers to them.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace ve {

// The first node with the tag; null when there is none (or root is null).
Node* findNodeByTag(Node* root, int tag);
// The first node with the name; null when there is none.
Node* findNodeByName(Node* root, const std::string& name);

// Every node below root (root included) in depth-first drawing order.
std::vector<Node*> collectNodes(Node* root);

// The first node of type T (or derived from it); null when there is none.
template <class T>
T* findNodeByType(Node* root)
{
    for (Node* node : collectNodes(root)) {
        if (auto* match = dynamic_cast<T*>(node)) {
            return match;
        }
    }
    return nullptr;
}

// Every node of type T, in depth-first drawing order.
template <class T>
std::vector<T*> findAllNodesByType(Node* root)
{
    std::vector<T*> result;
    for (Node* node : collectNodes(root)) {
        if (auto* match = dynamic_cast<T*>(node)) {
            result.push_back(match);
        }
    }
    return result;
}

}  // namespace ve
