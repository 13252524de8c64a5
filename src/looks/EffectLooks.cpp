/*
 * Paints the short-lived effects of the play field, such as hits, bursts, muzzle flashes, skills
 * and map changes, straight from an age and a seed. Each painter starts its PatternRandom afresh
 * from paint.seed and computes positions, sizes and fades from paint.age, so nothing is carried
 * from one call to the next. The helpers at the top give the shared motion, fading and scale.
 * RegisterEffectLooks ties the painters to the names they are asked for by, and gives the hit
 * extra settings because it is painted once and copied.
 */
#include "looks/EffectLooks.h"

#include <algorithm>
#include <cmath>

#include "looks/FieldLooks.h"
#include "looks/LookKit.h"
#include "looks/Looks.h"
#include "platform/render/PainterRegistry.h"
#include "platform/render/PatternRandom.h"

namespace skyvolley::looks {

namespace {

using platform::Paint;
using platform::PatternRandom;

// Particles fall on screen (y down) at this many reference pixels per second squared.
constexpr float kGravity = 1400.0f;

// A decelerating flight: fast at first, coming to rest after about 1/drag seconds.
float Travel(float speed, float drag, float age) {
    // Speed decaying as exp(-drag * age), summed over time, so the distance nears speed / drag and
    // never passes it: 560 at drag 7 nears 80. Drag must not be zero.
    return speed * (1.0f - std::exp(-drag * age)) / drag;
}

// Stays nearly opaque early and drops late: 0.75 at half the life, 0 from its end on. The floor on
// life avoids a division by zero.
float FadeOut(float age, float life) {
    const float t = std::clamp(age / std::max(life, 0.01f), 0.0f, 1.0f);
    return 1.0f - t * t;
}

// The effects are sized for an object of scale 1 (100 reference pixels).
float UnitOf(const Paint& paint) {
    // The shorter side decides, so a 150 by 100 object has unit 1. The floor of 1 keeps the unit
    // above zero for an empty size.
    return std::max(std::min(paint.size.x, paint.size.y), 1.0f) / 100.0f;
}

// With y down, growing angles turn clockwise on screen and -kPi / 2 points up.
UiVector Direction(float radians) {
    return {std::cos(radians), std::sin(radians)};
}

// A hit's sparks live at most this long, fly at most this far (reference pixels from its
// centre, at scale 1), are painted in steps of a 60 Hz frame and come in this many patterns.
constexpr float kHitLongestLife = 0.4f;
// Follows from PaintHit: the fastest spark nears 560 / 7 = 80, and half its widest stroke adds
// 2.5. Raise this along with the spark speed or stroke, or when lowering the drag.
constexpr float kHitReach = 84.0f;
constexpr float kHitFrameSeconds = 1.0f / 60.0f;
constexpr std::uint32_t kHitVariants = 6;

// Three layers on one clock: a glow for 0.12 s, a ring for 0.3 s, then nine sparks that each end
// at their own life.
void PaintHit(Renderer2D& r, const Paint& paint) {
    const float age = static_cast<float>(paint.age);
    const float u = UnitOf(paint);
    PatternRandom random(paint.seed);
    if (age < 0.12f) {
        r.Glow({0, 0}, 40.0f * u, Color{1.0f, 0.95f, 0.8f, 0.7f * (1.0f - age / 0.12f)});
    }
    // The limit on age also keeps t below 1, so the alpha cannot go negative. At 0.15 s the ring
    // spans 18 to 22 units at alpha 0.3.
    if (age < 0.3f) {
        const float t = age / 0.3f;
        r.FillRing({0, 0}, 36.0f * u * t, 36.0f * u * t + 4.0f * u,
                   Color{1.0f, 1.0f, 1.0f, 0.6f * (1.0f - t)});
    }
    for (int i = 0; i < 9; ++i) {
        const float angle = random.Range(0.0f, 2.0f * kPi);
        const float speed = random.Range(260.0f, 560.0f) * u;
        const float life = random.Range(0.22f, kHitLongestLife);
        if (age >= life) {
            continue;
        }
        const UiVector dir = Direction(angle);
        const float distance = Travel(speed, 7.0f, age);
        const UiVector tip = dir * distance;
        // The tail is the launch speed's travel in 0.05 s, shrinking with age: a speed of 400
        // gives 20 at first and 10 at half life. The floor keeps a dying spark visible as a short
        // dash.
        const float streak = std::max(speed * 0.05f * (1.0f - age / life), 2.0f * u);
        const Color color = platform::Mix(Color{1, 1, 1, 1}, FromHex(0xFFD34D), random.Unit());
        // The added 1 keeps the stroke from thinning to nothing while the colour is still fading.
        r.Line(tip - dir * streak, tip, 4.0f * u * (1.0f - age / life) + 1.0f,
               WithAlpha(color, FadeOut(age, life)));
    }
}

// A flash and a shock ring, then 16 tumbling squares in block colours, with five white twinkles
// painted last so they lie on top.
void PaintBurst(Renderer2D& r, const Paint& paint) {
    const float age = static_cast<float>(paint.age);
    const float u = UnitOf(paint);
    PatternRandom random(paint.seed);
    if (age < 0.25f) {
        r.Glow({0, 0}, 110.0f * u, Color{1.0f, 0.95f, 0.85f, 0.85f * (1.0f - age / 0.25f)});
    }
    if (age < 0.45f) {
        const float t = age / 0.45f;
        // Eases out: halfway through its time the ring is already at 75% of its full radius, 112.5
        // of 150 units.
        const float radius = 150.0f * u * (1.0f - (1.0f - t) * (1.0f - t));
        r.FillRing({0, 0}, radius * 0.88f, radius, Color{1.0f, 1.0f, 1.0f, 0.55f * (1.0f - t)});
    }
    // All six draws of a piece come before its life is tested, so a finished piece still uses up
    // its share and the later pieces keep their own paths.
    for (int i = 0; i < 16; ++i) {
        const float angle = random.Range(0.0f, 2.0f * kPi);
        const float speed = random.Range(220.0f, 620.0f) * u;
        const float life = random.Range(0.6f, 1.15f);
        const float spin = random.Range(-720.0f, 720.0f);
        const float size = random.Range(8.0f, 18.0f) * u;
        const Color color = BandFace(static_cast<int>(random.Next() % kBandCount));
        if (age >= life) {
            continue;
        }
        const UiVector dir = Direction(angle);
        // Debris falls at 0.35 of kGravity, which is 245 units after one second, while drag holds
        // its outward flight to about 207 at most.
        const UiVector at = dir * Travel(speed, 3.0f, age) +
                            UiVector{0.0f, 0.5f * kGravity * u * age * age * 0.35f};
        // Save and Restore keep each piece's shift and turn from adding up on the next one.
        r.Save();
        r.Translate(at);
        r.Rotate(spin * age);
        const float shrink = 1.0f - 0.5f * age / life;
        r.FillRoundedRect(Centered({0, 0}, size * shrink, size * shrink), size * 0.2f,
                          WithAlpha(color, FadeOut(age, life)));
        // A light strip over the top quarter, drawn inside the rotation so that it turns with the
        // piece.
        r.FillRect(
            {-size * shrink * 0.5f, -size * shrink * 0.5f, size * shrink, size * shrink * 0.25f},
            Color{1, 1, 1, 0.35f * FadeOut(age, life)});
        r.Restore();
    }
    for (int i = 0; i < 5; ++i) {
        // One draw per statement: the order of draws must not depend on the compiler.
        const float angle = random.Range(0.0f, 2.0f * kPi);
        const float distance = random.Range(20.0f, 70.0f);
        const UiVector at = Direction(angle) * distance * u;
        const float start = random.Range(0.05f, 0.35f);
        // Each twinkle lasts 0.4 s from its own start, so the last can end at 0.75 s. The sine
        // grows it from nothing and back.
        const float t = (age - start) / 0.4f;
        if (t > 0.0f && t < 1.0f) {
            Sparkle(r, at, 14.0f * u * std::sin(kPi * t), Color{1, 1, 1, 0.9f});
        }
    }
}

// The muzzle effect is a child of the pivot: its local up (screen -y here) is the line of
// fire and the flash sits at the barrel's mouth.
// Each cannon's flash burns in its own colour; the grander cannons' flashes reach further
// and smoke more.
void PaintMuzzle(Renderer2D& r, const Paint& paint) {
    const float age = static_cast<float>(paint.age);
    const float u = UnitOf(paint);
    const UiVector mouth{0.0f, -72.0f * u};
    const int cannonId = NumberAfter(paint.key, "muzzle.", 1);
    // Whole-number division groups the ids by four: 1 to 4 give tier 0, 5 to 8 tier 1, and 13 to
    // 16 tier 3. Ids outside 1 to 16 take the nearest end's tier.
    const float tier = static_cast<float>((std::clamp(cannonId, 1, 16) - 1) / 4);
    const Color tint = platform::Mix(FromHex(0xFFE08A), CannonAccent(cannonId), 0.55f);
    PatternRandom random(paint.seed);
    if (age < 0.14f) {
        const float t = age / 0.14f;
        // Grows from 60% to full length during the flash. Tier 0 goes from 42 to 70 units, and
        // tier 3 ends at 101.5.
        const float reach = 70.0f * u * (0.6f + 0.4f * t) * (1.0f + 0.15f * tier);
        const Color flame = WithAlpha(tint, 0.9f * (1.0f - t));
        r.Glow(mouth + UiVector{0.0f, -reach * 0.3f}, reach * 0.9f,
               WithAlpha(flame, 0.6f * (1.0f - t)));
        r.FillTriangle(mouth + UiVector{-16.0f * u, 0.0f}, mouth + UiVector{16.0f * u, 0.0f},
                       mouth + UiVector{0.0f, -reach}, flame);
        // The side flames lean outward and reach just over half as far as the middle one,
        // overlapping its base.
        r.FillTriangle(mouth + UiVector{-28.0f * u, -6.0f * u}, mouth + UiVector{-4.0f * u, 0.0f},
                       mouth + UiVector{-22.0f * u, -reach * 0.55f},
                       WithAlpha(flame, flame.a * 0.8f));
        r.FillTriangle(mouth + UiVector{28.0f * u, -6.0f * u}, mouth + UiVector{4.0f * u, 0.0f},
                       mouth + UiVector{22.0f * u, -reach * 0.55f},
                       WithAlpha(flame, flame.a * 0.8f));
        r.FillCircle(mouth, 12.0f * u, Color{1, 1, 1, 0.9f * (1.0f - t)});
    }
    // Gives 5, 7, 9 or 11 puffs for tiers 0 to 3.
    const int puffs = 5 + static_cast<int>(tier) * 2;
    for (int i = 0; i < puffs; ++i) {
        const float spread = random.Range(-0.6f, 0.6f);
        const float speed = random.Range(80.0f, 170.0f) * u;
        const float life = random.Range(0.25f, 0.4f);
        if (age >= life) {
            continue;
        }
        // The angle is measured from straight up, so a spread of 0 follows the line of fire and
        // 0.6 leans about 34 degrees aside.
        const UiVector dir{std::sin(spread), -std::cos(spread)};
        const UiVector at = mouth + dir * Travel(speed, 4.0f, age);
        const float radius = (8.0f + 26.0f * age / life) * u;
        r.FillCircle(at, radius, Color{0.85f, 0.85f, 0.9f, 0.35f * FadeOut(age, life)});
    }
}

// Two gold rings, the second 0.2 s behind the first, with 14 sparkles that start at scattered
// times; the last can end at 1.4 s.
void PaintSelect(Renderer2D& r, const Paint& paint) {
    const float age = static_cast<float>(paint.age);
    const float u = UnitOf(paint);
    PatternRandom random(paint.seed);
    const Color gold = FromHex(0xFFD34D);
    for (int wave = 0; wave < 2; ++wave) {
        const float t = (age - 0.2f * static_cast<float>(wave)) / 0.7f;
        if (t > 0.0f && t < 1.0f) {
            const float radius = 160.0f * u * t;
            r.FillRing({0, 0}, radius - 6.0f * u, radius, WithAlpha(gold, 0.7f * (1.0f - t)));
        }
    }
    for (int i = 0; i < 14; ++i) {
        const float angle = random.Range(0.0f, 2.0f * kPi);
        const float start = random.Range(0.0f, 0.5f);
        const float life = random.Range(0.6f, 0.9f);
        const float t = (age - start) / life;
        if (t <= 0.0f || t >= 1.0f) {
            continue;
        }
        // Sparkles drift outward from 60 to 180 units while lifting by 40, so the whole ring seems
        // to rise.
        const UiVector at =
            Direction(angle) * (60.0f + 120.0f * t) * u + UiVector{0.0f, -40.0f * u * t};
        Sparkle(r, at, 16.0f * u * std::sin(kPi * t),
                WithAlpha(platform::Mix(gold, Color{1, 1, 1, 1}, random.Unit()), 0.95f));
    }
}

void PaintChestOpening(Renderer2D& r, const Paint& paint) {
    const float age = static_cast<float>(paint.age);
    const float u = UnitOf(paint);
    PatternRandom random(paint.seed);
    if (age < 0.35f) {
        r.Glow({0, 0}, 120.0f * u, Color{1.0f, 0.85f, 0.35f, 0.8f * (1.0f - age / 0.35f)});
    }
    for (int i = 0; i < 10; ++i) {
        // Centred on straight up, with up to one radian to either side, so the coins fountain out
        // of the chest.
        const float angle = -kPi * 0.5f + random.Range(-1.0f, 1.0f);
        const float speed = random.Range(300.0f, 560.0f) * u;
        const float life = random.Range(0.6f, 0.95f);
        if (age >= life) {
            continue;
        }
        const UiVector dir = Direction(angle);
        // A plain throw without drag: a coin sent straight up at 560 peaks after 0.4 s, 112 units
        // high, then falls back.
        const UiVector at = dir * speed * age + UiVector{0.0f, 0.5f * kGravity * u * age * age};
        r.Save();
        // DrawCoin is given no alpha here, so the fade is set on the renderer, and Restore ends it
        // before the next coin.
        r.MultiplyAlpha(FadeOut(age, life));
        // The last argument swings between 0 and 1 about every 0.26 s; adding i keeps the coins
        // out of step.
        DrawCoin(r, at, 22.0f * u, std::abs(std::cos(age * 12.0f + static_cast<float>(i))));
        r.Restore();
    }
}

// Three wide rings 0.18 s apart, in hues 190, 250 and 310, sweep outward under 40 sparkles of
// random hue.
void PaintMapChange(Renderer2D& r, const Paint& paint) {
    const float age = static_cast<float>(paint.age);
    const float u = UnitOf(paint);
    PatternRandom random(paint.seed);
    for (int wave = 0; wave < 3; ++wave) {
        const float t = (age - 0.18f * static_cast<float>(wave)) / 1.0f;
        if (t > 0.0f && t < 1.0f) {
            const float radius = 1100.0f * u * (1.0f - (1.0f - t) * (1.0f - t));
            r.FillRing({0, 0}, radius - 18.0f * u, radius,
                       WithAlpha(FromHsv(190.0f + 60.0f * static_cast<float>(wave), 0.5f, 1.0f),
                                 0.5f * (1.0f - t)));
        }
    }
    for (int i = 0; i < 40; ++i) {
        const float angle = random.Range(0.0f, 2.0f * kPi);
        const float speed = random.Range(300.0f, 900.0f) * u;
        const float start = random.Range(0.0f, 0.4f);
        const float life = random.Range(0.7f, 1.1f);
        const float t = (age - start) / life;
        if (t <= 0.0f || t >= 1.0f) {
            continue;
        }
        // Flight time counts from the sparkle's own start. The test on t above has already ruled
        // out a negative time.
        const UiVector at = Direction(angle) * Travel(speed, 1.6f, age - start);
        Sparkle(r, at, 22.0f * u * std::sin(kPi * t),
                WithAlpha(FromHsv(random.Range(0.0f, 360.0f), 0.35f, 1.0f), 0.9f));
    }
}

}  // namespace

// Skill 1: bolts strike down across the whole field and fade.
void PaintSkill1(Renderer2D& r, const Paint& paint) {
    const float age = static_cast<float>(paint.age);
    const float u = UnitOf(paint);
    PatternRandom random(paint.seed);
    // One fade serves all the bolts, so late starters vanish with the rest at one second and the
    // painter can stop early.
    const float fade = FadeOut(age, 1.0f);
    if (fade <= 0.0f) {
        return;
    }
    for (int bolt = 0; bolt < 7; ++bolt) {
        const float x = random.Range(-45.0f, 45.0f) * u;
        const float start = random.Range(0.0f, 0.25f);
        if (age < start) {
            continue;
        }
        // Eight steps of 15 units run from -60 to 60, past both edges of a 100-unit object. Each
        // step sidles from the last point, which makes the bolt jagged.
        UiVector from{x, -60.0f * u};
        for (int step = 0; step < 8; ++step) {
            const UiVector to = from + UiVector{random.Range(-6.0f, 6.0f) * u, 15.0f * u};
            r.Line(from, to, 1.6f * u, Color{1.0f, 0.95f, 0.55f, fade});
            from = to;
        }
        r.Glow({x, 0.0f}, 20.0f * u, Color{1.0f, 0.9f, 0.4f, 0.35f * fade});
    }
}

// Skill 2: a ring of sparks where the piercing ball drops in.
void PaintSkill2(Renderer2D& r, const Paint& paint) {
    const float age = static_cast<float>(paint.age);
    const float u = UnitOf(paint);
    // Clamping holds t at 1 after 0.6 s, where the glow, ring and sparks all have zero alpha.
    const float t = std::clamp(age / 0.6f, 0.0f, 1.0f);
    r.Glow({0, 0}, 60.0f * u, Color{0.55f, 0.8f, 1.0f, 0.7f * (1.0f - t)});
    r.FillRing({0, 0}, 50.0f * u * t, 50.0f * u * t + 5.0f * u, Color{1, 1, 1, 0.8f * (1.0f - t)});
    PatternRandom random(paint.seed);
    for (int i = 0; i < 10; ++i) {
        const UiVector dir = Direction(random.Range(0.0f, 2.0f * kPi));
        Sparkle(r, dir * Travel(random.Range(150.0f, 300.0f) * u, 5.0f, age), 8.0f * u * (1.0f - t),
                Color{0.8f, 0.95f, 1.0f, 1.0f - t});
    }
}

// Skill 4: gem sparkles twinkling about the badge.
void PaintSkill4(Renderer2D& r, const Paint& paint) {
    const float age = static_cast<float>(paint.age);
    const float u = UnitOf(paint);
    PatternRandom random(paint.seed);
    for (int i = 0; i < 8; ++i) {
        const UiVector at =
            Direction(random.Range(0.0f, 2.0f * kPi)) * random.Range(20.0f, 60.0f) * u;
        // Before its start and after its 0.4 s, t rests at 0 or 1, where the sine makes the
        // sparkle vanishingly small.
        const float t = std::clamp((age - random.Range(0.0f, 0.4f)) / 0.4f, 0.0f, 1.0f);
        Sparkle(r, at, 14.0f * u * std::sin(kPi * t), BandFace(i % kBandCount));
    }
}

void RegisterEffectLooks(platform::PainterRegistry& painters) {
    // Hits come by the dozen in a full volley: each is a copy of a picture painted once.
    platform::Look hit{PaintHit, {}};
    // The reach is measured from the centre and the object's edge lies at 0.5 of its size, so 84
    // units leave 0.34 beyond the edge.
    hit.bleed = kHitReach / 100.0f - 0.5f;
    // At 60 steps a second the 0.4 s life makes 24 steps for each of the 6 patterns. These values
    // must stay in line with PaintHit.
    hit.frameSeconds = kHitFrameSeconds;
    hit.lastingSeconds = kHitLongestLife;
    hit.variants = kHitVariants;
    painters.Register("hit", hit);
    painters.Register("burst", PaintBurst);
    painters.Register("muzzle", PaintMuzzle);
    // The same painter serves the numbered names, reading the cannon id from the key after the
    // dot.
    painters.RegisterFamily("muzzle.", PaintMuzzle);
    painters.Register("select", PaintSelect);
    painters.Register("chest", PaintChestOpening);
    painters.Register("mapChange", PaintMapChange);
    painters.Register("skill1", PaintSkill1);
    painters.Register("skill2", PaintSkill2);
    painters.Register("skill4", PaintSkill4);
}

}  // namespace skyvolley::looks
