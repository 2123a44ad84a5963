// The texture container and image headers: any bytes either fail to decode or give exactly
// width x height RGBA pixels, which the encoder packs into a container that decodes to the
// same pixels. The header reader agrees with the decoder on the size.
#include <vector>

#include "FuzzKit.h"
#include "engine/files/ImageInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  int headerWidth = 0, headerHeight = 0;
  const bool sized = ve::readImageSize(bytes, headerWidth, headerHeight);
  if (sized) FUZZ_CHECK(headerWidth > 0 && headerHeight > 0);

  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  if (!ve::decodeTextureContainer(bytes, width, height, rgba)) {
    FUZZ_CHECK(rgba.empty());
    return 0;
  }
  FUZZ_CHECK(width > 0 && height > 0);
  FUZZ_CHECK(rgba.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  FUZZ_CHECK(sized && headerWidth == width && headerHeight == height);

  const std::vector<uint8_t> packed = ve::encodeTextureContainer(width, height, rgba);
  FUZZ_CHECK(!packed.empty());
  int width2 = 0, height2 = 0;
  std::vector<uint8_t> rgba2;
  FUZZ_CHECK(ve::decodeTextureContainer(packed, width2, height2, rgba2));
  FUZZ_CHECK(width2 == width && height2 == height && rgba2 == rgba);
  return 0;
}
