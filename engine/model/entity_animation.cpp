// The animation operations of every entity: sequences, starting and placing
// animations. Posing itself is TAnimation's.
#include <cmath>

#include "engine/model/animation.h"
#include "engine/model/bone.h"
#include "engine/model/model.h"
#include "engine/scene/entity.h"
#include "engine/scene/mesh.h"
#include "media/stream_factory.h"

namespace {

// Sequence 0 is the whole animation, and sequences 1 .. no_seqs are the ones AddSeq appends. Both
// array sizes are also checked, so the index stays inside them even if no_seqs disagrees with the
// arrays.
bool ValidSeq(const TEntity& e, int seq) {
  return seq >= 0 && seq <= e.no_seqs && size_t(seq) < e.anim_seqs_first.size() &&
         size_t(seq) < e.anim_seqs_last.size();
}

// Index 0 holds the whole animation, so the arrays hold no_seqs + 1 entries; for example, the
// third sequence added goes to index 3 of four-entry arrays.
int AddSeq(TEntity& e, int first, int last) {
  ++e.no_seqs;
  e.anim_seqs_first.resize(size_t(e.no_seqs) + 1, 0);
  e.anim_seqs_last.resize(size_t(e.no_seqs) + 1, 0);
  e.anim_seqs_first[size_t(e.no_seqs)] = first;
  e.anim_seqs_last[size_t(e.no_seqs)] = last;
  return e.no_seqs;
}

// Appends `added` frames of `from` (null: no keys) after frame `at` of `to`,
// whose last key frame is replaced by from's frame 0, as one sequence follows
// the other. Every array ends up total + 1 long.
void AppendKeys(TAnimationKeys& to, const TAnimationKeys* from, int at, int total) {
  // Keeps frames 0 .. at - 1, so from's frame 0 lands on frame at; for example, with at 10 and
  // total 25, from's frames 0 .. 15 fill frames 10 .. 25.
  to.Resize(at);
  if (from) {
    TAnimationKeys part = *from;
    part.Resize(total - at + 1);
    to.flags.insert(to.flags.end(), part.flags.begin(), part.flags.end());
    std::vector<float> TAnimationKeys::*arrays[] = {
        &TAnimationKeys::px, &TAnimationKeys::py, &TAnimationKeys::pz, &TAnimationKeys::sx,
        &TAnimationKeys::sy, &TAnimationKeys::sz, &TAnimationKeys::qw, &TAnimationKeys::qx,
        &TAnimationKeys::qy, &TAnimationKeys::qz};
    for (auto array : arrays)
      (to.*array).insert((to.*array).end(), (part.*array).begin(), (part.*array).end());
  }
  // Without from, this pads frames at .. total with zero flags, which means no keys.
  to.Resize(total + 1);
  to.frames = total;
}

}  // namespace

int TEntity::LoadAnimSeq(const std::string& file) {
  if (!OpenStream(file, 1, 0)) return 0;
  TMesh* loaded = TModel::LoadAnimKVX(file, nullptr);
  if (!loaded) return 0;
  if (anim == 0 || loaded->anim == 0) {
    loaded->FreeEntity();
    return 0;
  }
  // The new sequence starts at the current last frame, where the loaded frame 0 goes; for example,
  // an old last frame of 30 with 20 loaded frames gives a sequence over frames 30 .. 50.
  const int old_last = anim_seqs_last[0];
  const int added = loaded->anim_seqs_last[0];
  const int seq = AddSeq(*this, old_last, old_last + added);
  // Sequence 0 grows to cover the appended frames.
  anim_seqs_last[0] = old_last + added;
  if (auto* mesh = dynamic_cast<TMesh*>(this)) {
    for (const Ref<TBone>& bone : mesh->bones) {
      if (!bone || !bone->keys) continue;
      const auto* other = dynamic_cast<const TBone*>(loaded->FindChild(bone->name));
      // Bones are matched by name, and a bone the file lacks gets empty frames for the new range.
      // Going through OwnKeys leaves copies that share these keys unchanged.
      AppendKeys(*bone->OwnKeys(), other ? other->keys.get() : nullptr, old_last, anim_seqs_last[0]);
    }
  }
  loaded->FreeEntity();
  return seq;
}

int TEntity::ExtractAnimSeq(int first, int last, int seq) {
  if (!ValidSeq(*this, seq)) return 0;
  // first and last are relative to sequence seq's first frame, while seq 0 is absolute. For
  // example, a sequence starting at 30 with first 2 and last 5 gives frames 32 .. 35. The sums are
  // in long long, so they cannot overflow before the range check against sequence 0.
  const long long offset = seq != 0 ? anim_seqs_first[size_t(seq)] : 0;
  const long long from = first + offset, to = last + offset;
  if (from < 0 || from > to || to > anim_seqs_last[0]) return 0;
  return AddSeq(*this, int(from), int(to));
}

int TEntity::Animate(int mode, float speed, int seq, int trans) {
  if (!ValidSeq(*this, seq)) return 0;
  anim_mode = mode;
  anim_speed = speed;
  anim_seq = seq;
  anim_trans = trans;
  // With a transition the time counts the blend from 0; otherwise it starts at the sequence's
  // first frame. anim_update hands the entity to UpdateAnimations.
  anim_time = trans > 0 ? 0.0f : float(anim_seqs_first[size_t(seq)]);
  anim_update = 1;
  return 0;
}

int TEntity::SetAnimTime(float time, int seq) {
  if (!ValidSeq(*this, seq)) return 0;
  // Mode -1 marks a pose set by hand: automatic playing stops, and AnimTime still reports the
  // time.
  anim_mode = -1;
  anim_speed = 0;
  anim_seq = seq;
  anim_trans = 0;
  anim_update = 0;
  const int first = anim_seqs_first[size_t(seq)], last = anim_seqs_last[size_t(seq)];
  const double length = double(last) - double(first);
  // t is absolute. For example, with first 10, last 20 and time 25, t is 35, which wraps to 35 -
  // ceil(15 / 10) × 10 = 15. Time -3 gives t 7, which wraps to 7 + 10 = 17. A sequence of length 0
  // is never wrapped.
  double t = double(time) + first;
  // Whole lengths at once: the same as stepping one length at a time, in
  // constant time however large the time is.
  if (t > last && length > 0) t -= std::ceil((t - last) / length) * length;
  if (t < first && length > 0) t += std::ceil((first - t) / length) * length;
  TAnimation::AnimateMesh(this, float(t), first, last);
  anim_time = float(t);
  return 0;
}

int TEntity::AnimSeq() const { return anim_seq; }

// The difference between the last and first frame, so a sequence of one frame has length 0.
int TEntity::AnimLength() const {
  if (!ValidSeq(*this, anim_seq)) return 0;
  return anim_seqs_last[size_t(anim_seq)] - anim_seqs_first[size_t(anim_seq)];
}

float TEntity::AnimTime() const {
  // Gives 0 while blending, when a mode of 0 or below other than SetAnimTime's -1 has stopped
  // playing, or when the sequence is invalid; otherwise it gives the time since the sequence's
  // first frame.
  if (anim_trans > 0 || (anim_mode <= 0 && anim_mode != -1) || !ValidSeq(*this, anim_seq)) return 0;
  return anim_time - float(anim_seqs_first[size_t(anim_seq)]);
}

// Blending, or playing with a positive mode, counts as animating; a pose set by SetAnimTime does
// not.
int TEntity::Animating() const { return anim_trans > 0 || anim_mode > 0 ? 1 : 0; }
