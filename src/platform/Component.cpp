/*
 * Decides when a component's OnEnable and OnDisable are due, and passes its delayed calls and
 * routines on to the scene of its object. Calls that need the scene go through RequireObject, so
 * before GameObject::Attach has set gameObject_ they end in a std::logic_error naming the caller.
 * The methods registered in invokables_ are what the by-name checks here consult.
 */
#include "platform/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace platform {

Component::~Component() = default;

Scene& Component::scene() const {
    return gameObject().scene();
}

Time& Component::time() const {
    return scene().time();
}

void Component::SetEnabled(bool enabled) {
    enabled_ = enabled;
    RefreshEnabledState();
}

// Compares the wanted state with the one last reported, so redundant switches are silent:
// SetEnabled(false) on an object that is already inactive finds live and enableNotified_ both
// false and calls nothing.
void Component::RefreshEnabledState() {
    // The destruction step says the last OnDisable itself, right before OnDestroy.
    if (gameObject_ == nullptr || isDestroying()) {
        return;
    }
    const bool live = enabled_ && gameObject_->activeInHierarchy();
    if (live == enableNotified_) {
        return;
    }
    // Flipped before the call, so a switch flipped again inside the callback is seen.
    enableNotified_ = live;
    if (live) {
        // The scene is told before OnEnable runs, so both notes are in place whatever the callback
        // does, even if it disables the component again.
        gameObject_->scene().RequestStarts();
        gameObject_->scene().NoteComponentMayRun(*gameObject_);
        OnEnable();
    } else {
        OnDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ != nullptr && gameObject_->activeInHierarchy();
}

bool Component::isDestroying() const {
    return destroying_ || (gameObject_ != nullptr && gameObject_->isDestroying());
}

void Component::Invoke(std::string_view methodName, float delaySeconds) {
    RequireObject("Invoke").scene().ScheduleInvoke(*this, methodName, delaySeconds);
}

void Component::CancelInvoke() {
    RequireObject("CancelInvoke").scene().CancelInvokes(*this);
}

void Component::CancelInvoke(std::string_view methodName) {
    // The name is checked before the object, so an unknown name is what gets reported even when
    // the component is also unattached.
    RequireInvokable(methodName, "CancelInvoke");
    RequireObject("CancelInvoke").scene().CancelInvokes(*this, methodName);
}

bool Component::IsInvoking() const {
    return RequireObject("IsInvoking").scene().HasInvoke(*this, {});
}

bool Component::IsInvoking(std::string_view methodName) const {
    RequireInvokable(methodName, "IsInvoking");
    return RequireObject("IsInvoking").scene().HasInvoke(*this, methodName);
}

bool Component::CanInvoke(std::string_view methodName) const {
    return !methodName.empty() && invokables_.find(methodName) != invokables_.end();
}

void Component::CallByName(std::string_view methodName) {
    // Runs the stored std::function directly, without the scene, so neither enabled_ nor the
    // object's activity is looked at.
    RequireInvokable(methodName, "CallByName").second();
}

RoutineId Component::StartCoroutine(Routine routine) {
    return RequireObject("StartCoroutine").scene().StartRoutine(*this, std::move(routine));
}

void Component::StopCoroutine(RoutineId id) {
    RequireObject("StopCoroutine").scene().StopRoutine(id);
}

void Component::StopAllCoroutines() {
    RequireObject("StopAllCoroutines").scene().StopRoutines(*this);
}

std::string Component::TypeName() const {
    // Dereferencing this makes typeid give the most derived class; while a base constructor is
    // still running it gives that base instead.
    return ReadableTypeName(typeid(*this));
}

std::string ReadableTypeName(const std::type_info& type) {
    const char* mangled = type.name();
    int status = 0;
    // __cxa_demangle hands back malloc memory, hence std::free as the deleter. If demangling
    // fails, the raw name is returned.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

const Component::Invokable& Component::RequireInvokable(std::string_view methodName,
                                                        std::string_view caller) const {
    // An empty name counts as unknown without a lookup, in step with CanInvoke.
    const auto found = methodName.empty() ? invokables_.end() : invokables_.find(methodName);
    if (found == invokables_.end()) {
        throw std::logic_error(std::string(caller) + "(\"" + std::string(methodName) +
                               "\"): " + TypeName() +
                               " has no method of that name registered for calls by name "
                               "(RegisterInvokable in its constructor or Awake)");
    }
    return *found;
}

GameObject& Component::RequireObject(std::string_view caller) const {
    if (gameObject_ == nullptr) {
        throw std::logic_error(std::string(caller) + ": " + TypeName() +
                               " is not attached to an object yet (use it from Awake on, not "
                               "from its constructor)");
    }
    return *gameObject_;
}

}  // namespace platform
