#pragma once
// A component built the first time it is used rather than with its window: the
// window gives the recipe, and the first access (->, or the plain pointer) runs it.
// The component is a child of the window, which owns and deletes it; one deleted
// otherwise is built again at the next access.
//
//   platform::TOnDemand<QFileDialog> OpenDialog1;
//   OpenDialog1.Prepare([this] { return MakeOpenDialog(this, ...); });
//   platform::ShowModal(OpenDialog1);  // built here, the first time
#include <QPointer>
#include <functional>
#include <utility>

namespace platform {

template <class T>
class TOnDemand {
 public:
  TOnDemand() = default;
  TOnDemand(const TOnDemand&) = delete;
  TOnDemand& operator=(const TOnDemand&) = delete;

  void Prepare(std::function<T*()> make) { make_ = std::move(make); }
  // True once the component stands built.
  bool Built() const { return !object_.isNull(); }

  T* get() {
    if (object_.isNull() && make_) object_ = make_();
    return object_.data();
  }
  T* operator->() { return get(); }
  operator T*() { return get(); }

 private:
  std::function<T*()> make_;
  QPointer<T> object_;
};

}  // namespace platform
