#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class GameObject;
class Scene;

class ReferenceSlot;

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

    // The names of the members that are still unset, in declaration order.
    std::vector<std::string_view> Unset() const;

  protected:
    ~References() = default;

  private:
    friend class ReferenceSlot;
    std::vector<const ReferenceSlot*> slots_;
};

// What every reference member has in common: its name, and whether it has been set.
class ReferenceSlot {
  public:
    ReferenceSlot(References& owner, std::string_view name) : name_(name) {
        owner.slots_.push_back(this);
    }
    ReferenceSlot(const ReferenceSlot&) = delete;
    ReferenceSlot& operator=(const ReferenceSlot&) = delete;

    std::string_view name() const { return name_; }
    virtual bool isSet() const = 0;

  protected:
    ~ReferenceSlot() = default;

  private:
    std::string_view name_;
};

// A reference to one object or component of the scene. It reads like the pointer it holds.
template <class T>
class Reference final : public ReferenceSlot {
  public:
    Reference(References* owner, std::string_view name) : ReferenceSlot(*owner, name) {}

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
    T* operator->() const { return target_; }
    T& operator*() const { return *target_; }
    T* get() const { return target_; }
    bool isSet() const override { return target_ != nullptr; }

  private:
    T* target_ = nullptr;
};

// A template the component creates objects from (the same type as platform::Template).
class TemplateReference final : public ReferenceSlot {
  public:
    using Template = std::function<GameObject&(Scene&)>;

    TemplateReference(References* owner, std::string_view name) : ReferenceSlot(*owner, name) {}

    TemplateReference& operator=(Template objectTemplate) {
        template_ = std::move(objectTemplate);
        return *this;
    }
    operator const Template&() const { return template_; }  // NOLINT: reads like the template
    const Template& get() const { return template_; }
    explicit operator bool() const { return static_cast<bool>(template_); }
    GameObject& operator()(Scene& scene) const { return template_(scene); }
    bool isSet() const override { return static_cast<bool>(template_); }

  private:
    Template template_;
};

// Every unset reference of the scene's components, as "Type.member", in scene order.
std::vector<std::string> UnsetReferences(const Scene& scene);

}  // namespace platform
