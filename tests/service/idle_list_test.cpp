// The service's idle list: connections expire oldest sign of life first, a sign of life moves
// one to the end, and one taken off never expires.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IdleList.h"

namespace {

struct Named : vs::IdleList::Entry {
  explicit Named(char c) : name(c) {}
  char name;
};

TEST(IdleList, ExpiresInTheOrderOfTheLastSignOfLife) {
  asio::io_context io;
  std::string expired;
  vs::IdleList list(io, [&](vs::IdleList::Entry& entry) { expired += static_cast<Named&>(entry).name; });
  list.setLimit(std::chrono::steady_clock::duration::zero());
  Named a('a'), b('b'), c('c'), d('d'), e('e');
  for (Named* entry : {&a, &b, &c, &d, &e}) list.touch(*entry);
  list.touch(a);  // from the front to the end
  list.touch(d);  // from the middle to the end
  list.touch(d);  // already last
  list.remove(c);
  list.remove(c);  // not on the list any more: nothing
  io.run();
  EXPECT_EQ(expired, "bead");
  EXPECT_FALSE(a.idleLinked);
  EXPECT_FALSE(c.idleLinked);

  // Back on the list after expiring, and cleared without expiring.
  expired.clear();
  list.touch(b);
  list.clear();
  io.restart();
  io.run();
  EXPECT_EQ(expired, "");
  EXPECT_FALSE(b.idleLinked);
}

}  // namespace
