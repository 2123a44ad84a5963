// Atomic writes leave only the target behind; the start-up clean-up removes the temporary
// files of interrupted writes, and nothing else: no look-alike names, no file a live writer
// still holds, nothing below the folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "TempDir.h"
#include "engine/files/AtomicFile.h"

namespace ve {
namespace {

using services_test::TempDir;
namespace fs = std::filesystem;

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

std::string contentOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(AtomicFile, WriteReplacesTheTargetAndLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string target = dir.write("zvgames.sav", "old");
    ASSERT_TRUE(writeFileAtomically(target, "new", 3));
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"zvgames.sav"});
    EXPECT_EQ(contentOf(dir.path() + "zvgames.sav"), "new");
    // A target that cannot be made fails and leaves nothing behind either.
    EXPECT_FALSE(writeFileAtomically(dir.path() + "missing/zvgames.sav", "x", 1));
    EXPECT_FALSE(writeFileAtomically(dir.path(), "x", 1));
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"zvgames.sav"});
}

TEST(AtomicFile, TemporaryNamesAreRecognisedExactly) {
    const std::pair<const char*, bool> cases[] = {
        {"zvgames.sav.tmp-a1B2c3", true},
        {"icon.png.tmp-000000", true},
        {"device_uuid.tmp-ZZZZZZ", true},
        {".tmp-abcdef", false},            // no target name
        {"zvgames.sav", false},
        {"settings.sqlite", false},
        {"zvgames.sav.abcdef", false},     // six characters without the mark
        {"zvgames.sav.tmp-abcde", false},  // too short
        {"zvgames.sav.tmp-abcdefg", false},
        {"zvgames.sav.tmp-abc.ef", false},
        {"a.tmp-abcdef.png", false},
    };
    for (const auto& [name, temporary] : cases) {
        EXPECT_EQ(isAtomicWriteTemporaryName(name), temporary) << name;
    }
}

TEST(AtomicFile, CleanUpRemovesOnlyAbandonedTemporaryFiles) {
    TempDir dir;
    for (const char* name : {"zvgames.sav.tmp-a1B2c3", "zvgames.sav.tmp-Q9w8E7", "icon.png.tmp-000000",
                             "zvgames.sav", "settings.sqlite", "zvgames.sav.abcdef", "notes.tmp-1",
                             "sub/zvgames.sav.tmp-abcdef", "held.png.tmp-lockme"}) {
        dir.write(name, "x");
    }
    fs::create_directory(dir.path() + "folder.tmp-abcdef");
    fs::create_symlink(dir.path() + "zvgames.sav", dir.path() + "link.tmp-abcdef");
    // A writer still at work holds its temporary file locked.
    const int held = ::open((dir.path() + "held.png.tmp-lockme").c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    EXPECT_EQ(removeStaleTemporaryFiles(dir.path()), 3);
    EXPECT_EQ(namesIn(dir.path()),
              (std::set<std::string>{"zvgames.sav", "settings.sqlite", "zvgames.sav.abcdef", "notes.tmp-1", "sub",
                                     "held.png.tmp-lockme", "folder.tmp-abcdef", "link.tmp-abcdef"}));
    EXPECT_TRUE(fs::exists(dir.path() + "sub/zvgames.sav.tmp-abcdef"));
    EXPECT_EQ(contentOf(dir.path() + "zvgames.sav"), "x");  // the link's target is untouched
    ::close(held);
    EXPECT_EQ(removeStaleTemporaryFiles(dir.path()), 1);  // released: now it is stale
    EXPECT_EQ(removeStaleTemporaryFiles(dir.path() + "absent/"), 0);
}

}  // namespace
}  // namespace ve
