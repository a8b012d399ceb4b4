// Static multicast events with delegate semantics: add, remove the last matching entry, raise a snapshot.
#pragma once
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Assert.h"

// Every Event registers here so a test can prove that a torn-down scene left all of them empty.
struct EventRegistry {
  struct Node {
    const char* name;
    virtual size_t HandlerCount() const = 0;
    virtual void Clear() = 0;
    Node* next = nullptr;
    Node* prev = nullptr;

   protected:
    ~Node() = default;
  };
  static void Link(Node* n);
  static void Unlink(Node* n);
  // Names of the events that still hold handlers, empty when all are clean.
  static std::vector<std::string> NonEmpty();
  static void ClearAll();
};

template <class... Args>
class Event final : public EventRegistry::Node {
 public:
  explicit Event(const char* eventName = "Event") {
    name = eventName;
    EventRegistry::Link(this);
  }
  ~Event() { EventRegistry::Unlink(this); }
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Adds owner->method; the same pair may be added more than once and is then called that often.
  template <class C>
  void Add(C* owner, void (C::*method)(Args...)) {
    handlers_.push_back(MakeEntry(owner, method));
    SizeSnapshot();
  }
  // Removes the last entry matching owner->method, as a delegate's "-=" does; no match is no change.
  template <class C>
  void Remove(C* owner, void (C::*method)(Args...)) {
    Entry e = MakeEntry(owner, method);
    for (size_t i = handlers_.size(); i-- > 0;) {
      if (handlers_[i].Same(e)) {
        handlers_.erase(handlers_.begin() + static_cast<long>(i));
        return;
      }
    }
  }
  // A free function with a context pointer, for engine code and tests.
  void Add(void* context, void (*fn)(void*, Args...)) {
    handlers_.push_back(MakeFnEntry(context, fn));
    SizeSnapshot();
  }
  void Remove(void* context, void (*fn)(void*, Args...)) {
    Entry e = MakeFnEntry(context, fn);
    for (size_t i = handlers_.size(); i-- > 0;) {
      if (handlers_[i].Same(e)) {
        handlers_.erase(handlers_.begin() + static_cast<long>(i));
        return;
      }
    }
  }

  bool HasHandlers() const { return !handlers_.empty(); }
  size_t HandlerCount() const override { return handlers_.size(); }
  void Clear() override { handlers_.clear(); }

  // Calls a snapshot of the handlers in added order: adding or removing during the raise changes the
  // next raise, not this one. Snapshot buffers are reused per nesting depth, so raising does not allocate
  // once warm.
  void Raise(Args... args) {
    if (handlers_.empty()) return;
    if (depth_ >= snapshots_.size()) snapshots_.emplace_back();
    std::vector<Entry>& snap = snapshots_[depth_];
    snap.assign(handlers_.begin(), handlers_.end());
    ++depth_;
    struct DepthGuard {
      ~DepthGuard() { --depth_; }
    } guard;
    // Index loop: a nested raise of this event type may grow snapshots_, which moves the vectors.
    const size_t level = depth_ - 1;
    const size_t n = snapshots_[level].size();
    for (size_t i = 0; i < n; ++i) {
      Entry e = snapshots_[level][i];
      e.thunk(e.owner, e.fn, args...);
    }
  }

 private:
  static constexpr size_t kFnSize = 16;
  struct Entry {
    void* owner;
    alignas(8) unsigned char fn[kFnSize];
    void (*thunk)(void*, const unsigned char*, Args...);
    bool Same(const Entry& o) const {
      return owner == o.owner && thunk == o.thunk && std::memcmp(fn, o.fn, kFnSize) == 0;
    }
  };
  static_assert(std::is_trivially_copyable_v<Entry>);

  template <class C>
  static Entry MakeEntry(C* owner, void (C::*method)(Args...)) {
    GAME_ASSERT(owner != nullptr, "Event::Add/Remove needs an owner");
    using M = void (C::*)(Args...);
    static_assert(sizeof(M) <= kFnSize, "member function pointer too large");
    Entry e{};
    e.owner = owner;
    std::memcpy(e.fn, &method, sizeof(M));
    e.thunk = [](void* o, const unsigned char* fn, Args... a) {
      M m;
      std::memcpy(&m, fn, sizeof(M));
      (static_cast<C*>(o)->*m)(a...);
    };
    return e;
  }
  static Entry MakeFnEntry(void* context, void (*f)(void*, Args...)) {
    using F = void (*)(void*, Args...);
    Entry e{};
    e.owner = context;
    std::memcpy(e.fn, &f, sizeof(F));
    e.thunk = [](void* o, const unsigned char* fn, Args... a) {
      F g;
      std::memcpy(&g, fn, sizeof(F));
      g(o, a...);
    };
    return e;
  }

  // The outermost raise's snapshot grows as handlers are added (while things load, as a rule), so an
  // event first raised in the middle of play does not allocate there.
  void SizeSnapshot() {
    if (snapshots_.empty()) snapshots_.emplace_back();
    if (snapshots_[0].capacity() < handlers_.capacity()) snapshots_[0].reserve(handlers_.capacity());
  }

  std::vector<Entry> handlers_;
  static inline std::vector<std::vector<Entry>> snapshots_;
  static inline size_t depth_ = 0;
};
