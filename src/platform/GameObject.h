#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Lifetime.h"
#include "platform/Vector3.h"

namespace platform {

class Component;
class Scene;

// An object of the scene: a name, a tag, an active switch, a place in the hierarchy, a
// transform and the components that give it behaviour. Objects are owned by the scene and
// handed out as references; keep an ObjectRef (not a raw pointer) to one across frames.
// Create them with Scene::CreateObject or Scene::Instantiate.
//
// The transform is that of a vertical play field: rotation about z turns positions, rotation
// about x and y is carried for looks only (a ball's spin), scale multiplies per axis. A point
// p of this object is at localPosition + Rz(localEulerAngles.z) * (localScale * p) in its
// parent, and the parent's TransformPoint carries it on to the world.
class GameObject {
  public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Scene& scene() const { return *scene_; }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    // activeSelf is this object's own switch; activeInHierarchy also needs every ancestor on.
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // True from Destroy() until the object is really removed at the end of the frame.
    bool isDestroying() const { return destroying_; }

    // Hierarchy. Children keep the order in which they were added. A destroyed child stays in
    // its parent's list (as in Unity) until it is removed at the end of the frame.
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Re-parents keeping the world position, rotation and scale when keepWorld is true, the
    // local ones otherwise; nullptr makes it a root. A parent that is this object or one of its
    // descendants, or that belongs to another scene, is a std::logic_error. An object put under
    // a parent that is being destroyed is destroyed with it.
    void SetParent(GameObject* parent, bool keepWorld = true);
    // A direct child by name, active or not; objects being destroyed are skipped.
    GameObject* FindChild(std::string_view name) const;

    // Transform, local to the parent.
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 position) {
        localPosition_ = position;
        StampTransform();
    }
    Vector3 localEulerAngles() const { return localEuler_; }  // degrees
    void SetLocalEulerAngles(Vector3 degrees) {
        localEuler_ = degrees;
        StampTransform();
    }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 scale) {
        localScale_ = scale;
        StampTransform();
    }

    // Transform in the world.
    Vector3 position() const;
    void SetPosition(Vector3 worldPosition);
    // Degrees: the sum of the chain's rotations, each axis brought into [0, 360) as Unity
    // reads it back (a pivot set to -90 reads 270).
    Vector3 eulerAngles() const;
    void SetEulerAngles(Vector3 worldDegrees);
    Vector3 lossyScale() const;
    Vector3 TransformPoint(Vector3 local) const;         // local point to world
    Vector3 InverseTransformPoint(Vector3 world) const;  // world point to local
    Vector3 TransformDirection(Vector3 local) const;     // rotation only (about z)

    // Every change of a local transform or a parent, in any scene, is stamped from one clock.
    // Whoever keeps something worked out from an object's world transform reads the clock
    // (TransformClock) when it does and may keep it while TransformUnchangedSince(that reading)
    // holds: neither the object nor any ancestor moved, turned, scaled or changed parent since.
    static std::uint64_t TransformClock() {
        return transformClock_.load(std::memory_order_relaxed);
    }
    bool TransformUnchangedSince(std::uint64_t clockReading) const;

    // Components.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& component : components_) {
            if (auto* typed = ComponentAs<T>(component.get())) {
                return typed;
            }
        }
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const;  // this object first, then descendants depth first
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Stays valid as long as the object exists; see ObjectRef.
    const LifeToken& lifeToken() const { return life_; }

  private:
    friend class Scene;
    void Attach(std::unique_ptr<Component> component);
    void DetachChild(GameObject* child);
    bool IsSelfOrAncestorOf(const GameObject& other) const;
    // After activeInHierarchy may have changed: OnEnable/OnDisable of the components of this
    // object and its active descendants; routines of objects that went inactive end.
    void RefreshHierarchyActivity();
    Vector3 WorldEulerSum() const;               // the chain's rotations, not brought into [0, 360)
    Vector3 ToParentSpace(Vector3 local) const;  // a point of this object into its parent
    Vector3 FromParentSpace(Vector3 inParent) const;
    void StampTransform() {
        transformStamp_ = transformClock_.fetch_add(1, std::memory_order_relaxed) + 1;
    }

    static inline std::atomic<std::uint64_t> transformClock_{0};

    Scene* scene_;
    std::size_t sceneIndex_ = 0;  // its place in the scene's list of objects
    std::string name_;
    std::string tag_;
    bool active_ = true;
    bool destroying_ = false;
    bool removing_ = false;  // being torn down in the destruction step
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    Vector3 localPosition_{};
    Vector3 localEuler_{};
    Vector3 localScale_{1, 1, 1};
    std::uint64_t transformStamp_ = 0;  // the clock's reading after the last change
    std::vector<std::unique_ptr<Component>> components_;
    LifeToken life_;
};

// A reference to an object that may be destroyed: Get() yields nullptr once it is gone.
using ObjectRef = Ref<GameObject>;

template <class T>
T* GameObject::GetComponentInChildren() const {
    if (auto* own = GetComponent<T>()) {
        return own;
    }
    for (GameObject* child : children_) {
        if (auto* found = child->GetComponentInChildren<T>()) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !active_) {
        return;
    }
    for (const auto& component : components_) {
        if (auto* typed = ComponentAs<T>(component.get())) {
            out.push_back(typed);
        }
    }
    for (GameObject* child : children_) {
        child->GetComponentsInChildren(out, includeInactive);
    }
}

}  // namespace platform
