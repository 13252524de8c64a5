#include "looks/TrajectoryGuide.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "looks/LookKit.h"
#include "platform/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/PainterRegistry.h"
#include "platform/render/Renderer2D.h"

namespace skyvolley {

namespace {

using platform::Color;
using platform::Vector3;

// The guide's dots, in field units and reference pixels.
constexpr float kDotSpacing = 0.34f;
constexpr float kDotRadiusNear = 7.5f;
constexpr float kDotRadiusFar = 4.0f;
constexpr float kMarchSpeed = 0.5f;  // units per second the dots drift along the path
// Dots change size and fade along the path in this many steps, each a kept picture.
constexpr int kDotSteps = 24;
// The dot's shadow falls this far below it (reference pixels).
constexpr float kDotShadowDrop = 2.0f;
// The ghost ball's light reaches this many ball radii.
constexpr float kGhostGlowRadii = 3.0f;
// A step shorter than this (a ball at rest) is not worth a cast.
constexpr float kSmallestSegment = 1e-5f;
// Float noise must not put a frame's cap one step late.
constexpr float kCapSlack = 1e-5f;

// Where a ball touches something in one step, as the engine finds it: on the way only when
// its path passes deep enough into something to stop it there, or at the step's end when it
// overlaps something then. A graze between two steps that goes no deeper touches nothing.
platform::RaycastResult FirstTouchInStep(const platform::PhysicsWorld& physics, float radius,
                                         Vector3 from, Vector3 heading, float distance,
                                         const platform::QueryFilter& filter) {
    const float sweptRadius = std::max(0.0f, radius - platform::PhysicsWorld::kSweptContactDepth);
    platform::RaycastResult swept =
        physics.CircleCast(from, sweptRadius, heading, distance, filter);
    if (swept.hit) {
        // Reported where the ball's full size first touches on the way in.
        platform::RaycastResult touch = physics.CircleCast(from, radius, heading, distance, filter);
        return touch.hit ? touch : swept;
    }
    std::vector<platform::Collider*> overlapping;
    physics.OverlapCircle(from + heading * distance, radius, overlapping, filter);
    if (overlapping.empty()) {
        return swept;
    }
    platform::RaycastResult touch = physics.CircleCast(from, radius, heading, distance, filter);
    return touch;
}

float DotAlpha(float t) {
    return 0.95f * (1.0f - 0.85f * t * t) * (1.0f - 0.15f * t);
}

// A dot and its shadow; paint.value is how far along the path it is (0 to 1).
void PaintDot(platform::Renderer2D& r, const platform::Paint& paint) {
    const float radius = paint.size.x * 0.5f;
    const float alpha = DotAlpha(paint.value);
    r.FillCircle({0.0f, kDotShadowDrop}, radius, Color{0.0f, 0.0f, 0.1f, alpha * 0.35f});
    r.FillCircle({0.0f, 0.0f}, radius, Color{1.0f, 1.0f, 1.0f, alpha});
}

// The ghost ball where the ball would first hit.
void PaintGhostBall(platform::Renderer2D& r, const platform::Paint& paint) {
    const float radius = paint.size.x * 0.5f / kGhostGlowRadii;
    r.Glow({0.0f, 0.0f}, radius * kGhostGlowRadii, Color{1.0f, 1.0f, 1.0f, 0.35f});
    r.FillRing({0.0f, 0.0f}, radius * 0.75f, radius * 1.05f, Color{1.0f, 1.0f, 1.0f, 0.85f});
}

// The smallest dot's shadow stays inside its picture.
const platform::Look kDot{PaintDot, {}, (kDotShadowDrop + 1.0f) / (2.0f * kDotRadiusFar)};
const platform::Look kGhostBall{PaintGhostBall, {}};

void DrawKeptAt(platform::Renderer2D& renderer, platform::PictureCache* pictures,
                const platform::Look& look, platform::UiVector at, const platform::Paint& part) {
    renderer.Save();
    renderer.Translate(at);
    looks::DrawKept(renderer, pictures, look, part);
    renderer.Restore();
}

}  // namespace

TrajectoryPath TraceTrajectory(const platform::PhysicsWorld& physics,
                               const TrajectoryLaunch& launch) {
    TrajectoryPath path;
    Vector3 position = launch.origin;
    Vector3 velocity = launch.direction.Normalized() * launch.speed;
    const Vector3 gravity = physics.gravity();
    platform::QueryFilter filter;
    filter.layerMask = launch.layerMask;
    path.points.push_back(position);
    const float step = std::max(launch.step, 1e-3f);
    const int maxSteps =
        static_cast<int>(std::ceil(launch.maxLength / std::max(launch.speed * step, 1e-3f))) * 4;
    float sinceCap = launch.sinceCapAtLaunch;
    for (int i = 0; i < maxSteps && path.length < launch.maxLength; ++i) {
        velocity += gravity * step;
        velocity = velocity * (1.0f / (1.0f + step * launch.drag));  // as the physics damps
        velocity.z = 0.0f;
        const Vector3 move = velocity * step;
        const float distance = move.Magnitude();
        if (distance < kSmallestSegment) {
            continue;
        }
        const platform::RaycastResult cast =
            FirstTouchInStep(physics, launch.radius, position, move / distance, distance, filter);
        if (cast.hit) {
            path.hit = true;
            path.hitCenter = position + move / distance * cast.distance;
            path.hitPoint = cast.point;
            path.hitNormal = cast.normal;
            path.hitCollider = cast.collider;
            path.length += cast.distance;
            path.points.push_back(path.hitCenter);
            return path;
        }
        position += move;
        path.length += distance;
        path.points.push_back(position);
        sinceCap += step;
        if (sinceCap + kCapSlack >= launch.capInterval) {
            sinceCap = std::max(0.0f, sinceCap - launch.capInterval);
            if (launch.maxSpeed > 0.0f && velocity.Magnitude() > launch.maxSpeed) {
                velocity = velocity.Normalized() * launch.maxSpeed;
            }
        }
    }
    return path;
}

void DrawTrajectory(platform::Renderer2D& renderer, const platform::Camera& camera,
                    const TrajectoryPath& path, float ballRadius, double time,
                    platform::PictureCache* pictures) {
    if (path.points.size() < 2 || path.length <= 0.0f) {
        return;
    }
    const float march = static_cast<float>(std::fmod(time * kMarchSpeed, kDotSpacing));
    float nextDot = march + kDotSpacing * 0.6f;  // keep the first dot clear of the cannon
    float travelled = 0.0f;
    for (std::size_t i = 1; i < path.points.size(); ++i) {
        const Vector3 from = path.points[i - 1];
        const Vector3 to = path.points[i];
        const float segment = platform::Distance(from, to);
        while (nextDot <= travelled + segment) {
            const float share = segment > 0.0f ? (nextDot - travelled) / segment : 0.0f;
            const Vector3 at = from + (to - from) * share;
            const float t = looks::Stepped(nextDot / path.length, kDotSteps);
            const float radius = kDotRadiusNear + (kDotRadiusFar - kDotRadiusNear) * t;
            platform::Paint dot;
            dot.key = "guide.dot";
            dot.size = {2.0f * radius, 2.0f * radius};
            dot.value = t;
            DrawKeptAt(renderer, pictures, kDot, camera.WorldToScreen(at), dot);
            nextDot += kDotSpacing;
        }
        travelled += segment;
    }
    if (path.hit) {
        const float side = 2.0f * kGhostGlowRadii * camera.ToPixels(ballRadius);
        platform::Paint ghost;
        ghost.key = "guide.ghostBall";
        ghost.size = {side, side};
        DrawKeptAt(renderer, pictures, kGhostBall, camera.WorldToScreen(path.hitCenter), ghost);
    }
}

}  // namespace skyvolley
