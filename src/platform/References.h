#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace platform {

class Scene;

class ReferenceSlot;

// Whether a reference may stay unset. Optional is for the few a component works without by
// design; the member's comment says why, and the component checks it before every use.
enum class Presence { Required, Optional };

// The references a component needs from the scene, declared in one struct that derives from
// this one, each member a Reference<> or TemplateReference that names itself. The scene
// assembly sets them and then asks the scene for the ones still unset (UnsetReferences), so a
// wiring line that goes missing fails at once instead of leaving a component that quietly
// does nothing. The members register themselves, so the struct cannot be copied: a copy's
// members would report on the original.
class References {
  public:
    References() = default;
    References(const References&) = delete;
    References& operator=(const References&) = delete;

    // The names of the required members that are still unset, in declaration order.
    std::vector<std::string_view> Unset() const;

  protected:
    // Virtual so that a slot can find the component its struct belongs to, for its messages.
    virtual ~References() = default;

  private:
    friend class ReferenceSlot;
    std::vector<const ReferenceSlot*> slots_;
};

// What every reference member has in common: its name, whether it has been set, and whether it
// must be.
class ReferenceSlot {
  public:
    ReferenceSlot(References& owner, std::string_view name, Presence presence)
        : owner_(owner), name_(name), presence_(presence) {
        owner.slots_.push_back(this);
    }
    ReferenceSlot(const ReferenceSlot&) = delete;
    ReferenceSlot& operator=(const ReferenceSlot&) = delete;

    std::string_view name() const { return name_; }
    // "GameManager.startPanel": the component's type and the member, for messages.
    std::string QualifiedName() const;
    bool optional() const { return presence_ == Presence::Optional; }
    virtual bool isSet() const = 0;

  protected:
    ~ReferenceSlot() = default;

    // Following a reference that nobody set is a wiring fault: a std::logic_error naming it
    // ("GameManager.startPanel is used but was never set"), never a silent skip.
    [[noreturn]] void UsedUnset() const;

  private:
    const References& owner_;
    std::string_view name_;
    Presence presence_;
};

// A reference to one object or component of the scene. It reads like the pointer it holds;
// following it while it is unset (-> or *) throws std::logic_error naming it.
template <class T>
class Reference final : public ReferenceSlot {
  public:
    Reference(References* owner, std::string_view name, Presence presence = Presence::Required)
        : ReferenceSlot(*owner, name, presence) {}

    Reference& operator=(T* target) {
        target_ = target;
        return *this;
    }
    // Takes the other's target; each stays a member of its own struct.
    Reference& operator=(const Reference& other) {
        target_ = other.target_;
        return *this;
    }
    operator T*() const { return target_; }  // NOLINT: reads like the pointer it holds
    T* operator->() const { return &**this; }
    T& operator*() const {
        if (target_ == nullptr) {
            UsedUnset();
        }
        return *target_;
    }
    T* get() const { return target_; }
    bool isSet() const override { return target_ != nullptr; }

  private:
    T* target_ = nullptr;
};

// A template the component creates objects from (the same type as platform::Template).
class TemplateReference final : public ReferenceSlot {
  public:
    using Template = std::function<GameObject&(Scene&)>;

    TemplateReference(References* owner, std::string_view name,
                      Presence presence = Presence::Required)
        : ReferenceSlot(*owner, name, presence) {}

    TemplateReference& operator=(Template objectTemplate) {
        template_ = std::move(objectTemplate);
        return *this;
    }
    // Used as a template it must be set (it throws naming itself otherwise); get() hands out
    // the template as it is, set or not, for copying it elsewhere.
    operator const Template&() const {  // NOLINT: reads like the template
        if (!template_) {
            UsedUnset();
        }
        return template_;
    }
    const Template& get() const { return template_; }
    explicit operator bool() const { return static_cast<bool>(template_); }
    GameObject& operator()(Scene& scene) const {
        if (!template_) {
            UsedUnset();
        }
        return template_(scene);
    }
    bool isSet() const override { return static_cast<bool>(template_); }

  private:
    Template template_;
};

// The component of type C on the object a reference points at. The scene wires such an object
// for what it carries, so one without it is a wiring fault: a std::logic_error naming the
// reference, the object and the component it lacks.
template <class C>
C& ComponentOn(const Reference<GameObject>& object) {
    if (C* found = object->template GetComponent<C>()) {
        return *found;
    }
    throw std::logic_error(object.QualifiedName() + " (\"" + object->name() + "\") lacks the " +
                           ReadableTypeName(typeid(C)) + " it is wired for");
}

// "A.x, B.y": reference names as one list, for messages.
std::string ListOfNames(const std::vector<std::string>& names);

// Every unset required reference of the scene's components, as "Type.member", in scene order.
std::vector<std::string> UnsetReferences(const Scene& scene);
// The same for one object tree (what a template has just built).
std::vector<std::string> UnsetReferences(const GameObject& tree);

}  // namespace platform
