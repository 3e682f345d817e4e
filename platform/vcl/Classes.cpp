/*
 * Builds the ownership tree: each component holds what it owns as unique_ptrs in creation order
 * and destroys them with itself. ClassName gives the runtime type's demangled name.
 */
#include "vcl/Classes.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

// Falls back to the mangled name when demangling fails. __cxa_demangle allocates its result with
// malloc, hence std::free, which accepts null.
String TObject::ClassName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  String name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  return name;
}

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner) {}

TComponent::~TComponent() {
  // Set before the children go, so that they can ask Destroying() of their owner while they are
  // destroyed.
  destroying_ = true;
  DestroyComponents();
}

void TComponent::DestroyComponents() {
  // Last created first, one at a time, so that a component being destroyed still finds the ones
  // created before it alive.
  while (!owned_.empty()) {
    // Taken out of the vector before it is destroyed, so its destructor sees an owner that no
    // longer lists it.
    std::unique_ptr<TComponent> last = std::move(owned_.back());
    owned_.pop_back();
    last.reset();
  }
}

void TComponent::Adopt(std::unique_ptr<TComponent> child) {
  owned_.push_back(std::move(child));
}

// Null, or a component owned elsewhere, matches nothing and is left alone.
void TComponent::DestroyOwned(TComponent* child) {
  const auto found = std::find_if(owned_.begin(), owned_.end(),
                                  [child](const auto& owned) { return owned.get() == child; });
  if (found == owned_.end()) return;
  std::unique_ptr<TComponent> doomed = std::move(*found);
  owned_.erase(found);
  doomed.reset();
}

// Checks each child before descending into it, in creation order, so with duplicate names the
// first one found depth-first wins.
TComponent* TComponent::FindComponent(const String& name) const {
  for (const auto& child : owned_) {
    if (child->Name() == name) return child.get();
    if (TComponent* deeper = child->FindComponent(name)) return deeper;
  }
  return nullptr;
}
