/*
 * Rebuilds, on every update, the set of blocks one rise short of the losing line, tints them and
 * picks the line's material from whether that set is empty. The pool search and the block heights
 * are cached, so an idle frame mostly compares versions and clocks. The set carries over between
 * frames because it holds each block's tint from before its flash, which is put back when the
 * block leaves.
 */
#include "playfield/DangerWarning.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "flow/GameRules.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/render/MeshRenderer.h"
#include "playfield/Obstacle.h"

namespace skyvolley {

namespace {

// The flash: a gentle pull of the block's colour towards red, once every kFlashSeconds.
constexpr platform::Color kWarningRed{1.0f, 0.25f, 0.3f, 1.0f};
constexpr float kFlashShare = 0.45f;
constexpr double kFlashSeconds = 0.9;

platform::Color Mix(platform::Color from, platform::Color to, float share) {
    return {from.r + (to.r - from.r) * share, from.g + (to.g - from.g) * share,
            from.b + (to.b - from.b) * share, from.a};
}

}  // namespace

bool DangerWarning::InDanger(float blockY) const {
    return blockY + blockHalfSize + fixed::kRowStep >= lineBottom;
}

void DangerWarning::Update() {
    // Must come before the line's material is chosen, since warning() reads the set this call
    // rebuilds.
    FlashBlocksInDanger();
    line->material = warning() ? kDangerLine : kCalmLine;
}

std::vector<DangerWarning::Block>& DangerWarning::Blocks() {
    const std::uint64_t version = scene().structureVersion();
    if (version == blocksVersion_) {
        return blocks_;
    }
    found_.clear();
    gameObjectPool->GetComponentsInChildren(found_);
    blocks_.clear();
    for (Obstacle* block : found_) {
        if (auto* look = block->gameObject().GetComponent<platform::MeshRenderer>()) {
            blocks_.push_back({block, look});
        }
    }
    blocksVersion_ = version;
    return blocks_;
}

float DangerWarning::HeightOf(Block& block) {
    // Blocks stand still between rises; their height is worked out again once one moves.
    const platform::GameObject& object = block.block->gameObject();
    if (!block.yRead || !object.TransformUnchangedSince(block.yReadAt)) {
        block.yReadAt = platform::GameObject::TransformClock();
        block.y = object.position().y;
        block.yRead = true;
    }
    return block.y;
}

void DangerWarning::FlashBlocksInDanger() {
    still_.clear();
    for (Block& watched : Blocks()) {
        Obstacle* block = watched.block;
        platform::MeshRenderer* look = watched.look;
        // A block already being destroyed no longer counts, so the warning can end before the
        // object is gone.
        if (block->gameObject().isDestroying() || !InDanger(HeightOf(watched))) {
            continue;
        }
        const auto known = std::find_if(flashing_.begin(), flashing_.end(),
                                        [&](const Flashing& f) { return f.look.Get() == look; });
        // A block already flashing keeps its first stored tint; reading the tint again would take
        // the reddened colour as its rest colour.
        still_.push_back(known != flashing_.end() ? *known : Flashing{look, look->tint});
    }
    for (const Flashing& block : flashing_) {
        const bool kept = std::any_of(still_.begin(), still_.end(), [&](const Flashing& f) {
            return f.look.Get() == block.look.Get();
        });
        if (!kept) {
            Restore(block);
        }
    }
    flashing_.swap(still_);
    if (flashing_.empty()) {
        return;
    }

    const double turns = time().time() / kFlashSeconds;
    // Runs from 0 to 1 and back in each cycle: 0.45 s in, the pulse is 1, so a rest green of 1.0
    // becomes 1.0 - 0.75 * 0.45 = 0.6625.
    const float pulse = 0.5f - 0.5f * static_cast<float>(std::cos(turns * 2.0 * std::numbers::pi));
    for (const Flashing& block : flashing_) {
        block.look->tint = Mix(block.restTint, kWarningRed, kFlashShare * pulse);
    }
}

void DangerWarning::Restore(const Flashing& block) {
    // The renderer may have gone with its block, leaving nothing to restore.
    if (platform::MeshRenderer* look = block.look.Get()) {
        look->tint = block.restTint;
    }
}

}  // namespace skyvolley
