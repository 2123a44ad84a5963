// NodeLookup: a depth-first walk that visits children in drawing order (z-order, then
// insertion order), with the parent before its children.
#include "engine/testkit/NodeLookup.h"

namespace ve {

namespace {

template <class Match>
Node* findFirst(Node* node, const Match& match)
{
    if (!node) {
        return nullptr;
    }
    if (match(node)) {
        return node;
    }
    node->sortAllChildren();
    for (Node* child : node->getChildren()) {
        if (Node* found = findFirst(child, match)) {
            return found;
        }
    }
    return nullptr;
}

void collect(Node* node, std::vector<Node*>& out)
{
    out.push_back(node);
    node->sortAllChildren();
    for (Node* child : node->getChildren()) {
        collect(child, out);
    }
}

}  // namespace

Node* findNodeByTag(Node* root, int tag)
{
    return findFirst(root, [tag](const Node* node) { return node->getTag() == tag; });
}

Node* findNodeByName(Node* root, const std::string& name)
{
    return findFirst(root, [&name](const Node* node) { return node->getName() == name; });
}

std::vector<Node*> collectNodes(Node* root)
{
    std::vector<Node*> result;
    if (root) {
        collect(root, result);
    }
    return result;
}

}  // namespace ve
