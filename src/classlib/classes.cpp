#include "classlib/classes.h"

#include <algorithm>

TComponent::TComponent(TComponent *AOwner) : FOwner(AOwner) {
  if (FOwner) FOwner->FComponents.push_back(this);
}

TComponent::~TComponent() {
  // Newest first, so a component outlives those created after it.
  while (!FComponents.empty()) {
    TComponent *Last = FComponents.back();
    FComponents.pop_back();
    Last->FOwner = nullptr;
    delete Last;
  }
  if (FOwner) {
    auto &Siblings = FOwner->FComponents;
    Siblings.erase(std::remove(Siblings.begin(), Siblings.end(), this), Siblings.end());
  }
}
