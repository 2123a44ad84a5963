// The words printed on pictures, in English, Korean and Japanese (the three language folders).
#pragma once

#include <string>

namespace assetgen {

// The text of a picture word for a language ("en", "ko", "ja"). Unknown ids return the id itself,
// which makes a missing entry visible on the contact sheet.
std::string word(const std::string& id, const std::string& language);

}  // namespace assetgen
