/*
 * Tests TList, a doubly linked list of TLink nodes that hold shared references to Object-derived
 * items. Item bumps a caller's counter when it is destroyed, so each test can see exactly when the
 * list lets an object go. Contents walks a list both ways and checks that the two walks agree. The
 * tests cover insertion at either end and around a link, removal by link or by object, Clear, and
 * an object held by two lists.
 */
#include "engine/scene/object_list.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Item : Object {
  Item(char name, int* deaths) : name(name), deaths(deaths) {}
  // Each destruction increments the shared counter, which is the only way the tests observe a
  // release.
  ~Item() override { ++*deaths; }
  char name;
  int* deaths;
};

std::string Contents(const TList<Item>& list) {
  std::string s;
  for (Item* i : list) s += i->name;
  std::string back;
  // Rebuilding the string from the back through PrevLink catches a broken back pointer that the
  // forward walk would miss.
  for (TLink<Item>* l = list.LastLink(); l; l = l->PrevLink()) back.insert(back.begin(), l->Value()->name);
  EXPECT_EQ(s, back) << "forward and backward walks disagree";
  return s;
}

TEST(TList, InsertsAtBothEndsAndAroundALink) {
  int deaths = 0;
  TList<Item> list;
  TLink<Item>* b = list.AddLast(new Item('b', &deaths));
  list.AddFirst(new Item('a', &deaths));
  list.AddLast(new Item('d', &deaths));
  list.InsertAfter(b, new Item('c', &deaths));
  list.InsertBefore(list.FirstLink(), new Item('0', &deaths));
  EXPECT_EQ(Contents(list), "0abcd");
  EXPECT_EQ(list.Count(), 5);
  EXPECT_EQ(list.First()->name, '0');
  EXPECT_EQ(list.Last()->name, 'd');
  EXPECT_EQ(b->List(), &list);
}

TEST(TList, RemovingALinkReleasesItsObject) {
  int deaths = 0;
  TList<Item> list;
  list.AddLast(new Item('a', &deaths));
  TLink<Item>* b = list.AddLast(new Item('b', &deaths));
  list.AddLast(new Item('c', &deaths));
  // The extra Ref on 'c' means removing it drops only the list's hold, so deaths stays at 1. The
  // second Remove returns false because 'c' is no longer in the list.
  Ref<Item> kept(list.Last());
  list.Remove(b);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(Contents(list), "ac");
  EXPECT_TRUE(list.Remove(kept.get()));
  EXPECT_FALSE(list.Remove(kept.get()));
  EXPECT_EQ(deaths, 1);  // still held by the test
  EXPECT_EQ(Contents(list), "a");
  list.Clear();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.First(), nullptr);
  EXPECT_EQ(deaths, 2);
}

TEST(TList, AnObjectInTwoListsLivesUntilBothLetGo) {
  int deaths = 0;
  auto* item = new Item('x', &deaths);
  TList<Item> one, two;
  one.AddLast(item);
  two.AddLast(item);
  EXPECT_EQ(item->RefCount(), 2);
  one.Clear();
  // Clearing one list leaves the second reference, so the item survives until the other list
  // clears too.
  EXPECT_EQ(deaths, 0);
  two.Clear();
  EXPECT_EQ(deaths, 1);
}

}  // namespace
