// The registry of every live event.
#include "platform/core/Event.h"

namespace {
// Returned by reference so callers can replace the head itself; being a function-local static, it
// is usable even when an Event with static storage links itself before main.
EventRegistry::Node*& Head() {
  static EventRegistry::Node* head = nullptr;
  return head;
}
}  // namespace

void EventRegistry::Link(Node* n) {
  n->next = Head();
  n->prev = nullptr;
  if (Head()) Head()->prev = n;
  Head() = n;
}

void EventRegistry::Unlink(Node* n) {
  if (n->prev) n->prev->next = n->next;
  else if (Head() == n) Head() = n->next;
  if (n->next) n->next->prev = n->prev;
  // With both links null, unlinking the same node again changes nothing.
  n->next = n->prev = nullptr;
}

std::vector<std::string> EventRegistry::NonEmpty() {
  std::vector<std::string> out;
  for (Node* n = Head(); n; n = n->next)
    if (n->HandlerCount() > 0) out.push_back(std::string(n->name) + " (" + std::to_string(n->HandlerCount()) + ")");
  return out;
}

void EventRegistry::ClearAll() {
  for (Node* n = Head(); n; n = n->next) n->Clear();
}
