// SPDX-License-Identifier: MIT
#include "xgeo/xml/XNodeXML.h"

#include <gtest/gtest.h>

namespace {

// Checks that a tree node owns its children by value: copying, assigning, emptiness and the
// release of very deep chains. SmallTree builds a fresh tree for each call, so a test may destroy
// its own. Its second child has a child of its own, which lets a copy that stops at the first
// level show up.
XNodeXML SmallTree() {
  XNodeXML root("xgeolayer", "");
  root.AddChild(XNodeXML("name", "Cadastre"));
  // AddChild returns a reference to the stored child, so the next call grows the tree itself and
  // not a temporary.
  XNodeXML& cls = root.AddChild(XNodeXML("xgeoclass", ""));
  cls.AddChild(XNodeXML("name", "Parcelles"));
  return root;
}

TEST(XNodeXMLTest, CopyIsDeep) {
  XNodeXML original = SmallTree();
  XNodeXML copy(original);
  original.ClearChildren();
  ASSERT_EQ(copy.NbChildren(), 2u);
  EXPECT_EQ(copy.Children().front().Text(), "Cadastre");
  const XNodeXML& cls = copy.Children().back();
  EXPECT_EQ(cls.Name(), "xgeoclass");
  ASSERT_EQ(cls.NbChildren(), 1u);
  EXPECT_EQ(cls.Children().front().Text(), "Parcelles");
}

TEST(XNodeXMLTest, AssignmentDropsTheDestinationChildren) {
  XNodeXML dest("old", "old text");
  dest.AddChild(XNodeXML("a", "1"));
  dest.AddChild(XNodeXML("b", "2"));
  dest.AddChild(XNodeXML("c", "3"));
  dest = SmallTree();
  EXPECT_EQ(dest.Name(), "xgeolayer");
  EXPECT_EQ(dest.Text(), "");
  ASSERT_EQ(dest.NbChildren(), 2u);
  EXPECT_EQ(dest.Children().front().Name(), "name");
}

TEST(XNodeXMLTest, AssignmentFromOwnDescendantIsSafe) {
  XNodeXML root = SmallTree();
  const XNodeXML& cls = root.Children().back();
  root = cls;  // the source dies with the children being replaced
  EXPECT_EQ(root.Name(), "xgeoclass");
  ASSERT_EQ(root.NbChildren(), 1u);
  EXPECT_EQ(root.Children().front().Text(), "Parcelles");

  XNodeXML self = SmallTree();
  const XNodeXML& same = self;
  // An assignment that cleared its children before reading the source would leave 0 here.
  self = same;
  EXPECT_EQ(self.NbChildren(), 2u);
}

TEST(XNodeXMLTest, EmptyMeansNoNameNoTextNoChild) {
  EXPECT_TRUE(XNodeXML().IsEmpty());
  EXPECT_FALSE(XNodeXML("a", "").IsEmpty());
  EXPECT_FALSE(XNodeXML("", "t").IsEmpty());
  XNodeXML with_child;
  // The child counts even though it is empty itself.
  with_child.AddChild(XNodeXML());
  EXPECT_FALSE(with_child.IsEmpty());
}

TEST(XNodeXMLTest, VeryDeepTreeIsCopiedAndReleasedWithoutRecursion) {
  XNodeXML root("level", "");
  XNodeXML* node = &root;
  // Each pass goes one level down, giving a chain of 200000 nodes under the root, where one nested
  // call per level could exhaust the stack.
  for (int i = 0; i < 200000; ++i)
    node = &node->AddChild(XNodeXML("level", ""));
  node->SetText("bottom");
  root.ClearChildren();
  EXPECT_EQ(root.NbChildren(), 0u);
  XNodeXML again("level", "");
  node = &again;
  for (int i = 0; i < 200000; ++i)
    node = &node->AddChild(XNodeXML("level", ""));
  const XNodeXML copy(again);
  const XNodeXML* level = &copy;
  int depth = 0;
  // The bottom node has no child and ends the walk.
  while (level->NbChildren() == 1) {
    level = &level->Children().front();
    ++depth;
  }
  EXPECT_EQ(depth, 200000);
  // The destructors release both chains at the end of the scope.
}

}  // namespace
