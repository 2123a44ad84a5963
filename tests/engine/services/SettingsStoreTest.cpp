// SettingsStore: defaults, values that survive a reopen and a killed process, the SQLite
// layout other tools read, keys that look like SQL, and a damaged database file.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <map>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempDir.h"
#include "engine/settings/SettingsStore.h"

namespace ve {
namespace {

// Runs the one process-wide SettingsStore against a new folder for each test: SetUp opens it there
// and TearDown closes it before m_dir removes the folder. Checks look at the data from two sides,
// through the store's own getters and through a second SQLite connection that reads the file
// directly. reopen() closes and opens the store on the same folder, so what is read afterwards has
// to come from disk. Tests that need the file to themselves close the store first.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(store().open(m_dir.path())); }
    void TearDown() override { store().close(); }

    static SettingsStore& store() { return SettingsStore::getInstance(); }
    // The ASSERT leaves only this helper: a failed open marks the test as failed, but the caller
    // still runs its next line.
    void reopen() {
        store().close();
        ASSERT_TRUE(store().open(m_dir.path()));
    }
    // Plain concatenation works because the folder path already ends in a slash.
    std::string databasePath() const { return m_dir.path() + "settings.sqlite"; }

    // Rows as another program sees them: key -> "typeof(value):value".
    std::map<std::string, std::string> rowsSeenFromOutside() const {
        std::map<std::string, std::string> rows;
        sqlite3* db = nullptr;
        // Read-only without the create flag, so a missing file is an error here and no empty
        // database is made by looking.
        EXPECT_EQ(sqlite3_open_v2(databasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* select = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT key, typeof(value), value FROM settings", -1,
                                     &select, nullptr),
                  SQLITE_OK);
        // If the prepare failed, select is still null and the loop is skipped.
        while (select != nullptr && sqlite3_step(select) == SQLITE_ROW) {
            auto text = [&](int column) {
                // SQLite returns a null pointer for an SQL NULL, which must not reach the
                // std::string constructor; it becomes empty text.
                const unsigned char* t = sqlite3_column_text(select, column);
                return std::string(t ? reinterpret_cast<const char*>(t) : "");
            };
            // For example, key plcnt holding -12 becomes rows["plcnt"] = "integer:-12".
            rows[text(0)] = text(1) + ":" + text(2);
        }
        // The statement goes first, since sqlite3_close refuses to close a connection that still
        // has one open.
        sqlite3_finalize(select);
        sqlite3_close(db);
        return rows;
    }

    services_test::TempDir m_dir;
};

TEST_F(SettingsStoreTest, AFreshStoreAnswersWithTheDefaults) {
    EXPECT_TRUE(store().getBoolForKey("music_on", true));
    EXPECT_FALSE(store().getBoolForKey("agree", false));
    EXPECT_EQ(store().getIntegerForKey("USERNWMPADDEVT2", 822), 822);
    EXPECT_EQ(store().getInt64ForKey("SVDT_LGNTM", -1), -1);
    EXPECT_FLOAT_EQ(store().getFloatForKey("volume", 0.75f), 0.75f);
    EXPECT_EQ(store().getStringForKey("CDN_CROSS_URL7", "empty"), "empty");
    EXPECT_FALSE(store().hasKey("plcnt"));
    EXPECT_EQ(store().path(), databasePath());
}

TEST_F(SettingsStoreTest, ValuesSurviveAReopenWithTheirSqliteTypes) {
    store().setBoolForKey("snd_on", false);
    store().setBoolForKey("agree", true);
    store().setIntegerForKey("plcnt", -12);
    // Too large for 32 bits, so a narrowed column or getter would show up.
    store().setInt64ForKey("SVDT_LGNTM", 4102444800123LL);
    // 0.1f widened to a double is 0.10000000149..., which SQLite prints with 15 significant digits
    // as 0.100000001490116.
    store().setFloatForKey("ratio", 0.1f);
    store().setStringForKey("GDPR_COUNTRY", "KR \"quoted\" é");
    store().setStringForKey("blank", "");
    store().setIntegerForKey("gone", 5);
    store().removeKey("gone");
    // Written through at once: another connection sees the rows before any flush or close.
    EXPECT_EQ(rowsSeenFromOutside(),
              (std::map<std::string, std::string>{
                  {"snd_on", "integer:0"},
                  {"agree", "integer:1"},
                  {"plcnt", "integer:-12"},
                  {"SVDT_LGNTM", "integer:4102444800123"},
                  {"ratio", "real:0.100000001490116"},
                  {"GDPR_COUNTRY", "text:KR \"quoted\" é"},
                  {"blank", "text:"},
              }));
    ASSERT_TRUE(store().flush());

    reopen();
    // The defaults passed from here on differ from the stored values, so a lost row cannot pass by
    // falling back to its default.
    EXPECT_FALSE(store().getBoolForKey("snd_on", true));
    EXPECT_TRUE(store().getBoolForKey("agree", false));
    EXPECT_EQ(store().getIntegerForKey("plcnt", 0), -12);
    EXPECT_EQ(store().getInt64ForKey("SVDT_LGNTM", 0), 4102444800123LL);
    EXPECT_EQ(store().getFloatForKey("ratio", 0.0f), 0.1f);  // exactly the float written
    EXPECT_EQ(store().getStringForKey("GDPR_COUNTRY", "x"), "KR \"quoted\" é");
    EXPECT_EQ(store().getStringForKey("blank", "x"), "");  // stored empty is not absent
    EXPECT_EQ(store().getIntegerForKey("gone", 77), 77);
}

TEST_F(SettingsStoreTest, ReadsConvertBetweenStoredTypes) {
    store().setBoolForKey("b", true);
    store().setFloatForKey("f", 2.75f);
    store().setIntegerForKey("i", 5);
    store().setStringForKey("numeric", "12");
    store().setStringForKey("word", "abc");
    EXPECT_EQ(store().getIntegerForKey("b", 0), 1);
    // 2.75 is cut to 2, not rounded to 3.
    EXPECT_EQ(store().getIntegerForKey("f", 0), 2);
    EXPECT_EQ(store().getStringForKey("i", ""), "5");
    EXPECT_FLOAT_EQ(store().getFloatForKey("i", 0.0f), 5.0f);
    EXPECT_EQ(store().getIntegerForKey("numeric", 0), 12);
    EXPECT_TRUE(store().getBoolForKey("i", false));
    // Text that is no number gives the caller's default, not 0.
    EXPECT_EQ(store().getIntegerForKey("word", 9), 9);
    EXPECT_FLOAT_EQ(store().getFloatForKey("word", 1.5f), 1.5f);
}

TEST_F(SettingsStoreTest, KeysThatLookLikeSqlAreJustKeys) {
    // Quotes and comment marks would change an SQL statement built by joining text, % and _ are
    // LIKE wildcards, and %d would be consumed by a printf-style format.
    const std::string keys[] = {
        "x'); DROP TABLE settings; --",
        "\" OR 1=1 --",
        "100%_star",
        "",
        "SVDT_SSSPL%dS%d",
    };
    int value = 1;
    for (const std::string& key : keys) {
        store().setIntegerForKey(key, value++);
    }
    reopen();
    // Counts again from 1 in the same order, so two keys that were mixed up or merged would return
    // the wrong number.
    value = 1;
    for (const std::string& key : keys) {
        EXPECT_EQ(store().getIntegerForKey(key, 0), value++) << key;
    }
    EXPECT_EQ(rowsSeenFromOutside().size(), std::size(keys));
}

TEST_F(SettingsStoreTest, EveryWrittenValueSurvivesTheProcessBeingKilledMidStream) {
    store().close();  // the child opens its own connection; none is carried across fork
    // acks[0] is the reading end, kept by the parent; acks[1] is the writing end, kept by the
    // child.
    int acks[2];
    ASSERT_EQ(pipe(acks), 0);
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        ::close(acks[0]);
        SettingsStore& s = SettingsStore::getInstance();
        if (!s.open(m_dir.path())) {
            // _exit skips the exit handlers and test teardown inherited from the parent. The codes
            // tell the parent which step failed: 2 open, 3 flush, 4 acknowledgement, 5 loop ran
            // out.
            _exit(2);
        }
        s.setStringForKey("GDPR_COUNTRY", "DE");
        if (!s.flush()) {
            _exit(3);
        }
        // Keep writing until killed; after each setter returns, tell the parent.
        for (int i = 0; i < 1000000; ++i) {
            s.setIntegerForKey("SVDT_SSMPL1S" + std::to_string(i), i);
            // A write this small to a pipe is atomic, so the parent reads whole ints. When the
            // pipe is full the child waits here.
            if (::write(acks[1], &i, sizeof(i)) != sizeof(i)) {
                _exit(4);
            }
        }
        _exit(5);
    }
    ::close(acks[1]);
    int acknowledged = -1;
    int next = 0;
    // Goes on until index 300 has arrived, that is 301 writes. A child that exits early closes the
    // pipe, read returns 0 and the loop ends.
    while (acknowledged < 300 && ::read(acks[0], &next, sizeof(next)) == sizeof(next)) {
        acknowledged = next;
    }
    ::kill(child, SIGKILL);  // somewhere in the middle of a write, with no close or exit
    int status = 0;
    // Reaping the child before the store opens again also means its file locks are gone.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exit code " << WEXITSTATUS(status);
    // Reaches end of file only because the parent closed its own writing end and the child is
    // dead; otherwise this read would block.
    while (::read(acks[0], &next, sizeof(next)) == sizeof(next)) {
        acknowledged = next;  // writes the child finished just before it died
    }
    ::close(acks[0]);
    ASSERT_GE(acknowledged, 300);

    ASSERT_TRUE(store().open(m_dir.path()));
    EXPECT_EQ(store().getStringForKey("GDPR_COUNTRY", ""), "DE");
    int missing = 0;
    for (int i = 0; i <= acknowledged; ++i) {
        // The default of -1 equals no index, so an absent key counts as missing just like a wrong
        // value.
        missing += store().getIntegerForKey("SVDT_SSMPL1S" + std::to_string(i), -1) == i ? 0 : 1;
    }
    EXPECT_EQ(missing, 0) << "of " << acknowledged + 1 << " acknowledged writes";
}

TEST_F(SettingsStoreTest, ADamagedDatabaseFileIsLeftAloneAndTheStoreKeepsWorking) {
    store().close();
    const std::string garbage(4096, 'z');
    // The temporary stream is destroyed at the end of this statement, so the garbage is on disk
    // before open() looks at it.
    std::ofstream(databasePath(), std::ios::binary) << garbage;

    EXPECT_FALSE(store().open(m_dir.path()));
    EXPECT_EQ(store().getIntegerForKey("plcnt", 3), 3);
    store().setIntegerForKey("plcnt", 4);
    EXPECT_EQ(store().getIntegerForKey("plcnt", 0), 4);  // kept for this run
    EXPECT_FALSE(store().flush());                       // and not reported as saved

    std::ifstream in(databasePath(), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(onDisk, garbage);
}

}  // namespace
}  // namespace ve
