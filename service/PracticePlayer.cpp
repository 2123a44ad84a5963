// The practice player.
#include "PracticePlayer.h"

namespace vs {

std::shared_ptr<PracticePlayer> PracticePlayer::create(ServiceCore&) { return nullptr; }

PracticePlayer::PracticePlayer(ServiceCore& core) : Member(core.io()), m_core(core) { name = kName; }

void PracticePlayer::deliver(const Json::Value&) {}

void PracticePlayer::stop() { m_stopped = true; }

}  // namespace vs
