#pragma once

#include <cstdint>
#include <functional>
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
};

// A template builds an object tree; Instantiate places it.
using Template = std::function<GameObject&(Scene&)>;

// The single game scene: it owns every object and runs the frame.
//
// One frame, in this order:
//   1. time: the clock advances by the real frame time times the time scale;
//   2. input: systems' OnInput;
//   3. start: Start() of every component that has not started yet (also those created
//      during this step, until none is left);
//   4. physics: as many fixed steps of 0.02 s of game time as have become due (systems'
//      OnFixedStep, which also dispatches the step's contacts and trigger entries);
//   5. update: Update() of every enabled component of every active object, in creation order;
//   6. delayed calls and routines that came due, in order of due time;
//   7. tweens;
//   8. destruction: objects destroyed during the frame, or whose timed destroy came due, are
//      removed (OnDestroy of their components, children first);
//   9. draw: systems' OnDraw.
// Objects created during a frame start in step 3 of the next frame at the latest.
class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    TweenManager& tweens() { return *tweens_; }

    // Objects.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    GameObject& Instantiate(const Template& objectTemplate, Vector3 position,
                            Vector3 eulerAngles = {}, GameObject* parent = nullptr);
    void Destroy(GameObject& object);                 // removed at the end of this frame
    void Destroy(GameObject& object, float seconds);  // after that much game time
    void Destroy(Component& component);               // a component alone, end of frame

    GameObject* Find(std::string_view name) const;  // an active object by name
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;  // active ones
    template <class T>
    T* FindObjectOfType() const {  // the component of that type on an active object
        for (const auto& object : objects_) {
            if (!object->isDestroying() && object->activeInHierarchy()) {
                if (T* found = object->GetComponent<T>()) {
                    return found;
                }
            }
        }
        return nullptr;
    }
    std::vector<GameObject*> RootObjects() const;
    std::size_t objectCount() const { return objects_.size(); }

    // Systems are not owned; they must outlive their registration.
    void AddSystem(SceneSystem& system);
    void RemoveSystem(SceneSystem& system);

    // Runs one frame with the given real time step (seconds).
    void Frame(float unscaledDelta);

    // Runs Start on components not started yet; Frame does this itself. Useful to bring a
    // freshly built scene to its first state before the first frame.
    void RunPendingStarts();

    // Used by Component.
    void ScheduleInvoke(Component& component, std::string_view methodName, float delay);
    void CancelInvokes(const Component& component, std::string_view methodName = {});
    bool HasInvoke(const Component& component, std::string_view methodName) const;
    RoutineId StartRoutine(Component& component, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutines(const Component& component);

private:
    struct PendingInvoke;
    struct RunningRoutine;
    struct TimedDestroy;

    void RunFixedSteps();
    void RunUpdates();
    void RunDueInvokesAndRoutines();
    void RunDestruction();
    void DestroyNow(GameObject& object);

    Time time_;
    double fixedStepAccumulator_ = 0.0;
    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
    std::vector<SceneSystem*> systems_;
    std::vector<PendingInvoke> invokes_;
    std::vector<RunningRoutine> routines_;
    std::vector<TimedDestroy> timedDestroys_;
    std::uint64_t nextSequence_ = 1;
    std::unique_ptr<TweenManager> tweens_;
};

}  // namespace platform
