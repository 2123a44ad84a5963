// FileUtils: lookup order over search paths and the default root, whole-file reads,
// property-list dictionaries, the writable directory and atomic writes.
#include <gtest/gtest.h>

#include <filesystem>

#include "TempDir.h"
#include "engine/files/FileUtils.h"

namespace ve {
namespace {

// Runs the shared FileUtils instance against files that the tests write into temporary folders.
// Before a test the fixture saves the instance's default root and search paths, points the root at
// its own folder and empties the search list; afterwards it puts both back, because the instance
// outlives the test. Test bodies create files through m_root or a further TempDir, then ask for
// them by relative or absolute name and compare contents.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils& files = FileUtils::getInstance();
        m_savedRoot = files.getDefaultResourceRootPath();
        m_savedPaths = files.getSearchPaths();
        files.setDefaultResourceRootPath(m_root.path());
        // With no search paths left over, a relative name can resolve only in the temporary root
        // until a test adds paths itself.
        files.setSearchPaths({});
    }
    void TearDown() override {
        FileUtils& files = FileUtils::getInstance();
        files.setDefaultResourceRootPath(m_savedRoot);
        files.setSearchPaths(m_savedPaths);
    }

    // As a member it exists before SetUp and is destroyed after TearDown, so the shared instance
    // has its old root back by the time this object goes.
    services_test::TempDir m_root;
    std::string m_savedRoot;
    std::vector<std::string> m_savedPaths;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderBeforeTheDefaultRoot) {
    FileUtils& files = FileUtils::getInstance();
    m_root.write("raw/only_root.txt", "root");
    // The same name gets different text in three folders, so the text read back tells which folder
    // won.
    m_root.write("logo/logo_m.png", "root logo");
    m_root.write("gfx/game/small/logo/logo_m.png", "small logo");
    m_root.write("gfx/game/en/logo/logo_m.png", "english logo");
    m_root.write("gfx/game/en/title/t.png", "english title");

    // Before any search path is added, names resolve in the default root (start-up order).
    EXPECT_EQ(files.getStringFromFile("logo/logo_m.png"), "root logo");

    // Given relative to the default root and without a closing '/'; the list checked below holds
    // them with one.
    files.addSearchPath("gfx/game/small");
    files.addSearchPath("gfx/game/en");
    EXPECT_EQ(files.getSearchPaths(),
              (std::vector<std::string>{"gfx/game/small/", "gfx/game/en/"}));
    EXPECT_EQ(files.getStringFromFile("logo/logo_m.png"), "small logo");
    // small has no title folder, so the lookup moves on to en; raw/only_root.txt is in neither and
    // falls through to the root.
    EXPECT_EQ(files.getStringFromFile("title/t.png"), "english title");
    EXPECT_EQ(files.getStringFromFile("raw/only_root.txt"), "root");
    EXPECT_EQ(files.fullPathForFilename("title/t.png"), m_root.path() + "gfx/game/en/title/t.png");

    // The path is already second in the list. Adding it again with true puts it ahead of small, so
    // the same logo name now gives the english text.
    files.addSearchPath("gfx/game/en", true);
    EXPECT_EQ(files.getStringFromFile("logo/logo_m.png"), "english logo");
}

TEST_F(FileUtilsTest, MissingFilesAndFoldersAreNotFound) {
    FileUtils& files = FileUtils::getInstance();
    m_root.write("mfx/pop.ogg", "x");
    // A search path that does not exist must not stop later lookups from reaching the root.
    files.addSearchPath("no/such/dir");
    EXPECT_TRUE(files.isFileExist("mfx/pop.ogg"));
    EXPECT_FALSE(files.isFileExist("mfx/none.ogg"));
    EXPECT_FALSE(files.isFileExist("mfx"));  // a folder is not a file
    // An empty name joined to the root would give the root folder itself, which is no file either.
    EXPECT_FALSE(files.isFileExist(""));
    EXPECT_EQ(files.fullPathForFilename("mfx/none.ogg"), "");
    EXPECT_TRUE(files.getDataFromFile("mfx/none.ogg").empty());
    EXPECT_TRUE(files.getValueMapFromFile("mfx/none.ogg").empty());
    EXPECT_TRUE(files.isDirectoryExist("mfx"));
}

TEST_F(FileUtilsTest, AbsoluteNamesAreUsedAsTheyAre) {
    FileUtils& files = FileUtils::getInstance();
    services_test::TempDir elsewhere;
    // The explicit length of 6 is needed: built from the bare literal, the string would end at the
    // NUL after four bytes.
    std::string full = elsewhere.write("pic.png", std::string("\x89PNG\0\1", 6));
    EXPECT_EQ(files.fullPathForFilename(full), full);
    EXPECT_EQ(files.getDataFromFile(full).size(), 6u);  // binary data kept whole, NUL included
    // A missing absolute name gives an empty string; it is not handed back unchecked.
    EXPECT_EQ(files.fullPathForFilename(elsewhere.path() + "none.png"), "");
}

TEST_F(FileUtilsTest, ReadsPropertyListDictionaries) {
    FileUtils& files = FileUtils::getInstance();
    m_root.write("raw/SoundEffects.plist",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                 "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                 "<plist version=\"1.0\"><dict>\n"
                 "  <key>BTN_CLICK</key><string>click.ogg</string>\n"
                 "  <key>WIN</key><string>win.ogg</string>\n"
                 "</dict></plist>\n");
    // This one has no XML declaration or DOCTYPE and must still be read.
    m_root.write("raw/list.plist", "<plist><array><string>a</string></array></plist>");
    ValueMap sounds = files.getValueMapFromFile("raw/SoundEffects.plist");
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds["BTN_CLICK"].asString(), "click.ogg");
    // A list is not a dictionary, and the other way round.
    EXPECT_TRUE(files.getValueMapFromFile("raw/list.plist").empty());
    EXPECT_EQ(files.getValueVectorFromFile("raw/list.plist").size(), 1u);
    EXPECT_TRUE(files.getValueVectorFromFile("raw/SoundEffects.plist").empty());
}

TEST_F(FileUtilsTest, WritableDirectoryWritesReplaceFilesWholeAndRemove) {
    FileUtils& files = FileUtils::getInstance();
    services_test::TempDir data;
    files.setWritablePath(data.path() + "nested/save");  // created, stored with '/'
    std::string dir = files.getWritablePath();
    ASSERT_EQ(dir, data.path() + "nested/save/");
    ASSERT_TRUE(std::filesystem::is_directory(dir));

    std::string save = dir + "zvgames.sav";
    ASSERT_TRUE(files.writeStringToFile("a much longer first version", save));
    // Three bytes over a 27-byte file: if the old content were overwritten in place without being
    // cut, its tail would follow "new".
    ASSERT_TRUE(files.writeDataToFile({'n', 'e', 'w'}, save));
    EXPECT_EQ(files.getStringFromFile(save), "new");
    // The temporary file of the atomic replace is gone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                            std::filesystem::directory_iterator()),
              1);

    // Written after the folder was counted, since m.plist would be a second entry there.
    ValueMap map{{"k", Value(3)}};
    ASSERT_TRUE(files.writeValueMapToFile(map, dir + "m.plist"));
    EXPECT_EQ(files.getValueMapFromFile(dir + "m.plist").at("k").asInt(), 3);

    // Writing does not create missing parent folders, unlike setting the writable path.
    EXPECT_FALSE(files.writeStringToFile("x", dir + "no/such/folder/f"));
    EXPECT_TRUE(files.removeFile(save));
    EXPECT_FALSE(files.isFileExist(save));
    // The second removal finds nothing to remove and reports false.
    EXPECT_FALSE(files.removeFile(save));
}

}  // namespace
}  // namespace ve
