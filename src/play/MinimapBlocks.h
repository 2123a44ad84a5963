// The blocks of one stage's minimap, drawn by a single node: a quad per block from its sprite
// frame, placed as a centred sprite of that frame would be. A level holds up to 822 minimaps
// of up to 16 blocks, and a node per block made building the selection and every frame's walk
// through the visible minimaps cost in proportion to the blocks on them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

namespace play {

class MinimapBlocks : public ve::Node {
public:
    static MinimapBlocks* create();

    // Adds a block showing the loaded sprite frame `frameName` centred on `centre` (this node's
    // space) and grows the node's box to hold it. False, and nothing added, for an unknown frame.
    bool addBlock(const std::string& frameName, const ve::Vec2& centre);

    std::size_t blockCount() const { return m_blocks.size(); }
    ve::Texture2D* blockTexture(std::size_t i) const { return i < m_blocks.size() ? m_blocks[i].texture.get() : nullptr; }

    void draw(ve::DrawList& list, const ve::AffineTransform& nodeToFrame) override;

private:
    MinimapBlocks() = default;

    struct Block {
        ve::RefPtr<ve::Texture2D> texture;
        ve::Rect source;    // texture pixels, as the frame gives them
        bool rotated = false;
        ve::Vec2 origin;    // the quad's bottom left corner in this node's space
    };
    std::vector<Block> m_blocks;
};

}  // namespace play
