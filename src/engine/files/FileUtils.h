// FileUtils: where the engine finds and keeps files. Resource names are looked up through an
// ordered list of search paths and then the default resource root; the writable directory
// holds everything the game writes. Engine thread only. Leans on std::filesystem.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/files/Value.h"

namespace ve {

class FileUtils {
public:
    static FileUtils& getInstance();

    // The folder that relative search paths and names are taken from ("" = the working
    // directory). Stored with a trailing '/'.
    void setDefaultResourceRootPath(const std::string& path);
    const std::string& getDefaultResourceRootPath() const { return m_defaultRoot; }

    // Search paths are tried in order, then the default resource root. A relative search
    // path is taken inside the default root. Each is stored with a trailing '/'.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return m_searchPaths; }

    // The full path of the first regular file called `name` along the search order; an
    // absolute name is returned as it is when the file exists. Empty when not found.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    bool isDirectoryExist(const std::string& path) const;

    // Whole-file reads of a name (looked up as above) or of a full path; empty on failure.
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;
    // The root dictionary (or list) of a property-list file; empty when the file is
    // missing, not a property list or has another kind of root.
    ValueMap getValueMapFromFile(const std::string& name) const;
    ValueVector getValueVectorFromFile(const std::string& name) const;

    // The directory the game may write to, ending in '/'. Until set it is
    // $XDG_DATA_HOME/velmstone/ (or ~/.local/share/velmstone/), created on first use.
    std::string getWritablePath();
    void setWritablePath(const std::string& dir);

    // Writes replace the file at `fullPath` atomically (a temporary file renamed over it), so
    // a crash mid-write leaves the old file or the new one, never a torn one.
    bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) const;
    bool writeStringToFile(const std::string& text, const std::string& fullPath) const;
    bool writeValueMapToFile(const ValueMap& map, const std::string& fullPath) const;

    // Removes the file at `fullPath`; false when there was none or it could not be removed.
    bool removeFile(const std::string& fullPath) const;
    bool createDirectory(const std::string& path) const;

private:
    FileUtils() = default;

    std::string resolveSearchPath(const std::string& path) const;

    std::string m_defaultRoot;
    std::vector<std::string> m_searchPaths;
    std::string m_writablePath;
};

}  // namespace ve
