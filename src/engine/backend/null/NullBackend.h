// NullBackend: the headless backend of tests and tools. Draws nothing (it counts frames;
// the director keeps the last draw list for inspection), knows image sizes from file headers, measures text with fixed metrics
// (each character 0.6 x size wide, lines 1.2 x size apart) and delivers input that tests queue
// with pushEvent.
#pragma once

#include <unordered_map>

#include "engine/backend/Backend.h"

namespace ve {

class NullBackend : public Backend {
public:
    static constexpr float kCharWidthFactor = 0.6f;
    static constexpr float kLineHeightFactor = 1.2f;

    bool openFrame(const std::string& title, int width, int height) override;
    void setFrameSize(int width, int height) override;

    TextureInfo loadTexture(const std::vector<uint8_t>& encoded) override;
    TextureInfo createTexture(int width, int height, const std::vector<uint8_t>& rgba) override;
    void releaseTexture(TextureHandle texture) override;

    FontMetrics getFontMetrics(const FontChoice& font) override;
    float measureTextWidth(const FontChoice& font, const std::string& line) override;
    TextureInfo renderText(const TextRenderRequest& request) override;

    void pollEvents(std::vector<InputEvent>& out) override;
    void drawFrame(const DrawList& list) override;
    void present() override {}
    bool readPixels(int& width, int& height, std::vector<uint8_t>& rgba) override;

    // Queues input for the next poll.
    void pushEvent(const InputEvent& event) { m_pending.push_back(event); }
    std::size_t liveTextureCount() const { return m_textures.size(); }
    unsigned framesDrawn() const { return m_framesDrawn; }
    int frameWidth() const { return m_width; }
    int frameHeight() const { return m_height; }
    const std::string& frameTitle() const { return m_title; }

private:
    TextureInfo makeTexture(int width, int height);

    std::string m_title;
    int m_width = 0;
    int m_height = 0;
    TextureHandle m_nextHandle = 1;
    std::unordered_map<TextureHandle, TextureInfo> m_textures;
    std::vector<InputEvent> m_pending;
    unsigned m_framesDrawn = 0;
};

}  // namespace ve
