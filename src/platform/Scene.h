#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/Time.h"
#include "platform/Vector3.h"

namespace platform {

class TweenManager;

// Something the scene drives at fixed points of its frame that is not a component: the
// physics world, the input feed, the renderer.
class SceneSystem {
  public:
    virtual ~SceneSystem() = default;
    virtual void OnInput(Scene&) {}
    virtual void OnFixedStep(Scene&, float /*step*/) {}
    virtual void OnDraw(Scene&) {}
    // Whether the part of a fixed step left over at the end of a frame must carry into the
    // next one: yes only for a system that has something in motion across its steps (the
    // physics with a moving body). While none says yes, every frame starts its fixed steps
    // afresh (see the frame order below).
    virtual bool KeepsFixedStepRemainder() const { return false; }
};

// A template builds an object tree and returns its root; Instantiate places it.
using Template = std::function<GameObject&(Scene&)>;

// The single game scene: it owns every object and runs the frame.
//
// One frame, in this order:
//   1. time: the clock advances by the real frame time times the time scale;
//   2. input: systems' OnInput;
//   3. start: Start() of every enabled component of an active object that has not started yet
//      (also those created during this step, until none is left);
//   4. physics: as many fixed steps of 0.02 s of game time as have become due (systems'
//      OnFixedStep, which also dispatches the step's contacts and trigger entries). At most
//      kMaxFixedStepsPerFrame run in one frame; a longer backlog (a long hitch) is dropped
//      rather than letting the game fall further and further behind. When no system keeps
//      the remainder (KeepsFixedStepRemainder: the physics holds no moving body), the frame
//      starts from an empty remainder, so what is set moving in a frame steps the same way
//      however many idle frames came before: a shot plays the same after any wait, and a
//      game rebuilt at rest goes on exactly as the one it was taken from;
//   5. update: Update() of every started, enabled component of every active object, in
//      creation order (objects, then components on an object);
//   6. delayed calls and routines that came due, together, in order of due time, then of
//      scheduling. Something due now runs in this step if it was scheduled before the step
//      began (Invoke(name, 0) from Update runs in this frame), otherwise in the next frame's;
//      NextFrame waits always resume in a later frame;
//   7. tweens;
//   8. destruction: timed destroys that came due are carried out, then objects destroyed
//      during the frame are removed, each tree children first (OnDisable and OnDestroy of each
//      component, then its life token ends), and detached from their parents; components
//      destroyed alone go the same way. Destroys made by OnDestroy are removed in this step too;
//   9. draw: systems' OnDraw.
// So a component created after step 3 starts in step 3 of the next frame and gets its first
// Update right after; a component that Update creates does not update in that frame.
//
// Destroy marks at once: from then on the object and its descendants are isDestroying(), get
// no Update, no delayed call, no routine resumption; their delayed calls are cancelled, their
// routines ended and their tweens killed then and there. Find, FindGameObjectsWithTag and
// FindObjectOfType skip them; children() and objectCount() still list them until step 8.
//
// An exception thrown by a component callback, a delayed call or a routine is a programming
// error: it leaves Frame (or StartCoroutine) unchanged; a routine that threw is ended. The
// scene stays consistent, so the next Frame carries on.
class Scene {
  public:
    static constexpr int kMaxFixedStepsPerFrame = 10;

    Scene();
    // Tears the scene down like an unload: OnDisable/OnDestroy of every component (children
    // first), then routines, delayed calls and tweens are dropped and the objects freed.
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    TweenManager& tweens() { return *tweens_; }

    // Objects. CreateObject puts the new object under parent (if any) at the parent's origin.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // Builds the tree with the template, puts its root under parent (a root without one) with
    // its local scale unchanged, then gives it that world position and rotation. A tree whose
    // components have a required reference left unset is a faulty template: it is destroyed
    // again and a std::logic_error names the template's root and the references.
    GameObject& Instantiate(const Template& objectTemplate, Vector3 position,
                            Vector3 eulerAngles = {}, GameObject* parent = nullptr);
    // The same, keeping the world rotation the template gave its root ("with the template's
    // own rotation").
    GameObject& InstantiateWithOwnRotation(const Template& objectTemplate, Vector3 position,
                                           GameObject* parent = nullptr);
    void Destroy(GameObject& object);  // removed at the end of this frame; again is a no-op
    // After that much game time (scaled, so never while paused); 0 or less is Destroy(object).
    void Destroy(GameObject& object, float seconds);
    void Destroy(Component& component);  // a component alone, end of frame

    GameObject* Find(std::string_view name) const;  // an active object by name
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;  // active ones
    // The same into out (cleared first), for callers that look every frame.
    void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    template <class T>
    T* FindObjectOfType() const {  // the component of that type on an active object
        // Asked every frame for components that exist once each: the answer is kept until the
        // scene's objects change.
        FoundOfType& kept = FoundOfTypeSlot(typeid(T));
        if (kept.version != structureVersion_) {
            kept.found = FirstOfType<T>();
            kept.version = structureVersion_;
        }
        return ComponentAs<T>(kept.found);
    }
    // The same for a component the caller cannot do without: the scene's components exist once
    // each, so a scene without it is a fault of its assembly, a std::logic_error naming the type
    // and the caller.
    template <class T>
    T& RequireObjectOfType(std::string_view caller) const {
        if (T* found = FindObjectOfType<T>()) {
            return *found;
        }
        ThrowMissingType(caller, typeid(T));
    }
    std::vector<GameObject*> RootObjects() const;  // not being destroyed, in creation order
    // Changes whenever what a search through the objects and their components could find may
    // have changed: an object or a component added, switched active or inactive, put under
    // another parent, destroyed or removed. Enabling a component or moving an object does not
    // count. A search done every frame can keep its result while this stays the same.
    std::uint64_t structureVersion() const { return structureVersion_; }
    std::size_t objectCount() const { return objects_.size(); }

    // Systems are not owned; they must outlive their registration.
    void AddSystem(SceneSystem& system);
    void RemoveSystem(SceneSystem& system);

    // Runs one frame with the given real time step (seconds). Not reentrant: calling it from
    // inside a frame is a std::logic_error.
    void Frame(float unscaledDelta);

    // Runs Start on components not started yet; Frame does this itself. Useful to bring a
    // freshly built scene to its first state before the first frame.
    void RunPendingStarts();

    // Used by Component.
    void ScheduleInvoke(Component& component, std::string_view methodName, float delay);
    // An empty name cancels every call of the component.
    void CancelInvokes(const Component& component, std::string_view methodName = {});
    // An empty name asks about any call of the component.
    bool HasInvoke(const Component& component, std::string_view methodName) const;
    RoutineId StartRoutine(Component& component, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutines(const Component& component);

  private:
    friend class GameObject;
    friend class Component;

    struct PendingInvoke;
    struct FoundOfType {
        const std::type_info* type;
        std::uint64_t version;  // of the structure it was found in
        Component* found;       // null: there was none
    };

    // The first component of type T on an active object, in creation order.
    template <class T>
    Component* FirstOfType() const {
        // The type first: it is the cheaper question, and most objects fail it.
        for (const auto& object : objects_) {
            for (const auto& component : object->components()) {
                if (ComponentAs<T>(component.get()) == nullptr || component->isDestroying()) {
                    continue;
                }
                if (object->isDestroying() || !object->activeInHierarchy()) {
                    break;
                }
                return component.get();
            }
        }
        return nullptr;
    }
    FoundOfType& FoundOfTypeSlot(const std::type_info& type) const;
    void NoteStructureChange() { ++structureVersion_; }
    struct RunningRoutine;
    struct TimedDestroy;
    struct DueItem;

    void RunSystems(void (SceneSystem::*call)(Scene&));
    void RunFixedSteps();
    void RunUpdates();
    // Whether the component, on an active object, gets its Update called; its Start.
    static bool Updates(const Component& component);
    static bool Starts(const Component& component);
    void RunDueInvokesAndRoutines();
    void RunInvoke(std::size_t index);
    void ResumeRoutine(std::size_t index);
    void ScheduleNextWait(RunningRoutine& entry);
    void EndRoutine(std::size_t index);
    void CompactSchedules();
    void RunDestruction();
    void CarryOutTimedDestroys();
    void RemoveDestroyedComponents();
    void RemoveDestroyedObjects();
    void CollectForRemoval(GameObject& object);
    void RunFinalCallbacks(GameObject& object);
    // The last calls a component gets, once: OnDisable if it was live, then OnDestroy.
    static void SayGoodbye(Component& component);
    void MarkDestroying(GameObject& object);
    void RequestStarts() { ++startRequests_; }
    // A component of the object was added, started or came alive: it may have a Start or an
    // Update to run.
    void NoteComponentMayRun(const GameObject& object) {
        if (object.sceneIndex_ < mayStart_.size()) {  // not once the scene is torn down
            mayStart_.Set(object.sceneIndex_);
            mayUpdate_.Set(object.sceneIndex_);
        }
    }
    void RequireOwnObject(const GameObject& object, std::string_view caller) const;
    GameObject& Place(const Template& objectTemplate, Vector3 position, const Vector3* eulerAngles,
                      GameObject* parent);
    void RequireTemplateReferences(GameObject& root);
    [[noreturn]] static void ThrowMissingType(std::string_view caller, const std::type_info& type);

    Time time_;
    double fixedStepAccumulator_ = 0.0;
    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
    // One bit for each object, in the scene's order. Only a few dozen of the hundreds of
    // objects are marked at a time, so the marked ones are found a word of 64 at a time.
    class Marks {
      public:
        std::size_t size() const { return size_; }
        void PushBack() {
            if (size_ % kWordBits == 0) {
                words_.push_back(0);
            }
            Set(size_++);
        }
        void Set(std::size_t index) { words_[index / kWordBits] |= Bit(index); }
        void Clear(std::size_t index) { words_[index / kWordBits] &= ~Bit(index); }
        bool Test(std::size_t index) const { return (words_[index / kWordBits] & Bit(index)) != 0; }
        void Assign(std::size_t index, bool marked) { marked ? Set(index) : Clear(index); }
        void Shrink(std::size_t size);  // drops the marks from size on
        void ClearAll() {
            words_.clear();
            size_ = 0;
        }
        // The first marked index from `from` on and below `end` (at most size()), or `end`.
        std::size_t Next(std::size_t from, std::size_t end) const;

      private:
        static constexpr std::size_t kWordBits = 64;
        static std::uint64_t Bit(std::size_t index) {
            return std::uint64_t{1} << (index % kWordBits);
        }
        std::vector<std::uint64_t> words_;
        std::size_t size_ = 0;
    };
    // Beside each object, whether the start and the update step must look at it: not once
    // none of its components is left to start, or has an Update of its own to run, until one
    // is added or comes alive. Most objects are interface pieces that only wait to be drawn.
    Marks mayStart_;
    Marks mayUpdate_;
    std::vector<SceneSystem*> systems_;  // nullptr where one was removed
    std::vector<PendingInvoke> invokes_;
    std::vector<RunningRoutine> routines_;
    std::vector<TimedDestroy> timedDestroys_;
    double firstTimedDestroy_ = std::numeric_limits<double>::infinity();  // the earliest due
    std::vector<Component*> destroyedComponents_;  // Destroy(component) since the last removal
    std::vector<Component*> componentsLeaving_;    // scratch of step 8
    std::vector<DueItem> due_;                     // scratch of step 6, kept to avoid allocating
    std::vector<GameObject*> removal_;             // scratch of step 8, children first
    std::vector<GameObject*> markedDestroying_;    // since the last removal, any order
    std::uint64_t structureVersion_ = 1;
    mutable std::vector<FoundOfType> foundOfType_;  // one per type asked for
    std::uint64_t nextSequence_ = 1;
    RoutineId nextRoutineId_ = 1;
    std::uint64_t startRequests_ = 0;  // bumped whenever something may need its Start
    std::uint64_t startRequestsServed_ = 0;
    bool objectsDestroyed_ = false;
    bool inFrame_ = false;
    bool tearingDown_ = false;
    std::unique_ptr<TweenManager> tweens_;
};

}  // namespace platform
