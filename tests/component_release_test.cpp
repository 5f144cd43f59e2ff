#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ansi_text.h"
#include "classlib/exceptions.h"
#include "classlib/menus.h"

namespace {

// Destructors tell the order in which entries go.
std::vector<std::string> Released;

class LoggedItem : public TMenuItem {
 public:
  explicit LoggedItem(TComponent *AOwner, const char *Name) : TMenuItem(AOwner) { Caption = Name; }
  ~LoggedItem() override { Released.push_back(Std(Caption)); }
};

std::string Captions(const TMenuItem &Menu) {
  std::string Text;
  for (int i = 0; i < Menu.Count(); i++) Text += Std(Menu.Items(i)->Caption);
  return Text;
}

}  // namespace

// Entries are owned by one component and listed by another, as the form
// owns the popup menu's entries; whichever way one goes, both lists stay
// exact and the rest keep their order.
TEST(ComponentRelease, AnEntryLeavesItsOwnerAndItsMenuInAnyOrder) {
  struct Case {
    const char *name;
    std::string released;  // entries freed on their own, in this order
    std::string left;      // the menu's entries then
  } cases[] = {
      {"newest first", "ed", "abc"},
      {"oldest first", "ab", "cde"},
      {"from the middle", "cb", "ade"},
      {"none", "", "abcde"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Released.clear();
    TMenuItem Menu(nullptr);
    auto *Owner = new TComponent(nullptr);
    std::vector<TMenuItem *> Items;
    for (const char *Name : {"a", "b", "c", "d", "e"}) {
      Items.push_back(new LoggedItem(Owner, Name));
      Menu.Add(Items.back());
    }
    for (char Name : c.released) delete Items[static_cast<size_t>(Name - 'a')];
    EXPECT_EQ(Captions(Menu), c.left);

    Released.clear();
    delete Owner;  // the rest go newest first and leave the menu
    std::string Order;
    for (const std::string &Name : Released) Order.insert(0, Name);
    EXPECT_EQ(Order, c.left);
    EXPECT_EQ(Menu.Count(), 0);
  }
}

TEST(CheckedConversion, AnEntryAndWhatDerivesFromItConvertAndNothingElseDoes) {
  TComponent Owner(nullptr);
  TMenuItem *Item = new TMenuItem(&Owner);
  LoggedItem *Derived = new LoggedItem(&Owner, "derived");
  TComponent *Other = new TComponent(&Owner);
  EXPECT_EQ(As<TMenuItem>(Item), Item);
  EXPECT_EQ(As<TMenuItem>(Derived), Derived);
  EXPECT_THROW(As<TMenuItem>(Other), EInvalidCast);
  EXPECT_THROW(As<TMenuItem>(nullptr), EInvalidCast);
}
