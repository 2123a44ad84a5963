// VarList: the process-wide device variables (device id, country, language) read once from
// the host at start and kept Base64-encoded in memory. Engine thread only.
#pragma once

#include <string>

#include "app/UVarEncrypt.h"

class VarList : public UVarEncrypt {
 public:
  static constexpr const char* kDeviceIdVar = "SVR_DEVIDEID";
  static constexpr const char* kCountryVar = "SVR_COUNTRY";
  static constexpr const char* kLanguageVar = "SVR_LANGUAGE";

  // Created (and initialised) on first use.
  static VarList* getInstance();
  // Destroys the instance; a later getInstance starts a fresh, empty one.
  static void purgeSharedVarLIst();

  // Sets the three variables to "".
  bool init();
  // Asks the host for the device id, the country and the language, in that order.
  void setInitVar();

  std::string getSVR_VAR_Country() const;
  std::string getSVR_VAR_Language() const;
};
