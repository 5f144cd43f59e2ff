#include "classlib/classes.h"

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
  if (FOwner) RemoveFromBack(FOwner->FComponents, this);
}
