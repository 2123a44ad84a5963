// PracticePlayer: the service's own opponent for a player left alone in the auto-match queue.
// It sits in a room like a device and speaks the devices' match messages.
#pragma once

#include <memory>

#include "ServiceCore.h"

namespace vs {

class PracticePlayer : public Member {
 public:
  static constexpr const char* kName = "Practice Bot";

  // Null when the stage file cannot be read.
  static std::shared_ptr<PracticePlayer> create(ServiceCore& core);
  explicit PracticePlayer(ServiceCore& core);

  void deliver(const Json::Value& event) override;
  bool isPractice() const override { return true; }
  std::string label() const override { return "practice player"; }
  // Stops every timer; the player never acts again.
  void stop();

 private:
  ServiceCore& m_core;
  bool m_stopped = false;
};

}  // namespace vs
