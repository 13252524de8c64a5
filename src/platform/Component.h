#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>

#include "platform/Lifetime.h"
#include "platform/Routine.h"

namespace platform {

// A type's name as written in code ("skyvolley::Spawner"), for messages.
std::string ReadableTypeName(const std::type_info& type);

class GameObject;
class Scene;
class Time;
struct ContactInfo;  // physics contact, defined by the physics layer
class Collider;      // physics shape, defined by the physics layer

// Behaviour attached to a GameObject. The calls it receives, as in Unity:
//   Awake      at once, when AddComponent attaches it (so inside a template, before the tree is
//              placed: read positions in Start, not in Awake);
//   OnEnable   after Awake if it is enabled and its object active in the hierarchy, and
//              whenever it becomes both again (SetEnabled, SetActive, SetParent);
//   Start      once, in the first start step of the scene's frame in which it is enabled and
//              its object active (a component that is disabled or inactive waits until it is
//              not; one added after the start step of a frame starts in the next frame's);
//   Update     every frame after Start, while enabled and its object active in the hierarchy;
//   OnDisable  whenever it stops being enabled-and-active, and right before OnDestroy;
//   OnDestroy  when it is really removed, at the end of the frame in which it was destroyed.
// From the moment its object (or the component alone) is destroyed it gets no further calls
// of any kind apart from that final OnDisable/OnDestroy: no Update, no delayed call, no routine.
class Component {
  public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const {  // std::logic_error if it was never attached
        return gameObject_ != nullptr ? *gameObject_ : RequireObject("gameObject");
    }
    Scene& scene() const;
    Time& time() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // True from Destroy() of the component or its object until it is removed.
    bool isDestroying() const;

    // Delayed calls by name, in scaled game time. Only methods listed with RegisterInvokable
    // can be called this way; any other name is a programming error (std::logic_error naming
    // the component type and the method), for Invoke, CancelInvoke, IsInvoking and CallByName
    // alike. Delayed calls run even while the component is disabled or its object inactive
    // (as in Unity); they are cancelled when the component or its object is destroyed.
    // A negative delay counts as 0.
    void Invoke(std::string_view methodName, float delaySeconds);
    void CancelInvoke();  // every pending call of this component
    void CancelInvoke(std::string_view methodName);
    bool IsInvoking() const;  // any pending call
    bool IsInvoking(std::string_view methodName) const;
    bool CanInvoke(std::string_view methodName) const;
    void CallByName(std::string_view methodName);  // runs a registered method now

    // Resumable routines. StartCoroutine runs the routine at once up to its first wait; the
    // scene resumes it afterwards. A routine ends when it finishes, when it is stopped, when
    // its object becomes inactive (as in Unity; disabling the component alone does not stop
    // it) and when the component or its object is destroyed. On an object that is inactive or
    // being destroyed nothing is started and 0 is returned.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    const LifeToken& lifeToken() const { return life_; }

    // The component's class name, demangled ("game::Catcher"); used in error messages.
    std::string TypeName() const;

    // Engine callbacks. Public so the scene and physics can call them; game code does not.
    virtual void Awake() {}
    virtual void Start() {}
    // The engine's own Update only notes that the component has none, so that the scene skips
    // it from then on; an Update of a component's own must not call this one.
    virtual void Update() { updatesNothing_ = true; }
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const ContactInfo&) {}
    virtual void OnTriggerEnter(Collider&) {}

  protected:
    // Lists a method for the by-name calls; call it in the constructor or in Awake.
    template <class T>
    void RegisterInvokable(std::string name, void (T::*method)()) {
        invokables_[std::move(name)] = [this, method] { (static_cast<T*>(this)->*method)(); };
    }

  private:
    friend class GameObject;
    friend class Scene;

    // Lets the by-name calls look up a string_view without building a std::string.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };
    using InvokableMap =
        std::unordered_map<std::string, std::function<void()>, NameHash, std::equal_to<>>;
    using Invokable = InvokableMap::value_type;

    // The registered entry of that name; std::logic_error for an unknown one.
    const Invokable& RequireInvokable(std::string_view methodName, std::string_view caller) const;
    GameObject& RequireObject(std::string_view caller) const;
    // Calls OnEnable or OnDisable when being enabled-and-active has changed since the last
    // call, so the two always alternate whatever order the switches are flipped in.
    void RefreshEnabledState();

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool destroying_ = false;
    bool enableNotified_ = false;  // OnEnable ran last, not OnDisable
    bool destroyCalled_ = false;   // OnDestroy has run; it runs once
    bool updatesNothing_ = false;  // its Update is the engine's empty one
    InvokableMap invokables_;
    LifeToken life_;
};

namespace component_detail {

struct CastAnswer {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;  // from the Component to the T, in bytes
    bool isT = false;
};
inline constexpr std::size_t kCastSlots = 128;
using CastAnswers = std::array<CastAnswer, kCastSlots>;

template <class T>
CastAnswers& CastAnswersFor() {
    thread_local CastAnswers answers{};
    return answers;
}

inline std::size_t CastSlotOf(const std::type_info* type) {
    // Type records lie side by side in memory; a multiplying hash spreads them over the table.
    const std::uint64_t spread =
        static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(type)) * 0x9E3779B97F4A7C15u;
    return static_cast<std::size_t>(spread >> 57);
}

template <class T>
T* Answered(Component* component, const CastAnswer& answer) {
    return answer.isT ? reinterpret_cast<T*>(reinterpret_cast<char*>(component) + answer.offset)
                      : nullptr;
}

// The class was not in its own slot: the slots after it, and the cast itself for a new class.
template <class T>
[[gnu::noinline]] T* AskFurther(Component* component, const std::type_info* type,
                                std::size_t slot) {
    CastAnswers& answers = CastAnswersFor<T>();
    for (std::size_t probe = 0; probe < kCastSlots; ++probe, slot = (slot + 1) % kCastSlots) {
        CastAnswer& answer = answers[slot];
        if (answer.type == type) {
            return Answered<T>(component, answer);
        }
        if (answer.type == nullptr) {
            T* cast = dynamic_cast<T*>(component);
            answer.type = type;
            answer.isT = cast != nullptr;
            if (cast != nullptr) {
                answer.offset =
                    reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(component);
            }
            return cast;
        }
    }
    return dynamic_cast<T*>(component);  // more classes than slots: ask every time
}

}  // namespace component_detail

// The component as a T, or null: dynamic_cast<T*>, for the lookups that go through every
// component of an object or of the whole scene each frame. A dynamic_cast compares type names
// letter by letter for each class it passes, yet the answer depends on the component's class
// alone: whether it is a T, and where in it the T lies (every component has one Component
// inside it, AddComponent could not store it otherwise, so that place is fixed for its class).
// So each class is asked once and its answer kept, per thread, in a small table that is
// searched from the slot a hash of the class picks; only a full table asks again.
template <class T>
T* ComponentAs(Component* component) {
    if (component == nullptr) {
        return nullptr;
    }
    const std::type_info* type = &typeid(*component);
    const std::size_t slot = component_detail::CastSlotOf(type);
    const component_detail::CastAnswer& answer = component_detail::CastAnswersFor<T>()[slot];
    if (answer.type == type) {
        return component_detail::Answered<T>(component, answer);
    }
    return component_detail::AskFurther<T>(component, type, slot);
}

}  // namespace platform
