// The device variables, filled from the host's device queries.
#include "app/VarList.h"

#include <memory>

#include "host/HostCalls.h"

namespace {
// Holds the single set of device variables and fills it from the host. getInstance creates it with
// empty values; setInitVar must run afterwards before the getters return real ones.
std::unique_ptr<VarList>& instanceSlot() {
  static std::unique_ptr<VarList> instance;
  return instance;
}
}  // namespace

VarList* VarList::getInstance() {
  auto& slot = instanceSlot();
  if (!slot) {
    slot = std::make_unique<VarList>();
    slot->init();
  }
  return slot.get();
}

// Pointers obtained earlier from getInstance dangle after this call, so they must not be kept
// across it.
void VarList::purgeSharedVarLIst() { instanceSlot().reset(); }

bool VarList::init() {
  SetVarString(kDeviceIdVar, "");
  SetVarString(kCountryVar, "");
  SetVarString(kLanguageVar, "");
  return true;
}

// Takes a snapshot: later changes on the device are not seen until this runs again, which
// overwrites all three values.
void VarList::setInitVar() {
  const std::string deviceId = getDeviceUuid();
  SetVarString(kDeviceIdVar, deviceId);
  const std::string country = getDeviceCountry();
  SetVarString(kCountryVar, country);
  const std::string language = getDeviceLanguage();
  SetVarString(kLanguageVar, language);
}

std::string VarList::getSVR_VAR_Country() const { return GetVarString(kCountryVar); }

std::string VarList::getSVR_VAR_Language() const { return GetVarString(kLanguageVar); }
