// A fresh folder under the system temporary directory, removed with everything in it when
// the object goes away. Shared by the engine service tests.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace ve::services_test {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ve-services-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        m_path = made != nullptr ? std::string(made) + "/" : std::string();
    }
    ~TempDir() {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder, ending in '/'.
    const std::string& path() const { return m_path; }

    // Writes `content` to path() + `name`, creating folders on the way; returns the full path.
    std::string write(const std::string& name, const std::string& content) const {
        std::filesystem::path full = m_path + name;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << content;
        return full.string();
    }

private:
    std::string m_path;
};

}  // namespace ve::services_test
