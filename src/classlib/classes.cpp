#include "classlib/classes.h"

TComponent::TComponent(TComponent *AOwner) : FOwner(AOwner) {
  if (!FOwner) return;
  if (!FOwner->FComponents) FOwner->FComponents = std::make_unique<std::vector<TComponent *>>();
  FOwner->FComponents->push_back(this);
}

TComponent::~TComponent() {
  // Newest first, so a component outlives those created after it.
  while (FComponents && !FComponents->empty()) {
    TComponent *Last = FComponents->back();
    FComponents->pop_back();
    Last->FOwner = nullptr;
    delete Last;
  }
  if (FOwner) RemoveFromBack(*FOwner->FComponents, this);
}
