// Sprite-sheet plists into frame records: rectangles, rotation, offsets, source sizes, the
// texture resolved beside the plist, and sheets that cannot be used.
#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/files/SpriteSheet.h"

namespace ve {
namespace {

// Builds small sheets as plist text, writes them into a temporary folder and checks what
// parseSpriteSheet makes of them. frameEntry() wraps one frame's fields under its name, and
// sheet() puts the joined entries and an optional metadata block into a full document. The results
// are read by index, which relies on the parser sorting frames by name and not keeping file order.
std::string frameEntry(const std::string& name, const std::string& body) {
    return "<key>" + name + "</key><dict>" + body + "</dict>\n";
}

// Both arguments are pasted in unescaped, so each must hold complete key and value pairs; empty
// metadata leaves the block out.
std::string sheet(const std::string& frames, const std::string& metadata) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
           "<key>frames</key><dict>\n" + frames + "</dict>\n" + metadata + "</dict></plist>\n";
}

// The texture name has a different extension from the name derived from the plist, which would be
// minimap.png, so a test can tell which of the two was used.
const char* kMetadata =
    "<key>metadata</key><dict><key>format</key><integer>2</integer>"
    "<key>textureFileName</key><string>minimap.pvr.ccz</string>"
    "<key>size</key><string>{256,128}</string></dict>";

TEST(SpriteSheetTest, ReadsFramesAndResolvesTheTextureBesideThePlist) {
    services_test::TempDir dir;
    // Written as stage, bar_h, no_source and expected back as bar_h, no_source, stage. The
    // rectangle of bar_h has spaces after its commas and that of stage has none; both forms must
    // be read.
    std::string frames =
        frameEntry("stage.png",
                   "<key>frame</key><string>{{2,4},{90,100}}</string>"
                   "<key>offset</key><string>{-1.5,2}</string>"
                   "<key>rotated</key><true/>"
                   "<key>sourceSize</key><string>{94,104}</string>") +
        frameEntry("bar_h.png",
                   "<key>frame</key><string>{{100, 0}, {40, 8}}</string>"
                   "<key>offset</key><string>{0,0}</string>"
                   "<key>rotated</key><false/>"
                   "<key>sourceSize</key><string>{40,8}</string>") +
        frameEntry("no_source.png", "<key>frame</key><string>{{0,120},{5,6}}</string>");
    // The sheet goes into a subfolder, so a texture resolved against the root of the temporary
    // folder would give a different path.
    std::string path = dir.write("minimap/minimap.plist", sheet(frames, kMetadata));

    SpriteSheetData data;
    ASSERT_TRUE(parseSpriteSheet(path, data));
    EXPECT_EQ(data.textureFile, dir.path() + "minimap/minimap.pvr.ccz");
    ASSERT_EQ(data.frames.size(), 3u);
    // Sorted by name.
    const SpriteSheetFrame& bar = data.frames[0];
    const SpriteSheetFrame& noSource = data.frames[1];
    const SpriteSheetFrame& stage = data.frames[2];
    EXPECT_EQ(bar.name, "bar_h.png");
    EXPECT_EQ(stage.name, "stage.png");
    // Width and height stay 90 and 100 as written although the frame is rotated; they are not
    // swapped. The parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<int>{stage.x, stage.y, stage.w, stage.h, stage.sourceW, stage.sourceH}),
              (std::vector<int>{2, 4, 90, 100, 94, 104}));
    EXPECT_TRUE(stage.rotated);
    EXPECT_FLOAT_EQ(stage.offsetX, -1.5f);
    EXPECT_FLOAT_EQ(stage.offsetY, 2.0f);
    EXPECT_EQ((std::vector<int>{bar.x, bar.y, bar.w, bar.h}), (std::vector<int>{100, 0, 40, 8}));
    EXPECT_FALSE(bar.rotated);
    // A frame without a source size is its own size, with no offset.
    EXPECT_EQ(noSource.sourceW, 5);
    EXPECT_EQ(noSource.sourceH, 6);
    EXPECT_FLOAT_EQ(noSource.offsetX, 0.0f);
}

TEST(SpriteSheetTest, FramesWithUnreadableRectanglesAreLeftOut) {
    services_test::TempDir dir;
    // One usable frame among four bad ones: a rectangle with three numbers, one that is a word, an
    // entry with no rectangle, and an entry that is a string instead of a dict, even though its
    // text would be a valid rectangle.
    std::string frames = frameEntry("good.png", "<key>frame</key><string>{{0,0},{4,4}}</string>") +
                         frameEntry("three.png", "<key>frame</key><string>{{0,0},{4}}</string>") +
                         frameEntry("words.png", "<key>frame</key><string>big</string>") +
                         frameEntry("none.png", "<key>rotated</key><false/>") +
                         "<key>scalar.png</key><string>{{0,0},{1,1}}</string>";
    std::string path = dir.write("s.plist", sheet(frames, ""));
    SpriteSheetData data;
    // Bad entries are skipped one by one; they do not make the whole sheet fail.
    ASSERT_TRUE(parseSpriteSheet(path, data));
    ASSERT_EQ(data.frames.size(), 1u);
    EXPECT_EQ(data.frames[0].name, "good.png");
    // Without metadata the texture is named after the plist.
    EXPECT_EQ(data.textureFile, dir.path() + "s.png");
}

TEST(SpriteSheetTest, SheetsWithoutFramesAreRefused) {
    services_test::TempDir dir;
    const std::string missing = dir.path() + "missing.plist";
    // A readable plist with valid metadata, so the absent frames dict is the only reason to refuse
    // it. The std::string is needed because a literal and a char pointer cannot be added.
    const std::string noFrames = dir.write("a.plist", "<plist><dict>" + std::string(kMetadata) + "</dict></plist>");
    const std::string notXml = dir.write("b.plist", "{{0,0},{1,1}}");
    for (const std::string& path : {missing, noFrames, notXml}) {
        SCOPED_TRACE(path);
        SpriteSheetData data;
        data.textureFile = "stale";
        EXPECT_FALSE(parseSpriteSheet(path, data));
        EXPECT_TRUE(data.frames.empty());
    }
}

}  // namespace
}  // namespace ve
