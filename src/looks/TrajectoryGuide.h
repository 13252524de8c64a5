#pragma once

#include <cstdint>
#include <vector>

#include "platform/Vector3.h"

namespace platform {
class PictureCache;
class Collider;
class PhysicsWorld;
class Renderer2D;
class Camera;
}  // namespace platform

namespace skyvolley {

// Where the next ball would go: its flight under gravity from the pivot, step by step as the
// physics moves it, up to the first thing it would touch.
struct TrajectoryLaunch {
    platform::Vector3 origin;
    platform::Vector3 direction;  // the line of fire; need not be of unit length
    float speed = 0.0f;           // units per second right after the push
    float maxSpeed = 0.0f;        // the balls' speed cap; 0 for none
    float drag = 0.0f;            // the balls' linear damping, per second
    float radius = 0.1f;          // the ball's
    std::uint16_t layerMask = 0xFFFF;
    float step = 0.02f;  // seconds per step: the physics' fixed step
    // Game seconds between two speed caps: the balls cap their speed once a frame, after the
    // frame's physics steps; 0 caps at every step.
    float capInterval = 0.0f;
    // Game seconds of steps counted towards the first cap before the ball's first step: where
    // the frames' caps fall among the ball's steps.
    float sinceCapAtLaunch = 0.0f;
    float maxLength = 16.0f;  // units of path at most
};

struct TrajectoryPath {
    std::vector<platform::Vector3> points;  // the ball's centre, from the origin on
    bool hit = false;
    platform::Vector3 hitCenter;  // the ball's centre as it first touches something
    platform::Vector3 hitPoint;   // where it touches the surface
    platform::Vector3 hitNormal;
    const platform::Collider* hitCollider = nullptr;  // what it touches
    float length = 0.0f;
};

// Integrates the flight as the physics does (velocity first, then position, each fixed step;
// speed capped as the balls cap it, once a frame) and sweeps the ball's circle along each step's
// segment, stopping at the first collider in the mask. Triggers are not in the way.
TrajectoryPath TraceTrajectory(const platform::PhysicsWorld& physics,
                               const TrajectoryLaunch& launch);

// The guide as the player sees it: dots along the path, marching slowly away from the cannon
// and fading out, and a ghost ball where the ball would first hit.
// Dots and the ghost ball are kept as pictures in `pictures` (painted afresh without it).
void DrawTrajectory(platform::Renderer2D& renderer, const platform::Camera& camera,
                    const TrajectoryPath& path, float ballRadius, double time,
                    platform::PictureCache* pictures = nullptr);

}  // namespace skyvolley
