// The component tree: owners destroy what they own.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "vcl/SysUtils.h"

class TObject {
 public:
  virtual ~TObject() = default;
  // The class's own name ("TForm1", "TPanel"), taken from the type.
  String ClassName() const;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;  // destroys every owned component, the last created first
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  // Creates a component owned by this one: T's constructor takes the owner first.
  template <class T, class... Args>
  T* Own(Args&&... args) {
    auto child = std::make_unique<T>(this, std::forward<Args>(args)...);
    T* raw = child.get();
    Adopt(std::move(child));
    return raw;
  }
  // Destroys one owned component now (no-op for a component this one does not own).
  void DestroyOwned(TComponent* child);

  TComponent* Owner() const { return owner_; }
  const String& Name() const { return name_; }
  void SetName(const String& name) { name_ = name; }
  int ComponentCount() const { return static_cast<int>(owned_.size()); }
  TComponent* Components(int index) const { return owned_.at(index).get(); }
  // Depth-first search by name among owned components and theirs.
  TComponent* FindComponent(const String& name) const;
  bool Destroying() const { return destroying_; }

 protected:
  // Destroys every owned component now, the last created first.
  void DestroyComponents();

 private:
  void Adopt(std::unique_ptr<TComponent> child);

  TComponent* owner_;
  String name_;
  std::vector<std::unique_ptr<TComponent>> owned_;
  bool destroying_ = false;
};
