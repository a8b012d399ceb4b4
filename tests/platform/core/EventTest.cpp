// Delegate semantics of static events.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Event.h"

namespace {
struct Recorder {
  std::string* log;
  char id;
  void On(int v) { *log += std::string(1, id) + std::to_string(v); }
};
Event<int> testEvent{"test.testEvent"};
}  // namespace

TEST(Event, RaisesInAddedOrderAndRemovesTheLastMatch) {
  std::string log;
  Recorder a{&log, 'a'}, b{&log, 'b'};
  testEvent.Add(&a, &Recorder::On);
  testEvent.Add(&b, &Recorder::On);
  testEvent.Add(&a, &Recorder::On);
  testEvent.Raise(1);
  EXPECT_EQ(log, "a1b1a1");
  testEvent.Remove(&a, &Recorder::On);  // the last a goes, the first stays
  log.clear();
  testEvent.Raise(2);
  EXPECT_EQ(log, "a2b2");
  testEvent.Remove(&a, &Recorder::On);
  testEvent.Remove(&b, &Recorder::On);
  testEvent.Remove(&b, &Recorder::On);  // no match is no change
  EXPECT_FALSE(testEvent.HasHandlers());
}

namespace {
struct SelfEditing {
  std::string* log;
  Recorder* late;
  void On(int v) {
    *log += "s";
    testEvent.Remove(this, &SelfEditing::On);
    testEvent.Add(late, &Recorder::On);
    if (v > 0) testEvent.Raise(v - 1);  // nested raise sees the edited list
  }
};
}  // namespace

TEST(Event, RaiseCallsASnapshotSoEditsApplyToTheNextRaise) {
  std::string log;
  Recorder late{&log, 'L'}, b{&log, 'b'};
  SelfEditing s{&log, &late};
  testEvent.Add(&s, &SelfEditing::On);
  testEvent.Add(&b, &Recorder::On);
  testEvent.Raise(1);
  // Outer snapshot: s, b. Nested raise(0) snapshot: b, L.
  EXPECT_EQ(log, "sb0L0b1");
  testEvent.Clear();
  EXPECT_TRUE(EventRegistry::NonEmpty().empty());
}
