// FileUtils: search-path lookup with std::filesystem, whole-file reads with stdio and
// atomic whole-file writes (AtomicFile: a temporary file, fsync, rename).
#include "engine/files/FileUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/files/AtomicFile.h"
#include "engine/files/PropertyList.h"

namespace fs = std::filesystem;

namespace ve {

namespace {

// An empty path stays empty instead of becoming "/", which would turn it into the file system
// root.
std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') {
        path.push_back('/');
    }
    return path;
}

bool isAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

bool isRegularFile(const std::string& path) {
    struct stat info;
    // stat follows symbolic links, so a link to a regular file counts, while a directory does not.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// An empty file succeeds with an empty result; a failed open or read returns false, also with out
// empty.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& out) {
    out.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    uint8_t buffer[16384];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
        out.insert(out.end(), buffer, buffer + count);
    }
    // fread returns 0 both at the end and on an error, so the error flag, read before closing,
    // tells them apart. Bytes read before an error are thrown away.
    bool ok = std::ferror(file) == 0;
    std::fclose(file);
    if (!ok) {
        out.clear();
    }
    return ok;
}

// Picks the first absolute path among the two environment variables. A relative value is passed
// over like an unset one, and the working directory is the last resort.
std::string defaultWritablePath() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') {
        return withTrailingSlash(dataHome) + "velmstone/";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return withTrailingSlash(home) + ".local/share/velmstone/";
    }
    return "./";
}

}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

void FileUtils::setDefaultResourceRootPath(const std::string& path) {
    // The slash lets later lookups join root and name by plain concatenation.
    m_defaultRoot = withTrailingSlash(path);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    m_searchPaths.clear();
    for (const std::string& path : paths) {
        m_searchPaths.push_back(withTrailingSlash(path));
    }
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string stored = withTrailingSlash(path);
    if (front) {
        m_searchPaths.insert(m_searchPaths.begin(), stored);
    } else {
        m_searchPaths.push_back(stored);
    }
}

// Relative search paths are joined to the root at lookup, so changing the root moves them too.
// Root "assets/" with path "hd/" gives "assets/hd/".
std::string FileUtils::resolveSearchPath(const std::string& path) const {
    return isAbsolute(path) ? path : m_defaultRoot + path;
}

// Returns the first regular file found, trying the search paths in order and then the default
// root; an empty string means not found. An absolute name is only checked, never searched for.
std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) {
        return std::string();
    }
    if (isAbsolute(name)) {
        return isRegularFile(name) ? name : std::string();
    }
    bool rootSearched = false;
    for (const std::string& searchPath : m_searchPaths) {
        std::string dir = resolveSearchPath(searchPath);
        // An empty search path resolves to the root itself, which gives the root a chosen place in
        // the order and spares the second look below.
        rootSearched = rootSearched || dir == m_defaultRoot;
        std::string candidate = dir + name;
        if (isRegularFile(candidate)) {
            return candidate;
        }
    }
    if (!rootSearched) {
        std::string candidate = m_defaultRoot + name;
        if (isRegularFile(candidate)) {
            return candidate;
        }
    }
    return std::string();
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    struct stat info;
    std::string full = isAbsolute(path) ? path : m_defaultRoot + path;
    return ::stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A missing, unreadable or empty file all give an empty vector, so callers needing the difference
// must ask isFileExist.
std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::vector<uint8_t> data;
    std::string path = fullPathForFilename(name);
    if (!path.empty()) {
        readWholeFile(path, data);
    }
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::vector<uint8_t> data = getDataFromFile(name);
    return std::string(data.begin(), data.end());
}

ValueMap FileUtils::getValueMapFromFile(const std::string& name) const {
    std::vector<uint8_t> data = getDataFromFile(name);
    Value root;
    // A failed parse and a root of another type both end in an empty map.
    if (!parsePropertyList(reinterpret_cast<const char*>(data.data()), data.size(), root) ||
        root.getType() != Value::Type::Map) {
        return ValueMap();
    }
    // The parsed tree is local to this call, so its contents can be moved out rather than copied.
    return std::move(root.asValueMap());
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& name) const {
    std::vector<uint8_t> data = getDataFromFile(name);
    Value root;
    if (!parsePropertyList(reinterpret_cast<const char*>(data.data()), data.size(), root) ||
        root.getType() != Value::Type::Vector) {
        return ValueVector();
    }
    return std::move(root.asValueVector());
}

// The default is chosen and its directory created at the first call only; a path set earlier is
// kept.
std::string FileUtils::getWritablePath() {
    if (m_writablePath.empty()) {
        m_writablePath = defaultWritablePath();
        createDirectory(m_writablePath);
    }
    return m_writablePath;
}

void FileUtils::setWritablePath(const std::string& dir) {
    // An empty argument clears the setting, so the next getWritablePath goes back to the default.
    m_writablePath = withTrailingSlash(dir);
    if (!m_writablePath.empty()) {
        createDirectory(m_writablePath);
    }
}

// The path is used as given, without the search paths or the default root, and its directory must
// already exist for the temporary file to be created.
bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data,
                                const std::string& fullPath) const {
    return writeFileAtomically(fullPath, data.data(), data.size());
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) const {
    return writeDataToFile(std::vector<uint8_t>(text.begin(), text.end()), fullPath);
}

bool FileUtils::writeValueMapToFile(const ValueMap& map, const std::string& fullPath) const {
    return writeStringToFile(writePropertyList(Value(map)), fullPath);
}

// unlink fails on a missing file, so removing one twice gives false the second time.
bool FileUtils::removeFile(const std::string& fullPath) const {
    return !fullPath.empty() && ::unlink(fullPath.c_str()) == 0;
}

bool FileUtils::createDirectory(const std::string& path) const {
    std::error_code error;
    fs::create_directories(path, error);
    // create_directories reports false for a directory that already exists, so success is judged
    // by whether one is there afterwards. The error_code forms keep file system failures from
    // throwing.
    return fs::is_directory(path, error);
}

}  // namespace ve
