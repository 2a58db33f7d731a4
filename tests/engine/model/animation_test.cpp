#include "engine/model/animation.h"

#include <cmath>

#include "engine/flat/flat_entity.h"
#include "engine/flat/flat_model.h"
#include "engine/flat/flat_world.h"
#include "engine/model/bone.h"
#include "tests/engine/model/kvx_samples.h"
#include "tests/engine/model/model_fixture.h"
#include "tests/support/temp_dir.h"

using namespace kvx_samples;

class AnimationTest : public ModelTest {
 protected:
  // Vertex 0 of SkinnedModel at frame f: (1 + f/2, 1, 1 + f/5).
  void ExpectPoseAt(const TMesh& mesh, float f) {
    float p[3];
    AnimVertex(mesh, 0, p);
    ExpectPoint(p, 1 + f / 2, 1, 1 + f / 5);
  }
};

TEST_F(AnimationTest, TwoBoneVertexFollowsTheMeanOfItsBones) {
  TMesh* mesh = Read(SkinnedModel());
  ASSERT_NE(mesh, nullptr);
  for (float f : {0.0f, 2.5f, 10.0f}) {
    SCOPED_TRACE(f);
    TAnimation::AnimateMesh(mesh, f, 0, 10);
    ExpectPoseAt(*mesh, f);
  }
  // Vertex 1, weighted 1 to b1 alone, moves with it: (3 + f, 0, 0).
  float p[3];
  AnimVertex(*mesh, 1, p);
  ExpectPoint(p, 13, 0, 0);
  // Frames outside the range are clamped.
  TAnimation::AnimateMesh(mesh, 40, 0, 10);
  ExpectPoseAt(*mesh, 10);
  TAnimation::AnimateMesh(mesh, -3, 0, 10);
  ExpectPoseAt(*mesh, 0);
  EXPECT_EQ(mesh->anim_render, 1);
}

TEST_F(AnimationTest, RotationKeysAreInterpolatedSpherically) {
  KvxModel m = SkinnedModel();
  // b1 turns 90 degrees about y over the ten frames; b1 alone moves vertex 1.
  const float h = std::sqrt(0.5f);
  m.root.children[0].keys = {KvxKeys{4, {RotationKey(0, 1, 0, 0, 0), RotationKey(10, h, 0, h, 0)}}};
  TMesh* mesh = Read(m);
  ASSERT_NE(mesh, nullptr);
  float p[3];
  TAnimation::AnimateMesh(mesh, 10, 0, 10);
  AnimVertex(*mesh, 1, p);  // rest (3, 0, 0)
  ExpectPoint(p, 0, 0, 3);
  TAnimation::AnimateMesh(mesh, 5, 0, 10);
  AnimVertex(*mesh, 1, p);
  ExpectPoint(p, 3 * h, 0, 3 * h);
  // b1 has no position keys now: it stays at its rest position.
  EXPECT_FLOAT_EQ(mesh->bones[0]->kx, 0.0f);
}

TEST_F(AnimationTest, LoopPingPongAndOnceOverManyUpdates) {
  TMesh* mesh = Read(SkinnedModel());
  ASSERT_NE(mesh, nullptr);

  // Loop at speed 1 over 0..10: the time after update n is ((n - 1) mod 10)
  // + 1, and update n poses the time before it.
  Animate(mesh, 1, 1);
  for (int n = 1; n <= 25; ++n) UpdateWorld();
  EXPECT_FLOAT_EQ(mesh->anim_time, 5.0f);
  ExpectPoseAt(*mesh, 4);
  EXPECT_EQ(Animating(mesh), 1);

  // Ping-pong at speed 3: 3, 6, 9, then back 6, 3, 0, a turn at 0, again.
  Animate(mesh, 2, 3);
  const float expected[] = {3, 6, 9, 6, 3, 0, 0, 3, 6, 9, 6, 3, 0, 0};
  for (float t : expected) {
    UpdateWorld();
    EXPECT_FLOAT_EQ(mesh->anim_time, t);
  }

  // Once at speed 4: 4, 8, then clamped to 10 and stopped; one more update
  // poses frame 10 and leaves the world update.
  Animate(mesh, 3, 4);
  UpdateWorld(), UpdateWorld(), UpdateWorld();
  EXPECT_FLOAT_EQ(mesh->anim_time, 10.0f);
  EXPECT_EQ(Animating(mesh), 0);
  UpdateWorld();
  ExpectPoseAt(*mesh, 10);
  EXPECT_EQ(mesh->anim_update, 0);

  // UpdateWorld's argument scales the speed.
  Animate(mesh, 1, 1);
  UpdateWorld(2.5f);
  EXPECT_FLOAT_EQ(mesh->anim_time, 2.5f);
}

TEST_F(AnimationTest, TransitionBlendsIntoTheNewSequence) {
  TMesh* mesh = Read(SkinnedModel());
  ASSERT_NE(mesh, nullptr);
  const int seq = ExtractAnimSeq(mesh, 5, 10);
  EXPECT_EQ(seq, 1);
  SetAnimTime(mesh, 0);
  Animate(mesh, 1, 1, seq, 3);
  EXPECT_FLOAT_EQ(AnimTime(mesh), 0.0f);
  EXPECT_EQ(Animating(mesh), 1);
  // Halfway from the frame-0 pose to the first keys of 5..10 (frame 5): b1
  // at (2.5, 0, 0), b2 at (0, 2, 1).
  UpdateWorld();
  float p[3];
  AnimVertex(*mesh, 0, p);
  ExpectPoint(p, 2.25f, 1, 1.5f);
  EXPECT_FLOAT_EQ(AnimTime(mesh), 0.0f);
  // All the way; the time then starts at the sequence's first frame.
  UpdateWorld();
  ExpectPoseAt(*mesh, 5);
  UpdateWorld();
  EXPECT_FLOAT_EQ(AnimTime(mesh), 1.0f);
  EXPECT_EQ(AnimSeq(mesh), seq);
  EXPECT_EQ(AnimLength(mesh), 5);
}

TEST_F(AnimationTest, SetAnimTimeWrapsIntoTheSequence) {
  TMesh* mesh = Read(SkinnedModel(20));
  ASSERT_NE(mesh, nullptr);
  const int seq = ExtractAnimSeq(mesh, 10, 20);
  SetAnimTime(mesh, 23, seq);
  ExpectPoseAt(*mesh, 13);
  EXPECT_FLOAT_EQ(AnimTime(mesh), 3.0f);
  EXPECT_EQ(Animating(mesh), 0);
  SetAnimTime(mesh, -4, seq);  // 6, plus one length: 16
  ExpectPoseAt(*mesh, 16);
  // A huge time is wrapped at once, not a length at a time.
  SetAnimTime(mesh, 3.0e37f, seq);
  EXPECT_TRUE(std::isfinite(AnimTime(mesh)));
}

TEST_F(AnimationTest, SequenceNumbersAndRangesAreChecked) {
  TMesh* mesh = Read(SkinnedModel());
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(ExtractAnimSeq(mesh, 2, 11), 0);
  EXPECT_EQ(ExtractAnimSeq(mesh, 5, 4), 0);
  EXPECT_EQ(ExtractAnimSeq(mesh, -1, 4), 0);
  EXPECT_EQ(ExtractAnimSeq(mesh, 0, 1, 7), 0);
  EXPECT_EQ(mesh->no_seqs, 0);
  const int seq = ExtractAnimSeq(mesh, 2, 8);
  // Relative to sequence seq: frames 2 + 2 .. 3 + 2.
  EXPECT_EQ(ExtractAnimSeq(mesh, 2, 3, seq), 2);
  EXPECT_EQ(mesh->anim_seqs_first[2], 4);
  EXPECT_EQ(ExtractAnimSeq(mesh, 0, 9, seq), 0);

  Animate(mesh, 1, 1, 9);
  EXPECT_EQ(mesh->anim_update, 0);
  SetAnimTime(mesh, 1, -1);
  EXPECT_EQ(mesh->anim_mode, 0);
  UpdateWorld();
}

TEST_F(AnimationTest, LoadAnimSeqAppendsKeysToEveryBone) {
  TempDir dir;
  KvxModel extra = SkinnedModel(4);
  extra.root.children.pop_back();  // no b2: its keys are padded
  extra.root.children[0].keys = {KvxKeys{1, {PositionKey(0, 7, 0, 0), PositionKey(4, 7, 0, 0)}}};
  // The frame-10 key of b1 gives way to the walk's frame 0.
  SaveKvx(extra, dir.File("walk.kvx"));

  TMesh* mesh = Read(SkinnedModel());
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->LoadAnimSeq(dir.File("none.kvx")), 0);
  EXPECT_EQ(mesh->no_seqs, 0);
  EXPECT_EQ(mesh->anim_seqs_last[0], 10);

  const int seq = mesh->LoadAnimSeq(dir.File("walk.kvx"));
  EXPECT_EQ(seq, 1);
  EXPECT_EQ(mesh->anim_seqs_first[1], 10);
  EXPECT_EQ(mesh->anim_seqs_last[1], 14);
  EXPECT_EQ(mesh->anim_seqs_last[0], 14);
  for (const Ref<TBone>& bone : mesh->bones) {
    EXPECT_EQ(bone->keys->frames, 14);
    for (const auto* a : {&bone->keys->px, &bone->keys->qz}) EXPECT_EQ(a->size(), 15u);
    EXPECT_EQ(bone->keys->flags.size(), 15u);
  }
  // The loaded model is gone again.
  EXPECT_EQ(EntityCount(), 3);
  // b1 sits at x = 7 through the new sequence.
  SetAnimTime(mesh, 2, seq);
  EXPECT_FLOAT_EQ(mesh->bones[0]->kx, 7.0f);
}

TEST_F(AnimationTest, CopiesAnimateOnTheirOwnAndFreeCleanly) {
  TMesh* mesh = Read(SkinnedModel());
  ASSERT_NE(mesh, nullptr);
  auto* copy = dynamic_cast<TMesh*>(CopyEntity(mesh));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(EntityCount(), 6);
  ASSERT_EQ(copy->bones.size(), 2u);
  EXPECT_NE(copy->bones[0].get(), mesh->bones[0].get());
  EXPECT_EQ(copy->bones[0].get(), copy->GetChild(1));
  SetAnimTime(mesh, 0);
  SetAnimTime(copy, 10);
  ExpectPoseAt(*mesh, 0);
  ExpectPoseAt(*copy, 10);
  FreeEntity(copy);
  EXPECT_EQ(EntityCount(), 3);
  SetAnimTime(mesh, 4);
  ExpectPoseAt(*mesh, 4);
}

// Copies read the same weights and key frames (one copy in the cache for all
// of them); changing them on one copy leaves the other as it was.
TEST_F(AnimationTest, CopiesShareSkinAndKeysUntilOneChangesThem) {
  TempDir dir;
  KvxModel extra = SkinnedModel(4);
  extra.root.children[0].keys = {KvxKeys{1, {PositionKey(0, 7, 0, 0), PositionKey(4, 7, 0, 0)}}};
  SaveKvx(extra, dir.File("walk.kvx"));
  KvxModel m = SkinnedModel();
  (*m.root.children[1].bone)[0].second = 1.5f;
  TMesh* mesh = Read(m);
  ASSERT_NE(mesh, nullptr);
  auto* copy = dynamic_cast<TMesh*>(CopyEntity(mesh));
  ASSERT_NE(copy, nullptr);
  TSurface& mine = *mesh->anim_surf_list[0];
  const TSurface& theirs = *copy->anim_surf_list[0];
  EXPECT_TRUE(mine.vert_weight1.SharesWith(theirs.vert_weight1));
  EXPECT_EQ(mesh->bones[0]->keys.get(), copy->bones[0]->keys.get());

  TAnimation::NormaliseWeights(*mesh);
  EXPECT_FLOAT_EQ(mine.vert_weight1[0], 0.75f);
  EXPECT_FLOAT_EQ(theirs.vert_weight1[0], 1.5f);
  mine.vert_bone1_no[0] = 0;
  EXPECT_NE(theirs.vert_bone1_no[0], 0);

  SetAnimTime(mesh, 10);
  const float before = mesh->bones[0]->kx;
  ASSERT_EQ(copy->LoadAnimSeq(dir.File("walk.kvx")), 1);
  EXPECT_EQ(copy->bones[0]->keys->frames, 14);
  EXPECT_EQ(mesh->bones[0]->keys->frames, 10);
  EXPECT_EQ(mesh->bones[0]->keys->px.size(), 11u);
  // The original's frame 10 was not replaced by the walk's first key.
  SetAnimTime(mesh, 10);
  EXPECT_FLOAT_EQ(mesh->bones[0]->kx, before);
  SetAnimTime(copy, 10);
  EXPECT_FLOAT_EQ(copy->bones[0]->kx, 7.0f);
}

TEST_F(AnimationTest, NormaliseWeightsScalesSumsAwayFromOne) {
  KvxModel m = SkinnedModel();
  (*m.root.children[1].bone)[0].second = 1.5f;  // vertex 0: 0.5 + 1.5
  TMesh* mesh = Read(m);
  ASSERT_NE(mesh, nullptr);
  TAnimation::NormaliseWeights(*mesh);
  const TSurface& a = *mesh->anim_surf_list[0];
  EXPECT_FLOAT_EQ(a.vert_weight1[0], 0.75f);
  EXPECT_FLOAT_EQ(a.vert_weight2[0], 0.25f);
  EXPECT_FLOAT_EQ(a.vert_weight1[1], 1.0f);
}
