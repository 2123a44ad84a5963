// What a device accepts from the other one before a match begins.
#include "multiplayer/MatchEntry.h"

#include "multiplayer/PayloadMembers.h"

namespace match {

bool supportedProtocolVersion(const Json::Value& record)
{
    const Json::Value* version = payloadMember(record, "ver");
    if (version == nullptr || !version->isNumeric()) return true;
    return version->asDouble() == static_cast<double>(kProtocolVersion);
}

bool mapsInMatchRange(const int32_t maps[3])
{
    for (int i = 0; i < 3; ++i) {
        if (maps[i] < kFirstMatchMap || maps[i] > kLastMatchMap) return false;
    }
    return true;
}

}  // namespace match
