#include "platform/Tween.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {

// Frame steps are floats summed in doubles; a boundary this close counts as reached, so a part
// whose length is a sum of float steps ends on the frame that reaches it, not one frame late.
constexpr double kTimeEpsilon = 1e-6;

// Finished nodes are reused so that steady play (hundreds of short tweens) stops allocating;
// beyond this many spare nodes the memory goes back.
constexpr std::size_t kPoolLimit = 4096;

float Lerp(float from, float to, float eased) {
    return eased >= 1.0f ? to : from + (to - from) * eased;
}

Vector3 Lerp(Vector3 from, Vector3 to, float eased) {
    return {Lerp(from.x, to.x, eased), Lerp(from.y, to.y, eased), Lerp(from.z, to.z, eased)};
}

float SanitizedSeconds(float seconds) {
    return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
}

}  // namespace

float EaseOutQuad(float t) {
    if (!(t > 0.0f)) {
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    return t * (2.0f - t);
}

enum class TweenManager::Kind : std::uint8_t {
    Move,
    MoveY,
    LocalMove,
    LocalMoveX,
    Scale,
    LocalRotate,
    RotateBy,
    Float,
    Interval,  // waits; with a callback it is an appended callback
    Sequence,
};

enum class TweenManager::Step : std::uint8_t {
    Running,   // the step's time is used up
    Finished,  // done; the time left over is handed back
    Stopped,   // killed or lost its target: nothing more runs
};

struct TweenManager::Node {
    // Settings.
    TweenId id = 0;
    Kind kind = Kind::Interval;
    bool bound = false;  // target must stay alive
    ObjectRef target;
    const GameObject* boundTo = nullptr;  // the target's address while counted as bound to it
    double duration = 0.0;
    double delay = 0.0;
    int loops = 1;
    Vector3 to{};    // scalar kinds use x
    Vector3 from{};  // start value; RotateBy keeps the rotation it has added so far
    std::function<float()> get;
    std::function<void(float)> set;
    std::function<void()> onComplete;
    std::vector<std::unique_ptr<Node>> parts;

    // Progress.
    bool touched = false;    // has been updated at least once
    bool delayDone = false;  // the delay is over (once for a root, once per loop for a part)
    bool started = false;    // the first run has begun
    bool startRead = false;  // from holds the start value
    bool killed = false;     // a root is dead; a part has gone quiet
    bool finished = false;   // a root has completed
    double delayLeft = 0.0;
    double elapsed = 0.0;  // within the current loop (leaf tweens and intervals)
    int loopsDone = 0;
    std::size_t cursor = 0;  // the running part of a sequence

    bool IsLeafTween() const { return kind != Kind::Interval && kind != Kind::Sequence; }

    // The object to move, or null when it is gone or on its way out.
    GameObject* LiveTarget() const {
        GameObject* object = target.Get();
        return object != nullptr && !object->isDestroying() ? object : nullptr;
    }

    bool TargetUsable() const { return !bound || LiveTarget() != nullptr; }

    void Reset() {
        id = 0;
        kind = Kind::Interval;
        bound = false;
        target.Reset();
        boundTo = nullptr;
        duration = delay = 0.0;
        loops = 1;
        to = from = Vector3{};
        get = nullptr;
        set = nullptr;
        onComplete = nullptr;
        parts.clear();  // keeps its capacity for the next sequence
        touched = delayDone = started = startRead = killed = finished = false;
        delayLeft = elapsed = 0.0;
        loopsDone = 0;
        cursor = 0;
    }

    void ReadStart() {
        GameObject& object = *target.Get();
        switch (kind) {
            case Kind::Move:
                from = object.position();
                break;
            case Kind::MoveY:
                from.x = object.position().y;
                break;
            case Kind::LocalMove:
                from = object.localPosition();
                break;
            case Kind::LocalMoveX:
                from.x = object.localPosition().x;
                break;
            case Kind::Scale:
                from = object.localScale();
                break;
            case Kind::LocalRotate:
                from = object.localEulerAngles();
                break;
            case Kind::RotateBy:
                from = Vector3{};
                break;
            case Kind::Float:
                from.x = get ? get() : 0.0f;
                break;
            case Kind::Interval:
            case Kind::Sequence:
                return;
        }
        startRead = true;
    }

    void Apply(float eased) {
        GameObject& object = *target.Get();
        switch (kind) {
            case Kind::Move:
                object.SetPosition(Lerp(from, to, eased));
                break;
            case Kind::MoveY: {
                Vector3 position = object.position();
                position.y = Lerp(from.x, to.x, eased);
                object.SetPosition(position);
                break;
            }
            case Kind::LocalMove:
                object.SetLocalPosition(Lerp(from, to, eased));
                break;
            case Kind::LocalMoveX: {
                Vector3 position = object.localPosition();
                position.x = Lerp(from.x, to.x, eased);
                object.SetLocalPosition(position);
                break;
            }
            case Kind::Scale:
                object.SetLocalScale(Lerp(from, to, eased));
                break;
            case Kind::LocalRotate:
                object.SetLocalEulerAngles(Lerp(from, to, eased));
                break;
            case Kind::RotateBy: {
                // Adds only this step's share, so other rotations of the object add up with it.
                const Vector3 added = eased >= 1.0f ? to : to * eased;
                object.SetLocalEulerAngles(object.localEulerAngles() + (added - from));
                from = added;
                break;
            }
            case Kind::Float:
                if (set) {
                    set(Lerp(from.x, to.x, eased));
                }
                break;
            case Kind::Interval:
            case Kind::Sequence:
                break;
        }
    }

    // Whether anything of this node could still be seen: a callback or a tween whose target
    // lives. Intervals alone show nothing.
    bool HasLiveEffect() const {
        if (killed || !TargetUsable()) {
            return false;
        }
        if (kind == Kind::Interval) {
            return static_cast<bool>(onComplete);
        }
        if (kind != Kind::Sequence) {
            return true;
        }
        return std::any_of(parts.begin(), parts.end(),
                           [](const auto& part) { return part->HasLiveEffect(); });
    }

    void MuteTweensOf(const GameObject& object) {
        for (auto& part : parts) {
            if (part->bound && part->target.Get() == &object) {
                part->killed = true;
            } else if (part->kind == Kind::Sequence) {
                part->MuteTweensOf(object);
            }
        }
    }

    Node* FindPart(TweenId wanted) {
        for (auto& part : parts) {
            if (part->id == wanted) {
                return part.get();
            }
            if (part->kind == Kind::Sequence) {
                if (Node* found = part->FindPart(wanted)) {
                    return found;
                }
            }
        }
        return nullptr;
    }
};

// ---------------------------------------------------------------------------------------------
// Handles

Tween& Tween::SetDelay(float seconds) {
    if (manager_ == nullptr) {
        return *this;
    }
    if (auto* node = manager_->FindRoot(id_); node != nullptr && !node->touched) {
        node->delay = node->delayLeft = SanitizedSeconds(seconds);
    }
    return *this;
}

Tween& Tween::SetLoops(int loops) {
    if (manager_ == nullptr) {
        return *this;
    }
    if (auto* node = manager_->FindRoot(id_)) {
        node->loops = loops < 0 ? -1 : std::max(loops, 1);
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (manager_ == nullptr) {
        return *this;
    }
    if (auto* node = manager_->FindRoot(id_)) {
        node->onComplete = std::move(callback);
    }
    return *this;
}

void Tween::Kill() {
    if (manager_ != nullptr) {
        manager_->KillNode(id_);
    }
}

bool Tween::IsActive() const {
    return manager_ != nullptr && manager_->FindAnywhere(id_) != nullptr;
}

Tween& Tween::Append(Tween tween) {
    if (manager_ != nullptr && tween.manager_ == manager_) {
        manager_->AppendTo(id_, tween.id_);
    }
    return *this;
}

Tween& Tween::AppendInterval(float seconds) {
    if (manager_ != nullptr) {
        manager_->AppendPart(id_, SanitizedSeconds(seconds), nullptr);
    }
    return *this;
}

Tween& Tween::AppendCallback(std::function<void()> callback) {
    if (manager_ != nullptr && callback) {
        manager_->AppendPart(id_, 0.0f, std::move(callback));
    }
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Factories

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

Tween TweenManager::Move(GameObject& target, Vector3 worldPosition, float duration) {
    return AddLeaf(Kind::Move, target, worldPosition, duration);
}

Tween TweenManager::MoveY(GameObject& target, float worldY, float duration) {
    return AddLeaf(Kind::MoveY, target, {worldY, 0.0f}, duration);
}

Tween TweenManager::LocalMove(GameObject& target, Vector3 localPosition, float duration) {
    return AddLeaf(Kind::LocalMove, target, localPosition, duration);
}

Tween TweenManager::LocalMoveX(GameObject& target, float localX, float duration) {
    return AddLeaf(Kind::LocalMoveX, target, {localX, 0.0f}, duration);
}

Tween TweenManager::Scale(GameObject& target, float uniformScale, float duration) {
    return AddLeaf(Kind::Scale, target, {uniformScale, uniformScale, uniformScale}, duration);
}

Tween TweenManager::LocalRotate(GameObject& target, Vector3 localEulerDegrees, float duration) {
    return AddLeaf(Kind::LocalRotate, target, localEulerDegrees, duration);
}

Tween TweenManager::RotateBy(GameObject& target, Vector3 deltaEulerDegrees, float duration) {
    return AddLeaf(Kind::RotateBy, target, deltaEulerDegrees, duration);
}

Tween TweenManager::FloatTo(GameObject& target, std::function<float()> get,
                            std::function<void(float)> set, float endValue, float duration) {
    return AddLeaf(Kind::Float, target, {endValue, 0.0f}, duration, std::move(get), std::move(set));
}

Tween TweenManager::CreateSequence() {
    return Add(NewSequenceNode());
}

Tween TweenManager::CreateSequence(GameObject& target) {
    auto node = NewSequenceNode();
    node->bound = true;
    node->target = ObjectRef(target);
    CountBound(*node, target);
    return Add(std::move(node));
}

std::unique_ptr<TweenManager::Node> TweenManager::NewSequenceNode() {
    // Sequences come back to a pool of their own, where they keep the room for their parts.
    std::unique_ptr<Node> node;
    if (sequencePool_.empty()) {
        node = std::make_unique<Node>();
    } else {
        node = std::move(sequencePool_.back());
        sequencePool_.pop_back();
    }
    node->kind = Kind::Sequence;
    return node;
}

std::unique_ptr<TweenManager::Node> TweenManager::NewNode() {
    if (pool_.empty()) {
        return std::make_unique<Node>();
    }
    auto node = std::move(pool_.back());
    pool_.pop_back();
    return node;
}

Tween TweenManager::AddLeaf(Kind kind, GameObject& target, Vector3 endValue, float duration,
                            std::function<float()> get, std::function<void(float)> set) {
    auto node = NewNode();
    node->kind = kind;
    node->bound = true;
    node->target = ObjectRef(target);
    CountBound(*node, target);
    node->to = endValue;
    node->duration = SanitizedSeconds(duration);
    node->get = std::move(get);
    node->set = std::move(set);
    return Add(std::move(node));
}

void TweenManager::CountBound(Node& node, const GameObject& target) {
    node.boundTo = &target;
    ++boundCounts_[&target];
}

void TweenManager::UncountBound(const Node& node) {
    if (node.boundTo == nullptr) {
        return;
    }
    const auto counted = boundCounts_.find(node.boundTo);
    if (--counted->second == 0) {
        boundCounts_.erase(counted);
    }
}

Tween TweenManager::Add(std::unique_ptr<Node> node) {
    const TweenId id = nextId_++;
    node->id = id;
    roots_.push_back(Slot{id, std::move(node)});
    return Tween(this, id);
}

// ---------------------------------------------------------------------------------------------
// Lookup and handle operations

TweenManager::Node* TweenManager::FindRoot(TweenId id) {
    const auto it =
        std::lower_bound(roots_.begin(), roots_.end(), id,
                         [](const Slot& slot, TweenId wanted) { return slot.id < wanted; });
    if (it == roots_.end() || it->id != id || !it->node) {
        return nullptr;
    }
    Node* node = it->node.get();
    return node->killed || node->finished ? nullptr : node;
}

TweenManager::Node* TweenManager::FindAnywhere(TweenId id) {
    if (id == 0) {
        return nullptr;
    }
    if (Node* root = FindRoot(id)) {
        return root;
    }
    for (auto& slot : roots_) {
        Node* root = slot.node.get();
        if (root == nullptr || root->killed || root->finished || root->kind != Kind::Sequence) {
            continue;
        }
        if (Node* part = root->FindPart(id)) {
            return part->killed || !part->TargetUsable() ? nullptr : part;
        }
    }
    return nullptr;
}

std::unique_ptr<TweenManager::Node> TweenManager::TakeRoot(TweenId id) {
    const auto it =
        std::lower_bound(roots_.begin(), roots_.end(), id,
                         [](const Slot& slot, TweenId wanted) { return slot.id < wanted; });
    if (it == roots_.end() || it->id != id) {
        return nullptr;
    }
    auto node = std::move(it->node);
    if (!busy_) {
        roots_.erase(it);  // while updating, indices must stay put; Compact drops the slot
    }
    return node;
}

void TweenManager::KillNode(TweenId id) {
    if (Node* root = FindRoot(id)) {
        root->killed = true;
        if (!busy_) {
            Compact();
        }
    } else if (Node* part = FindAnywhere(id)) {
        part->killed = true;
    }
}

void TweenManager::AppendTo(TweenId sequenceId, TweenId tweenId) {
    Node* sequence = FindRoot(sequenceId);
    Node* tween = FindRoot(tweenId);
    // Only a fresh tween may join: one that has moved already has its own timeline running.
    if (sequence == nullptr || sequence->kind != Kind::Sequence || tween == nullptr ||
        tween == sequence || tween->touched) {
        return;
    }
    sequence->parts.push_back(TakeRoot(tweenId));
}

void TweenManager::AppendPart(TweenId sequenceId, float seconds, std::function<void()> callback) {
    Node* sequence = FindRoot(sequenceId);
    if (sequence == nullptr || sequence->kind != Kind::Sequence) {
        return;
    }
    auto part = NewNode();
    part->kind = Kind::Interval;
    part->duration = seconds;
    part->onComplete = std::move(callback);
    sequence->parts.push_back(std::move(part));
}

void TweenManager::KillTweensOf(const GameObject& target) {
    // Every object that goes is asked about, and few of them were ever a target. A count kept
    // by address answers for those; an address still counted for a gone object only means
    // looking for nothing.
    if (!boundCounts_.contains(&target)) {
        if (!busy_) {
            Compact();
        }
        return;
    }
    for (auto& slot : roots_) {
        Node* root = slot.node.get();
        if (root == nullptr || root->killed || root->finished) {
            continue;
        }
        if (root->bound && root->target.Get() == &target) {
            root->killed = true;
        } else if (root->kind == Kind::Sequence) {
            root->MuteTweensOf(target);
        }
    }
    if (!busy_) {
        Compact();
    }
}

void TweenManager::KillAll() {
    for (auto& slot : roots_) {
        if (slot.node) {
            slot.node->killed = true;
        }
    }
    if (!busy_) {
        Compact();
    }
}

std::size_t TweenManager::activeCount() const {
    return static_cast<std::size_t>(std::count_if(
        roots_.begin(), roots_.end(),
        [](const Slot& slot) { return slot.node && !slot.node->killed && !slot.node->finished; }));
}

// ---------------------------------------------------------------------------------------------
// The timeline

void TweenManager::Update(float scaledDelta) {
    if (busy_) {
        return;  // called again from a callback: this update is already running
    }
    const double step = std::isfinite(scaledDelta) && scaledDelta > 0.0f ? scaledDelta : 0.0;
    busy_ = true;
    // Tweens created by callbacks during this update wait for the next one.
    const std::size_t count = roots_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Node* root = roots_[i].node.get();
        if (root == nullptr || root->killed || root->finished) {
            continue;
        }
        current_ = root;
        double dt = step;
        const Step result = Advance(*root, dt, false, false);
        if (result == Step::Stopped) {
            root->killed = true;
        } else if (result == Step::Finished && !root->killed) {
            root->finished = true;
            if (root->onComplete) {
                root->onComplete();
            }
        }
    }
    current_ = nullptr;
    busy_ = false;
    Compact();
}

bool TweenManager::RootStopped() const {
    return current_ != nullptr && current_->killed;
}

// Advances node by dt. On Finished, dt holds the time left over for whatever follows.
// A part (nested) that loses its target goes quiet (muted) and keeps its time slot; a root
// that loses its target stops.
TweenManager::Step TweenManager::Advance(Node& node, double& dt, bool nested, bool muted) {
    node.touched = true;
    if (!node.killed && !node.TargetUsable()) {
        node.killed = true;
    }
    if (node.killed && !nested) {
        return Step::Stopped;
    }
    muted = muted || node.killed;

    if (!node.delayDone) {
        if (dt + kTimeEpsilon < node.delayLeft) {
            node.delayLeft -= dt;
            dt = 0.0;
            return Step::Running;
        }
        dt = std::max(0.0, dt - node.delayLeft);
        node.delayLeft = 0.0;
        node.delayDone = true;
    }
    if (!node.started) {
        node.started = true;
        if (!muted && node.IsLeafTween()) {
            node.ReadStart();
        }
    }

    for (;;) {
        const double before = dt;
        const Step result = RunLoop(node, dt, muted);
        if (result != Step::Finished) {
            return result;
        }
        ++node.loopsDone;
        if (node.loops >= 0 && node.loopsDone >= node.loops) {
            return Step::Finished;
        }
        if (!nested && node.loops < 0 && node.kind == Kind::Sequence && !node.HasLiveEffect()) {
            return Step::Stopped;  // an endless loop nobody can see any more
        }
        Restart(node, muted);
        if (RootStopped()) {
            return Step::Stopped;
        }
        if (before - dt <= 0.0) {
            dt = 0.0;  // a loop of no length: one run per update, never a spin
            return Step::Running;
        }
    }
}

TweenManager::Step TweenManager::RunLoop(Node& node, double& dt, bool muted) {
    if (node.kind == Kind::Sequence) {
        return RunParts(node, dt, muted);
    }
    const double remaining = node.duration - node.elapsed;
    const bool applies = !muted && node.startRead;
    if (dt + kTimeEpsilon < remaining) {
        node.elapsed += dt;
        dt = 0.0;
        if (applies) {
            node.Apply(EaseOutQuad(static_cast<float>(node.elapsed / node.duration)));
        }
        return Step::Running;
    }
    dt = std::max(0.0, dt - remaining);
    node.elapsed = node.duration;
    if (applies) {
        node.Apply(1.0f);
    }
    return Step::Finished;
}

TweenManager::Step TweenManager::RunParts(Node& sequence, double& dt, bool muted) {
    // Indexes, not iterators: a callback may append to this very sequence.
    while (sequence.cursor < sequence.parts.size()) {
        Node& part = *sequence.parts[sequence.cursor];
        const Step result = Advance(part, dt, true, muted);
        if (result != Step::Finished) {
            return result;
        }
        ++sequence.cursor;
        if (!muted && !part.killed && part.onComplete) {
            part.onComplete();
            if (RootStopped()) {
                return Step::Stopped;
            }
        }
    }
    return Step::Finished;
}

// Back to the start of node's timeline for its next loop. The delay before the first run is
// not repeated.
void TweenManager::Restart(Node& node, bool muted) {
    if (node.kind == Kind::Sequence) {
        for (auto it = node.parts.rbegin(); it != node.parts.rend(); ++it) {
            Rewind(**it, muted);
        }
        node.cursor = 0;
        return;
    }
    node.elapsed = 0.0;
    if (!muted && node.startRead && node.LiveTarget() != nullptr) {
        node.Apply(0.0f);
    }
}

// Puts a part of a sequence back as it was before the sequence reached it, keeping the start
// values of its first run. Later parts go first, so where several parts move the same value the
// earliest one's start wins.
void TweenManager::Rewind(Node& node, bool muted) {
    muted = muted || node.killed;
    node.delayDone = false;
    node.delayLeft = node.delay;
    node.loopsDone = 0;
    node.elapsed = 0.0;
    if (node.kind == Kind::Sequence) {
        for (auto it = node.parts.rbegin(); it != node.parts.rend(); ++it) {
            Rewind(**it, muted);
        }
        node.cursor = 0;
    } else if (!muted && node.startRead && node.LiveTarget() != nullptr) {
        node.Apply(0.0f);
    }
}

// ---------------------------------------------------------------------------------------------
// Housekeeping

void TweenManager::Compact() {
    if (busy_) {
        return;
    }
    // Dead nodes are set aside first and released after the list is whole again: releasing a
    // callback runs destructors of whatever it captured, and those may call back in.
    busy_ = true;
    auto out = roots_.begin();
    for (auto it = roots_.begin(); it != roots_.end(); ++it) {
        const bool keep = it->node && !it->node->killed && !it->node->finished;
        if (!keep) {
            if (it->node) {
                graveyard_.push_back(std::move(it->node));
            }
            continue;
        }
        if (out != it) {
            *out = std::move(*it);
        }
        ++out;
    }
    roots_.erase(out, roots_.end());
    for (auto& node : graveyard_) {
        Recycle(std::move(node));
    }
    graveyard_.clear();
    busy_ = false;
}

void TweenManager::Recycle(std::unique_ptr<Node> node) {
    for (auto& part : node->parts) {
        Recycle(std::move(part));
    }
    auto& pool = node->kind == Kind::Sequence ? sequencePool_ : pool_;
    UncountBound(*node);
    node->Reset();
    if (pool.size() < kPoolLimit) {
        pool.push_back(std::move(node));
    }
}

}  // namespace platform
