#include "platform/Scene.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/References.h"
#include "platform/Tween.h"

namespace platform {

namespace {

// Game time is a sum of float frame steps, which rarely adds up to a delay exactly: without a
// little slack a call due after as many frames as fit its delay could slip to the next frame.
constexpr double kDueSlack = 1e-6;

}  // namespace

struct Scene::PendingInvoke {
    Component* component;
    const Component::Invokable* method;  // the entry in the component's own list
    double dueTime;
    std::uint64_t sequence;
    bool live;
};

struct Scene::RunningRoutine {
    Component* owner;
    RoutineId id;
    Routine routine;  // moved out while it runs, so a growing list cannot move it under itself
    double dueTime;   // a timed wait: when it resumes; a frame wait: when it began waiting
    std::uint64_t resumeFrame;  // a frame wait: the first frame it may resume in
    std::uint64_t sequence;
    bool waitsForTime;
    bool running;
    bool live;
};

struct Scene::TimedDestroy {
    ObjectRef target;
    double dueTime;
};

struct Scene::DueItem {
    double dueTime;
    std::uint64_t sequence;
    std::size_t index;
    bool isRoutine;
};

Scene::Scene() : tweens_(std::make_unique<TweenManager>()) {}

Scene::~Scene() {
    tearingDown_ = true;
    removal_.clear();
    const std::size_t count = objects_.size();
    for (std::size_t i = 0; i < count; ++i) {
        GameObject& object = *objects_[i];
        if (object.parent_ == nullptr) {
            CollectForRemoval(object);
        }
    }
    for (GameObject* object : removal_) {
        RunFinalCallbacks(*object);
    }
    for (const auto& object : objects_) {
        for (const auto& component : object->components_) {
            component->life_.End();
        }
        object->life_.End();
    }
    routines_.clear();
    invokes_.clear();
    timedDestroys_.clear();
    // Before the tween manager goes (it is the last member, so it is destroyed first after
    // this body): a component's destructor may still kill its tweens.
    objects_.clear();
    mayStart_.ClearAll();
    mayUpdate_.ClearAll();
}

// ---------------------------------------------------------------------------------------------
// Objects

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    if (parent != nullptr) {
        RequireOwnObject(*parent, "CreateObject");
    }
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    mayStart_.PushBack();
    mayUpdate_.PushBack();
    NoteStructureChange();
    GameObject& object = *objects_.back();
    object.sceneIndex_ = objects_.size() - 1;
    if (parent != nullptr) {
        object.SetParent(parent, false);
    }
    return object;
}

GameObject& Scene::Instantiate(const Template& objectTemplate, Vector3 position,
                               Vector3 eulerAngles, GameObject* parent) {
    return Place(objectTemplate, position, &eulerAngles, parent);
}

GameObject& Scene::InstantiateWithOwnRotation(const Template& objectTemplate, Vector3 position,
                                              GameObject* parent) {
    return Place(objectTemplate, position, nullptr, parent);
}

GameObject& Scene::Place(const Template& objectTemplate, Vector3 position,
                         const Vector3* eulerAngles, GameObject* parent) {
    // Checked before the template runs, so a refused call leaves no half-placed tree behind.
    if (!objectTemplate) {
        throw std::logic_error("Instantiate: the template is empty");
    }
    if (parent != nullptr) {
        RequireOwnObject(*parent, "Instantiate");
    }
    GameObject& root = objectTemplate(*this);
    RequireOwnObject(root, "Instantiate");
    RequireTemplateReferences(root);
    const Vector3 rotation = eulerAngles != nullptr ? *eulerAngles : root.WorldEulerSum();
    root.SetParent(parent, false);
    root.SetPosition(position);
    root.SetEulerAngles(rotation);
    return root;
}

// A template that leaves a reference of its own components unset would make objects that fail
// later, far from the template; it fails here instead, naming the template (by the name of the
// root it builds) and every reference it left unset. What it built goes again.
void Scene::RequireTemplateReferences(GameObject& root) {
    const std::vector<std::string> unset = UnsetReferences(root);
    if (unset.empty()) {
        return;
    }
    const std::string message = "Instantiate: template \"" + root.name() +
                                "\" left references unset: " + ListOfNames(unset);
    Destroy(root);
    throw std::logic_error(message);
}

void Scene::ThrowMissingType(std::string_view caller, const std::type_info& type) {
    throw std::logic_error(std::string(caller) + ": the scene has no " + ReadableTypeName(type));
}

void Scene::Destroy(GameObject& object) {
    RequireOwnObject(object, "Destroy");
    if (object.destroying_ || tearingDown_) {
        return;
    }
    MarkDestroying(object);
}

void Scene::Destroy(GameObject& object, float seconds) {
    RequireOwnObject(object, "Destroy");
    if (object.destroying_ || tearingDown_) {
        return;
    }
    if (!(seconds > 0.0f)) {
        Destroy(object);
        return;
    }
    timedDestroys_.push_back({ObjectRef(object), time_.time() + seconds});
    firstTimedDestroy_ = std::min(firstTimedDestroy_, timedDestroys_.back().dueTime);
}

void Scene::Destroy(Component& component) {
    RequireOwnObject(component.RequireObject("Destroy"), "Destroy");
    if (component.isDestroying() || tearingDown_) {
        return;
    }
    component.destroying_ = true;
    NoteStructureChange();
    CancelInvokes(component);
    StopRoutines(component);
    destroyedComponents_.push_back(&component);
}

void Scene::MarkDestroying(GameObject& object) {
    object.destroying_ = true;
    NoteStructureChange();
    objectsDestroyed_ = true;
    markedDestroying_.push_back(&object);
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        CancelInvokes(*object.components_[i]);
        StopRoutines(*object.components_[i]);
    }
    tweens_->KillTweensOf(object);
    for (std::size_t i = 0; i < object.children_.size(); ++i) {
        if (!object.children_[i]->destroying_) {
            MarkDestroying(*object.children_[i]);
        }
    }
}

GameObject* Scene::Find(std::string_view name) const {
    for (const auto& object : objects_) {
        if (!object->destroying_ && object->name_ == name && object->activeInHierarchy()) {
            return object.get();
        }
    }
    return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    FindGameObjectsWithTag(tag, found);
    return found;
}

void Scene::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    out.clear();
    for (const auto& object : objects_) {
        if (!object->destroying_ && object->tag_ == tag && object->activeInHierarchy()) {
            out.push_back(object.get());
        }
    }
}

Scene::FoundOfType& Scene::FoundOfTypeSlot(const std::type_info& type) const {
    for (FoundOfType& kept : foundOfType_) {
        if (kept.type == &type) {
            return kept;
        }
    }
    return foundOfType_.emplace_back(FoundOfType{&type, 0, nullptr});
}

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& object : objects_) {
        if (object->parent_ == nullptr && !object->destroying_) {
            roots.push_back(object.get());
        }
    }
    return roots;
}

void Scene::RequireOwnObject(const GameObject& object, std::string_view caller) const {
    if (&object.scene() != this) {
        throw std::logic_error(std::string(caller) + ": \"" + object.name() +
                               "\" belongs to another scene");
    }
}

// ---------------------------------------------------------------------------------------------
// Systems and the frame

void Scene::AddSystem(SceneSystem& system) {
    if (std::find(systems_.begin(), systems_.end(), &system) == systems_.end()) {
        systems_.push_back(&system);
    }
}

void Scene::RemoveSystem(SceneSystem& system) {
    // Only blanked here: a system may remove itself (or another) while the systems are called.
    std::replace(systems_.begin(), systems_.end(), &system, static_cast<SceneSystem*>(nullptr));
}

void Scene::RunSystems(void (SceneSystem::*call)(Scene&)) {
    for (std::size_t i = 0; i < systems_.size(); ++i) {
        if (systems_[i] != nullptr) {
            (systems_[i]->*call)(*this);
        }
    }
}

void Scene::Frame(float unscaledDelta) {
    if (inFrame_) {
        throw std::logic_error("Scene::Frame: called from inside a frame");
    }
    inFrame_ = true;
    struct FrameEnd {
        bool& inFrame;
        ~FrameEnd() { inFrame = false; }
    } frameEnd{inFrame_};

    std::erase(systems_, nullptr);
    time_.BeginFrame(unscaledDelta);
    RunSystems(&SceneSystem::OnInput);
    RunPendingStarts();
    RunFixedSteps();
    RunUpdates();
    RunDueInvokesAndRoutines();
    tweens_->Update(time_.deltaTime());
    RunDestruction();
    RunSystems(&SceneSystem::OnDraw);
}

void Scene::RunPendingStarts() {
    // Start may create objects and components; they start in this same step, so go round
    // until a pass has asked for nothing new.
    while (startRequestsServed_ != startRequests_) {
        const std::uint64_t requests = startRequests_;
        // Start may create objects: the end is read again after each one.
        for (std::size_t i = mayStart_.Next(0, objects_.size()); i < objects_.size();
             i = mayStart_.Next(i + 1, objects_.size())) {
            GameObject& object = *objects_[i];
            for (std::size_t c = 0; c < object.components_.size(); ++c) {
                // Only a component that has not started costs a walk up the hierarchy,
                // repeated after each Start, which may switch it off.
                Component& component = *object.components_[c];
                if (!Starts(component)) {
                    continue;
                }
                if (object.destroying_ || !object.activeInHierarchy()) {
                    break;
                }
                component.started_ = true;
                NoteComponentMayRun(object);
                component.Start();
            }
            // Read after the calls, as in the update step.
            if (object.destroying_ || !object.activeInHierarchy() ||
                std::none_of(object.components_.begin(), object.components_.end(),
                             [](const auto& component) { return Starts(*component); })) {
                mayStart_.Clear(i);
            }
        }
        startRequestsServed_ = requests;
    }
}

void Scene::RunFixedSteps() {
    constexpr double step = Time::kFixedDeltaTime;
    const bool keepRemainder =
        std::any_of(systems_.begin(), systems_.end(), [](const SceneSystem* system) {
            return system != nullptr && system->KeepsFixedStepRemainder();
        });
    if (!keepRemainder) {
        fixedStepAccumulator_ = 0.0;
    }
    fixedStepAccumulator_ += time_.deltaTime();
    int steps = 0;
    while (fixedStepAccumulator_ + kDueSlack >= step) {
        if (steps == kMaxFixedStepsPerFrame) {
            // Catching up on a long hitch would make the next frame longer still.
            fixedStepAccumulator_ = 0.0;
            break;
        }
        fixedStepAccumulator_ = std::max(0.0, fixedStepAccumulator_ - step);
        ++steps;
        for (std::size_t i = 0; i < systems_.size(); ++i) {
            if (systems_[i] != nullptr) {
                systems_[i]->OnFixedStep(*this, Time::kFixedDeltaTime);
            }
        }
    }
}

void Scene::Marks::Shrink(std::size_t size) {
    size_ = size;
    words_.resize((size + kWordBits - 1) / kWordBits);
    if (size % kWordBits != 0) {
        words_.back() &= Bit(size) - 1;  // no mark outlives its object
    }
}

std::size_t Scene::Marks::Next(std::size_t from, std::size_t end) const {
    if (from >= end) {
        return end;
    }
    std::size_t word = from / kWordBits;
    const std::size_t lastWord = (end - 1) / kWordBits;
    std::uint64_t bits = words_[word] & (~std::uint64_t{0} << (from % kWordBits));
    while (bits == 0) {
        if (++word > lastWord) {
            return end;
        }
        bits = words_[word];
    }
    return std::min(end, word * kWordBits + static_cast<std::size_t>(std::countr_zero(bits)));
}

void Scene::RunUpdates() {
    // Objects created by Update have not started, so they are not visited this frame; nothing
    // is removed before the destruction step, so the indices hold.
    const std::size_t count = objects_.size();
    for (std::size_t i = mayUpdate_.Next(0, count); i < count; i = mayUpdate_.Next(i + 1, count)) {
        GameObject& object = *objects_[i];
        bool stillUpdating = false;
        for (std::size_t c = 0; c < object.components_.size(); ++c) {
            // Most objects are interface pieces without an Update: they cost no walk up the
            // hierarchy. The walk is repeated after each Update, which may switch it off.
            Component& component = *object.components_[c];
            if (!Updates(component)) {
                continue;
            }
            if (object.destroying_ || !object.activeInHierarchy()) {
                break;
            }
            component.Update();
            stillUpdating = stillUpdating || !component.updatesNothing_;
        }
        // Read after the calls, which may have switched things. An object passed over here is
        // looked at again once one of its components starts or comes alive; one that ran an
        // Update of its own is looked at next frame anyway.
        if (!stillUpdating &&
            (object.destroying_ || !object.activeInHierarchy() ||
             std::none_of(object.components_.begin(), object.components_.end(),
                          [](const auto& component) { return Updates(*component); }))) {
            mayUpdate_.Clear(i);
        }
    }
}

bool Scene::Starts(const Component& component) {
    return !component.started_ && component.enabled_ && !component.destroying_;
}

bool Scene::Updates(const Component& component) {
    // The engine's own Update notes itself as it runs, so it is known after one call.
    return component.started_ && component.enabled_ && !component.destroying_ &&
           !component.updatesNothing_;
}

// ---------------------------------------------------------------------------------------------
// Delayed calls and routines

void Scene::ScheduleInvoke(Component& component, std::string_view methodName, float delay) {
    const Component::Invokable& method = component.RequireInvokable(methodName, "Invoke");
    if (tearingDown_ || component.isDestroying()) {
        return;
    }
    invokes_.push_back(
        {&component, &method, time_.time() + std::max(0.0f, delay), nextSequence_++, true});
}

void Scene::CancelInvokes(const Component& component, std::string_view methodName) {
    const Component::Invokable* method = nullptr;
    if (!methodName.empty()) {
        const auto found = component.invokables_.find(methodName);
        if (found == component.invokables_.end()) {
            return;
        }
        method = &*found;
    }
    for (PendingInvoke& pending : invokes_) {
        if (pending.live && pending.component == &component &&
            (method == nullptr || pending.method == method)) {
            pending.live = false;
        }
    }
}

bool Scene::HasInvoke(const Component& component, std::string_view methodName) const {
    const Component::Invokable* method = nullptr;
    if (!methodName.empty()) {
        const auto found = component.invokables_.find(methodName);
        if (found == component.invokables_.end()) {
            return false;
        }
        method = &*found;
    }
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const PendingInvoke& pending) {
        return pending.live && pending.component == &component &&
               (method == nullptr || pending.method == method);
    });
}

RoutineId Scene::StartRoutine(Component& component, Routine routine) {
    if (!routine.valid()) {
        throw std::logic_error("StartCoroutine: " + component.TypeName() +
                               " passed an empty routine");
    }
    if (tearingDown_ || routine.done() || component.isDestroying() ||
        !component.gameObject().activeInHierarchy()) {
        return 0;
    }
    const RoutineId id = nextRoutineId_++;
    routines_.push_back({&component, id, std::move(routine), 0.0, 0, 0, false, false, true});
    ResumeRoutine(routines_.size() - 1);
    return id;
}

void Scene::StopRoutine(RoutineId id) {
    if (id == 0) {
        return;
    }
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i].id == id && routines_[i].live) {
            EndRoutine(i);
            return;
        }
    }
}

void Scene::StopRoutines(const Component& component) {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i].live && routines_[i].owner == &component) {
            EndRoutine(i);
        }
    }
}

void Scene::EndRoutine(std::size_t index) {
    RunningRoutine& entry = routines_[index];
    entry.live = false;
    if (!entry.running) {
        // Destroyed out here, not in the list: the frame's locals may call back into the scene.
        Routine ended = std::move(entry.routine);
    }
    // A routine that is running right now ends when it next suspends (ResumeRoutine).
}

void Scene::ResumeRoutine(std::size_t index) {
    if (!routines_[index].live || routines_[index].running) {
        return;
    }
    Routine routine = std::move(routines_[index].routine);
    routines_[index].running = true;
    try {
        routine.Resume();
    } catch (...) {
        routines_[index].running = false;
        routines_[index].live = false;
        throw;
    }
    RunningRoutine& entry = routines_[index];
    entry.running = false;
    if (!entry.live || routine.done()) {
        entry.live = false;
        return;
    }
    entry.routine = std::move(routine);
    ScheduleNextWait(entry);
}

void Scene::ScheduleNextWait(RunningRoutine& entry) {
    const Routine::Wait& wait = entry.routine.wait();
    entry.sequence = nextSequence_++;
    entry.waitsForTime = wait.kind == Routine::Wait::Kind::Seconds;
    entry.dueTime = time_.time() + (entry.waitsForTime ? std::max(0.0f, wait.seconds) : 0.0f);
    // Anything else than a timed wait (NextFrame, or an awaiter of another kind) waits a frame.
    entry.resumeFrame = time_.frameCount() + 1;
}

void Scene::RunDueInvokesAndRoutines() {
    // What is scheduled while this step runs waits for the next frame, so a routine or call
    // that keeps rescheduling itself with no delay cannot hold the frame forever.
    const std::uint64_t sequenceLimit = nextSequence_;
    const double now = time_.time() + kDueSlack;
    const std::uint64_t frame = time_.frameCount();

    due_.clear();
    for (std::size_t i = 0; i < invokes_.size(); ++i) {
        const PendingInvoke& pending = invokes_[i];
        if (pending.live && pending.sequence < sequenceLimit && pending.dueTime <= now) {
            due_.push_back({pending.dueTime, pending.sequence, i, false});
        }
    }
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        const RunningRoutine& waiting = routines_[i];
        if (!waiting.live || waiting.running || waiting.sequence >= sequenceLimit) {
            continue;
        }
        const bool ready =
            waiting.waitsForTime ? waiting.dueTime <= now : frame >= waiting.resumeFrame;
        if (ready) {
            due_.push_back({waiting.dueTime, waiting.sequence, i, true});
        }
    }
    std::sort(due_.begin(), due_.end(), [](const DueItem& a, const DueItem& b) {
        return a.dueTime != b.dueTime ? a.dueTime < b.dueTime : a.sequence < b.sequence;
    });
    // Indices stay valid: entries are only appended or marked dead until CompactSchedules.
    for (const DueItem& item : due_) {
        if (item.isRoutine) {
            ResumeRoutine(item.index);
        } else {
            RunInvoke(item.index);
        }
    }
    CompactSchedules();
}

void Scene::RunInvoke(std::size_t index) {
    PendingInvoke& pending = invokes_[index];
    if (!pending.live) {
        return;  // cancelled by something that ran before it in this step
    }
    pending.live = false;
    if (pending.component->isDestroying()) {
        return;
    }
    // Not through `pending`: the call may schedule more and grow the list.
    const std::function<void()>& call = pending.method->second;
    call();
}

void Scene::CompactSchedules() {
    std::erase_if(invokes_, [](const PendingInvoke& pending) { return !pending.live; });
    std::erase_if(routines_,
                  [](const RunningRoutine& entry) { return !entry.live && !entry.running; });
}

// ---------------------------------------------------------------------------------------------
// Destruction

void Scene::RunDestruction() {
    CarryOutTimedDestroys();
    // OnDestroy may destroy more; that goes in this step too.
    while (objectsDestroyed_ || !destroyedComponents_.empty()) {
        RemoveDestroyedComponents();
        RemoveDestroyedObjects();
    }
}

void Scene::CarryOutTimedDestroys() {
    const double now = time_.time() + kDueSlack;
    if (timedDestroys_.empty() || firstTimedDestroy_ > now) {
        // Nothing is due before the earliest; an entry whose object went another way waits
        // until then to be dropped.
        return;
    }
    for (std::size_t i = 0; i < timedDestroys_.size(); ++i) {
        GameObject* target = timedDestroys_[i].target.Get();
        if (target != nullptr && timedDestroys_[i].dueTime <= now) {
            Destroy(*target);
        }
    }
    std::erase_if(timedDestroys_, [](const TimedDestroy& timed) {
        const GameObject* target = timed.target.Get();
        return target == nullptr || target->destroying_;
    });
    firstTimedDestroy_ = std::numeric_limits<double>::infinity();
    for (const TimedDestroy& timed : timedDestroys_) {
        firstTimedDestroy_ = std::min(firstTimedDestroy_, timed.dueTime);
    }
}

void Scene::SayGoodbye(Component& component) {
    if (component.destroyCalled_) {
        return;
    }
    component.destroyCalled_ = true;
    component.destroying_ = true;
    if (component.enableNotified_) {
        component.enableNotified_ = false;
        component.OnDisable();
    }
    component.OnDestroy();
}

void Scene::RemoveDestroyedComponents() {
    if (destroyedComponents_.empty()) {
        return;
    }
    // Taken out of the list first: what OnDestroy or a destructor destroys goes in the next
    // round of this step instead of changing the list under these loops.
    componentsLeaving_.swap(destroyedComponents_);
    try {
        for (Component* component : componentsLeaving_) {
            if (!component->gameObject_->destroying_) {  // else it leaves with its object
                SayGoodbye(*component);
            }
        }
    } catch (...) {
        // A throwing OnDestroy must not strand the others: they are removed next time.
        destroyedComponents_.insert(destroyedComponents_.end(), componentsLeaving_.begin(),
                                    componentsLeaving_.end());
        componentsLeaving_.clear();
        throw;
    }
    for (Component* component : componentsLeaving_) {
        if (!component->destroyCalled_ || component->gameObject_->removing_) {
            continue;
        }
        component->life_.End();
        auto& siblings = component->gameObject_->components_;
        const auto found = std::find_if(siblings.begin(), siblings.end(), [&](const auto& owned) {
            return owned.get() == component;
        });
        std::unique_ptr<Component> removed = std::move(*found);
        siblings.erase(found);
        NoteStructureChange();
    }
    componentsLeaving_.clear();
}

void Scene::CollectForRemoval(GameObject& object) {
    if (!object.destroying_) {
        MarkDestroying(object);
    }
    object.removing_ = true;
    for (std::size_t i = 0; i < object.children_.size(); ++i) {
        CollectForRemoval(*object.children_[i]);
    }
    removal_.push_back(&object);  // after its children: children first
}

void Scene::RunFinalCallbacks(GameObject& object) {
    for (std::size_t c = 0; c < object.components_.size(); ++c) {
        SayGoodbye(*object.components_[c]);
    }
}

void Scene::RemoveDestroyedObjects() {
    if (!objectsDestroyed_) {
        return;
    }
    objectsDestroyed_ = false;
    removal_.clear();
    // Only what was marked since the last removal, in the scene's order, rather than a look at
    // every object: a ball or two goes most frames, among hundreds of objects.
    std::vector<GameObject*> marked;
    marked.swap(markedDestroying_);
    std::sort(marked.begin(), marked.end(), [](const GameObject* a, const GameObject* b) {
        return a->sceneIndex_ < b->sceneIndex_;
    });
    marked.erase(std::unique(marked.begin(), marked.end()), marked.end());
    for (GameObject* object : marked) {
        const bool treeRoot = object->parent_ == nullptr || !object->parent_->destroying_;
        if (treeRoot) {
            CollectForRemoval(*object);
        }
    }
    try {
        for (std::size_t i = 0; i < removal_.size(); ++i) {
            RunFinalCallbacks(*removal_[i]);
        }
    } catch (...) {
        // A throwing OnDestroy must not strand the rest: the next destruction step collects the
        // same trees again, and what already had its OnDestroy does not get it twice.
        objectsDestroyed_ = true;
        markedDestroying_.insert(markedDestroying_.end(), marked.begin(), marked.end());
        throw;
    }
    for (GameObject* object : removal_) {
        for (const auto& component : object->components_) {
            component->life_.End();
        }
        object->life_.End();
    }
    for (GameObject* object : removal_) {
        if (object->parent_ != nullptr && !object->parent_->removing_) {
            object->parent_->DetachChild(object);
        }
        // A child that OnDestroy hung under it is destroying too; it goes in the next round.
        for (GameObject* child : object->children_) {
            if (!child->removing_) {
                child->parent_ = nullptr;
                child->StampTransform();
                if (!child->destroying_) {
                    MarkDestroying(*child);
                }
            }
        }
    }
    // Out of the list before they are freed, so a destructor that looks at the scene sees it
    // whole.
    std::vector<std::unique_ptr<GameObject>> removed;
    removed.reserve(removal_.size());
    // Objects before the first one going keep their places (the balls that go most often are
    // among the newest objects).
    std::size_t first = objects_.size();
    for (const GameObject* object : removal_) {
        first = std::min(first, object->sceneIndex_);
    }
    std::size_t kept = first;
    for (std::size_t i = first; i < objects_.size(); ++i) {
        if (objects_[i]->removing_) {
            removed.push_back(std::move(objects_[i]));
        } else if (kept++ != i) {
            objects_[kept - 1] = std::move(objects_[i]);
            objects_[kept - 1]->sceneIndex_ = kept - 1;
            mayStart_.Assign(kept - 1, mayStart_.Test(i));
            mayUpdate_.Assign(kept - 1, mayUpdate_.Test(i));
        }
    }
    objects_.resize(kept);
    mayStart_.Shrink(kept);
    mayUpdate_.Shrink(kept);
    NoteStructureChange();
    removal_.clear();
}

}  // namespace platform
