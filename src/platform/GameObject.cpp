/*
 * Works out world transforms on demand by walking the chain of parents, and carries changes of
 * parent or active switch through the tree. No world value is stored: a point climbs to the world
 * through ToParentSpace, one object at a time, and comes back from the root through
 * FromParentSpace. Local changes and a new parent advance the shared transform clock, which tells
 * holders of derived values when to recompute. SetActive and SetParent compare activeInHierarchy
 * before and after, and a real change runs down the tree through RefreshHierarchyActivity, whose
 * callbacks may alter the object again.
 */
#include "platform/GameObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "platform/Component.h"
#include "platform/Scene.h"

namespace platform {

namespace {

struct SinCos {
    float sin;
    float cos;
};

// Quarter turns are exact, so a pivot at 180 degrees or a field rotated by 90 lands on whole
// coordinates instead of collecting rounding noise every frame.
SinCos SinCosDegrees(float degrees) {
    // Nearly every object is unturned or turned by less than a full turn, where the remainder
    // is the angle itself (fmod is exact), so the division is spared.
    double turn = static_cast<double>(degrees);
    // Written as a negated range test so that NaN also takes the fmod branch; it matches no
    // quarter turn and comes out as NaN. An angle of -90 becomes 270 here and so hits the exact
    // case below.
    if (!(turn >= 0.0 && turn < 360.0)) {
        turn = std::fmod(turn, 360.0);
        if (turn < 0.0) {
            turn += 360.0;
        }
    }
    if (turn == 0.0) {
        return {0.0f, 1.0f};
    }
    if (turn == 90.0) {
        return {1.0f, 0.0f};
    }
    if (turn == 180.0) {
        return {0.0f, -1.0f};
    }
    if (turn == 270.0) {
        return {-1.0f, 0.0f};
    }
    const double radians = turn * std::numbers::pi / 180.0;
    return {static_cast<float>(std::sin(radians)), static_cast<float>(std::cos(radians))};
}

// Positive angles turn counter-clockwise with y up: (1, 0) at 90 degrees becomes (0, 1).
Vector3 RotateZ(Vector3 v, SinCos r) {
    return {v.x * r.cos - v.y * r.sin, v.x * r.sin + v.y * r.cos, v.z};
}

// A zero scale squashes an axis flat; undoing it gives 0 rather than an infinity.
float Unscale(float value, float scale) {
    return scale != 0.0f ? value / scale : 0.0f;
}

float WrapDegrees(float degrees) {
    if (degrees >= 0.0f && degrees < 360.0f) {
        return degrees;  // what the remainder below gives, without the division
    }
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) {
        wrapped += 360.0f;
    }
    return wrapped >= 360.0f ? 0.0f : wrapped;  // -1e-8 + 360 rounds up to 360
}

}  // namespace

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
    StampTransform();  // whatever was kept for an object that lived at this address is stale
}

// Defined here, where Component is a complete type; the header only declares it, and destroying
// the owned components needs the full definition.
GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const GameObject* object = this; object != nullptr; object = object->parent_) {
        if (!object->active_) {
            return false;
        }
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (active_ == active) {
        return;
    }
    // Taken before the switch flips. Under an inactive parent the value is false both times, so
    // the switch is stored but no callbacks run.
    const bool wasActive = activeInHierarchy();
    active_ = active;
    scene_->NoteStructureChange();
    if (activeInHierarchy() != wasActive) {
        RefreshHierarchyActivity();
    }
}

void GameObject::RefreshHierarchyActivity() {
    if (destroying_) {
        return;
    }
    // Read again for each component: a callback may flip the switch back.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // Callbacks may add components and reallocate the vector, hence the index loop with a
        // fresh size. This reference survives that, since it names the component itself and not
        // its slot.
        Component& component = *components_[i];
        // Routines end before RefreshEnabledState gets to call OnDisable.
        if (!activeInHierarchy()) {
            scene_->StopRoutines(component);
        }
        component.RefreshEnabledState();
    }
    if (activeInHierarchy()) {
        scene_->RequestStarts();
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        // An inactive child was inactive in the hierarchy before and still is.
        if (children_[i]->active_) {
            children_[i]->RefreshHierarchyActivity();
        }
    }
}

void GameObject::SetParent(GameObject* parent, bool keepWorld) {
    if (parent == parent_) {
        return;
    }
    // Both checks come before any change, so a throw leaves the hierarchy as it was.
    if (parent != nullptr) {
        if (&parent->scene() != scene_) {
            throw std::logic_error("SetParent: \"" + parent->name() +
                                   "\" belongs to another scene than \"" + name_ + "\"");
        }
        if (IsSelfOrAncestorOf(*parent)) {
            throw std::logic_error("SetParent: \"" + parent->name() + "\" is \"" + name_ +
                                   "\" or one of its descendants; the hierarchy would loop");
        }
    }
    // All of these depend on the current parent, so they must be read before the link changes.
    const bool wasActive = activeInHierarchy();
    const Vector3 worldPosition = position();
    // The unwrapped sum keeps whole turns and signs: a root at -90 moved under an unturned parent
    // stays at -90 instead of becoming 270.
    const Vector3 worldEuler = WorldEulerSum();
    const Vector3 worldScale = lossyScale();

    if (parent_ != nullptr) {
        parent_->DetachChild(this);
    }
    parent_ = parent;
    // Needed even when keepWorld is false: no local setter runs then, yet the new parent can move
    // the object in the world.
    StampTransform();
    if (parent_ != nullptr) {
        parent_->children_.push_back(this);
    }
    scene_->NoteStructureChange();

    if (keepWorld) {
        SetPosition(worldPosition);
        SetEulerAngles(worldEuler);
        // A world scale of 2 under a parent scaled by 4 gives a local 0.5. On an axis where the
        // parent's scale is 0 the local scale becomes 0, so the former world scale cannot be kept
        // there.
        const Vector3 parentScale = parent_ != nullptr ? parent_->lossyScale() : Vector3::One();
        SetLocalScale({Unscale(worldScale.x, parentScale.x), Unscale(worldScale.y, parentScale.y),
                       Unscale(worldScale.z, parentScale.z)});
    }
    // Children go with their parent, also one that joins a parent already on its way out.
    if (parent_ != nullptr && parent_->destroying_ && !destroying_) {
        scene_->MarkDestroying(*this);
    }
    if (activeInHierarchy() != wasActive) {
        RefreshHierarchyActivity();
    }
}

GameObject* GameObject::FindChild(std::string_view name) const {
    for (GameObject* child : children_) {
        if (!child->destroying_ && child->name_ == name) {
            return child;
        }
    }
    return nullptr;
}

Vector3 GameObject::ToParentSpace(Vector3 local) const {
    // Scale, then turn, then shift. With scale 2, a turn of 90 and position (5, 0), the local
    // point (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
    const Vector3 scaled{local.x * localScale_.x, local.y * localScale_.y, local.z * localScale_.z};
    return localPosition_ + RotateZ(scaled, SinCosDegrees(localEuler_.z));
}

Vector3 GameObject::FromParentSpace(Vector3 inParent) const {
    const SinCos turn = SinCosDegrees(localEuler_.z);
    // Undoes ToParentSpace in reverse order; negating the sine alone gives the opposite turn. In
    // the example there, (5, 2) goes to (0, 2), then (2, 0), and unscaling returns (1, 0).
    const Vector3 unrotated = RotateZ(inParent - localPosition_, {-turn.sin, turn.cos});
    return {Unscale(unrotated.x, localScale_.x), Unscale(unrotated.y, localScale_.y),
            Unscale(unrotated.z, localScale_.z)};
}

Vector3 GameObject::position() const {
    // An object's own turn and scale do not move its origin, so the conversion starts at the
    // parent.
    return parent_ != nullptr ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void GameObject::SetPosition(Vector3 worldPosition) {
    SetLocalPosition(parent_ != nullptr ? parent_->InverseTransformPoint(worldPosition)
                                        : worldPosition);
}

Vector3 GameObject::WorldEulerSum() const {
    Vector3 sum{};
    for (const GameObject* object = this; object != nullptr; object = object->parent_) {
        sum += object->localEuler_;
    }
    return sum;
}

Vector3 GameObject::eulerAngles() const {
    const Vector3 sum = WorldEulerSum();
    return {WrapDegrees(sum.x), WrapDegrees(sum.y), WrapDegrees(sum.z)};
}

void GameObject::SetEulerAngles(Vector3 worldDegrees) {
    // The difference is stored unwrapped: asking for 10 under a parent at 350 stores -340, and
    // eulerAngles still reads 10.
    SetLocalEulerAngles(parent_ != nullptr ? worldDegrees - parent_->WorldEulerSum()
                                           : worldDegrees);
}

Vector3 GameObject::lossyScale() const {
    Vector3 scale = Vector3::One();
    for (const GameObject* object = this; object != nullptr; object = object->parent_) {
        scale = {scale.x * object->localScale_.x, scale.y * object->localScale_.y,
                 scale.z * object->localScale_.z};
    }
    return scale;
}

Vector3 GameObject::TransformPoint(Vector3 local) const {
    Vector3 point = local;
    for (const GameObject* object = this; object != nullptr; object = object->parent_) {
        point = object->ToParentSpace(point);
    }
    return point;
}

Vector3 GameObject::InverseTransformPoint(Vector3 world) const {
    // The recursion reaches the root first, because the outermost transform has to be undone
    // before the inner ones.
    const Vector3 inParent = parent_ != nullptr ? parent_->InverseTransformPoint(world) : world;
    return FromParentSpace(inParent);
}

bool GameObject::TransformUnchangedSince(std::uint64_t clockReading) const {
    for (const GameObject* object = this; object != nullptr; object = object->parent_) {
        // A change stores the clock value after its own increment, so one made after a reading of
        // 7 is stamped 8 or higher. An equal stamp was already covered by the reading.
        if (object->transformStamp_ > clockReading) {
            return false;
        }
    }
    return true;
}

Vector3 GameObject::TransformDirection(Vector3 local) const {
    return RotateZ(local, SinCosDegrees(WorldEulerSum().z));
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& added = *component;
    // Set before Awake runs, since gameObject() throws while this is null. The component is also
    // in the list by then, so Awake can find it through GetComponent.
    added.gameObject_ = this;
    components_.push_back(std::move(component));
    scene_->NoteStructureChange();
    scene_->RequestStarts();
    scene_->NoteComponentMayRun(*this);
    added.Awake();
    // Comes after Awake so that OnEnable sees what Awake prepared.
    added.RefreshEnabledState();
}

void GameObject::DetachChild(GameObject* child) {
    const auto found = std::find(children_.begin(), children_.end(), child);
    if (found != children_.end()) {
        // Erasing in place keeps the remaining siblings in the order they were added.
        children_.erase(found);
    }
}

bool GameObject::IsSelfOrAncestorOf(const GameObject& other) const {
    // Climbing from the other object costs its depth, not a search of this object's whole subtree.
    for (const GameObject* object = &other; object != nullptr; object = object->parent_) {
        if (object == this) {
            return true;
        }
    }
    return false;
}

}  // namespace platform
