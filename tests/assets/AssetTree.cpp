// Search order and picture decoding for the asset tests (cairo for PNG, libwebp for WebP).
#include "AssetTree.h"

#include <cairo.h>
#include <webp/decode.h>

#include <fstream>
#include <iterator>

#include "engine/files/FileUtils.h"
#include "engine/testkit/TestKit.h"

namespace assettest {

SearchOrder::SearchOrder(const std::string& languageFolder)
{
    ve::FileUtils& files = ve::FileUtils::getInstance();
    // FileUtils is one shared object, so the old root and paths are saved before they are
    // replaced; otherwise later tests would search the built tree as well.
    m_savedRoot = files.getDefaultResourceRootPath();
    m_savedPaths = files.getSearchPaths();
    files.setDefaultResourceRootPath(ve::TestKit::builtAssetRoot());
    files.setSearchPaths({"gfx/game/small", "gfx/game/" + languageFolder});
}

SearchOrder::~SearchOrder()
{
    ve::FileUtils& files = ve::FileUtils::getInstance();
    // Objects that overlap must be destroyed in the reverse order of their creation, as local
    // variables are, or an older state would be overwritten by a newer one.
    files.setDefaultResourceRootPath(m_savedRoot);
    files.setSearchPaths(m_savedPaths);
}

std::string builtPath(const std::string& relative)
{
    // No separator is added, so the name must not rely on one being put between it and the root.
    return ve::TestKit::builtAssetRoot() + relative;
}

bool decodeImage(const std::string& fullPath, int& width, int& height)
{
    width = height = 0;
    // The length test keeps size() - 5 from wrapping around for short names. The match is
    // case-sensitive, and any other name is tried as PNG.
    if (fullPath.size() > 5 && fullPath.compare(fullPath.size() - 5, 5, ".webp") == 0) {
        std::ifstream in(fullPath, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that cannot be opened leaves the vector empty, and the decoder then returns null.
        // Decoding all pixels, and not just the header, also finds damaged picture data.
        uint8_t* pixels = WebPDecodeRGBA(bytes.data(), bytes.size(), &width, &height);
        if (pixels == nullptr) {
            return false;
        }
        // libwebp allocated the buffer, so it has to be released with the library's own function.
        WebPFree(pixels);
        return width > 0 && height > 0;
    }
    // cairo does not return null on failure but a surface with an error status, so the status is
    // checked and the surface is destroyed in both cases.
    cairo_surface_t* surface = cairo_image_surface_create_from_png(fullPath.c_str());
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        width = cairo_image_surface_get_width(surface);
        height = cairo_image_surface_get_height(surface);
    }
    cairo_surface_destroy(surface);
    return ok && width > 0 && height > 0;
}

bool decodePngPixels(const std::string& fullPath, int& width, int& height, std::vector<uint32_t>& pixels)
{
    width = height = 0;
    pixels.clear();
    cairo_surface_t* surface = cairo_image_surface_create_from_png(fullPath.c_str());
    bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        // A PNG without alpha loads in a format whose top byte is undefined. Painting it onto an
        // ARGB32 surface gives every picture the same layout, with alpha 255 where the file has
        // none.
        cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface),
                                                           cairo_image_surface_get_height(surface));
        cairo_t* cr = cairo_create(argb);
        // SOURCE copies colour and alpha as they are instead of blending them with the target.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        // Drawing may still be pending, so the surface is flushed before its memory is read
        // directly.
        cairo_surface_flush(argb);
        width = cairo_image_surface_get_width(argb);
        height = cairo_image_surface_get_height(argb);
        const int stride = cairo_image_surface_get_stride(argb);
        const unsigned char* data = cairo_image_surface_get_data(argb);
        for (int y = 0; y < height; ++y) {
            // The stride is in bytes and may be larger than width * 4, so each row's start is
            // computed from it and only width pixels are taken.
            const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
            pixels.insert(pixels.end(), row, row + width);
        }
        cairo_surface_destroy(argb);
        ok = width > 0 && height > 0;
    }
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace assettest
