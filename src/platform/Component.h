#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/Lifetime.h"
#include "platform/Routine.h"

namespace platform {

class GameObject;
class Scene;
class Time;
struct ContactInfo;  // physics contact, defined by the physics layer
class Collider;    // physics shape, defined by the physics layer

// Behaviour attached to a GameObject. The scene calls Start once before the component's first
// frame, Update every frame while it is enabled and its object active, OnDestroy when it goes.
// A component whose object is destroyed gets no further calls of any kind.
class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *gameObject_; }
    Scene& scene() const;
    Time& time() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Delayed calls by name, in scaled game time. Only methods listed with RegisterInvokable
    // can be called this way; an unknown name is a programming error (std::logic_error).
    void Invoke(std::string_view methodName, float delaySeconds);
    void CancelInvoke();                        // every pending call of this component
    void CancelInvoke(std::string_view methodName);
    bool IsInvoking(std::string_view methodName) const;
    bool CanInvoke(std::string_view methodName) const;
    void CallByName(std::string_view methodName);  // runs a registered method now

    // Resumable routines; they end when the component does.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    const LifeToken& lifeToken() const { return life_; }

    // Engine callbacks. Public so the scene and physics can call them; game code does not.
    virtual void Awake() {}  // when added to its object
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const ContactInfo&) {}
    virtual void OnTriggerEnter(Collider&) {}

protected:
    template <class T>
    void RegisterInvokable(std::string name, void (T::*method)()) {
        invokables_[std::move(name)] = [this, method] { (static_cast<T*>(this)->*method)(); };
    }

private:
    friend class GameObject;
    friend class Scene;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    std::unordered_map<std::string, std::function<void()>> invokables_;
    LifeToken life_;
};

}  // namespace platform
