// What the processes of a service cluster read from each other through Redis, which is
// trusted no more than a client: the input is one channel message. A message or a batch of
// relayed payloads is either refused whole or read; what was read, written again by the
// writers, reads back the same. The batch is kept between inputs, as the service keeps it
// between messages, so reading into the buffers of an earlier batch is covered too.
#include <string>

#include "FuzzKit.h"
#include "cluster/ClusterMessage.h"

namespace {

bool sameMessage(const vs::ClusterMessage& a, const vs::ClusterMessage& b) {
  return a.type == b.type && a.process == b.process && a.from == b.from && a.to == b.to && a.name == b.name &&
         a.id == b.id && a.parid == b.parid && a.yours == b.yours && a.payload == b.payload && a.device == b.device;
}

vs::RelayBatch& keptBatch() {
  static vs::RelayBatch batch;
  return batch;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text = fuzz::text(data, size);
  std::string error;

  vs::ClusterMessage message;
  if (vs::readClusterMessage(text, message, error)) {
    FUZZ_CHECK(vs::isProcessId(message.process));
    vs::ClusterMessage again;
    FUZZ_CHECK(vs::readClusterMessage(vs::writeClusterMessage(message), again, error));
    FUZZ_CHECK(sameMessage(message, again));
  }

  vs::RelayBatch& batch = keptBatch();
  if (vs::isRelayBatch(text) && vs::readRelayBatch(text, batch, error)) {
    FUZZ_CHECK(batch.count >= 1 && batch.count <= vs::kMaxBatchEntries && batch.count <= batch.entries.size());
    FUZZ_CHECK(vs::isProcessId(batch.process));
    std::string written;
    vs::beginRelayBatch(batch.process, written);
    for (std::size_t i = 0; i < batch.count; ++i) {
      const vs::RelayedPayload& entry = batch.entries[i];
      vs::appendRelayed(entry.from, entry.to, entry.payload, i == 0, written);
    }
    vs::endRelayBatch(written);
    vs::RelayBatch again;
    FUZZ_CHECK(vs::readRelayBatch(written, again, error));
    FUZZ_CHECK(again.process == batch.process && again.count == batch.count);
    for (std::size_t i = 0; i < batch.count; ++i) {
      FUZZ_CHECK(again.entries[i].from == batch.entries[i].from && again.entries[i].to == batch.entries[i].to &&
                 again.entries[i].payload == batch.entries[i].payload);
    }
  }
  return 0;
}
