// Base of the UI components: one dynamic_cast per component lets the canvas walk find every role at once.
#pragma once
#include "platform/core/Component.h"

// Roles a UI component plays in the canvas walk (bit flags, set by each class's constructor).
enum UiRole : unsigned {
  kUiRect = 1u << 0,
  kUiGraphic = 1u << 1,
  kUiSelectable = 1u << 2,
  kUiLayout = 1u << 3,
  kUiGroup = 1u << 4,
  kUiSafeArea = 1u << 5,
  kUiCanvas = 1u << 6,
};

class UiComponent : public Component {
 public:
  unsigned uiRoles() const { return roles_; }

 protected:
  explicit UiComponent(unsigned roles) : roles_(roles) {}

 private:
  unsigned roles_;
};

// A reference a component finds for itself (its own RectTransform, say). A copy starts empty: a
// component copied by Instantiate must look again on its copy, not keep pointing at the original.
template <class R>
struct FoundRef {
  R ref;
  FoundRef() = default;
  FoundRef(const FoundRef&) {}
  FoundRef& operator=(const FoundRef&) { return *this; }
};
